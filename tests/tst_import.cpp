// The spreadsheet import without windows: the three readers over sheets made
// for the purpose (tests/data/import, see make_sheets.js), the mapping that
// matches headers by themselves, the checks of the preview and its write in
// one transaction, on each engine.
#include "admin/depttreestore.h"
#include "admin/postcodeloader.h"
#include "base/nodate.h"
#include "db/databasecreator.h"
#include "db/employeetally.h"
#include "db/namesearchindex.h"
#include "db/writetransaction.h"
#include "db/schema.h"
#include "import/cellformat.h"
#include "import/csvreader.h"
#include "import/importmapping.h"
#include "import/importpreview.h"
#include "import/sheetbook.h"
#include "testdatabase.h"

#include <QAbstractItemModelTester>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <xlsxwriter.h>

namespace {

const QString Data = QStringLiteral(QARVEL_IMPORT_DATA);

// Builds an 18-character identity number from 17 digits by appending its check character. The
// readers, write and corrections tests rely on this to get numbers that pass the preview's check.
QString idOf(const QString &first17)
{
    static const int w[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += first17.at(i).digitValue() * w[i];
    // Each of the 17 digits is weighted by w and the sum taken modulo 11 picks one of the 11
    // characters of the literal. For example, a sum of 23 gives 23 % 11 = 1 and appends '0'. For
    // digit input the sum is never negative, so the index stays within 0 to 10.
    return first17 + QLatin1Char("10X98765432"[sum % 11]);
}

// Each data row as its cell texts joined by '|'.
QStringList rowTexts(const SheetTable &t)
{
    QStringList out;
    for (const QList<SheetCell> &row : t.rows) {
        QStringList cells;
        for (const SheetCell &c : row)
            cells << c.text;
        // Empty cells give empty pieces, so a data row of two empty cells reads "|". The
        // csvParsing and inlineStrings tests expect exactly that.
        out << cells.join(u'|');
    }
    return out;
}

// Each key is "<sheet row> <header>". The row is counted as the sheet counts it, with the header
// row as 1, so the first data row is 2. A problem that belongs to a whole row has an empty header
// and reads, for example, "3 ".
QStringList problemKeys(const ImportPreview &p)
{
    QStringList out;
    for (const ImportProblem &pr : p.problems())
        out << QStringLiteral("%1 %2").arg(pr.sheetRow).arg(pr.header);
    return out;
}

// A preview of a CSV text for t_employee with the database's own mapping.
void previewOf(ImportPreview &p, const TestDatabase &t, const QString &csv)
{
    QList<ImportMappingRow> mapping;
    // A failing QVERIFY inside this void helper only returns from the helper. Callers therefore
    // check QTest::currentTestFailed() before using p.
    QVERIFY(ImportMapping::load(t.db(), QStringLiteral("t_employee"), &mapping));
    const SheetTable sheet = SheetBook::makeTable(QStringLiteral("s"), CsvReader::parse(csv));
    // match sets the header of each mapping row whose field one of the sheet's headers names. The
    // preview then builds its columns from that mapping.
    ImportMapping::match(mapping, sheet.headers);
    p.setTarget(QStringLiteral("t_employee"), mapping);
    QVERIFY(p.build(sheet));
}

// A department tree: 总公司 with 人力资源部, 财务部 and IT部; 分公司 with its own 财务部.
void plantTree(const TestDatabase &t)
{
    // Codes grow by three digits per level, so 001002 is the second child of 001. F_likecode holds
    // the whole path with its two leading backslashes. F_name holds its last part: \\总公司\财务部 gives
    // 财务部 through section(u'\\', -1).
    const QList<std::pair<const char *, const char *>> nodes = {
        {"001", "\\\\总公司"},          {"001001", "\\\\总公司\\人力资源部"}, {"001002", "\\\\总公司\\财务部"},
        {"001003", "\\\\总公司\\IT部"}, {"002", "\\\\分公司"},               {"002001", "\\\\分公司\\财务部"},
    };
    for (const auto &[code, path] : nodes) {
        const QString p = QString::fromUtf8(path);
        QVERIFY(t.exec(QStringLiteral("insert into t_treecode(F_code, F_name, F_likecode, F_flag) values(:c, :n, :p, 'dept')"),
                       {{QStringLiteral(":c"), QString::fromLatin1(code)},
                        {QStringLiteral(":n"), p.section(u'\\', -1)},
                        {QStringLiteral(":p"), p}}));
    }
}

// The tree's writer, as the import window gives it.
bool addToTree(const TestDatabase &t, const QStringList &paths, QString *error)
{
    // Adapts DeptTreeStore to the callback that ImportPreview::write takes. It returns true when
    // addPaths succeeds; otherwise it copies the store's last error into *error, so callers must
    // pass a non-null error.
    DeptTreeStore tree(t.db());
    if (tree.addPaths(paths))
        return true;
    *error = tree.lastError();
    return false;
}

// The header row of the prepared employee sheets, in column order. readers compares each file's
// headers with this list.
const QStringList Headers = {QStringLiteral("员工编号"), QStringLiteral("员工名称"), QStringLiteral("性别"),
                             QStringLiteral("生日"),     QStringLiteral("身份证号"), QStringLiteral("基本工资"),
                             QStringLiteral("部门"),     QStringLiteral("录用日期")};

} // namespace

// Each private slot is a QTest case. A slot with a _data companion runs once for every row its
// table adds, fetching that row's columns with QFETCH.
class TestImport : public QObject
{
    Q_OBJECT

private slots:
    void readers_data();
    void readers();
    void cellKinds();
    void dates1904();
    void inlineStrings();
    void unreadableFiles();
    void formulaResults();
    void oddPackage();
    void refusedFiles_data();
    void refusedFiles();
    void farColumnKeepsOnlyUsedColumns();
    void longNumbersInTextColumns();
    void nonsenseValues_data();
    void nonsenseValues();
    void brokenEncoding();
    void csvParsing();
    void numberTexts_data();
    void numberTexts();
    void headerMatching_data();
    void headerMatching();
    void problems_data();
    void problems();
    void csvProblems();
    void corrections();
    void write_data();
    void write();
    void duplicateCodes_data();
    void duplicateCodes();
    void codesLookedUpAsTheyChange_data();
    void codesLookedUpAsTheyChange();
    void bulkWriteKeepsCountsAndKeys_data();
    void bulkWriteKeepsCountsAndKeys();
    void importAsRoleThatDoesNotOwnTheTables();
    void failedWriteChangesNothing_data();
    void failedWriteChangesNothing();
    void departments_data();
    void departments();
    void missingDepartmentsAddedWithTheRows_data();
    void missingDepartmentsAddedWithTheRows();
    void mobileNumbers_data();
    void mobileNumbers();
    void sampleMapsItself();
    void upgradeBringsReferenceData_data();
    void upgradeBringsReferenceData();
    void postcodeLoader();

private:
    // A member rather than a local so that files written in a _data function survive until the
    // matching test function opens them. A QTemporaryDir local to the _data function would delete
    // them on return.
    QTemporaryDir m_generated;   // sheets written by the tests themselves
};

void TestImport::readers_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QStringList>("rows");
    const QString id1 = idOf(QStringLiteral("11010519880302101"));
    const QString id3 = idOf(QStringLiteral("32010219750615003"));
    // The xls and xlsx files give the same texts: numbers without trailing zeros, dates as ISO
    // text and blank cells as empty pieces. In the second and third rows the empty department and
    // dates stay empty.
    const QStringList fromSheets = {
        QStringLiteral("1001|张三|男|1988-03-02|%1|5200|\\\\总公司|2015-07-01").arg(id1),
        QStringLiteral("A-002|李四|女|1990-12-31|440305901231002|6300.5||2016-01-04"),
        QStringLiteral("A-003|王五|男||%1|0.3||").arg(id3),
    };
    QTest::newRow("xls") << "employees.xls" << "正常" << fromSheets;
    QTest::newRow("xlsx shared strings") << "employees.xlsx" << "正常" << fromSheets;
    // The CSV rows differ where a text file keeps what was typed. The first row's start date stays
    // as 2015/7/1, and the third row's identity number stays in scientific form, not as digits.
    const QStringList fromCsv = {
        QStringLiteral("1001|张三|男|1988-03-02|%1|5200|\\\\总公司|2015/7/1").arg(id1),
        QStringLiteral("A-002|李四|女|1990-12-31|440305901231002|6300.5||2016-01-04"),
        QStringLiteral("A-003|王五|男||1.10105198505051E+17|0.3||"),
    };
    // A CSV file becomes one sheet named after the file's base name, so the GBK and UTF-8 files
    // are looked up as employees_gbk and employees_utf8.
    QTest::newRow("csv gbk") << "employees_gbk.csv" << "employees_gbk" << fromCsv;
    QTest::newRow("csv utf-8 bom") << "employees_utf8.csv" << "employees_utf8" << fromCsv;
}

