// Makes the spreadsheets the import tests read, and resources/sample.xls.
//
//   mkdir /tmp/sheets && cd /tmp/sheets && npm install xlsx@0.18.5
//   NODE_PATH=/tmp/sheets/node_modules node tests/data/import/make_sheets.js
//
// SheetJS (npm "xlsx" 0.18.5, Apache-2.0) writes the .xls (BIFF8) and .xlsx
// files; its cfb module rewrites the .xls containers, its codepage module
// writes the GBK text. The files are committed; this
// script only documents and repeats how they were made.
'use strict';
const path = require('path');
const fs = require('fs');
const XLSX = require('xlsx');
const cptable = require('codepage');
const CFB = require('cfb');

const here = __dirname;
const resources = path.join(here, '..', '..', '..', 'resources');

// GB 11643-1999 check character of 17 digits.
function check(first17) {
  const w = [7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2];
  let sum = 0;
  for (let i = 0; i < 17; ++i) sum += Number(first17[i]) * w[i];
  return '10X98765432'[sum % 11];
}
const id = (first17) => first17 + check(first17);

const date = (y, m, d) => ({ t: 'n', v: dateSerial(y, m, d), z: 'yyyy-mm-dd' });
function dateSerial(y, m, d) {
  // 1900 date system: days since 1899-12-30 (serials from March 1900 on).
  return Math.round((Date.UTC(y, m - 1, d) - Date.UTC(1899, 11, 30)) / 86400000);
}
const text = (v) => ({ t: 's', v });
const num = (v) => ({ t: 'n', v });
const none = null;

function sheetFrom(rows) {
  const ws = {};
  let maxC = 0;
  rows.forEach((row, r) => {
    row.forEach((cell, c) => {
      if (cell === null || cell === undefined) return;
      if (cell === '') return;   // an empty text is an empty cell
      ws[XLSX.utils.encode_cell({ r, c })] = typeof cell === 'string' ? text(cell) : cell;
      maxC = Math.max(maxC, c);
    });
  });
  ws['!ref'] = XLSX.utils.encode_range({ s: { r: 0, c: 0 }, e: { r: rows.length - 1, c: maxC } });
  return ws;
}

const header = ['员工编号', '员工名称', '性别', '生日', '身份证号', '基本工资', '部门', '录用日期'];

// Rows that import as they are: a code typed as a number, a salary with
// decimals, identity numbers as text (18 with X, 15 digits), dates as date cells.
const good = [
  header,
  [num(1001), '张三', '男', date(1988, 3, 2), id('11010519880302101'), num(5200), '\\\\总公司', date(2015, 7, 1)],
  ['A-002', '李四', '女', date(1990, 12, 31), '440305901231002', num(6300.5), none, date(2016, 1, 4)],
  ['A-003', ' 王五 ', '男', none, id('32010219750615003'), num(0.1 + 0.2), none, none],
];

// One problem per row, and an empty row.
const bad = [
  header,
  ['B-001', '赵六', '男', date(1985, 5, 5), num(110105198505050123), num(4000), none, none],   // cut by the float
  [],                                                                                         // empty row
  ['B-001', '钱七', '女', none, none, num(4100), none, none],                                  // code twice
  ['B-004', '孙八', '男', '1990-02-30', id('11010519900101001').slice(0, 17) + 'Z', 'abc', none, none],
  ['B-005', '周'.repeat(51), '女', none, '1101051990010100', none, none, none],               // name too long, 16 digits
];

function book(sheets, opts) {
  const wb = XLSX.utils.book_new();
  for (const [name, rows] of sheets) XLSX.utils.book_append_sheet(wb, sheetFrom(rows), name);
  if (opts && opts.date1904) wb.Workbook = { WBProps: { date1904: true } };
  return wb;
}

