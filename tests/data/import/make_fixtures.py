#!/usr/bin/env python3
"""Makes the spreadsheets of the import tests that odd or hostile files need.

    python3 tests/data/import/make_fixtures.py

Only the standard library is used: the .xls files are written record by
record (BIFF8 and BIFF5 records inside a compound file of our own making),
the .xlsx files are zip packages written part by part with zipfile, the CSV
is GBK bytes with one byte broken. The files are committed; this script
documents and repeats how they were made. What each holds:

  formulas.xls      BIFF8. Sheet "公式": formula cells whose cached results
                    are a number, a text (STRING record), a date (XF with
                    format 14), a boolean and an error; row 3 holds formulas
                    only; a 19-digit card number kept as a NUMBER record.
                    Sheet "无结果": a text formula whose STRING record is
                    missing, so its result cannot be read.
  excel95.xls       Excel 5.0/95: a compound file whose stream is "Book"
                    with a BIFF5 BOF record.
  odd_package.xlsx  A valid package whose parts are not under xl/: the
                    workbook is found through _rels/.rels, the sheet, strings
                    and styles through the workbook's relationships (one
                    absolute target, one with ".."). 1904 date system, rich
                    text runs, a phonetic run, xml:space="preserve", an inline
                    string, an empty shared-string reference <v/>, and a
                    formula saved without its result.
  long_numbers.xlsx Card and insurance numbers of 12 to 19 digits kept as
                    numbers beside the same numbers kept as text.
  bomb.xlsx         A sheet that inflates to 300 MB from about 300 KB.
  long_token.xlsx   A sheet with one inline text of 2 MB.
  malformed.xlsx    A sheet whose XML stops in the middle of a tag.
  broken_gbk.csv    GBK text with one byte that is no GBK (0xFF).
"""
import os
import struct
import zipfile
from datetime import date

HERE = os.path.dirname(os.path.abspath(__file__))


# --- compound file ---------------------------------------------------------

def compound_file(stream_name, stream):
    """A version-3 compound file with one stream in the root storage. The
    stream is padded to 4096 bytes so that it lives in regular sectors."""
    if len(stream) < 4096:
        raise ValueError('stream must be at least 4096 bytes')
    sector = 512
    stream_sectors = (len(stream) + sector - 1) // sector
    # Sector 0: FAT, sector 1: directory, then the stream.
    total = 2 + stream_sectors
    if total > 128:
        raise ValueError('one FAT sector only')
    fat = [0xFFFFFFFD, 0xFFFFFFFE]
    for i in range(stream_sectors):
        fat.append(2 + i + 1 if i + 1 < stream_sectors else 0xFFFFFFFE)
    fat += [0xFFFFFFFF] * (128 - len(fat))
    header = bytearray(b'\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1')
    header += bytes(16)
    header += struct.pack('<HHHHH', 0x003E, 3, 0xFFFE, 9, 6)
    header += bytes(6)
    header += struct.pack('<IIIIIIIII', 0, 1, 1, 0, 4096, 0xFFFFFFFE, 0, 0xFFFFFFFE, 0)
    header += struct.pack('<I', 0) + struct.pack('<I', 0xFFFFFFFF) * 108
    assert len(header) == 512

    def entry(name, kind, child, start, size):
        raw = name.encode('utf-16-le') + b'\0\0' if name else b''
        e = raw.ljust(64, b'\0')
        e += struct.pack('<HBB', len(raw), kind, 1)
        e += struct.pack('<III', 0xFFFFFFFF, 0xFFFFFFFF, child)
        e += bytes(16) + bytes(4) + bytes(16)
        e += struct.pack('<II', start, size) + bytes(4)
        assert len(e) == 128
        return e

    directory = entry('Root Entry', 5, 1, 0xFFFFFFFE, 0)
    directory += entry(stream_name, 2, 0xFFFFFFFF, 2, len(stream))
    directory += entry('', 0, 0xFFFFFFFF, 0, 0) * 2
    body = struct.pack('<128I', *fat) + directory + stream.ljust(stream_sectors * sector, b'\0')
    return bytes(header) + body


# --- BIFF8 -----------------------------------------------------------------

def rec(kind, data=b''):
    return struct.pack('<HH', kind, len(data)) + data