void TestImport::readers()
{
    QFETCH(QString, file);
    QFETCH(QString, sheet);
    QFETCH(QStringList, rows);
    SheetBook book;
    QString why;
    // If loading fails, the message shows the reason the reader gave.
    QVERIFY2(book.load(Data + file, &why), qPrintable(why));
    const SheetTable *t = book.sheet(sheet);
    // On a missing sheet the message lists the sheet names that were found instead.
    QVERIFY2(t, qPrintable(book.sheetNames().join(u',')));
    QCOMPARE(t->headers, Headers);
    QCOMPARE(rowTexts(*t), rows);
}

void TestImport::cellKinds()
{
    // The kind decides the identity check: a number stored as a number was cut.
    for (const QString &file : {QStringLiteral("employees.xls"), QStringLiteral("employees.xlsx")}) {
        SheetBook book;
        QVERIFY(book.load(Data + file));
        QCOMPARE(book.sheetNames(), QStringList({QStringLiteral("正常"), QStringLiteral("问题")}));
        const SheetTable *good = book.sheet(QStringLiteral("正常"));
        // In the first data row the code is stored as a number, the birthday as a date and the
        // identity number as text. The preview uses these kinds to judge whether digits were cut.
        QCOMPARE(good->rows.at(0).at(0).kind, SheetCell::Number);
        QCOMPARE(good->rows.at(0).at(3).kind, SheetCell::Date);
        QCOMPARE(good->rows.at(0).at(4).kind, SheetCell::Text);
        const SheetTable *bad = book.sheet(QStringLiteral("问题"));
        QCOMPARE(bad->rows.size(), 5);   // the empty row inside the sheet is kept
        // The first problem row's identity number is a Number cell. The problems test reports it
        // as having lost digits.
        QCOMPARE(bad->rows.at(0).at(4).kind, SheetCell::Number);
        // The empty row inside the sheet comes through as a row whose cells are empty, not as a
        // missing row.
        QVERIFY(bad->rows.at(1).at(0).isEmpty());
    }
}

void TestImport::dates1904()
{
    SheetBook book;
    QVERIFY(book.load(Data + QStringLiteral("dates1904.xlsx")));
    // This file counts its dates from 1904, yet the birthday reads as the same calendar day the
    // 1900-based employee files give.
    QCOMPARE(rowTexts(book.sheets().first()), QStringList{QStringLiteral("C-001|吴九|1988-03-02")});
}

void TestImport::inlineStrings()
{
    // libxlsxwriter in constant-memory mode writes inline strings, not shared ones.
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("inline.xlsx")));
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *wb = workbook_new_opt(path.constData(), &options);
    lxw_worksheet *ws = workbook_add_worksheet(wb, "名单");
    lxw_format *dateFormat = workbook_add_format(wb);
    // A custom date format made of literal text around the day, month and year. The reader still
    // gives ISO text for the cell, as the compare below shows.
    format_set_num_format(dateFormat, "yyyy\"年\"m\"月\"d\"日\"");
    // Column B gets no header, only a number in the row below. The header list must then name it
    // by its letter.
    worksheet_write_string(ws, 0, 0, "员工编号", nullptr);
    worksheet_write_string(ws, 0, 2, "生日", nullptr);
    worksheet_write_string(ws, 1, 0, "D-001", nullptr);
    worksheet_write_number(ws, 1, 1, 12.25, nullptr);
    lxw_datetime when = {1999, 9, 9, 0, 0, 0};
    worksheet_write_datetime(ws, 1, 2, &when, dateFormat);
    // The third sheet row holds only a boolean in column A. Its B and C come back as empty texts,
    // giving "TRUE||".
    worksheet_write_boolean(ws, 2, 0, 1, nullptr);
    QCOMPARE(workbook_close(wb), LXW_NO_ERROR);

    SheetBook book;
    QString why;
    QVERIFY2(book.load(QFile::decodeName(path), &why), qPrintable(why));
    const SheetTable &t = book.sheets().first();
    QCOMPARE(t.name, QStringLiteral("名单"));
    // A header cell left empty is named by its column letter, here B.
    QCOMPARE(t.headers, QStringList({QStringLiteral("员工编号"), QStringLiteral("B"), QStringLiteral("生日")}));
    QCOMPARE(rowTexts(t), QStringList({QStringLiteral("D-001|12.25|1999-09-09"), QStringLiteral("TRUE||")}));
}