// Excel pads a workbook stream to at least 4096 bytes, so that it never lies in
// the compound file's mini stream; freexl reads only such files. SheetJS does
// not pad, so the stream is padded here, after its last record.
function writeXls(wb, file) {
  const cfb = CFB.read(XLSX.write(wb, { bookType: 'biff8', type: 'buffer' }), { type: 'buffer' });
  const stream = CFB.find(cfb, 'Workbook');
  const content = Buffer.from(stream.content);
  stream.content = Buffer.concat([content, Buffer.alloc(Math.max(0, 4608 - content.length))]);
  stream.size = stream.content.length;
  fs.writeFileSync(file, CFB.write(cfb, { type: 'buffer' }));
}

writeXls(book([['正常', good], ['问题', bad]]), path.join(here, 'employees.xls'));
XLSX.writeFile(book([['正常', good], ['问题', bad]]), path.join(here, 'employees.xlsx'),
               { bookType: 'xlsx', bookSST: true });

// The 1904 date system: serial 0 is 1904-01-01; 1988-03-02 is 30741 there.
const serial1904 = (y, m, d) => Math.round((Date.UTC(y, m - 1, d) - Date.UTC(1904, 0, 1)) / 86400000);
XLSX.writeFile(book([['Sheet1', [['员工编号', '员工名称', '生日'],
                                  ['C-001', '吴九', { t: 'n', v: serial1904(1988, 3, 2), z: 'yyyy-mm-dd' }]]]],
                    { date1904: true }),
               path.join(here, 'dates1904.xlsx'), { bookType: 'xlsx' });

// CSV: the same good rows as text, once in GBK and once in UTF-8 with a BOM.
const csvRows = [
  header,
  ['1001', '张三', '男', '1988-03-02', id('11010519880302101'), '5200', '"\\\\总公司"', '2015/7/1'],
  ['A-002', '李四', '女', '1990-12-31', '440305901231002', '6300.5', '', '2016-01-04'],
  ['A-003', '王五', '男', '', '1.10105198505051E+17', '0.3', '', ''],
];
const csvText = csvRows.map((r) => r.join(',')).join('\r\n') + '\r\n';
fs.writeFileSync(path.join(here, 'employees_gbk.csv'), Buffer.from(cptable.utils.encode(936, csvText)));
fs.writeFileSync(path.join(here, 'employees_utf8.csv'), Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]),
                                                                      Buffer.from(csvText, 'utf8')]));

// The sample beside the program: every column the import offers, with two rows.
const sampleHeader = ['员工编号', '员工名称', '部门', '性别', '职务', '婚否', '民族', '籍贯', '生日', '学历',
  '学历类别', '技术职称', '学校', '专业', '毕业日期', '联系电话', '手机', '现居住地', '身份证号', '录用日期',
  '录用来源', '工资卡号', '养保卡号', '医保卡号', '保险开始日期', '保险截止日期', '保险备注', '个人简历', '备注',
  '离职否', '政治面貌', '聘用形式', '基本工资', '离职类型', '离职日期', '离职原因', '签订日期', '合同期限',
  '合同到期时间', '参保否', '档案号'];
const sampleRows = [
  sampleHeader,
  ['0001', '张三', none, '男', '职员', '是', '汉族', '北京', date(1988, 3, 2), '本科', '全日制', '工程师',
   '北京大学', '计算机', date(2010, 7, 1), '010-12345678', '13800138000', '北京市朝阳区',
   id('11010519880302101'), date(2015, 7, 1), '社会招聘', '6222020200001234567', '', '', none, none, '',
   '', '', '否', '党员', '合同制', num(5200), '', none, '', date(2015, 7, 1), '有', date(2018, 6, 30), '是',
   'DA0001'],
  ['0002', '李四', none, '女', '会计', '否', '汉族', '广东深圳', date(1990, 12, 31), '大专', '全日制', '',
   '深圳大学', '会计', date(2012, 7, 1), '', '13900139000', '深圳市南山区', id('44030519901231002'),
   date(2016, 1, 4), '校园招聘', '', '', '', none, none, '', '', '', '否', '群众', '合同制', num(4800.5), '',
   none, '', date(2016, 1, 4), '有', date(2019, 1, 3), '否', 'DA0002'],
];
writeXls(book([['员工资料', sampleRows]]), path.join(resources, 'sample.xls'));