def xl_string(text, count_bytes=2):
    """XLUnicodeString (count of 2 bytes) or ShortXLUnicodeString (1 byte), UTF-16."""
    count = struct.pack('<H' if count_bytes == 2 else '<B', len(text))
    return count + b'\x01' + text.encode('utf-16-le')


def bof(kind, version=0x0600):
    return rec(0x0809, struct.pack('<HHHHII', version, kind, 0x0DBB, 0x07CC, 0, 6))


def xf(fmt, style):
    flags = 0xFFF4 if style else 0x0001   # style XF: parent 0xFFF; cell XF: locked, parent 0
    return rec(0x00E0, struct.pack('<HHHBBBBIIH', 0, fmt, flags, 0x20, 0, 0, 0, 0, 0, 0x20C0))


def font():
    return rec(0x0031, struct.pack('<HHHHHBBBB', 200, 0, 0x7FFF, 400, 0, 0, 0, 0, 0) + xl_string('Arial', 1))


XF_GENERAL = 15
XF_DATE = 16


def serial(d):
    return (d - date(1899, 12, 30)).days


def number_record(row, col, value, xf_index=XF_GENERAL):
    return rec(0x0203, struct.pack('<HHHd', row, col, xf_index, value))


def label_sst(row, col, index):
    return rec(0x00FD, struct.pack('<HHHI', row, col, XF_GENERAL, index))


def formula(row, col, result, xf_index=XF_GENERAL, tokens=b''):
    """A FORMULA record with its cached result: float, ('text', s), ('bool', b), ('error', code)."""
    if isinstance(result, float):
        value = struct.pack('<d', result)
        tokens = tokens or b'\x1F' + struct.pack('<d', result)    # tNum
    else:
        kind, v = result
        if kind == 'text':
            value = bytes([0, 0, 0, 0, 0, 0, 0xFF, 0xFF])
            tokens = tokens or b'\x17' + xl_string(v or '?', 1)     # tStr
        elif kind == 'bool':
            value = bytes([1, 0, int(v), 0, 0, 0, 0xFF, 0xFF])
            tokens = b'\x1D' + bytes([int(v)])                     # tBool
        else:
            value = bytes([2, 0, v, 0, 0, 0, 0xFF, 0xFF])
            tokens = b'\x1C' + bytes([v])                          # tErr
    data = struct.pack('<HHH', row, col, xf_index) + value + struct.pack('<HIH', 0, 0, len(tokens)) + tokens
    out = rec(0x0006, data)
    if not isinstance(result, float) and result[0] == 'text' and not result[1] is None:
        out += rec(0x0207, xl_string(result[1]))
    return out


def workbook_biff8(sheets, strings):
    """sheets: [(name, [cell records], last_row, last_col)]."""
    def globals_part(offsets):
        g = bof(0x0005) + rec(0x0042, struct.pack('<H', 1200)) + rec(0x0022, struct.pack('<H', 0))
        g += font() * 5
        g += b''.join(xf(0, True) for _ in range(15)) + xf(0, False) + xf(14, False)
        for (name, _, _, _), offset in zip(sheets, offsets):
            g += rec(0x0085, struct.pack('<IBB', offset, 0, 0) + xl_string(name, 1))
        g += rec(0x00FC, struct.pack('<II', len(strings), len(strings)) + b''.join(xl_string(s) for s in strings))
        # Ignorable records that bring the stream to the size of regular sectors.
        g += rec(0x005C, b' ' * 112) * 36
        return g + rec(0x000A)

    bodies = []
    for name, cells, last_row, last_col in sheets:
        body = bof(0x0010) + rec(0x0200, struct.pack('<IIHHH', 0, last_row + 1, 0, last_col + 1, 0))
        bodies.append(body + b''.join(cells) + rec(0x000A))
    size = len(globals_part([0] * len(sheets)))
    offsets = []
    for b in bodies:
        offsets.append(size)
        size += len(b)
    return globals_part(offsets) + b''.join(bodies)