void TestImport::unreadableFiles()
{
    QTemporaryDir dir;
    // The same non-workbook bytes are saved under both extensions, and a name that does not exist
    // is added. Each of the three must fail with a non-empty reason and leave no sheets.
    QFile junk(dir.filePath(QStringLiteral("junk.xls")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a workbook");
    junk.close();
    QFile::copy(junk.fileName(), dir.filePath(QStringLiteral("junk.xlsx")));
    for (const QString &name : {QStringLiteral("junk.xls"), QStringLiteral("junk.xlsx"), QStringLiteral("missing.xls")}) {
        SheetBook book;
        QString why;
        QVERIFY2(!book.load(dir.filePath(name), &why), qPrintable(name));
        QVERIFY(!why.isEmpty());
        QVERIFY(book.sheets().isEmpty());
    }
}

void TestImport::formulaResults()
{
    // freexl reads formula cells as empty; their cached results come in by
    // kind, dates by the cell's format, and a row of formulas only stays.
    SheetBook book;
    QString why;
    QVERIFY2(book.load(Data + QStringLiteral("formulas.xls"), &why), qPrintable(why));
    const SheetTable *t = book.sheet(QStringLiteral("公式"));
    QVERIFY(t);
    QCOMPARE(t->headers, QStringList({QStringLiteral("员工编号"), QStringLiteral("员工名称"), QStringLiteral("生日"),
                                      QStringLiteral("基本工资"), QStringLiteral("备注"), QStringLiteral("参保否"),
                                      QStringLiteral("工资卡号")}));
    // Cached results come in as shown: an error value as its text, booleans as TRUE or FALSE, and
    // a long number as its 15-significant-digit text. The second row's card-number formula holds
    // no value and reads empty.
    QCOMPARE(rowTexts(*t), QStringList({QStringLiteral("F-001|张三|1988-03-02|5200.5|#DIV/0!|TRUE|6.22202123456789e+18"),
                                        QStringLiteral("F-002|李四|1990-12-31|6300|由公式算出|FALSE|")}));
    QCOMPARE(t->rows.at(0).at(2).kind, SheetCell::Date);
    QCOMPARE(t->rows.at(0).at(3).kind, SheetCell::Number);
    QCOMPARE(t->rows.at(1).at(5).kind, SheetCell::Boolean);

    // A text result the file does not hold is a problem naming its cell, never an empty value.
    const SheetTable *lost = book.sheet(QStringLiteral("无结果"));
    QVERIFY(lost);
    QCOMPARE(lost->rows.at(0).at(1).kind, SheetCell::Formula);
    // Hand-made mapping rows hold the field, its display name, no stored header, and the sheet
    // header already matched. No database or match step is needed.
    const QList<ImportMappingRow> mapping = {
        {QStringLiteral("F_code"), QStringLiteral("员工编号"), QString(), QStringLiteral("员工编号")},
        {QStringLiteral("F_name"), QStringLiteral("员工名称"), QString(), QStringLiteral("员工名称")},
    };
    ImportPreview p;
    p.setTarget(QStringLiteral("t_employee"), mapping);
    QVERIFY(p.build(*lost));
    // The formula cell sits in the first data row, sheet row 2, under the name header in column B.
    // The message below names that column letter.
    QCOMPARE(problemKeys(p), QStringList{QStringLiteral("2 员工名称")});
    QCOMPARE(p.problems().first().line(),
             QStringLiteral("第2行“员工名称”：第B列是公式，无法读取其结果，请在Excel或WPS中打开文件，另存为.xlsx后再导入"));
}

void TestImport::oddPackage()
{
    // Parts outside xl/, found through the relationships; 1904 dates, rich
    // text, kept blanks, phonetic runs, inline strings; an empty shared-string
    // reference is an empty cell, and a formula saved without a result shows.
    SheetBook book;
    QString why;
    QVERIFY2(book.load(Data + QStringLiteral("odd_package.xlsx"), &why), qPrintable(why));
    QCOMPARE(book.sheetNames(), QStringList{QStringLiteral("名单")});
    const SheetTable &t = book.sheets().first();
    QCOMPARE(t.headers, QStringList({QStringLiteral("员工编号"), QStringLiteral("员工名称"), QStringLiteral("生日"),
                                     QStringLiteral("备注")}));
    // The two blanks inside 赵  六 survive. The birthday of O-002 and the remark of O-001 are empty,
    // and the third row's remark is the placeholder shown for a formula without a result.
    QCOMPARE(rowTexts(t), QStringList({QStringLiteral("O-001|王五|1988-03-02|"), QStringLiteral("O-002|赵  六||孙七"),
                                       QStringLiteral("O-003|孙七||（公式）")}));
    // The empty shared-string reference gives an Empty cell, not a Text cell holding nothing.
    QCOMPARE(t.rows.at(0).at(3).kind, SheetCell::Empty);
    QCOMPARE(t.rows.at(2).at(3).kind, SheetCell::Formula);
}

void TestImport::refusedFiles_data()
{
    // Each refused file with the part of its reason that tells the operator
    // what to do or which limit it passed.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    QTest::newRow("Excel 5.0/95") << Data + "excel95.xls"
                                  << "这是Excel 5.0/95格式的文件，请用Excel或WPS另存为.xlsx后再导入";
    QTest::newRow("zip bomb") << Data + "bomb.xlsx" << "解压后超过了200MB，超出了导入的上限";
    QTest::newRow("2 MB in one cell") << Data + "long_token.xlsx" << "超过1MB的单元格";
    QTest::newRow("malformed XML") << Data + "malformed.xlsx" << "无法读取";
    QTest::newRow("GBK with a broken byte") << Data + "broken_gbk.csv" << "请选择文件的编码（GBK或UTF-8）";
    QTest::newRow("not a spreadsheet") << Data + "make_fixtures.py" << "不是Excel";

    // Sheets written here: too many columns holding a value, too many cells.
    const QString dir = m_generated.path() + u'/';
    // Writes one sheet through fill and returns the file's path. The file lives in m_generated, so
    // it is still there when refusedFiles runs.
    auto write = [&](const QString &name, const std::function<void(lxw_worksheet *)> &fill) {
        lxw_workbook_options options = {};
        options.constant_memory = LXW_TRUE;
        lxw_workbook *wb = workbook_new_opt(QFile::encodeName(dir + name).constData(), &options);
        fill(workbook_add_worksheet(wb, "s"));
        workbook_close(wb);
        return dir + name;
    };
    // Columns 0 to 1000 inclusive make 1001 columns holding a value, one more than the 1000 that
    // the reason names.
    QTest::newRow("1001 columns") << write(QStringLiteral("wide.xlsx"), [](lxw_worksheet *ws) {
        for (lxw_col_t c = 0; c <= 1000; ++c)
            worksheet_write_number(ws, 0, c, c, nullptr);
    }) << "有内容的列超过了1000列";
    // Only four cells hold a value, yet the sheet spans rows 0 to 1048575 over three columns:
    // 1048576 × 3 = 3145728 cells. That is above the 2 million in the reason, so the limit applies
    // to the span and not to the stored cells.
    QTest::newRow("3.1 million cells") << write(QStringLiteral("tall.xlsx"), [](lxw_worksheet *ws) {
        for (lxw_col_t c = 0; c < 3; ++c)
            worksheet_write_number(ws, 0, c, c, nullptr);
        worksheet_write_number(ws, 1048575, 2, 1, nullptr);
    }) << "超过了200万个单元格";
}

void TestImport::refusedFiles()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    SheetBook book;
    QString why;
    QVERIFY(!book.load(path, &why));
    // Only the telling part of the reason is matched, so the wording around it may change.
    QVERIFY2(why.contains(reason), qPrintable(why));
    // A refused file leaves no sheets behind, just as an unreadable one does.
    QVERIFY(book.sheets().isEmpty());
}

void TestImport::farColumnKeepsOnlyUsedColumns()
{
    // One header in XFD over 20,000 rows: only the two columns that hold a
    // value are kept, not 16,384 per row.
    const QString path = m_generated.filePath(QStringLiteral("xfd.xlsx"));
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet *ws = workbook_add_worksheet(wb, "远");
    worksheet_write_string(ws, 0, 0, "员工编号", nullptr);
    // Column index 16383 is the sheet's last column, whose letters are XFD.
    worksheet_write_string(ws, 0, 16383, "最后一列", nullptr);
    for (lxw_row_t r = 1; r <= 20000; ++r)
        worksheet_write_number(ws, r, 0, r, nullptr);
    QCOMPARE(workbook_close(wb), LXW_NO_ERROR);

    SheetBook book;
    QString why;
    QVERIFY2(book.load(path, &why), qPrintable(why));
    const SheetTable &t = book.sheets().first();
    QCOMPARE(t.headers, QStringList({QStringLiteral("员工编号"), QStringLiteral("最后一列")}));
    // columns maps each kept position to its column index in the sheet. columnLetters(1) therefore
    // gives XFD and not B.
    QCOMPARE(t.columns, QList<int>({0, 16383}));
    QCOMPARE(t.columnLetters(1), QStringLiteral("XFD"));
    QCOMPARE(t.rows.size(), 20000);
    // Every row has exactly two cells, one per kept column, even though no data row holds anything
    // in the far column.
    QVERIFY(std::all_of(t.rows.begin(), t.rows.end(), [](const QList<SheetCell> &row) { return row.size() == 2; }));
    // Row r holds the number r, so the last of the 20000 data rows reads 20000.
    QCOMPARE(t.rows.last().first().text, QStringLiteral("20000"));
}

void TestImport::longNumbersInTextColumns()
{
    // Numbers of 12 digits or more, or in scientific form, bound for any text
    // column lost digits in the spreadsheet; the same digits kept as text, and
    // an 11-digit mobile number, are fine.
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    SheetBook book;
    QString why;
    QVERIFY2(book.load(Data + QStringLiteral("long_numbers.xlsx"), &why), qPrintable(why));
    QList<ImportMappingRow> mapping;
    QVERIFY(ImportMapping::load(t.db(), QStringLiteral("t_employee"), &mapping));
    ImportMapping::match(mapping, book.sheets().first().headers);
    ImportPreview p;
    p.setTarget(QStringLiteral("t_employee"), mapping);
    QVERIFY(p.build(book.sheets().first()));
    // In sheet row 2 all three card-number columns hold numbers that lost digits, and in row 3 the
    // remark does. The problems come in column order within a row.
    QCOMPARE(problemKeys(p), QStringList({QStringLiteral("2 工资卡号"), QStringLiteral("2 养保卡号"),
                                          QStringLiteral("2 医保卡号"), QStringLiteral("3 备注")}));
    QCOMPARE(p.problems().first().text,
             QStringLiteral("“6.22202123456789e+18”是以数字保存的，已丢失位数，请把该列设为文本后重新输入"));
    // write refuses while any problem remains and stores nothing.
    QVERIFY(!p.write(t.db()));
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_employee")).toInt(), 0);
}

void TestImport::nonsenseValues_data()
{
    // header, the cell's text, and the start of the problem ("" none).
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("problem");
    const QString notNumber = QStringLiteral("不是数字");
    const QString range = QStringLiteral("超出了金额的范围（-99999999999.9999至99999999999.9999）");
    const QString outside = QStringLiteral("不在1900-01-01至");
    // The upper date limit moves with today's date, so the two boundary rows are computed from it.
    // Exactly 50 years from today passes, and one day later fails.
    const QDate last = QDate::currentDate().addYears(50);
    QTest::newRow("salary nan") << "基本工资" << "nan" << notNumber;
    QTest::newRow("salary inf") << "基本工资" << "inf" << notNumber;
    QTest::newRow("salary -inf") << "基本工资" << "-inf" << notNumber;
    QTest::newRow("salary 1e20") << "基本工资" << "1e20" << range;
    // 10^11 is just above the largest amount, 99999999999.9999, so it is out of range, while the
    // lower limit itself passes below.
    QTest::newRow("salary 10^11") << "基本工资" << "100000000000" << range;
    QTest::newRow("salary at the limit") << "基本工资" << "-99999999999.9999" << "";
    QTest::newRow("salary plain") << "基本工资" << "5200.5" << "";
    QTest::newRow("born 1800") << "生日" << "1800-01-01" << outside;
    QTest::newRow("born 9999") << "生日" << "9999-12-31" << outside;
    QTest::newRow("born 1899-12-31") << "生日" << "1899-12-31" << outside;
    QTest::newRow("born 1900-01-01") << "生日" << "1900-01-01" << "";
    QTest::newRow("contract ends in 50 years") << "合同到期时间" << last.toString(Qt::ISODate) << "";
    QTest::newRow("contract ends a day later")
        << "合同到期时间" << last.addDays(1).toString(Qt::ISODate) << outside;
    QTest::newRow("replacement character") << "员工名称" << "馐\uFFFD301" << "“馐\uFFFD301”含有无法识别的字符";
}

void TestImport::nonsenseValues()
{
    QFETCH(QString, header);
    QFETCH(QString, value);
    QFETCH(QString, problem);
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    ImportPreview p;
    // The sheet always has a code and a name. For the name header the tested value fills the name
    // cell. Any other header adds one column holding the value, so 基本工资 with nan gives
    // "员工编号,员工名称,基本工资\nV-1,甲,nan\n".
    const QString name = header == u"员工名称" ? value : QStringLiteral("甲");
    const QString extra = header == u"员工名称" ? QString() : QStringLiteral(",") + header;
    const QString extraValue = header == u"员工名称" ? QString() : QStringLiteral(",") + value;
    previewOf(p, t, QStringLiteral("员工编号,员工名称%1\nV-1,%2%3\n").arg(extra, name, extraValue));
    // previewOf may have failed without stopping this function, so it stops here before p is used.
    if (QTest::currentTestFailed())
        return;
    // A value without a problem must also be written, proving it is accepted all the way to the
    // database.
    if (problem.isEmpty()) {
        QVERIFY2(!p.hasProblems(), qPrintable(p.problemReport()));
        QString why;
        QVERIFY2(p.write(t.db(), &why), qPrintable(why));
        return;
    }
    // Exactly one problem, in the first data row under the tested header. Its text is compared
    // only by the start given in the data row.
    QCOMPARE(problemKeys(p), QStringList{QStringLiteral("2 ") + header});
    QVERIFY2(p.problems().first().text.contains(problem), qPrintable(p.problems().first().text));
    QVERIFY(!p.write(t.db()));
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_employee")).toInt(), 0);
}

void TestImport::brokenEncoding()
{
    // The guess refuses a file that is neither clean UTF-8 nor clean GBK and
    // says where; read as GBK on the operator's word, the spoiled cell is a
    // problem, never a stored "馐�301".
    const QString path = Data + QStringLiteral("broken_gbk.csv");
    SheetBook book;
    QString why;
    QVERIFY(!book.load(path, &why));
    // The refusal must equal the reader's own text for position 2, the place where neither
    // encoding reads cleanly.
    QCOMPARE(why, CsvReader::unknownEncodingText(2));
    // Loading again with GBK chosen reads the file, and the spoiled bytes become U+FFFD in the
    // name cell.
    QVERIFY2(book.load(path, &why, TextEncoding::Gbk), qPrintable(why));
    QCOMPARE(rowTexts(book.sheets().first()), QStringList{QStringLiteral("G-1|馐\uFFFD301")});
    const QList<ImportMappingRow> mapping = {
        {QStringLiteral("F_code"), QStringLiteral("员工编号"), QString(), QStringLiteral("员工编号")},
        {QStringLiteral("F_name"), QStringLiteral("员工名称"), QString(), QStringLiteral("员工名称")},
    };
    ImportPreview p;
    p.setTarget(QStringLiteral("t_employee"), mapping);
    QVERIFY(p.build(book.sheets().first()));
    // The replacement character makes the name cell a problem, so the spoiled name is never
    // written.
    QCOMPARE(problemKeys(p), QStringList{QStringLiteral("2 员工名称")});
    // A GB18030 character beyond GBK, in a file that is not UTF-8, reads whole.
    QStringEncoder gb18030("GB18030");
    const QByteArray bytes = gb18030.encode(QStringLiteral("王䶮,𠮷祥"));
    bool clean = false;
    // Guess must pick GB18030 decoding for these bytes, since they are not UTF-8, and must return
    // the four-byte characters whole.
    QCOMPARE(CsvReader::decode(bytes, TextEncoding::Guess, &clean), QStringLiteral("王䶮,𠮷祥"));
    // clean reports that the bytes decoded without any replacement.
    QVERIFY(clean);
}

void TestImport::csvParsing()
{
    // Quoted commas, doubled quotes and a line break inside quotes; a blank line
    // inside is an empty row, blank lines at the end are none.
    const QList<QList<SheetCell>> rows =
        CsvReader::parse(QStringLiteral("a,b\r\n\"x,1\",\"say \"\"hi\"\"\"\n\n\"two\nlines\",\n\n"));
    SheetTable t = SheetBook::makeTable(QStringLiteral("s"), rows);
    QCOMPARE(t.headers, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    QCOMPARE(rowTexts(t), QStringList({QStringLiteral("x,1|say \"hi\""), QStringLiteral("|"),
                                       QStringLiteral("two\nlines|")}));
    // Invalid UTF-8 is read as GBK.
    QCOMPARE(CsvReader::decode(QByteArray("\xd5\xc5\xc8\xfd")), QStringLiteral("张三"));
    // The same name as valid UTF-8 bytes decodes as UTF-8, so the fallback to GBK applies only
    // when UTF-8 fails.
    QCOMPARE(CsvReader::decode(QByteArray("\xe5\xbc\xa0\xe4\xb8\x89")), QStringLiteral("张三"));
}

void TestImport::numberTexts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("integer") << 5200.0 << "5200";
    QTest::newRow("decimals") << 6300.5 << "6300.5";
    // 0.1 + 0.2 is 0.30000000000000004 as a double. At 15 significant digits it prints as 0.3.
    QTest::newRow("noise") << 0.1 + 0.2 << "0.3";
    QTest::newRow("negative") << -12.75 << "-12.75";
    // Fifteen digits fit the precision and print in full, with no exponent.
    QTest::newRow("fifteen digits") << 110105880302101.0 << "110105880302101";
    // Eighteen digits keep 15 significant ones, 1.10105198505050e+17. The trailing zero is dropped
    // to give 1.1010519850505e+17, the text the preview recognises as cut.
    QTest::newRow("cut identity number") << 110105198505050123.0 << "1.1010519850505e+17";
}

void TestImport::numberTexts()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(CellFormat::numberText(value), text);
}

void TestImport::headerMatching_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("field");
    QTest::newRow("stored header") << "员工编号" << "F_code";
    // Plain blanks and the ideographic blank U+3000 are dropped before comparing, wherever they
    // stand.
    QTest::newRow("blanks and ideographic blank") << " 员 工\u3000名称 " << "F_name";
    // Full-width letters fold to ASCII and case is ignored, so ＱＱ号 meets the stored header qq号.
    QTest::newRow("full-width letters") << "ＱＱ号" << "F_homePhone";
    QTest::newRow("column name, other case") << "f_sfzcode" << "F_SFZcode";
    // The stored header is 工资, yet a sheet header equal to the display name 基本工资 still matches.
    QTest::newRow("display name when stored differs") << "基本工资" << "F_gongZI";
    QTest::newRow("no match") << "工号" << "";
}

void TestImport::headerMatching()
{
    QFETCH(QString, header);
    QFETCH(QString, field);
    // Each row holds a field, its display name, its stored header and an empty matched header for
    // match to fill.
    QList<ImportMappingRow> rows = {
        {QStringLiteral("F_code"), QStringLiteral("员工编号"), QStringLiteral("员工编号"), {}},
        {QStringLiteral("F_name"), QStringLiteral("员工名称"), QStringLiteral("员工名称"), {}},
        {QStringLiteral("F_homePhone"), QStringLiteral("联系电话"), QStringLiteral("qq号"), {}},
        {QStringLiteral("F_SFZcode"), QStringLiteral("身份证号"), QString(), {}},
        {QStringLiteral("F_gongZI"), QStringLiteral("基本工资"), QStringLiteral("工资"), {}},
    };
    // 其他 matches none of the rows, so any header filled in below must come from the tested one.
    ImportMapping::match(rows, {QStringLiteral("其他"), header});
    QString matched;
    for (const ImportMappingRow &r : rows) {
        if (!r.header.isEmpty()) {
            // A second filled row would mean one sheet header landed on two fields.
            QVERIFY2(matched.isEmpty(), "one header maps one column here");
            QCOMPARE(r.header, header);
            matched = r.field;
        }
    }
    // A header that matches nothing leaves matched empty, which the "no match" row expects.
    QCOMPARE(matched, field);
}

void TestImport::problems_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("xls") << "employees.xls";
    QTest::newRow("xlsx") << "employees.xlsx";
}

void TestImport::problems()
{
    QFETCH(QString, file);
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    SheetBook book;
    QVERIFY(book.load(Data + file));
    const SheetTable *sheet = book.sheet(QStringLiteral("问题"));
    QList<ImportMappingRow> mapping;
    QVERIFY(ImportMapping::load(t.db(), QStringLiteral("t_employee"), &mapping));
    ImportMapping::match(mapping, sheet->headers);
    ImportPreview p;
    // The tester checks the model's indexes and change signals while setTarget and build fill it,
    // and fails the test on any breach.
    QAbstractItemModelTester tester(&p);
    p.setTarget(QStringLiteral("t_employee"), mapping);
    // Existing codes are read before build so that codes already stored count as duplicates. The
    // table is empty here.
    QVERIFY(p.loadExistingCodes(t.db()));
    QVERIFY(p.build(*sheet));
    // rowCount includes the empty row: five data rows, sheet rows 2 to 6.
    QCOMPARE(p.rowCount(), 5);
    // Keys are ordered by sheet row, and within a row by column order, as row 5 shows: birthday,
    // identity number, salary.
    QCOMPARE(problemKeys(p), QStringList({
                                 QStringLiteral("2 身份证号"),   // a number: digits cut
                                 QStringLiteral("3 "),           // empty row
                                 QStringLiteral("4 员工编号"),   // B-001 again
                                 QStringLiteral("5 生日"),       // 1990-02-30
                                 QStringLiteral("5 身份证号"),   // Z as check character
                                 QStringLiteral("5 基本工资"),   // abc
                                 QStringLiteral("6 员工名称"),   // 51 characters
                                 QStringLiteral("6 身份证号"),   // 16 digits
                             }));
    QVERIFY(p.problems().at(0).text.contains(QStringLiteral("丢失位数")));
    // The third problem, the repeated B-001 in row 4, names row 2, where the code first appears.
    QVERIFY(p.problems().at(2).text.contains(QStringLiteral("第2行")));
    // The report starts with the first problem's line: its row, then its header in quotes.
    QVERIFY(p.problemReport().startsWith(QStringLiteral("第2行“身份证号”：")));

    QString why;
    QVERIFY(!p.write(t.db(), &why));
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_employee")).toInt(), 0);
}