def make_formulas_xls():
    strings = ['员工编号', '员工名称', '生日', '基本工资', '备注', '参保否', '工资卡号', 'F-001', '张三']
    s = {t: i for i, t in enumerate(strings)}
    header = [label_sst(0, c, s[t]) for c, t in enumerate(strings[:7])]
    row1 = [
        label_sst(1, 0, s['F-001']),
        label_sst(1, 1, s['张三']),
        formula(1, 2, float(serial(date(1988, 3, 2))), XF_DATE),
        formula(1, 3, 5200.5),
        formula(1, 4, ('error', 0x07)),                 # #DIV/0!
        formula(1, 5, ('bool', True)),
        number_record(1, 6, 6222021234567890123.0),     # a card number kept as a number
    ]
    # A row whose only values are formulas.
    row2 = [
        formula(2, 0, ('text', 'F-002')),
        formula(2, 1, ('text', '李四')),
        formula(2, 2, float(serial(date(1990, 12, 31))), XF_DATE),
        formula(2, 3, 6300.0),
        formula(2, 4, ('text', '由公式算出')),
        formula(2, 5, ('bool', False)),
    ]
    lost = [label_sst(0, 0, s['员工编号']), label_sst(0, 1, s['员工名称']),
            label_sst(1, 0, s['F-001']), formula(1, 1, ('text', None))]
    return workbook_biff8([('公式', header + row1 + row2, 2, 6), ('无结果', lost, 1, 1)], strings)


def make_excel95_xls():
    # BIFF5 globals: BOF version 0x0500, a sheet, EOF; padded like the other.
    data = bof(0x0005, 0x0500) + rec(0x0022, struct.pack('<H', 0)) + rec(0x005C, b' ' * 112) * 40 + rec(0x000A)
    return compound_file('Book', data)


# --- xlsx ------------------------------------------------------------------

CT = 'application/vnd.openxmlformats-officedocument.spreadsheetml.'
REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
MAIN = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'


def rels(items):
    body = ''.join(f'<Relationship Id="{i}" Type="{REL}{t}" Target="{target}"/>' for i, t, target in items)
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            + body + '</Relationships>')


def content_types(overrides):
    body = ''.join(f'<Override PartName="{p}" ContentType="{CT}{t}"/>' for p, t in overrides)
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>' + body + '</Types>')


def worksheet(rows_xml):
    return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><worksheet xmlns="{MAIN}">'
            f'<sheetData>{rows_xml}</sheetData></worksheet>')


def workbook(sheet_rel='rId1', date1904=False):
    pr = '<workbookPr date1904="1"/>' if date1904 else '<workbookPr/>'
    return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><workbook xmlns="{MAIN}" '
            f'xmlns:r="{REL[:-1]}">{pr}<sheets><sheet name="名单" sheetId="1" r:id="{sheet_rel}"/></sheets></workbook>')


STYLES = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><styleSheet xmlns="{MAIN}">'
          '<cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>')


def plain_package(path, sheet_xml, compress=zipfile.ZIP_DEFLATED, level=None):
    """A package laid out as spreadsheet programs write it, strings inline."""
    with zipfile.ZipFile(path, 'w', compress, compresslevel=level) as z:
        z.writestr('[Content_Types].xml', content_types([('/xl/workbook.xml', 'sheet.main+xml'),
                                                         ('/xl/worksheets/sheet1.xml', 'worksheet+xml'),
                                                         ('/xl/styles.xml', 'styles+xml')]))
        z.writestr('_rels/.rels', rels([('rId1', 'officeDocument', 'xl/workbook.xml')]))
        z.writestr('xl/workbook.xml', workbook())
        z.writestr('xl/_rels/workbook.xml.rels', rels([('rId1', 'worksheet', 'worksheets/sheet1.xml'),
                                                       ('rId2', 'styles', 'styles.xml')]))
        z.writestr('xl/styles.xml', STYLES)
        z.writestr('xl/worksheets/sheet1.xml', sheet_xml)


def inline(ref, text):
    return f'<c r="{ref}" t="inlineStr"><is><t>{text}</t></is></c>'