void TestImport::csvProblems()
{
    // The GBK list: text dates in two spellings are dates; an identity number
    // saved in scientific notation has lost its digits.
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    SheetBook book;
    QVERIFY(book.load(Data + QStringLiteral("employees_gbk.csv")));
    QList<ImportMappingRow> mapping;
    QVERIFY(ImportMapping::load(t.db(), QStringLiteral("t_employee"), &mapping));
    ImportMapping::match(mapping, book.sheets().first().headers);
    ImportPreview p;
    p.setTarget(QStringLiteral("t_employee"), mapping);
    QVERIFY(p.build(book.sheets().first()));
    // Only row 4's identity number, saved in scientific form, is a problem. The 2015/7/1 start
    // date passes as a date.
    QCOMPARE(problemKeys(p), QStringList{QStringLiteral("4 身份证号")});
    // Index 2 is sheet row 4. Removing it clears the only problem, so the remaining two rows can
    // be written.
    p.removeRowsAt({2});
    QString why;
    QVERIFY2(p.write(t.db(), &why), qPrintable(why));
    // The start date typed as 2015/7/1 is stored as the same date as the ISO-typed one.
    QCOMPARE(t.column(QStringLiteral("select cast(F_beginDate as varchar(10)) from t_employee order by F_ID")),
             QStringList({QStringLiteral("2015-07-01"), QStringLiteral("2016-01-04")}));
}

void TestImport::corrections()
{
    // The operator corrects cells and deletes rows until nothing is wrong.
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    SheetBook book;
    QVERIFY(book.load(Data + QStringLiteral("employees.xlsx")));
    const SheetTable *sheet = book.sheet(QStringLiteral("问题"));
    QList<ImportMappingRow> mapping;
    QVERIFY(ImportMapping::load(t.db(), QStringLiteral("t_employee"), &mapping));
    ImportMapping::match(mapping, sheet->headers);
    ImportPreview p;
    p.setTarget(QStringLiteral("t_employee"), mapping);
    QVERIFY(p.build(*sheet));
    // The preview's columns follow the mapping's order, so the identity column's index is the
    // position of the F_SFZcode row.
    const int idColumn = int(std::find_if(mapping.begin(), mapping.end(),
                                          [](const ImportMappingRow &r) { return r.field == u"F_SFZcode"; })
                             - mapping.begin());
    QVERIFY(p.cellHasProblem(0, idColumn));
    // Typed again as text, the same digits are a number to check, not a cut float.
    QVERIFY(p.setCellText(0, idColumn, idOf(QStringLiteral("11010519850505012"))));
    QVERIFY(!p.cellHasProblem(0, idColumn));
    // Indexes may come in any order. They are read against the rows as they stand before removal,
    // so sheet rows 3, 5 and 6 go, leaving the rows at indexes 0 and 2.
    p.removeRowsAt({4, 1, 3});   // the empty row, the bad row, the long name
    // Rows keep their sheet numbers after removal: the row now at index 1 still reports as sheet
    // row 4.
    QCOMPARE(problemKeys(p), QStringList{QStringLiteral("4 员工编号")});
    // Index 1 is now the second B-001. A new code clears the duplicate, and the list of problems
    // empties.
    p.setColumnText({1}, 0, QStringLiteral("B-003"));
    QVERIFY(!p.hasProblems());
    QString why;
    QVERIFY2(p.write(t.db(), &why), qPrintable(why));
    // F_ID follows insertion order, so the codes come back in sheet order.
    QCOMPARE(t.column(QStringLiteral("select F_code from t_employee order by F_ID")),
             QStringList({QStringLiteral("B-001"), QStringLiteral("B-003")}));
}

void TestImport::write_data()
{
    QTest::addColumn<DbEngine>("engine");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sheet");
    // Every engine TestDatabase offers, each with both the xls and the xlsx form of the clean
    // sheet.
    TestDatabase::forEachEngine([&](const QString &name, DbEngine engine) {
        QTest::newRow(qPrintable(name + QStringLiteral(" xls"))) << engine << "employees.xls" << "正常";
        QTest::newRow(qPrintable(name + QStringLiteral(" xlsx"))) << engine << "employees.xlsx" << "正常";
    });
}

void TestImport::write()
{
    QFETCH(QString, file);
    QFETCH(QString, sheet);
    OPEN_TEST_DATABASE(t);
    SheetBook book;
    QVERIFY(book.load(Data + file));
    QList<ImportMappingRow> mapping;
    QVERIFY(ImportMapping::load(t.db(), QStringLiteral("t_employee"), &mapping));
    ImportMapping::match(mapping, book.sheet(sheet)->headers);
    ImportPreview p;
    p.setTarget(QStringLiteral("t_employee"), mapping);
    QVERIFY(p.loadExistingCodes(t.db()));
    QVERIFY(p.build(*book.sheet(sheet)));
    QVERIFY2(!p.hasProblems(), qPrintable(p.problemReport()));
    QString why;
    QVERIFY2(p.write(t.db(), &why), qPrintable(why));
    // || yields null when any operand is null, so the expected rows with empty parts hold only if
    // those columns were stored as empty strings. Casting the dates to varchar(10) gives ISO text
    // on each engine.
    const QString sql = QStringLiteral(
        "select F_code || '|' || F_name || '|' || F_sex || '|' || cast(F_birthDay as varchar(10)) || '|' || F_SFZcode"
        " || '|' || F_dept || '|' || cast(F_beginDate as varchar(10))"
        " || '|' || F_duty from t_employee order by F_ID");
    QCOMPARE(t.column(sql),
             QStringList({QStringLiteral("1001|张三|男|1988-03-02|%1|\\\\总公司|2015-07-01|")
                              .arg(idOf(QStringLiteral("11010519880302101"))),
                          QStringLiteral("A-002|李四|女|1990-12-31|440305901231002||2016-01-04|"),
                          QStringLiteral("A-003|王五|男|1900-08-14|%1||1900-08-14|")
                              .arg(idOf(QStringLiteral("32010219750615003")))}));
    // The salaries are compared as numbers, so the text an engine prints for its decimal column,
    // such as trailing zeros, does not matter.
    QList<double> salaries;
    for (const QString &v : t.column(QStringLiteral("select F_gongZI from t_employee order by F_ID")))
        salaries << v.toDouble();
    QCOMPARE(salaries, QList<double>({5200.0, 6300.5, 0.3}));
    // Resigned is false for every imported row.
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_employee where F_useFlag = false")).toInt(), 3);
}

void TestImport::duplicateCodes_data()
{
    QTest::addColumn<bool>("allow");
    QTest::addColumn<QStringList>("keys");
    // When checked, rows 2 and 4 are flagged: E-7 meets the stored e-7, and X1 repeats x1 from row
    // 3, while the first of the repeated pair stays clean.
    QTest::newRow("checked") << false << QStringList({QStringLiteral("2 员工编号"), QStringLiteral("4 员工编号")});
    // When allowed, there are no problems, and all three sheet rows are written beside the
    // existing one, four in all.
    QTest::newRow("allowed") << true << QStringList();
}

void TestImport::duplicateCodes()
{
    QFETCH(bool, allow);
    QFETCH(QStringList, keys);
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY_SQL(t, QStringLiteral("insert into t_employee(F_code, F_name) values('e-7', '老员工')"));
    QList<ImportMappingRow> mapping;
    QVERIFY(ImportMapping::load(t.db(), QStringLiteral("t_employee"), &mapping));
    const SheetTable sheet = SheetBook::makeTable(
        QStringLiteral("s"), CsvReader::parse(QStringLiteral("员工编号,员工名称\nE-7,甲\nx1,乙\nX1,丙\n")));
    ImportMapping::match(mapping, sheet.headers);
    ImportPreview p;
    p.setTarget(QStringLiteral("t_employee"), mapping);
    QVERIFY(p.loadExistingCodes(t.db()));
    p.setAllowDuplicateCodes(allow);
    QVERIFY(p.build(sheet));
    // Codes compare without regard to letter case, as the engine does.
    QCOMPARE(problemKeys(p), keys);
    // write succeeds exactly when duplicates are allowed, and a refused write leaves only the row
    // from before.
    QCOMPARE(p.write(t.db()), allow);
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_employee")).toInt(), allow ? 4 : 1);
}

void TestImport::codesLookedUpAsTheyChange_data()
{
    TestDatabase::addEngineColumn();
    TestDatabase::addEngineRows();
}

void TestImport::codesLookedUpAsTheyChange()
{
    // Only the sheet's codes are asked for, and again when the operator types
    // or bulk-changes one; a lookup that fails is a problem, never a pass.
    OPEN_TEST_DATABASE(t);
    QVERIFY_SQL(t, QStringLiteral("insert into t_employee(F_code, F_name) values('e-7', '老员工')"));
    QVERIFY_SQL(t, QStringLiteral("insert into t_employee(F_code, F_name) values('Z-9', '另一位')"));
    QList<ImportMappingRow> mapping;
    QVERIFY(ImportMapping::load(t.db(), QStringLiteral("t_employee"), &mapping));
    QString csv = QStringLiteral("员工编号,员工名称\n");
    // Codes C-0 to C-1199, one per row, none of them stored yet.
    for (int i = 0; i < 1200; ++i)   // more than one batch of lookups
        csv += QStringLiteral("C-%1,甲%1\n").arg(i);
    const SheetTable sheet = SheetBook::makeTable(QStringLiteral("s"), CsvReader::parse(csv));
    ImportMapping::match(mapping, sheet.headers);
    ImportPreview p;
    p.setTarget(QStringLiteral("t_employee"), mapping);
    QVERIFY(p.loadExistingCodes(t.db()));
    QVERIFY(p.build(sheet));
    QVERIFY2(!p.hasProblems(), qPrintable(p.problemReport()));
    // Index 1100 is sheet row 1102. E-7 is looked up again as it is typed and meets the stored e-7
    // regardless of case.
    QVERIFY(p.setCellText(1100, 0, QStringLiteral("E-7")));
    QCOMPARE(problemKeys(p), QStringList{QStringLiteral("1102 员工编号")});
    // Indexes 3 and 4 are sheet rows 5 and 6. Row 5, the first of the pair, is flagged too, so the
    // clash is with the stored Z-9, looked up after the bulk change.
    p.setColumnText({3, 4}, 0, QStringLiteral("z-9"));
    QCOMPARE(problemKeys(p), QStringList({QStringLiteral("5 员工编号"), QStringLiteral("6 员工编号"),
                                          QStringLiteral("1102 员工编号")}));

    // Dropping the table makes every later lookup of codes fail.
    QVERIFY_SQL(t, QStringLiteral("drop table t_employee"));
    ImportPreview lost;
    lost.setTarget(QStringLiteral("t_employee"), mapping);
    QString why;
    QVERIFY(lost.loadExistingCodes(t.db(), &why));   // no rows yet: nothing to ask
    QVERIFY(lost.build(sheet));
    // build now asks for the sheet's codes and gets an error, so each of the 1200 rows gets a
    // problem rather than passing unchecked.
    QCOMPARE(lost.problems().size(), 1200);
    QVERIFY2(lost.problems().first().text.startsWith(QStringLiteral("无法核对员工编号“C-0”是否已存在：")),
             qPrintable(lost.problems().first().text));
}

void TestImport::bulkWriteKeepsCountsAndKeys_data()
{
    TestDatabase::addEngineColumn();
    TestDatabase::addEngineRows();
}

void TestImport::bulkWriteKeepsCountsAndKeys()
{
    // The running counts and name keys an import leaves are those a full
    // recount gives, however they were made; and the triggers keep counting
    // the next employee written by hand.
    OPEN_TEST_DATABASE(t);
    // One employee exists before the import, so the counts must include rows the import did not
    // write.
    QVERIFY_SQL(t, QStringLiteral("insert into t_employee(F_code, F_name, F_sex, F_dept) values('K-0', '王老五', '男', '\\\\总公司')"));
    QList<ImportMappingRow> mapping;
    QVERIFY(ImportMapping::load(t.db(), QStringLiteral("t_employee"), &mapping));
    const SheetTable sheet = SheetBook::makeTable(
        QStringLiteral("s"),
        CsvReader::parse(QStringLiteral("员工编号,员工名称,性别,部门,职务,离职否\n"
                                        "K-1,王小明,男,\\\\总公司,经理,否\n"
                                        "K-2,李王氏,女,\\\\总公司,,是\n"
                                        "K-3,欧阳王,女,,经理,\n"
                                        "K-4,,男,\\\\总公司,,\n")));
    ImportMapping::match(mapping, sheet.headers);
    ImportPreview p;
    p.setTarget(QStringLiteral("t_employee"), mapping);
    QVERIFY(p.build(sheet));
    // Index 3 is K-4, the row without a name.
    p.removeRowsAt({3});   // no name: a problem; the rows left are written
    QVERIFY2(!p.hasProblems(), qPrintable(p.problemReport()));
    QString why;
    QVERIFY2(p.write(t.db(), &why), qPrintable(why));

    // Rows whose count is 0 are left out, so a tally row kept at zero and one never made compare
    // as equal.
    const QString tally = QStringLiteral("select F_kind || '|' || F_value || '|' || F_count from t_EmpTally "
                                         "where F_count <> 0 order by F_kind, F_value");
    const QString keys = QStringLiteral("select F_key || '|' || case when F_resigned then 1 else 0 end || '|' || F_empID "
                                        "from t_EmpNameKey order by 1");
    const QStringList tallyAfterImport = t.column(tally);
    const QStringList keysAfterImport = t.column(keys);
    // K-0, K-1 and K-3 count as not resigned, a blank cell included, and K-2 as resigned.
    QVERIFY(tallyAfterImport.contains(QStringLiteral("f_useflag|0|3")));
    QVERIFY(tallyAfterImport.contains(QStringLiteral("f_useflag|1|1")));
    QVERIFY(tallyAfterImport.contains(QStringLiteral("namekey|王|3")));
    // Rebuilds both the tally and the name keys with the engine's fill statements. It returns
    // false at the first statement that fails.
    const auto recount = [&t](WriteTransaction &tx) {
        for (const QString &sql : EmployeeTally::fillStatements(t.dialect().engine()) + NameSearchIndex::fillStatements(t.dialect().engine())) {
            if (!tx.exec(sql))
                return false;
        }
        return true;
    };
    QVERIFY2(WriteTransaction::run(t.db(), recount, &why), qPrintable(why));
    // The recount must give exactly what the import left, row for row.
    QCOMPARE(t.column(tally), tallyAfterImport);
    QCOMPARE(t.column(keys), keysAfterImport);

    // A row written by hand after the import is counted by the triggers, raising both counts from
    // 3 to 4.
    QVERIFY_SQL(t, QStringLiteral("insert into t_employee(F_code, F_name, F_sex) values('K-9', '王二', '男')"));
    QCOMPARE(t.scalar(QStringLiteral("select F_count from t_EmpTally where F_kind = 'f_useflag' and F_value = '0'")).toInt(), 4);
    QCOMPARE(t.scalar(QStringLiteral("select F_count from t_EmpTally where F_kind = 'namekey' and F_value = '王'")).toInt(), 4);
}

void TestImport::importAsRoleThatDoesNotOwnTheTables()
{
    // A site whose workstations log in as a role that may write rows but not
    // alter tables: the import keeps the triggers on instead of failing.
    if (!TestDatabase::postgresConfigured())
        QSKIP("no PostgreSQL server for tests");
    TestDatabase t(DbEngine::PostgreSql);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    // The role is created only when missing, so a rerun against the same server passes.
    QVERIFY_SQL(t, QStringLiteral("do $$ begin if not exists (select 1 from pg_roles where rolname = 'qarvel_test_clerk') "
                                  "then create role qarvel_test_clerk; end if; end $$"));
    QVERIFY_SQL(t, QStringLiteral("grant all on all tables in schema public to qarvel_test_clerk"));
    QVERIFY_SQL(t, QStringLiteral("grant all on all sequences in schema public to qarvel_test_clerk"));
    // From here statements run with the clerk's rights, which allow writing rows but do not make
    // the role the tables' owner.
    QVERIFY_SQL(t, QStringLiteral("set role qarvel_test_clerk"));
    QList<ImportMappingRow> mapping;
    QVERIFY(ImportMapping::load(t.db(), QStringLiteral("t_employee"), &mapping));
    const SheetTable sheet = SheetBook::makeTable(
        QStringLiteral("s"), CsvReader::parse(QStringLiteral("员工编号,员工名称,性别\nR-1,王小明,男\nR-2,李王氏,女\n")));
    ImportMapping::match(mapping, sheet.headers);
    ImportPreview p;
    p.setTarget(QStringLiteral("t_employee"), mapping);
    QVERIFY(p.build(sheet));
    QString why;
    // The result is kept and the role reset before it is checked, so a failed write does not leave
    // the connection in the clerk role.
    const bool written = p.write(t.db(), &why);
    QVERIFY_SQL(t, QStringLiteral("reset role"));
    QVERIFY2(written, qPrintable(why));
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_employee")).toInt(), 2);
    // The triggers kept counting during the import: both written names hold 王.
    QCOMPARE(t.scalar(QStringLiteral("select F_count from t_EmpTally where F_kind = 'namekey' and F_value = '王'")).toInt(), 2);
}