def make_odd_package(path):
    strings = ['员工编号', '员工名称', '生日', '备注',
               '<r><t>王</t></r><r><rPr><b/></rPr><t>五</t></r>',                  # rich text runs
               '<t xml:space="preserve">赵  六</t>',                                 # blanks kept
               '<t>孙七</t><rPh sb="0" eb="2"><t>スン</t></rPh>']                     # phonetic run left out
    si = ''.join(f'<si>{s if s.startswith("<") else "<t>" + s + "</t>"}</si>' for s in strings)
    sst = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
           f'<sst xmlns="{MAIN}" count="{len(strings)}" uniqueCount="{len(strings)}">{si}</sst>')
    born = (date(1988, 3, 2) - date(1904, 1, 1)).days
    rows = ('<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c>'
            '<c r="C1" t="s"><v>2</v></c><c r="D1" t="s"><v>3</v></c></row>'
            f'<row r="2">{inline("A2", "O-001")}<c r="B2" t="s"><v>4</v></c>'
            f'<c r="C2" s="1"><v>{born}</v></c><c r="D2" t="s"><v/></c></row>'
            f'<row r="3">{inline("A3", "O-002")}<c r="B3" t="s"><v>5</v></c><c r="D3" t="s"><v>6</v></c></row>'
            f'<row r="4">{inline("A4", "O-003")}<c r="B4" t="s"><v>6</v></c><c r="D4"><f>A4&amp;"x"</f></c></row>')
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('[Content_Types].xml', content_types([('/book/main.xml', 'sheet.main+xml'),
                                                         ('/book/sheets/one.xml', 'worksheet+xml'),
                                                         ('/shared/text.xml', 'sharedStrings+xml'),
                                                         ('/shared/look.xml', 'styles+xml')]))
        z.writestr('_rels/.rels', rels([('rId1', 'officeDocument', '/book/main.xml')]))
        z.writestr('book/main.xml', workbook('rIdSheet', date1904=True))
        z.writestr('book/_rels/main.xml.rels', rels([('rIdSheet', 'worksheet', 'sheets/one.xml'),
                                                     ('rIdText', 'sharedStrings', '/shared/text.xml'),
                                                     ('rIdLook', 'styles', '../shared/look.xml')]))
        z.writestr('shared/text.xml', sst)
        z.writestr('shared/look.xml', STYLES)
        z.writestr('book/sheets/one.xml', worksheet(rows))


def make_long_numbers(path):
    head = ''.join(inline(f'{c}1', t) for c, t in zip('ABCDEFG', ['员工编号', '员工名称', '工资卡号', '养保卡号',
                                                                  '医保卡号', '手机', '备注']))
    rows = (f'<row r="1">{head}</row>'
            f'<row r="2">{inline("A2", "N-1")}{inline("B2", "甲")}'
            '<c r="C2"><v>6.2220212345678899E+18</v></c><c r="D2"><v>1234567890123456</v></c>'
            '<c r="E2"><v>123456789012</v></c><c r="F2"><v>13800138000</v></c><c r="G2"><v>12345678901</v></c></row>'
            f'<row r="3">{inline("A3", "N-2")}{inline("B3", "乙")}{inline("C3", "6222021234567890123")}'
            f'{inline("D3", "1234567890123456")}{inline("E3", "123456789012")}{inline("F3", "13800138001")}'
            f'{inline("G3", "1.5E+3")}</row>')
    plain_package(path, worksheet(rows))


def make_bomb(path):
    # Blanks between the rows: valid XML that is 300 MB when inflated.
    head = worksheet(f'<row r="1">{inline("A1", "员工编号")}</row>').split('</sheetData>')[0]
    blob = head.encode() + b' ' * (300 * 1024 * 1024) + b'</sheetData></worksheet>'
    plain_package(path, blob, level=9)


def make_long_token(path):
    plain_package(path, worksheet(f'<row r="1">{inline("A1", "员工编号")}</row>'
                                  f'<row r="2">{inline("A2", "A" * (2 * 1024 * 1024))}</row>'))


def make_malformed(path):
    plain_package(path, worksheet(f'<row r="1">{inline("A1", "员工编号")}</row>')[:-40])


def main():
    out = lambda name: os.path.join(HERE, name)
    with open(out('formulas.xls'), 'wb') as f:
        f.write(compound_file('Workbook', make_formulas_xls()))
    with open(out('excel95.xls'), 'wb') as f:
        f.write(make_excel95_xls())
    make_odd_package(out('odd_package.xlsx'))
    make_long_numbers(out('long_numbers.xlsx'))
    make_bomb(out('bomb.xlsx'))
    make_long_token(out('long_token.xlsx'))
    make_malformed(out('malformed.xlsx'))
    with open(out('broken_gbk.csv'), 'wb') as f:
        f.write('员工编号,员工名称\r\nG-1,'.encode('gbk') + '馐'.encode('gbk') + b'\xff301\r\n')


if __name__ == '__main__':
    main()