void TestImport::failedWriteChangesNothing_data()
{
    TestDatabase::addEngineColumn();
    TestDatabase::addEngineRows();
}

void TestImport::failedWriteChangesNothing()
{
    // A site that made codes unique in the engine, with duplicates allowed in
    // the import: the third row fails, and neither of the two before it stays.
    OPEN_TEST_DATABASE(t);
    // K-0 is stored before the unique index exists, and it does not clash with the sheet.
    QVERIFY_SQL(t, QStringLiteral("insert into t_employee(F_code, F_name) values('K-0', '在职')"));
    QVERIFY_SQL(t, QStringLiteral("create unique index ix_test_code on t_employee(F_code)"));
    QList<ImportMappingRow> mapping;
    QVERIFY(ImportMapping::load(t.db(), QStringLiteral("t_employee"), &mapping));
    const SheetTable sheet = SheetBook::makeTable(
        QStringLiteral("s"), CsvReader::parse(QStringLiteral("员工编号,员工名称\nK-1,甲\nK-2,乙\nK-1,丙\n")));
    ImportMapping::match(mapping, sheet.headers);
    ImportPreview p;
    p.setTarget(QStringLiteral("t_employee"), mapping);
    // With duplicates allowed, the repeated K-1 passes the preview, and the clash appears only in
    // the engine.
    p.setAllowDuplicateCodes(true);
    QVERIFY(p.build(sheet));
    QVERIFY(!p.hasProblems());
    QString why;
    QVERIFY(!p.write(t.db(), &why));
    QVERIFY(!why.isEmpty());
    // Only the row from before the import remains, so the first two sheet rows were undone with
    // the failing third.
    QCOMPARE(t.column(QStringLiteral("select F_code from t_employee")), QStringList{QStringLiteral("K-0")});
}

void TestImport::departments_data()
{
    // typed: the department cell; stored: F_dept once imported with missing
    // departments added (empty: a problem either way); missing: the problem
    // goes away only with that choice.
    QTest::addColumn<DbEngine>("engine");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("missing");
    // The personnel department's path as the tree stores it.
    const QString hr = QStringLiteral("\\\\总公司\\人力资源部");
    TestDatabase::forEachEngine([&](const QString &name, DbEngine engine) {
        // Starts a row named after the engine and returns it, so the case's columns can follow.
        const auto row = [&](const char *what) -> QTestData & {
            return QTest::newRow(qPrintable(name + u' ' + QString::fromUtf8(what))) << engine;
        };
        row("path in the tree") << hr << hr << false;
        // Departments compare regardless of letter case, and the tree's spelling is what gets
        // stored.
        row("other letter case: the tree's spelling") << "\\\\总公司\\it部" << "\\\\总公司\\IT部" << false;
        row("bare name of one department") << "人力资源部" << hr << false;
        row("leading backslashes left out") << "总公司\\人力资源部" << hr << false;
        row("stray blanks and backslashes") << " \\\\总公司\\\\人力资源部\\ " << hr << false;
        // 财务部 sits under both top nodes, so the bare name cannot pick one and is a problem either
        // way.
        row("bare name of two departments") << "财务部" << "" << false;
        row("path not in the tree") << "\\\\总公司\\不存在部" << "\\\\总公司\\不存在部" << true;
        // A bare name not in the tree becomes a first-level path when it is added.
        row("bare name not in the tree: first level") << "行政部" << "\\\\行政部" << true;
        row("only backslashes") << "\\\\" << "" << false;
        row("new name longer than the tree takes") << QStringLiteral("\\\\总公司\\") + QString(51, u'部') << "" << false;
    });
}

void TestImport::departments()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(bool, missing);
    OPEN_TEST_DATABASE(t);
    plantTree(t);
    ImportPreview p;
    previewOf(p, t, QStringLiteral("员工编号,员工名称,部门\nD-1,甲,\"%1\"\n").arg(typed));
    if (QTest::currentTestFailed())
        return;
    // Until the tree is read the department is taken as typed.
    QVERIFY(!p.hasProblems());
    // Once the tree is loaded, each department cell is resolved against it and checked.
    QVERIFY(p.loadDepartments(t.db()));
    const int treeRows = t.scalar(QStringLiteral("select count(*) from t_treecode")).toInt();
    // Passed to write so that missing departments can be added in the same write as the rows.
    const auto writer = [&t](const QStringList &paths, QString *error) { return addToTree(t, paths, error); };

    // A problem when the cell cannot be resolved (stored empty) or names a department not yet in
    // the tree.
    QCOMPARE(p.hasProblems(), stored.isEmpty() || missing);
    if (p.hasProblems()) {
        QCOMPARE(problemKeys(p), QStringList{QStringLiteral("2 部门")});
        QVERIFY2(!p.problems().first().text.isEmpty(), "the problem says why");
        // Refused: no employee, no department.
        QVERIFY(!p.write(t.db(), nullptr, writer));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_employee")).toInt(), 0);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_treecode")).toInt(), treeRows);
    }
    p.setAddMissingDepartments(true);
    QCOMPARE(p.hasProblems(), stored.isEmpty());
    // Only a department not in the tree is listed, in its normalized form.
    QCOMPARE(p.missingDepartments(), missing ? QStringList{stored} : QStringList());
    if (stored.isEmpty())
        return;
    QString why;
    QVERIFY2(p.write(t.db(), &why, writer), qPrintable(why));
    QCOMPARE(t.column(QStringLiteral("select F_dept from t_employee")), QStringList{stored});
    // One node is added for a missing department and none otherwise. Either way the stored path
    // then exists exactly once as a department.
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_treecode")).toInt(), treeRows + (missing ? 1 : 0));
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_treecode where F_likecode = :p and F_flag = 'dept'"),
                      {{QStringLiteral(":p"), stored}})
                 .toInt(),
             1);
}

void TestImport::missingDepartmentsAddedWithTheRows_data()
{
    TestDatabase::addEngineColumn();
    TestDatabase::addEngineRows();
}

void TestImport::missingDepartmentsAddedWithTheRows()
{
    // Two levels below 总公司 and one first-level department are missing; the
    // new nodes take the next codes of their levels, parents first, once each.
    OPEN_TEST_DATABASE(t);
    plantTree(t);
    const auto writer = [&t](const QStringList &paths, QString *error) { return addToTree(t, paths, error); };
    const QString csv = QStringLiteral("员工编号,员工名称,部门\n"
                                       "K-1,甲,\\\\总公司\\新部\\一组\n"
                                       "K-2,乙,人事部\n"
                                       "K-3,丙,\\\\总公司\\新部\\一组\n"
                                       "K-4,丁,人力资源部\n");
    const QString tree = QStringLiteral("select F_code || ' ' || F_name || ' ' || F_likecode from t_treecode order by F_ID");
    const QStringList before = t.column(tree);

    // A site that made codes unique in the engine: a repeated code fails the
    // rows, and the departments added before them go too.
    QVERIFY_SQL(t, QStringLiteral("create unique index ix_test_code on t_employee(F_code)"));
    {
        ImportPreview p;
        // A fifth row repeats K-1, so the engine refuses the rows. Both the tree and the employees
        // must be as before, so departments and rows are written together or not at all.
        previewOf(p, t, csv + QStringLiteral("K-1,戊,\\\\总公司\n"));
        QVERIFY(p.loadDepartments(t.db()));
        p.setAllowDuplicateCodes(true);
        p.setAddMissingDepartments(true);
        QVERIFY2(!p.hasProblems(), qPrintable(p.problemReport()));
        QVERIFY(!p.write(t.db(), nullptr, writer));
        QCOMPARE(t.column(tree), before);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_employee")).toInt(), 0);
    }

    ImportPreview p;
    previewOf(p, t, csv);
    QVERIFY(p.loadDepartments(t.db()));
    // Rows 2, 3 and 4 name departments not in the tree. Row 5's bare 人力资源部 resolves to its one
    // path.
    QCOMPARE(problemKeys(p), QStringList({QStringLiteral("2 部门"), QStringLiteral("3 部门"), QStringLiteral("4 部门")}));
    p.setAddMissingDepartments(true);
    QVERIFY(!p.hasProblems());
    // Each missing path is listed once, as the cells give it. The parent 新部 is not listed, though
    // it will be added.
    QCOMPARE(p.missingDepartments(),
             QStringList({QStringLiteral("\\\\总公司\\新部\\一组"), QStringLiteral("\\\\人事部")}));
    // Without a way to add them the rows are not written either.
    QVERIFY(!p.write(t.db()));
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_employee")).toInt(), 0);
    QString why;
    QVERIFY2(p.write(t.db(), &why, writer), qPrintable(why));
    // 新部 takes 001004, after 001003, and its child starts its own level at 001004001. 人事部 takes
    // 003, after 002. The parent is added before the child, and the path repeated in K-3 adds
    // nothing more.
    QCOMPARE(t.column(tree), before + QStringList({QStringLiteral("001004 新部 \\\\总公司\\新部"),
                                                   QStringLiteral("001004001 一组 \\\\总公司\\新部\\一组"),
                                                   QStringLiteral("003 人事部 \\\\人事部")}));
    // Ordered by code K-1 to K-4. Bare names are stored as their full paths.
    QCOMPARE(t.column(QStringLiteral("select F_dept from t_employee order by F_code")),
             QStringList({QStringLiteral("\\\\总公司\\新部\\一组"), QStringLiteral("\\\\人事部"),
                          QStringLiteral("\\\\总公司\\新部\\一组"), QStringLiteral("\\\\总公司\\人力资源部")}));
}

void TestImport::mobileNumbers_data()
{
    // The problem's text: "mobile" the mobile check's, "" none.
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<QString>("problem");
    QTest::newRow("11 digits") << "13800138000" << "";
    QTest::newRow("empty") << "" << "";
    // Ten digits, twelve digits, dashes or full-width digits each fail the eleven-digit check.
    QTest::newRow("10 digits") << "1380013800" << "mobile";
    QTest::newRow("12 digits") << "138001380001" << "mobile";
    QTest::newRow("with dashes") << "138-0013-8000" << "mobile";
    QTest::newRow("full-width digits") << "１３８００１３８０００" << "mobile";
    // Once, and with what to do about it.
    QTest::newRow("cut to a float") << "1.38001E+10"
                                    << "“1.38001E+10”是以数字保存的，已丢失位数，请把该列设为文本后重新输入";
}

void TestImport::mobileNumbers()
{
    QFETCH(QString, mobile);
    QFETCH(QString, problem);
    const QList<ImportMappingRow> mapping = {
        {QStringLiteral("F_name"), QStringLiteral("员工名称"), QString(), QStringLiteral("员工名称")},
        {QStringLiteral("F_movePhone"), QStringLiteral("手机"), QString(), QStringLiteral("手机")},
    };
    ImportPreview p;
    p.setTarget(QStringLiteral("t_employee"), mapping);
    // One data row in sheet row 2. The mobile cell is column 1, since the mapping lists
    // F_movePhone second.
    QVERIFY(p.build(SheetBook::makeTable(QStringLiteral("s"), CsvReader::parse(QStringLiteral("员工名称,手机\n甲,%1\n").arg(mobile)))));
    QCOMPARE(problemKeys(p), problem.isEmpty() ? QStringList() : QStringList{QStringLiteral("2 手机")});
    if (!problem.isEmpty()) {
        // For "mobile" the expected text is the check's message with the value quoted. Otherwise
        // it is the data row's text as given.
        QCOMPARE(p.problems().first().text,
                 problem == u"mobile" ? QStringLiteral("手机号码“%1”不是11位数字").arg(mobile) : problem);
        QVERIFY(p.cellHasProblem(0, 1));
    }
}

void TestImport::sampleMapsItself()
{
    // The shipped sample maps every offered column without a choice and imports cleanly.
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    SheetBook book;
    QString why;
    QVERIFY2(book.load(QStringLiteral(QARVEL_RESOURCES) + QStringLiteral("sample.xls"), &why), qPrintable(why));
    QList<ImportMappingRow> mapping;
    QVERIFY(ImportMapping::load(t.db(), QStringLiteral("t_employee"), &mapping));
    // load gives the whole employee mapping, more than 30 fields.
    QVERIFY(mapping.size() > 30);
    ImportMapping::match(mapping, book.sheets().first().headers);
    // Every mapping row must find its header in the sample, or the failure names the field.
    for (const ImportMappingRow &r : mapping)
        QVERIFY2(!r.header.isEmpty(), qPrintable(r.field));
    ImportPreview p;
    p.setTarget(QStringLiteral("t_employee"), mapping);
    QVERIFY(p.build(book.sheets().first()));
    // The sample holds two employees.
    QCOMPARE(p.rowCount(), 2);
    QVERIFY2(!p.hasProblems(), qPrintable(p.problemReport()));
    QVERIFY2(p.write(t.db(), &why), qPrintable(why));
    QCOMPARE(t.column(QStringLiteral("select F_name from t_employee order by F_ID")),
             QStringList({QStringLiteral("张三"), QStringLiteral("李四")}));
}

void TestImport::upgradeBringsReferenceData_data()
{
    TestDatabase::addEngineColumn();
    TestDatabase::addEngineRows();
}

void TestImport::upgradeBringsReferenceData()
{
    // A database of the previous version: no reference rows, no headers in the mapping.
    OPEN_TEST_DATABASE(t);
    // A fresh database comes with both reference tables filled.
    const int empCards = t.scalar(QStringLiteral("select count(*) from EmpCard")).toInt();
    const int handCards = t.scalar(QStringLiteral("select count(*) from HandCard")).toInt();
    QVERIFY(empCards > 3000);
    QVERIFY(handCards > 50000);
    QCOMPARE(t.scalar(QStringLiteral("select F_County from EmpCard where F_Code = '440305'")).toString(),
             QStringLiteral("广东省深圳市南山区"));
    // Emptying the reference tables and the mapping headers, setting one header as a site would,
    // and marking version 3 makes the database look like the earlier version.
    QVERIFY_SQL(t, QStringLiteral("delete from EmpCard"));
    QVERIFY_SQL(t, QStringLiteral("delete from HandCard"));
    QVERIFY_SQL(t, QStringLiteral("update cfg_import set F_Field = ''"));
    QVERIFY_SQL(t, QStringLiteral("update cfg_import set F_Field = '工号' where S_Field = 'F_code'"));
    QVERIFY_SQL(t, QStringLiteral("update cfg_schema set F_version = 3"));
    QString why;
    // Upgrading from 3 must refill the reference tables to their former counts, restore empty
    // default headers and store the current version.
    QVERIFY2(DatabaseCreator::upgrade(t.db(), 3, &why), qPrintable(why));
    QCOMPARE(DatabaseCreator::storedVersion(t.db()), Schema::CurrentVersion);
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from EmpCard")).toInt(), empCards);
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from HandCard")).toInt(), handCards);
    QCOMPARE(t.scalar(QStringLiteral("select F_Field from cfg_import where S_Field = 'F_name'")).toString(),
             QStringLiteral("员工名称"));
    // A header the site set itself is kept.
    QCOMPARE(t.scalar(QStringLiteral("select F_Field from cfg_import where S_Field = 'F_code'")).toString(),
             QStringLiteral("工号"));
}

void TestImport::postcodeLoader()
{
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QTemporaryDir dir;
    // Writes the bytes to a file in dir and returns its path.
    auto writeFile = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    };
    QStringEncoder gbk("GBK");
    // A GBK file with CRLF endings, a title row and a blank line between two rows. Two rows are
    // loaded: the title and the blank line do not count.
    const QString titled = writeFile(QStringLiteral("titled.csv"),
                                     gbk.encode(QStringLiteral("区号,邮编,县市,省份\r\n0755,518000,深圳市,广东\r\n\r\n020,510000,广州市,广东\r\n")));
    int loaded = 0;
    QString why;
    QVERIFY2(PostcodeLoader::load(t.db(), titled, &loaded, &why), qPrintable(why));
    QCOMPARE(loaded, 2);
    // Without a title row the first row counts; the load replaces the table.
    const QString bare = writeFile(QStringLiteral("bare.csv"), QByteArray("010,100000,北京市,北京\n"));
    QVERIFY(PostcodeLoader::load(t.db(), bare, &loaded));
    QCOMPARE(loaded, 1);
    // The two rows from the first load are gone, and only the new one remains.
    QCOMPARE(t.column(QStringLiteral("select F_PostCode from PostCode")), QStringList{QStringLiteral("100000")});
    // A row that does not fit changes nothing.
    const QString bad = writeFile(QStringLiteral("bad.csv"), QByteArray("区号,邮编,县市,省份\n0755,5180001,深圳市,广东\n"));
    QVERIFY(!PostcodeLoader::load(t.db(), bad, &loaded, &why));
    QVERIFY2(why.startsWith(QStringLiteral("第2行第2列")), qPrintable(why));
    // The failed load leaves the table as the previous load left it.
    QCOMPARE(t.column(QStringLiteral("select F_PostCode from PostCode")), QStringList{QStringLiteral("100000")});
}

// Creates the application object and runs every private slot of TestImport in declaration order.
QTEST_MAIN(TestImport)
#include "tst_import.moc"
