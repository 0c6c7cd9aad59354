// The report layer: data sources and their value conversions, templates
// (partials, settings, errors and where they are), rendering, pagination and
// page numbers, the preview's exports, the designer, the report manager, and
// every template the program ships.
#include "base/apppaths.h"
#include "base/globals.h"
#include "base/jobcontrol.h"
#include "base/nodate.h"
#include "db/schema.h"
#include "grid/datagrid.h"
#include "grid/sqlpagemodel.h"
#include "messagespy.h"
#include "report/reportdata.h"
#include "report/reportdatasource.h"
#include "report/reportdesigner.h"
#include "report/reportdocument.h"
#include "report/reportexport.h"
#include "report/reporthtmlsplitter.h"
#include "report/reportjob.h"
#include "report/reportpageview.h"
#include "report/reportpreview.h"
#include "report/reportrenderer.h"
#include "report/reporttemplate.h"
#include "report/showreport.h"
#include "report/tfrmreportgl.h"
#include "testdatabase.h"
#include "widgets/modal.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPointer>
#include <QAction>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QLabel>
#include <QRegularExpression>
#include <QSpinBox>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

// Tests of the report layer, run through QtTest. Each private slot builds ReportData from
// in-memory rows, a test database or a paged grid model. It renders a template, either from text
// or from files placed in temporary program and user folders, then checks the HTML, the paged
// ReportDocument, the preview and designer windows or the exported files. The helpers share state
// only through the AppPaths folder settings and the modal handler. ProgramFolder, InstalledFolders
// and ModalRecorder set these when built and restore them when destroyed, so each must live
// through the whole test that depends on it. The metatype declaration lets ReportDataSource::Kind
// serve as a QTest data column.
Q_DECLARE_METATYPE(ReportDataSource::Kind)

namespace {

// A fixed print day passed to the renderer, so printDate renders as a known string:
// 打印日期：2024年06月28日 in sectionsAndVariables and shippedTemplates.
const QDate PrintDay(2024, 6, 28);

// Builds a small in-memory PNG, 8×8 pixels of one colour, so picture fields hold real image bytes.
// Different colours let a test tell two pictures apart, as pageModelSource does when it compares
// the rendered image with its blue one.
QByteArray pngBytes(const QColor &color = Qt::red)
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// Returns the file's UTF-8 text, or an empty string when the file cannot be opened, so a missing
// output file compares as empty instead of failing here.
QString readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// Creates the parent folders first, so a template can be written into a Qr/ or partials/ folder
// that does not exist yet. The result is true only when the open succeeds and the write reports no
// error.
bool writeText(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) >= 0;
}

// A program folder with its own Qr/ for one test.
class ProgramFolder
{
public:
    // m_dir is built before this body runs, so the temporary folder exists when it becomes the
    // program folder. The destructor clears the setting before m_dir deletes the folder.
    ProgramFolder() { AppPaths::setProgramDir(m_dir.path()); }
    ~ProgramFolder() { AppPaths::setProgramDir(QString()); }
    // The Qr/ subfolder is not created here; write() and writePartial() create it through
    // writeText. designerSavesAndPreviews relies on it being absent until the designer saves.
    QString qr() const { return m_dir.path() + QStringLiteral("/Qr/"); }
    QString templatePath(const QString &name) const { return qr() + name + QStringLiteral(".html"); }
    // On failure, QVERIFY inside this void helper returns only from the helper, but the failure is
    // still recorded against the running test.
    void write(const QString &name, const QString &text) const { QVERIFY(writeText(templatePath(name), text)); }
    void writePartial(const QString &name, const QString &text) const
    {
        QVERIFY(writeText(qr() + QStringLiteral("partials/") + name + QStringLiteral(".html"), text));
    }
    QString path() const { return m_dir.path() + u'/'; }

private:
    QTemporaryDir m_dir;
};

// An installed program for one test: the shipped templates in the program
// folder's Qr/, the user's own in a folder apart.
class InstalledFolders : public ProgramFolder
{
public:
    // The base class has already pointed the program folder at its own temporary directory. After
    // this body, shipped templates come from one temporary tree and user templates from another.
    InstalledFolders() { AppPaths::setUserReportDir(m_user.path()); }
    // This destructor runs before ~ProgramFolder, so the user folder setting is cleared first and
    // the program folder second.
    ~InstalledFolders() { AppPaths::setUserReportDir(QString()); }
    QString userQr() const { return m_user.path() + u'/'; }
    QString userPath(const QString &name) const { return userQr() + name + QStringLiteral(".html"); }
    void writeUser(const QString &name, const QString &text) const { QVERIFY(writeText(userPath(name), text)); }
    void writeUserPartial(const QString &name, const QString &text) const
    {
        QVERIFY(writeText(userQr() + QStringLiteral("partials/") + name + QStringLiteral(".html"), text));
    }

private:
    QTemporaryDir m_user;
};

// Parses the text as if it had been loaded from path, then renders it on PrintDay. The path sets
// the default title (t.html gives reportTitle t) and the place where partials and error file names
// are resolved.
RenderedReport renderText(const QString &text, const ReportData &data, const QString &path = QStringLiteral("/nowhere/t.html"))
{
    return ReportRenderer::render(ReportTemplate::fromText(text, path), data, PrintDay);
}

// frxDM with rows code/name.
ReportData codeList(int rows, const QString &prefix = QStringLiteral("R"))
{
    QVector<QVariantList> data;
    for (int i = 1; i <= rows; ++i)
        data << QVariantList{QStringLiteral("%1%2").arg(prefix).arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("姓名%1").arg(i)};
    return ReportData::forList(ReportDataSource::fromRows(QStringLiteral("x"), {QStringLiteral("F_code"), QStringLiteral("F_name")}, data));
}

// The shared list template: a page footer section that uses page and pages, a header row in thead,
// one table row per frxDM row, and a record count after the table. Long inputs make it span
// several pages, which the pagination, print and export tests count on.
const QString ListTemplate = QStringLiteral(
    "<html><body>\n"
    "{{#pageFooter}}第 {{page}} 页 / 共 {{pages}} 页{{/pageFooter}}\n"
    "<h1>列表</h1>\n"
    "<table border=\"1\" cellspacing=\"0\" width=\"100%\"><thead><tr><th>编号</th><th>姓名</th></tr></thead>\n"
    "{{#frxDM}}<tr><td>{{F_code}}</td><td>{{F_name}}</td></tr>\n{{/frxDM}}"
    "</table>\n<p>记录数：{{rowCount}}</p>\n</body></html>\n");

// Runs every modal window through a test function instead of exec().
class ModalRecorder
{
public:
    // Installs a handler in place of exec(). Each dialog's objectName is recorded, the optional
    // callback may inspect or drive the dialog, and Accepted is returned without running an event
    // loop.
    explicit ModalRecorder(std::function<void(QDialog *)> onShow = {})
        : m_onShow(std::move(onShow))
    {
        // The handler captures this, so the recorder has to stay at this address while installed.
        // SetModalHandler returns the handler it replaces, which is kept here so it can be put
        // back.
        m_previous = SetModalHandler([this](QDialog *d) {
            m_shown << d->objectName();
            if (m_onShow)
                m_onShow(d);
            return int(QDialog::Accepted);
        });
    }
    // Puts back the handler that was active before, so later code sees the earlier behaviour
    // again.
    ~ModalRecorder() { SetModalHandler(std::move(m_previous)); }
    const QStringList &shown() const { return m_shown; }

private:
    std::function<void(QDialog *)> m_onShow;
    ModalHandler m_previous;
    QStringList m_shown;
};

} // namespace

// Each private slot is one QtTest case. A slot ending in _data supplies rows for the slot of the
// same name, which reads them with QFETCH.
class TestReport : public QObject
{
    Q_OBJECT
private slots:
    void init();

    // Values.
    void displayText_data();
    void displayText();
    void storedValuesFollowTheSchema();
    void csvOfASource();
    // These database tests run once per engine row that TestDatabase adds, so the page-model
    // source and the separate-connection read are checked against each engine it offers.
    void pageModelSource_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void pageModelSource();
    void listReadOnItsOwnConnection_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void listReadOnItsOwnConnection();

    // Templates and rendering.
    void sectionsAndVariables();
    void namesIgnoreLetterCase();
    void tooLongAListIsRefusedUnread();
    void dataIsEscaped();
    void valueRequestAnswersVariables();
    void settingsOfATemplate();
    void partialsAreShared();
    void templateErrors_data();
    void templateErrors();
    void errorInAPartialNamesThePartial();
    void missingTemplateIsAnEmptyReport();

    // Layout.
    void splitter_data();
    void splitter();
    void pagesAreNumbered();
    void longListKeepsEveryRowOnce_data();
    void longListKeepsEveryRowOnce();
    void landscapeSetting();

    // Windows and services.
    void showReportWithoutRowsShowsNothing();
    void showReportOfABrokenTemplate();
    void previewExports();
    void pdfTextLayerReadsBack();
    void csvKeepsFormulaLikeTextAsText();
    void reportCsvHoldsTheReportsColumns();
    void reportCsvOpensWholeInASpreadsheet();
    void reportExportsAWorkbook();
    void previewNavigation();
    void previewSettlesWhenShown_data();
    void previewSettlesWhenShown();
    void printHonoursThePageRange();
    void designerSavesAndPreviews();
    void designerKeepsLastGoodPreview();
    void designerAsksBeforeLosingChanges();
    void designerInsertsTags();
    void reportManager();
    void userTemplateLookup_data();
    void userTemplateLookup();
    void userAndShippedPartials();
    void designerSavesIntoTheUserFolder();
    void reportManagerRestoresDefault();
    void unchangedUserCopiesAreDropped();

    // Shipped templates.
    void shippedTemplates_data();
    void shippedTemplates();
    void employeeFile();
};

// QtTest calls init before each test function, so every test starts with the same company name.
// That name renders as sCurKHname, and several tests check it in their output as 测试公司.
void TestReport::init()
{
    CurrentCompany = QStringLiteral("测试公司");
}

void TestReport::displayText_data()
{
    // Columns: the raw value, the kind that forces how it is read, an optional display pattern,
    // and the expected text.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<ReportDataSource::Kind>("kind");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    using K = ReportDataSource::Kind;
    auto row = [](const char *name, const QVariant &v, K k, const QString &pattern, const QString &text) {
        QTest::newRow(name) << v << k << pattern << text;
    };
    // The rows cover each kind. Dates drop any time part. Dates up to 1901-08-13 print as nothing,
    // while 1901-08-14 prints. Booleans and SQLite's 1/0 print as 是/否. A whole double drops its
    // fraction (3500.0 gives 3500). The pattern #,##0.00 turns 1234.5 into 1,234.50. Picture bytes
    // print nothing. Text keeps its markup characters, because escaping is done later by the
    // renderer.
    row("date", QDate(2006, 3, 1), K::Auto, {}, QStringLiteral("2006-03-01"));
    row("date-time", QDateTime(QDate(2006, 3, 1), QTime(10, 5)), K::Auto, {}, QStringLiteral("2006-03-01"));
    row("no-date value", QDate(1900, 8, 14), K::Auto, {}, QString());
    row("day before first real date", QStringLiteral("1901-08-13"), K::Date, {}, QString());
    row("first real date", QStringLiteral("1901-08-14"), K::Date, {}, QStringLiteral("1901-08-14"));
    row("date stored as text with time", QStringLiteral("2010-12-31 00:00:00"), K::Date, {}, QStringLiteral("2010-12-31"));
    // A null QVariant of date type, like the null bool further down, prints as empty. This is a
    // different case from a valid date that happens to be a no-date value.
    row("null date", QVariant(QMetaType(QMetaType::QDate)), K::Date, {}, QString());
    row("boolean true", true, K::Auto, {}, QStringLiteral("是"));
    row("boolean false", false, K::Boolean, {}, QStringLiteral("否"));
    row("sqlite 1", qlonglong(1), K::Boolean, {}, QStringLiteral("是"));
    row("sqlite 0", qlonglong(0), K::Boolean, {}, QStringLiteral("否"));
    row("null boolean", QVariant(QMetaType(QMetaType::Bool)), K::Boolean, {}, QString());
    row("whole number", 3500.0, K::Number, {}, QStringLiteral("3500"));
    row("fraction", 3500.25, K::Auto, {}, QStringLiteral("3500.25"));
    row("pattern", 1234.5, K::Number, QStringLiteral("#,##0.00"), QStringLiteral("1,234.50"));
    row("integer", qlonglong(87), K::Auto, {}, QStringLiteral("87"));
    row("picture", QByteArray("\x89PNG"), K::Auto, {}, QString());
    row("text kept", QStringLiteral("a<b>&"), K::Text, {}, QStringLiteral("a<b>&"));
}

void TestReport::displayText()
{
    QFETCH(QVariant, value);
    QFETCH(ReportDataSource::Kind, kind);
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    // Auto lets the value's own type decide. Date, Boolean and Number force the reading, which
    // covers SQLite's text dates and its 1/0 flags.
    QCOMPARE(ReportDataSource::displayText(value, kind, pattern), text);
}

void TestReport::storedValuesFollowTheSchema()
{
    // SQLite hands dates back as text and booleans as 1/0: the schema says what they are.
    const ReportDataSource s = ReportDataSource::fromRows(
        QStringLiteral("frxDM"),
        {QStringLiteral("f_birthday"), QStringLiteral("F_useFlag"), QStringLiteral("F_beginDate"), QStringLiteral("F_code"),
         QStringLiteral("F_num")},
        {{QStringLiteral("1900-08-14"), qlonglong(1), QStringLiteral("2006-03-01"), QStringLiteral("1900-08-14"), qlonglong(-3)}});
    // The schema makes f_birthday a date column, so its stored 1900-08-14 counts as no date and
    // prints empty. The same text under F_code, a text column, prints as stored, and F_useFlag's 1
    // becomes 是. The kind lookup ignores letter case, since f_birthday here is lower case.
    QCOMPARE(s.text(0, 0), QString());
    QCOMPARE(s.text(0, 1), QStringLiteral("是"));
    QCOMPARE(s.text(0, 2), QStringLiteral("2006-03-01"));
    QCOMPARE(s.text(0, 3), QStringLiteral("1900-08-14"));   // a text column is shown as stored
    QCOMPARE(s.text(0, 4), QStringLiteral("-3"));
}

void TestReport::csvOfASource()
{
    ReportDataSource s = ReportDataSource::fromRows(
        QStringLiteral("frxDM"), {QStringLiteral("F_code"), QStringLiteral("F_mem1"), QStringLiteral("F_EmpImage"), QStringLiteral("F_birthDay")},
        {{QStringLiteral("A1"), QStringLiteral("含;分号\n两行"), pngBytes(), QStringLiteral("1900-08-14")},
         {QStringLiteral(" B2"), QStringLiteral("说\"明\""), QVariant(), QStringLiteral("1990-01-02")}});
    // The caption is set under f_code and still reaches the F_code column, so caption names ignore
    // case.
    s.setCaption(QStringLiteral("f_code"), QStringLiteral("员工编号"));
    // toCsv starts with a UTF-8 byte order mark and ends each line with CRLF. The header uses the
    // set caption for F_code and the source's own captions for F_mem1 (个人简历) and F_birthDay (生日).
    // The picture column F_EmpImage is left out of the header and of every row.
    const QByteArray csv = s.toCsv();
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
    // Quoting, by example: the memo with a line break is quoted, " B2" is quoted so its leading
    // space survives, inner double quotes are doubled, and the birthday 1900-08-14 becomes an
    // empty cell, just as on the page.
    QCOMPARE(QString::fromUtf8(csv.mid(3)),
             QStringLiteral("员工编号,个人简历,生日\r\n"
                            "A1,\"含;分号\n两行\",\r\n"
                            "\" B2\",\"说\"\"明\"\"\",1990-01-02\r\n"));
}

void TestReport::pageModelSource()
{
    OPEN_TEST_DATABASE(t);
    const QByteArray photo = pngBytes(Qt::blue);
    QString why;
    // The first employee has a no-date birthday, a picture and a name containing markup. The
    // second has no picture and false/0 values, so both the filled and the empty case of each
    // column reach the report.
    QVERIFY2(t.exec(QStringLiteral("insert into t_Employee(F_code, F_name, F_birthDay, F_beginDate, F_useFlag, F_gongZI, F_EmpImage) "
                                   "values(:c, :n, :b, :d, :f, :g, :i)"),
                    {{QStringLiteral(":c"), QStringLiteral("E001")}, {QStringLiteral(":n"), QStringLiteral("张<三>")},
                     {QStringLiteral(":b"), NoDate}, {QStringLiteral(":d"), QDate(2006, 3, 1)},
                     {QStringLiteral(":f"), true}, {QStringLiteral(":g"), 3500.5}, {QStringLiteral(":i"), photo}},
                    &why),
             qPrintable(why));
    QVERIFY2(t.exec(QStringLiteral("insert into t_Employee(F_code, F_name, F_birthDay, F_beginDate, F_useFlag, F_gongZI) "
                                   "values('E002', '李四', :b, :b, false, 0)"),
                    {{QStringLiteral(":b"), QDate(1985, 12, 31)}}, &why),
             qPrintable(why));

    SqlPageModel model;
    ListQuery q;
    q.columns = QStringLiteral("*");
    q.from = QStringLiteral("t_Employee");
    QVERIFY2(model.setQuery(q), qPrintable(model.lastError().text()));
    // The model must hold exactly the two inserted rows before the report reads it.
    QCOMPARE(model.rowCount(), 2);

    // The third argument of fromPageModel picks the current row: 0 makes E001 the frxDM_current
    // row. The name "any" is replaced by frxDM, as it is in codeList.
    ReportData data = ReportData::forList(ReportDataSource::fromPageModel(QStringLiteral("any"), &model, 0));
    // {{F_CODE}} checks that field names ignore case. {{#F_EmpImage}} works as a condition, so the
    // img tag appears only in the row that has a picture.
    const RenderedReport r = renderText(
        QStringLiteral("{{#frxDM}}[{{F_CODE}}|{{F_name}}|{{F_birthDay}}|{{F_beginDate}}|{{F_useFlag}}|{{F_gongZI}}|"
                       "{{#F_EmpImage}}<img src=\"{{F_EmpImage}}\">{{/F_EmpImage}}]\n{{/frxDM}}"
                       "{{#frxDM_current}}current={{F_code}}{{/frxDM_current}}"),
        data);
    QVERIFY2(r.ok(), qPrintable(r.error.text()));
    // The picture becomes a qrimg: URL in the HTML, while its bytes go into r.images: one entry
    // for the one picture.
    QVERIFY2(r.html.contains(QStringLiteral("[E001|张&lt;三&gt;||2006-03-01|是|3500.5|<img src=\"qrimg:")), qPrintable(r.html));
    QVERIFY2(r.html.contains(QStringLiteral("[E002|李四|1985-12-31|1985-12-31|否|0|]")), qPrintable(r.html));
    QVERIFY(r.html.contains(QStringLiteral("current=E001")));
    QCOMPARE(r.images.size(), 1);
    QCOMPARE(r.images.cbegin().value(), photo);

    // The picture reaches the page: the preview's HTML export carries it inside.
    const ReportDocument doc(r);
    // exportableHtml carries the same bytes as a base64 data URL, so the saved HTML needs no
    // separate image file.
    QVERIFY(doc.exportableHtml().contains(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(photo.toBase64())));

    // A list window hands its grid over: captions, display patterns and the current row come with it.
    DataGrid grid;
    grid.setSourceModel(&model);
    GridColumn salary;
    salary.field = QStringLiteral("F_gongZI");
    salary.caption = QStringLiteral("基本工资");
    salary.displayFormat = QStringLiteral("#,##0.00");
    GridColumn code;
    code.field = QStringLiteral("F_code");
    code.caption = QStringLiteral("员工编号");
    grid.setColumns({code, salary});
    QVERIFY(grid.setCurrentRow(1));
    // ListReportData takes the grid's columns and current row. The caption 基本工资 is found through
    // the lower-case f_gongzi. The display pattern turns 3500.5 into 3,500.50 and 0 into 0.00. Row
    // 1 makes E002 current, and the second argument becomes memoDate.
    const ReportData listData = ListReportData(&grid, QStringLiteral("调动日期：自 启用系统 至 记帐最后一天"));
    QCOMPARE(listData.primarySource()->caption(QStringLiteral("f_gongzi")), QStringLiteral("基本工资"));
    const RenderedReport fromGrid = renderText(
        QStringLiteral("{{#frxDM}}{{F_gongZI}};{{/frxDM}}{{#frxDM_current}}{{F_code}}{{/frxDM_current}} {{memoDate}}"), listData);
    QCOMPARE(fromGrid.html, QStringLiteral("3,500.50;0.00;E002 调动日期：自 启用系统 至 记帐最后一天"));
}

void TestReport::printHonoursThePageRange()
{
    const ReportDocument doc(renderText(ListTemplate, codeList(200)));
    // 200 rows of ListTemplate give at least three pages, so a range starting at page 2 has pages
    // on both sides of it.
    QVERIFY(doc.pageCount() >= 3);
    QTemporaryDir out;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out.filePath(QStringLiteral("p.pdf")));
    printer.setPrintRange(QPrinter::PageRange);
    // Pages 2 to 3, counted from 1, must give exactly two pages in the PDF.
    printer.setFromTo(2, 3);
    QVERIFY(doc.print(&printer));
    QFile pdf(out.filePath(QStringLiteral("p.pdf")));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // Counts page objects: /Type /Page followed by anything other than s, so the /Pages tree node
    // is not counted.
    static const QRegularExpression pageObject(QStringLiteral("/Type\\s*/Page[^s]"));
    QCOMPARE(int(QString::fromLatin1(pdf.readAll()).count(pageObject)), 2);
}

void TestReport::sectionsAndVariables()
{
    ReportData data = codeList(3);
    data.setVariable(ReportData::MemoDate, QStringLiteral("签订日期：自 启用系统 至 记帐最后一天"));
    // A detail source with a field but no rows, used to test the inverted section.
    ReportDataSource empty = ReportDataSource::fromRows(QStringLiteral("frxDetail1"), {QStringLiteral("F_name")}, {});
    data.addSource(empty);
    // reportTitle is t, the base name of the default path. rowCount and frxDM_count are both 3,
    // and rowNo counts from 1. The empty frxDetail1 renders only its {{^...}} part. An unknown
    // section and an unknown field both render nothing.
    const RenderedReport r = renderText(
        QStringLiteral("{{sCurKHname}}|{{memoDate}}|{{printDate}}|{{reportTitle}}|{{rowCount}}|{{frxDM_count}}\n"
                       "{{#frxDM}}{{rowNo}}:{{F_code}},{{/frxDM}}\n"
                       "{{#frxDetail1}}never{{/frxDetail1}}{{^frxDetail1}}无记录{{/frxDetail1}}\n"
                       "{{#nothing}}never{{/nothing}}{{F_unknown}}end"),
        data);
    QVERIFY2(r.ok(), qPrintable(r.error.text()));
    QCOMPARE(r.html, QStringLiteral("测试公司|签订日期：自 启用系统 至 记帐最后一天|打印日期：2024年06月28日|t|3|3\n"
                                    "1:R0001,2:R0002,3:R0003,\n无记录\nend"));
}

namespace {

// A list of any length whose reads are counted.
class CountedRows : public ReportDataSource::Rows
{
public:
    // A Rows implementation that only counts. value() returns the row number as text for either
    // field and increments reads, so a test can prove whether any row was read.
    explicit CountedRows(int count) : m_count(count) {}
    QStringList fields() const override { return {QStringLiteral("F_code"), QStringLiteral("F_name")}; }
    int count() const override { return m_count; }
    QVariant value(int row, int) const override
    {
        ++reads;
        return QString::number(row);
    }
    // Mutable, because value() is const in the Rows interface.
    mutable int reads = 0;

private:
    int m_count;
};

} // namespace

// A list whose values alone would take gigabytes is refused before a row is
// read, as the data's fault, not the template's; one of a usual length is made.
void TestReport::tooLongAListIsRefusedUnread()
{
    const QString text = QStringLiteral("{{#frxDM}}{{F_code}} {{F_name}}{{/frxDM}}");
    // The first count, 920200 × 4 = 3680800 rows, is refused before reading: reads stays 0 and the
    // error is marked as the data's. The second, 2000 rows, reads each of its two fields once per
    // row, 4000 reads. Its last row prints 1999 1999 because rows are numbered from 0.
    for (const int count : {920200 * 4, 2000}) {
        const auto rows = std::make_shared<CountedRows>(count);
        const RenderedReport r = renderText(text, ReportData::forList(ReportDataSource(QStringLiteral("frxDM"), rows)));
        if (count > 2000) {
            QVERIFY(!r.ok());
            QVERIFY(r.error.inData);
            // The refusal text quotes the row count, 3680800, as the user will see it.
            QVERIFY2(r.error.text().contains(QStringLiteral("报表的行数太多（3680800 行）")), qPrintable(r.error.text()));
            QCOMPARE(rows->reads, 0);
        } else {
            QVERIFY2(r.ok(), qPrintable(r.error.text()));
            QCOMPARE(rows->reads, 2 * count);
            QVERIFY(r.html.endsWith(QStringLiteral("1999 1999")));
        }
    }
}

// A report of a paged list reads the list again on a connection of its own,
// on the job's thread, in order, its current row beside; it stops at a
// cancel; through ShowReport the preview shows every row.
void TestReport::listReadOnItsOwnConnection()
{
    OPEN_TEST_DATABASE(t);
    // With a page size of 256, the 600 rows fill pages 1 and 2 and part of a third, so the reading
    // must cross page boundaries.
    constexpr int Rows = 600;   // more than two of the feed's pages
    // One transaction, so the 600 inserts commit together.
    QVERIFY(t.db().transaction());
    for (int i = 1; i <= Rows; ++i)
        QVERIFY_SQL(t, QStringLiteral("insert into t_Employee(F_code, F_name) values('E%1', '员工%1')").arg(i, 4, 10, QChar(u'0')));
    QVERIFY(t.db().commit());
    SqlPageModel model;
    ListQuery q;
    q.columns = QStringLiteral("*");
    q.from = QStringLiteral("t_Employee");
    q.key = QStringLiteral("F_ID");
    QVERIFY2(model.setQuery(q), qPrintable(model.lastError().text()));
    // 256 is the index of the current row, which is the 257th row, so frxDM_current shows 员工0257.
    const ReportData data = ReportData::forList(ReportDataSource::fromPageModel(QStringLiteral("any"), &model, 256));

    const ReportTemplate text = ReportTemplate::fromText(
        QStringLiteral("{{#frxDM}}{{F_code}},{{/frxDM}}{{#frxDM_current}}current={{F_name}}{{/frxDM_current}}"),
        QStringLiteral("/x/frList.html"));
    QString expected;
    for (int i = 1; i <= Rows; ++i)
        expected += QStringLiteral("E%1,").arg(i, 4, 10, QChar(u'0'));
    expected += QStringLiteral("current=员工0257");   // the first row of the second page
    {
        // The job renders when run() is called and reports progress to the JobControl. Its last
        // report is 85, because 512 of 600 rows is 85%.
        ReportJob job(text, data);
        QVERIFY(job.ready());
        JobControl control;
        job.run(control);
        QVERIFY2(job.rendered().ok(), qPrintable(job.rendered().error.text()));
        QCOMPARE(job.rendered().html, expected);
        QCOMPARE(control.progress(), 85);   // last told at row 512
    }
    {
        ReportJob job(text, data);
        // The tick hook cancels at the first progress tick. The result carries Job::CancelledText
        // and no HTML. The previous hook is restored before any check, so a failed check cannot
        // leave the cancelling hook in place.
        const JobControl::Hook previous = JobControl::setTickHook([](JobControl &job) { job.cancel(); });
        JobControl control;
        job.run(control);
        JobControl::setTickHook(previous);
        QCOMPARE(job.rendered().error.message, Job::CancelledText);
        QVERIFY(job.rendered().html.isEmpty());
    }

    ProgramFolder folder;
    folder.write(QStringLiteral("frList"), ListTemplate);
    QString shown;
    // ShowReport runs the preview through the recorder. plainText separates the cells of a row
    // with a tab, so the first and last rows are searched for as E0001\t员工0001 and E0600\t员工0600.
    ModalRecorder modal([&](QDialog *d) {
        if (auto *preview = qobject_cast<ReportPreview *>(d))
            shown = preview->document()->plainText();
    });
    QVERIFY(ShowReport(QStringLiteral("frList"), data));
    QVERIFY2(shown.contains(QStringLiteral("E0001\t员工0001")) && shown.contains(QStringLiteral("E0600\t员工0600")),
             qPrintable(shown.left(200)));
}

void TestReport::namesIgnoreLetterCase()
{
    // PostgreSQL names fields in lower case, templates as the lists do.
    const ReportData data = ReportData::forList(ReportDataSource::fromRows(
        QStringLiteral("frxDM"), {QStringLiteral("f_xueli"), QStringLiteral("F_DAcode")}, {{QStringLiteral("本科"), QStringLiteral("D9")}}));
    // The section opened as FRXDM and closed as frxdm still matches. Field and variable names in
    // any case reach f_xueli, F_DAcode and sCurKHname.
    const RenderedReport r = renderText(QStringLiteral("{{#FRXDM}}{{F_xueLI}}/{{f_dacode}}{{/frxdm}}|{{SCURKHNAME}}"), data);
    QVERIFY2(r.ok(), qPrintable(r.error.text()));
    QCOMPARE(r.html, QStringLiteral("本科/D9|测试公司"));
}

void TestReport::dataIsEscaped()
{
    const ReportData data = ReportData::forList(ReportDataSource::fromRows(
        QStringLiteral("frxDM"), {QStringLiteral("F_mem1")},
        {{QStringLiteral("<b>粗</b> & \"引\" 'x'\r\n{{memoDate}}")}}));
    // Double braces escape <, >, &, both kinds of quote, and turn the CRLF into <br/>. Triple
    // braces insert the raw value. The tag-like {{memoDate}} inside the data stays as text in both
    // forms, because data is not parsed as a template.
    const RenderedReport r = renderText(QStringLiteral("{{#frxDM}}{{F_mem1}}|{{{F_mem1}}}{{/frxDM}}"), data);
    QVERIFY2(r.ok(), qPrintable(r.error.text()));
    const QString escaped = QStringLiteral("&lt;b&gt;粗&lt;/b&gt; &amp; &quot;引&quot; &#39;x&#39;<br/>{{memoDate}}");
    QCOMPARE(r.html, escaped + QStringLiteral("|<b>粗</b> & \"引\" 'x'\r\n{{memoDate}}"));
    // What the page shows is the text itself.
    const ReportDocument doc(renderText(QStringLiteral("{{#frxDM}}<p>{{F_mem1}}</p>{{/frxDM}}"), data));
    // pageText shows the decoded characters, and the <br/> line break appears as U+2028 rather
    // than a newline.
    QCOMPARE(doc.pageText(0), QStringLiteral("<b>粗</b> & \"引\" 'x'\u2028{{memoDate}}"));
}

void TestReport::valueRequestAnswersVariables()
{
    ReportData data = codeList(1);
    data.setVariable(ReportData::MemoDate, QStringLiteral("set"));
    data.setVariable(QStringLiteral("extra"), QStringLiteral("额外"));
    // The request is asked first. Its answer for memoDate overrides the "set" value. An invalid
    // QVariant falls back to the setVariable value (extra) or to the built-in one (sCurKHname).
    data.setValueRequest([](const QString &name) -> QVariant {
        if (name == ReportData::MemoDate)
            return QStringLiteral("奖惩日期：自 启用系统 至 当前日期");
        return QVariant();   // unanswered: the value set, or the default
    });
    const RenderedReport r = renderText(QStringLiteral("{{memoDate}}|{{sCurKHname}}|{{extra}}"), data);
    QCOMPARE(r.html, QStringLiteral("奖惩日期：自 启用系统 至 当前日期|测试公司|额外"));
}

void TestReport::settingsOfATemplate()
{
    // Settings are {{! key: value }} comments, and a full-width colon works too (orientation： 横向).
    // A comment without a key is ignored. All of them render as nothing, so r.html holds only the
    // heading.
    const ReportTemplate t = ReportTemplate::fromText(
        QStringLiteral("{{! title: 员工合同档案列表 }}\n{{! orientation： 横向 }}\n{{! just a remark }}<h1>{{reportTitle}}</h1>"),
        QStringLiteral("/x/frHtInfoMan.html"));
    QVERIFY(t.isValid());
    QCOMPARE(t.title(), QStringLiteral("员工合同档案列表"));
    QVERIFY(t.landscape());
    // Without an orientation setting the template is portrait.
    QVERIFY(!ReportTemplate::fromText(QStringLiteral("x"), QStringLiteral("/x/a.html")).landscape());
    // Without a title setting, the title is the file's base name.
    QCOMPARE(ReportTemplate::fromText(QStringLiteral("x"), QStringLiteral("/x/frEmpList.html")).title(), QStringLiteral("frEmpList"));
    const RenderedReport r = ReportRenderer::render(t, codeList(1), PrintDay);
    QCOMPARE(r.html.trimmed(), QStringLiteral("<h1>员工合同档案列表</h1>"));
    QVERIFY(r.landscape);
}

void TestReport::partialsAreShared()
{
    ProgramFolder folder;
    // Partial names ignore case: {{> Inner}} loads partials/inner.html. A partial may include
    // another one.
    folder.writePartial(QStringLiteral("head"), QStringLiteral("<p>{{sCurKHname}}</p>{{> Inner}}"));
    folder.writePartial(QStringLiteral("inner"), QStringLiteral("<i>{{rowCount}}</i>"));
    folder.write(QStringLiteral("a"), QStringLiteral("{{> head}}{{#frxDM}}{{> inner}}{{/frxDM}}"));
    const ReportTemplate t = ReportTemplate::fromFile(folder.templatePath(QStringLiteral("a")));
    QVERIFY2(t.isValid(), qPrintable(t.error().text()));
    const RenderedReport r = ReportRenderer::render(t, codeList(2), PrintDay);
    // A partial inside a section repeats for each row. One <i>2</i> from head plus one for each of
    // the two rows gives three.
    QCOMPARE(r.html, QStringLiteral("<p>测试公司</p><i>2</i><i>2</i><i>2</i>"));
}

void TestReport::templateErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("says");
    // The error file is reported relative to Qr/, so the template at Qr/t.html is named t.html.
    const QString t = QStringLiteral("t.html");
    QTest::newRow("unclosed section") << QStringLiteral("<table>\n  {{#frxDM}}<tr>\n</table>") << t << 2 << 3
                                      << QStringLiteral("{{#frxDM}} 没有结束");
    QTest::newRow("end without start") << QStringLiteral("a\nb {{/frxDM}}") << t << 2 << 3 << QStringLiteral("{{/frxDM}}");
    // Columns count characters, not bytes: 中, 文 and a space come before the open braces, so the
    // column is 4.
    QTest::newRow("unclosed tag") << QStringLiteral("<p>\n中文 {{F_code</p>") << t << 2 << 4 << QStringLiteral("没有结束");
    // A mismatched end is reported at the end tag, not at the start tag it fails to match.
    QTest::newRow("mismatched end") << QStringLiteral("{{#frxDM}}\n{{/frxMain}}") << t << 2 << 1
                                    << QStringLiteral("{{/frxMain}} 与开始标签 {{#frxDM}} 不匹配");
    // Changing the delimiters is refused at the {{= tag.
    QTest::newRow("delimiter change") << QStringLiteral("x {{=<% %>=}}") << t << 1 << 3 << QStringLiteral("分隔符");
    // pageFooter is only a section name; using it as a plain value is an error.
    QTest::newRow("page footer as a value") << QStringLiteral("\n\n  {{pageFooter}}") << t << 3 << 3 << QStringLiteral("区段");
    QTest::newRow("missing partial") << QStringLiteral("{{> nothere}}") << t << 1 << 1 << QStringLiteral("nothere");
    // A partial path that leaves the partials folder is refused as invalid instead of being read.
    QTest::newRow("partial outside its folder") << QStringLiteral("ok\n{{> ../../etc/passwd}}") << t << 2 << 1 << QStringLiteral("无效");
    QTest::newRow("list inside itself") << QStringLiteral("{{#frxDM}}\n <i>{{#FRXDM}}x{{/frxDM}}</i>{{/frxDM}}") << t << 2 << 5
                                        << QStringLiteral("不能嵌套");
    // Each {{#sNN}} tag is eight characters long, so the tag one past MaxSectionDepth starts at
    // column 1 + 8 × MaxSectionDepth. If the limit were 3, the fourth tag would start at column
    // 25.
    QString deep;
    for (int i = 0; i < ReportTemplate::MaxSectionDepth + 1; ++i)
        deep += QStringLiteral("{{#s%1}}").arg(i, 2, 10, QLatin1Char('0'));
    QTest::newRow("runaway nesting") << deep << t << 1 << 1 + 8 * ReportTemplate::MaxSectionDepth << QStringLiteral("嵌套过深");
}

void TestReport::templateErrors()
{
    QFETCH(QString, text);
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, says);
    ProgramFolder folder;
    // Rendering from the folder's Qr/t.html path makes the error's file t.html. A failed render
    // always leaves the HTML empty.
    const RenderedReport r = renderText(text, codeList(2), folder.templatePath(QStringLiteral("t")));
    QVERIFY(!r.ok());
    QCOMPARE(r.error.file, file);
    QCOMPARE(r.error.line, line);
    QCOMPARE(r.error.column, column);
    QVERIFY2(r.error.message.contains(says), qPrintable(r.error.text()));
    QVERIFY(r.html.isEmpty());
}

void TestReport::errorInAPartialNamesThePartial()
{
    ProgramFolder folder;
    folder.writePartial(QStringLiteral("bad"), QStringLiteral("<p>\n{{#frxDM}}</p>"));
    folder.writePartial(QStringLiteral("loop"), QStringLiteral("x{{> loop}}"));
    // The error names the partial relative to Qr/ and gives the line and column inside the
    // partial, not the position of the {{> bad}} tag.
    const RenderedReport r = renderText(QStringLiteral("<h1>t</h1>\n{{> bad}}"), codeList(1), folder.templatePath(QStringLiteral("t")));
    QCOMPARE(r.error.file, QStringLiteral("partials/bad.html"));
    QCOMPARE(r.error.line, 2);
    QCOMPARE(r.error.column, 1);
    // A partial that includes itself is refused, not followed for ever.
    const RenderedReport loop = renderText(QStringLiteral("{{> loop}}"), codeList(1), folder.templatePath(QStringLiteral("t")));
    QVERIFY(!loop.ok());
    QCOMPARE(loop.error.file, QStringLiteral("partials/loop.html"));
    QVERIFY(loop.error.message.contains(QStringLiteral("loop")));
}

void TestReport::missingTemplateIsAnEmptyReport()
{
    ProgramFolder folder;
    // pathOf on a name with no file still produces a template. It does not exist but is valid,
    // renders to empty HTML, and gives a document of one blank page.
    const ReportTemplate t = ReportTemplate::fromFile(ReportTemplate::pathOf(QStringLiteral("frNothing")));
    QVERIFY(!t.exists());
    QVERIFY(t.isValid());
    const RenderedReport r = ReportRenderer::render(t, codeList(3));
    QVERIFY(r.ok());
    QVERIFY(r.html.isEmpty());
    const ReportDocument doc(r);
    QCOMPARE(doc.pageCount(), 1);
    QCOMPARE(doc.pageText(0), QString());

    // And the preview of it opens, empty.
    ModalRecorder modal;
    MessageSpy spy;
    // ShowReport still opens the preview, with no message at all.
    QVERIFY(ShowReport(QStringLiteral("frNothing"), codeList(3)));
    QCOMPARE(modal.shown(), QStringList{QStringLiteral("ReportPreview")});
    QVERIFY(spy.messages().isEmpty());
}

void TestReport::splitter_data()
{
    QTest::addColumn<QString>("html");
    // Columns: the source HTML, how many tables are taken apart, the body rows of the first one,
    // its header row, and the number of non-table pieces.
    QTest::addColumn<int>("tables");     // tables taken apart
    QTest::addColumn<int>("rows");       // body rows of the first
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("flows");      // flow pieces

    // rows(n) builds n <tr> rows, each on its own line, with the given cell.
    auto rows = [](int n, const QString &cell = QStringLiteral("<td>x</td>")) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QStringLiteral("<tr>") + cell + QStringLiteral("</tr>\n");
        return s;
    };
    // The head holds a style rule and a CSS comment containing <table>, which must not be taken
    // for a table.
    const QString head = QStringLiteral("<html><head><style>td { color: red; } /* <table> */</style></head><body>");
    // The 50-row table is taken apart, with the thead row as its header. The heading before it and
    // the paragraph after it make two flow pieces.
    QTest::newRow("long table") << head + QStringLiteral("<h1>t</h1><table border=1><thead><tr><th>h</th></tr></thead>")
                                       + rows(50) + QStringLiteral("</table><p>end</p></body></html>")
                                << 1 << 50 << QStringLiteral("<tr><th>h</th></tr>") << 2;
    // A ten-row table is left inside the flow, as one piece.
    QTest::newRow("short table stays") << head + QStringLiteral("<table>") + rows(10) + QStringLiteral("</table></body>") << 0 << 0
                                       << QString() << 1;
    // A table inside an open div is left whole. After a closed div the table is split, and the div
    // is the single flow piece.
    QTest::newRow("inside a div") << QStringLiteral("<div><table>") + rows(50) + QStringLiteral("</table></div>") << 0 << 0 << QString() << 1;
    QTest::newRow("after a closed div") << QStringLiteral("<div>a</div><table>") + rows(50) + QStringLiteral("</table>") << 1 << 50
                                        << QString() << 1;
    // A rowspan keeps the table whole.
    QTest::newRow("row spans") << QStringLiteral("<table><tr><td rowspan=\"2\">a</td></tr>") + rows(50) + QStringLiteral("</table>")
                               << 0 << 0 << QString() << 1;
    // Without thead, a first row of th cells becomes the header. With no text around the table
    // there is no flow piece.
    QTest::newRow("header cells without thead") << QStringLiteral("<table><tr><th>A</th><th>B</th></tr>") + rows(45)
                                                       + QStringLiteral("</table>")
                                                << 1 << 45 << QStringLiteral("<tr><th>A</th><th>B</th></tr>") << 0;
    // A > inside quotes and a <table> inside an HTML comment neither end nor start a tag. tbody is
    // stepped over, and the 41 rows still each begin with <tr>.
    QTest::newRow("quoted > and comments") << QStringLiteral("<!-- <table> --><table title=\"a>b\"><tbody>")
                                                  + rows(41, QStringLiteral("<td title='<tr>'>x</td>")) + QStringLiteral("</tbody></table>")
                                           << 1 << 41 << QString() << 1;
    // A table nested in each cell counts as cell content, so only the outer table is taken apart.
    QTest::newRow("nested table in a cell") << QStringLiteral("<table>") + rows(41, QStringLiteral("<td><table><tr><td>i</td></tr></table></td>"))
                                                   + QStringLiteral("</table>")
                                            << 1 << 41 << QString() << 0;
    // Rows without </tr> are still found as 45 separate rows.
    QTest::newRow("unclosed rows") << QStringLiteral("<table>") + rows(45).remove(QStringLiteral("</tr>")) + QStringLiteral("</table>")
                                   << 1 << 45 << QString() << 0;
}

void TestReport::splitter()
{
    QFETCH(QString, html);
    QFETCH(int, tables);
    QFETCH(int, rows);
    QFETCH(QString, header);
    QFETCH(int, flows);
    // The parts come in document order. Each is either flow HTML or an index into tables.
    const ReportHtmlSplitter::Result r = ReportHtmlSplitter::split(html);
    QCOMPARE(r.tables.size(), tables);
    int flowCount = 0;
    for (const ReportHtmlSplitter::Part &p : r.parts)
        flowCount += p.isTable ? 0 : 1;
    QCOMPARE(flowCount, flows);
    if (tables > 0) {
        QCOMPARE(r.tables.first().rows.size(), rows);
        QCOMPARE(r.tables.first().header, header);
        for (const QString &row : r.tables.first().rows)
            QVERIFY2(row.startsWith(QStringLiteral("<tr>")), qPrintable(row));
    }
    // Nothing is lost: the pieces put together give the body again.
    QString joined = r.head;
    for (const ReportHtmlSplitter::Part &p : r.parts) {
        if (!p.isTable) {
            joined += p.html;
            continue;
        }
        const ReportHtmlSplitter::Table &t = r.tables.at(p.table);
        joined += t.openTag + t.header + t.rows.join(QString()) + t.footer;
    }
    joined += r.tail;
    auto letters = [](QString s) { return s.remove(QRegularExpression(QStringLiteral("<[^>]*>|\\s"))); };
    QCOMPARE(letters(joined), letters(html));
}

void TestReport::pagesAreNumbered()
{
    const RenderedReport r = renderText(ListTemplate, codeList(200));
    QVERIFY2(r.ok(), qPrintable(r.error.text()));
    const ReportDocument doc(r);
    const int pages = doc.pageCount();
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
    // Each page's footer reads page p + 1 of the page count.
    for (int p = 0; p < pages; ++p)
        QCOMPARE(doc.footerText(p), QStringLiteral("第 %1 页 / 共 %2 页").arg(p + 1).arg(pages));
    // pageText puts each block and each cell on its own line, so the heading, the two captions and
    // the first code follow one another. The last page holds the last row, the record count and
    // its own footer.
    QVERIFY2(doc.pageText(0).startsWith(QStringLiteral("列表\n编号\n姓名\nR0001\n")), qPrintable(doc.pageText(0)));
    QVERIFY2(doc.pageText(pages - 1).contains(QStringLiteral("R0200\n姓名200\n记录数：200\n第 %1 页").arg(pages)),
             qPrintable(doc.pageText(pages - 1)));
}

void TestReport::longListKeepsEveryRowOnce_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("cells");
    const QString table = QStringLiteral("<table border=\"1\" cellspacing=\"0\" width=\"100%\">");
    const QString cells = QStringLiteral("<td>{{F_code}}</td><td>{{F_name}}</td>");
    // Plain cells take our own table; others the engine, in runs.
    QTest::newRow("plain list") << table << cells;
    QTest::newRow("marked-up cells") << table << QStringLiteral("<td><b>{{F_code}}</b></td><td>{{F_name}}</td>");
    QTest::newRow("narrow table") << QStringLiteral("<table border=\"1\" cellspacing=\"0\" width=\"70%\">") << cells;
}

void TestReport::longListKeepsEveryRowOnce()
{
    QFETCH(QString, table);
    QFETCH(QString, cells);
    // Long enough for many pages, with a page header taking room.
    const QString text = QStringLiteral("{{#pageHeader}}<p>页眉 {{page}}</p>{{/pageHeader}}<h1>列表</h1>\n") + table
                         + QStringLiteral("<thead><tr><th>编号</th><th>姓名</th></tr></thead>\n{{#frxDM}}<tr>") + cells
                         + QStringLiteral("</tr>\n{{/frxDM}}</table>\n<p>记录数：{{rowCount}}</p>");
    const int rows = 700;
    const ReportDocument doc(renderText(text, codeList(rows)));
    QHash<QString, int> pageOf;
    for (int p = 0; p < doc.pageCount(); ++p) {
        // The first line of page p must be its own header, which proves the header is repeated on
        // every page.
        QVERIFY(doc.pageText(p).startsWith(QStringLiteral("页眉 %1\n").arg(p + 1)));
        for (const QString &line : doc.pageText(p).split(u'\n')) {
            // Only lines starting with R are row codes; each must appear on exactly one page.
            if (!line.startsWith(u'R'))
                continue;
            QVERIFY2(!pageOf.contains(line), qPrintable(line + QStringLiteral(" twice")));
            pageOf.insert(line, p);
        }
    }
    QCOMPARE(pageOf.size(), rows);
    int last = 0;
    // Row codes must come in page order: a later row never lands on an earlier page.
    for (int i = 1; i <= rows; ++i) {
        const int p = pageOf.value(QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0')), -1);
        QVERIFY(p >= last);
        last = p;
    }
    QVERIFY(doc.pageText(doc.pageCount() - 1).endsWith(QStringLiteral("记录数：700")));
    // Every page but the last is filled: rows per page differ by little.
    QHash<int, int> perPage;
    // Pages count from 0. Page 0 also holds the heading, so it may take fewer rows. Page 1 is the
    // reference: it must hold more than 30 rows, and every full page up to the one before last
    // must be within one row of it.
    for (int p : std::as_const(pageOf))
        ++perPage[p];
    QVERIFY(perPage.value(1) > 30);
    for (int p = 1; p + 1 < doc.pageCount(); ++p)
        QVERIFY2(qAbs(perPage.value(p) - perPage.value(1)) <= 1, qPrintable(QStringLiteral("page %1: %2 rows").arg(p).arg(perPage.value(p))));
}

void TestReport::landscapeSetting()
{
    const ReportDocument portrait(renderText(QStringLiteral("<p>x</p>"), codeList(1)));
    const ReportDocument landscape(renderText(QStringLiteral("{{! orientation: landscape }}<p>x</p>"), codeList(1)));
    QVERIFY(portrait.pageSize().height() > portrait.pageSize().width());
    // Landscape is the portrait size with width and height swapped.
    QCOMPARE(landscape.pageSize(), portrait.pageSize().transposed());
    // The width in pixels times 25.4 divided by Dpi gives millimetres; portrait pages come out 210
    // mm wide.
    QCOMPARE(qRound(portrait.pageSize().width() * 25.4 / ReportDocument::Dpi), 210);
}

void TestReport::showReportWithoutRowsShowsNothing()
{
    ProgramFolder folder;
    folder.write(QStringLiteral("frList"), ListTemplate);
    ModalRecorder modal;
    MessageSpy spy;
    // With no rows, or no data at all, ShowReport returns false and shows neither a window nor a
    // message.
    QVERIFY(!ShowReport(QStringLiteral("frList"), codeList(0)));
    QVERIFY(!ShowReport(QStringLiteral("frList"), ReportData()));
    QVERIFY(modal.shown().isEmpty());
    QVERIFY(spy.messages().isEmpty());
    // The designer opens over an empty list too.
    DesignReport(QStringLiteral("frList"), codeList(0));
    QCOMPARE(modal.shown(), QStringList{QStringLiteral("ReportDesigner")});
}

void TestReport::showReportOfABrokenTemplate()
{
    ProgramFolder folder;
    folder.write(QStringLiteral("frList"), QStringLiteral("<p>\n{{#frxDM}}"));
    ModalRecorder modal;
    MessageSpy spy;
    QVERIFY(!ShowReport(QStringLiteral("frList"), codeList(2)));
    QVERIFY(modal.shown().isEmpty());
    QCOMPARE(spy.lastStyle(), int(MessError));
    QVERIFY2(spy.last().contains(QStringLiteral("frList.html 第 2 行第 1 列")), qPrintable(spy.last()));

    // A sound template over a list far too long: the list is blamed.
    folder.write(QStringLiteral("frList"), ListTemplate);
    const auto rows = std::make_shared<CountedRows>(5000000);
    // With 5000000 rows, a warning blames the list, no preview opens and no row is read.
    QVERIFY(!ShowReport(QStringLiteral("frList"), ReportData::forList(ReportDataSource(QStringLiteral("frxDM"), rows))));
    QVERIFY(modal.shown().isEmpty());
    QCOMPARE(spy.lastStyle(), int(MessWarning));
    QCOMPARE(spy.last(), QStringLiteral("报表的行数太多（5000000 行），无法生成。请先筛选列表，减少行数后再打印。"));
    QCOMPARE(rows->reads, 0);
}

void TestReport::previewExports()
{
    ProgramFolder folder;
    folder.write(QStringLiteral("frList"), ListTemplate);
    QVector<QVariantList> rows;
    // 120 rows whose names contain < and &, so each export's escaping can be checked.
    for (int i = 1; i <= 120; ++i)
        rows << QVariantList{QStringLiteral("C%1").arg(i), QStringLiteral("<王&%1>").arg(i)};
    ReportDataSource list = ReportDataSource::fromRows(QStringLiteral("x"), {QStringLiteral("F_code"), QStringLiteral("F_name")}, rows);
    // The source caption 员工名称 is set so that the CSV check below can show the report's own
    // captions winning over it.
    list.setCaption(QStringLiteral("F_name"), QStringLiteral("员工名称"));
    const ReportData data = ReportData::forList(list);

    QTemporaryDir out;
    MessageSpy spy;
    int pages = 0;
    // Every export runs inside the callback, while the preview still exists.
    ModalRecorder modal([&](QDialog *d) {
        auto *preview = qobject_cast<ReportPreview *>(d);
        QVERIFY(preview);
        pages = preview->document()->pageCount();
        QVERIFY(preview->exportPdf(out.filePath(QStringLiteral("r.pdf"))));
        QVERIFY(preview->exportHtml(out.filePath(QStringLiteral("r.html"))));
        QVERIFY(preview->exportOdf(out.filePath(QStringLiteral("r.odt"))));
        QVERIFY(preview->exportText(out.filePath(QStringLiteral("r.txt"))));
        QVERIFY(preview->exportCsv(out.filePath(QStringLiteral("r.csv"))));
        QVERIFY(preview->exportPng(out.filePath(QStringLiteral("r.png"))));
        // A folder that does not exist: the failure is told, nothing is claimed.
        QVERIFY(!preview->exportPdf(out.filePath(QStringLiteral("no/such/r.pdf"))));
    });
    QVERIFY(ShowReport(QStringLiteral("frList"), data));
    QVERIFY(pages > 1);

    QFile pdf(out.filePath(QStringLiteral("r.pdf")));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray pdfBytes = pdf.readAll();
    QVERIFY(pdfBytes.startsWith("%PDF-"));
    static const QRegularExpression pageObject(QStringLiteral("/Type\\s*/Page[^s]"));
    // The PDF holds one page object per preview page.
    QCOMPARE(int(QString::fromLatin1(pdfBytes).count(pageObject)), pages);

    const QString html = readText(out.filePath(QStringLiteral("r.html")));
    QVERIFY(html.contains(QStringLiteral("charset=utf-8")));
    // Row 7's name appears escaped in the HTML export.
    QVERIFY(html.contains(QStringLiteral("<td>&lt;王&amp;7&gt;</td>")));

    QFile odt(out.filePath(QStringLiteral("r.odt")));
    QVERIFY(odt.open(QIODevice::ReadOnly));
    QVERIFY(odt.read(2) == "PK");

    const QString text = readText(out.filePath(QStringLiteral("r.txt")));
    // The text export puts the cells of a row on one line, separated by tabs.
    QVERIFY(text.startsWith(QStringLiteral("列表\n编号\t姓名\nC1\t<王&1>\n")));
    QVERIFY2(text.endsWith(QStringLiteral("C120\t<王&120>\n记录数：120\n")), qPrintable(text.right(200)));

    const QStringList csv = readText(out.filePath(QStringLiteral("r.csv"))).split(QStringLiteral("\r\n"));
    QCOMPARE(csv.at(0), QStringLiteral("编号,姓名"));   // the report's own captions
    QCOMPARE(csv.at(120), QStringLiteral("C120,<王&120>"));

    // The PNG export writes one file per page, with -N counting from 1. At 150 dots per inch, 210
    // mm is about 1240 pixels wide.
    for (int p = 1; p <= pages; ++p) {
        const QImage img(out.filePath(QStringLiteral("r-%1.png").arg(p)));
        QVERIFY(!img.isNull());
        QCOMPARE(qRound(img.width() * 25.4 / 150), 210);
    }
    QCOMPARE(spy.messages().size(), 1);   // the export into a missing folder
    QCOMPARE(spy.lastStyle(), int(MessError));
}

void TestReport::previewNavigation()
{
    const auto doc = std::make_shared<ReportDocument>(renderText(ListTemplate, codeList(200)));
    // Built directly, without exec(); the resize gives the view a size to lay pages out in.
    ReportPreview preview(doc, codeList(200));
    preview.resize(900, 700);
    auto *page = preview.findChild<QSpinBox *>(QStringLiteral("edtPage"));
    QVERIFY(page);
    preview.tbLastClick();
    // edtPage shows pages counted from 1, while currentPage() counts from 0.
    QCOMPARE(page->value(), doc->pageCount());
    preview.tbPriorClick();
    QCOMPARE(page->value(), doc->pageCount() - 1);
    preview.tbFirstClick();
    QCOMPARE(page->value(), 1);
    QCOMPARE(preview.currentPage(), 0);
    preview.tbNextClick();
    QCOMPARE(preview.currentPage(), 1);
    // Zooming to 100% keeps the current page.
    preview.cbbZoomChange(4);   // 100%
    QCOMPARE(preview.pageView()->zoom(), 1.0);
    QCOMPARE(preview.currentPage(), 1);
}

// Shown for real, a fitted preview finds its zoom once and then rests: the
// scroll bars it needs must not change the width it fits to, or they switch
// on and off for ever and the program never answers again.
void TestReport::previewSettlesWhenShown_data()
{
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("fit");   // the zoom box's entry: 0 page width, 1 whole page
    QTest::addColumn<QSize>("size");
    // Each combination opens at 1000×760.
    const QSize opened(1000, 760);
    for (bool landscape : {true, false}) {
        const char *paper = landscape ? "landscape" : "portrait";
        for (int rows : {2, 15, 200}) {
            for (int fit : {0, 1}) {
                QTest::addRow("%s, %d rows, %s", paper, rows, fit == 0 ? "page width" : "whole page")
                    << landscape << rows << fit << opened;
            }
        }
    }
    // Heights around the one where a fitted landscape page just fills the view.
    for (int height = 700; height <= 800; height += 10)
        QTest::addRow("landscape, 2 rows, page width, height %d", height) << true << 2 << 0 << QSize(1000, height);
}

void TestReport::previewSettlesWhenShown()
{
    QFETCH(bool, landscape);
    QFETCH(int, rows);
    QFETCH(int, fit);
    QFETCH(QSize, size);
    ProgramFolder folder;
    folder.write(QStringLiteral("frList"), (landscape ? QStringLiteral("{{! orientation: landscape }}") : QString()) + ListTemplate);

    // Starts at -1, so a run in which tick 1 never came shows -1 in the failure message.
    int zoomChanges = -1;
    bool settled = false;
    bool closed = false;
    QPointer<ReportPreview> shown;
    // Once up, the preview gets its fit and a moment to settle; then no zoom
    // change may come any more, and its 关闭 must end exec().
    QTimer driver;
    driver.setInterval(100);
    int tick = 0;
    // The ticks come every 100 ms while the real preview's exec() runs. Tick 0 sizes the preview,
    // picks the fit and starts counting zoom changes. Tick 1 resets the count, dropping the
    // changes caused by the fit itself. Tick 2 waits one more interval. The next tick records
    // whether anything changed and closes the preview.
    connect(&driver, &QTimer::timeout, this, [&] {
        auto *preview = qobject_cast<ReportPreview *>(QApplication::activeModalWidget());
        // Ticks that fire before the preview is up do nothing and do not advance the tick count.
        if (!preview)
            return;
        ReportPageView *view = preview->pageView();
        switch (tick++) {
        case 0:
            shown = preview;
            preview->resize(size);
            // Both the combo index and cbbZoomChange are set, so the box and the view agree.
            preview->findChild<QComboBox *>(QStringLiteral("cbbZoom"))->setCurrentIndex(fit);
            preview->cbbZoomChange(fit);
            connect(view, &ReportPageView::zoomChanged, preview, [&] { ++zoomChanges; });
            break;
        case 1:
            zoomChanges = 0;
            break;
        case 2:
            break;
        default:
            settled = zoomChanges == 0;
            closed = true;
            preview->tbCloseClick();
            break;
        }
    });
    driver.start();
    // A preview that spins would never give exec() back: stop it from here.
    QTimer stuck;
    stuck.setSingleShot(true);
    // After 5 s this closes whatever modal window is up, so a spinning preview fails the test
    // instead of hanging it.
    connect(&stuck, &QTimer::timeout, this, [&] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    stuck.start(5000);
    // No ModalRecorder is installed here, so ShowReport runs the preview's real exec().
    QVERIFY(ShowReport(QStringLiteral("frList"), codeList(rows)));
    driver.stop();
    QVERIFY2(closed, "the preview did not answer its timer");
    QVERIFY2(settled, qPrintable(QStringLiteral("the zoom changed %1 times while nothing happened").arg(zoomChanges)));
    // The QPointer is null once the preview is destroyed, which shows ShowReport does not keep it
    // alive.
    QVERIFY(!shown);   // destroyed with the end of its run
}

void TestReport::designerSavesAndPreviews()
{
    ProgramFolder folder;   // without a Qr folder at all
    const QString path = folder.templatePath(QStringLiteral("frList"));
    int runs = 0;
    // The callback sees the designer first, then the preview from the ShowReport call below; runs
    // counts both.
    ModalRecorder modal([&](QDialog *d) {
        ++runs;
        if (auto *designer = qobject_cast<ReportDesigner *>(d)) {
            // With no template file, the designer opens on Qr/frList.html with empty text.
            QCOMPARE(designer->templatePath(), path);
            QCOMPARE(designer->sourceText(), QString());
            // frxDM_count is 3 for codeList(3), so the preview starts with 新模板 3 R0001 R0002
            // R0003.
            designer->setSourceText(QStringLiteral("<p>新模板 {{frxDM_count}} {{#frxDM}}{{F_code}} {{/frxDM}}</p>"));
            designer->refreshPreview();
            QVERIFY(designer->lastError().isNull());
            QVERIFY2(designer->previewDocument()->pageText(0).startsWith(QStringLiteral("新模板 3 R0001 R0002 R0003")),
                     qPrintable(designer->previewDocument()->pageText(0)));
            QVERIFY(designer->isModified());
            // Saving clears the modified flag and writes the file, even though Qr/ did not exist
            // before.
            QVERIFY(designer->btnSaveClick());
            QVERIFY(!designer->isModified());
            return;
        }
        auto *preview = qobject_cast<ReportPreview *>(d);
        QVERIFY(preview);
        // The later preview renders two rows with the X prefix through the saved template.
        QVERIFY(preview->document()->pageText(0).startsWith(QStringLiteral("新模板 2 X0001 X0002")));
    });
    DesignReport(QStringLiteral("frList"), codeList(3));
    QVERIFY(readText(path).startsWith(QStringLiteral("<p>新模板")));
    // The next preview shows the saved template.
    QVERIFY(ShowReport(QStringLiteral("frList"), codeList(2, QStringLiteral("X"))));
    QCOMPARE(runs, 2);
}

void TestReport::designerKeepsLastGoodPreview()
{
    ProgramFolder folder;
    folder.write(QStringLiteral("frList"), ListTemplate);
    MessageSpy spy;
    ReportDesigner designer(folder.templatePath(QStringLiteral("frList")), codeList(5));
    QVERIFY(designer.lastError().isNull());
    const auto good = designer.previewDocument();
    QVERIFY(good);
    const int pages = good->pageCount();

    designer.setSourceText(QStringLiteral("<p>\n  <b>{{#frxDM}}</b>\n</p>"));
    designer.refreshPreview();
    QCOMPARE(designer.lastError().line, 2);
    QCOMPARE(designer.lastError().column, 6);
    // After the failed refresh the designer still holds the same document object, so the last good
    // preview stays on screen while lblError shows the error.
    QCOMPARE(designer.previewDocument(), good);
    QCOMPARE(designer.previewDocument()->pageCount(), pages);
    auto *label = designer.findChild<QLabel *>(QStringLiteral("lblError"));
    QVERIFY(label->text().contains(QStringLiteral("第 2 行第 6 列")));
    QVERIFY(!label->isHidden());

    // 恢复 goes back to the file, and the error goes.
    designer.btnRevertClick();
    QCOMPARE(designer.sourceText(), ListTemplate);
    QVERIFY(designer.lastError().isNull());
    QVERIFY(label->isHidden());
    // Template errors in the designer appear in the label, never as a message box.
    QVERIFY(spy.messages().isEmpty());
}

void TestReport::designerAsksBeforeLosingChanges()
{
    ProgramFolder folder;
    folder.write(QStringLiteral("frList"), QStringLiteral("<p>old</p>"));
    const QString path = folder.templatePath(QStringLiteral("frList"));
    MessageSpy spy;
    {
        ReportDesigner designer(path, codeList(1));
        // Closing unchanged asks nothing.
        designer.btnCloseClick();   // nothing changed: no question
        QVERIFY(spy.messages().isEmpty());
        designer.setSourceText(QStringLiteral("<p>dropped</p>"));
        // spy.answer sets the reply to the next question. No closes without saving, so the file
        // keeps <p>old</p>.
        spy.answer(MessNo);
        designer.btnCloseClick();
        QCOMPARE(spy.last(), QStringLiteral("报表模板已修改，是否保存？"));
        QCOMPARE(readText(path), QStringLiteral("<p>old</p>"));
    }
    {
        ReportDesigner designer(path, codeList(1));
        designer.setSourceText(QStringLiteral("<p>kept</p>"));
        spy.answer(MessYes);
        // reject() asks the same question, and Yes saves the text.
        designer.reject();   // Esc or the close box
        QCOMPARE(readText(path), QStringLiteral("<p>kept</p>"));
    }
}

void TestReport::designerInsertsTags()
{
    ProgramFolder folder;
    ReportData data = codeList(2);
    ReportDesigner designer(folder.templatePath(QStringLiteral("frList")), data);
    auto *tree = designer.findChild<QTreeWidget *>(QStringLiteral("tvFields"));
    QVERIFY(tree);
    auto find = [tree](const QString &text) -> QTreeWidgetItem * {
        const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchStartsWith | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    };
    // The field tree lists a group whose text begins with a space, the built-in variables, and the
    // fields of the data.
    QVERIFY(find(QStringLiteral(" 自定义变量")));
    QVERIFY(find(QStringLiteral("sCurKHname")));
    QVERIFY(find(QStringLiteral("memoDate")));
    designer.setSourceText(QStringLiteral("<p></p>"));
    auto *editor = designer.findChild<QPlainTextEdit *>(QStringLiteral("edtSource"));
    QTextCursor c = editor->textCursor();
    // Position 3 is between <p> and </p>.
    c.setPosition(3);
    editor->setTextCursor(c);
    // A field or variable is inserted as {{name}} at the cursor, and the cursor moves past it, so
    // the second tag lands after the first.
    designer.tvFieldsDoubleClick(find(QStringLiteral("F_code")));
    designer.tvFieldsDoubleClick(find(QStringLiteral("memoDate")));
    QCOMPARE(designer.sourceText(), QStringLiteral("<p>{{F_code}}{{memoDate}}</p>"));
    // Double-clicking a source inserts a section block with an empty line between its tags.
    designer.tvFieldsDoubleClick(find(QStringLiteral("frxDM")));
    QVERIFY(designer.sourceText().contains(QStringLiteral("{{#frxDM}}\n\n{{/frxDM}}")));
}

void TestReport::reportManager()
{
    ProgramFolder folder;
    folder.write(QStringLiteral("frEmpXianqing"), QStringLiteral("{{#frxMain_current}}<p>{{F_code}}</p>{{/frxMain_current}}"));
    QString shownText;
    ModalRecorder modal([&](QDialog *d) {
        if (auto *preview = qobject_cast<ReportPreview *>(d))
            shownText = preview->document()->pageText(0);
    });
    auto employees = [](int rows, int current) {
        QVector<QVariantList> r;
        for (int i = 1; i <= rows; ++i)
            r << QVariantList{QStringLiteral("E%1").arg(i)};
        // The employees become the main source, with current as the index of the current row and
        // no detail sources.
        return ReportData::forMainWindow(ReportDataSource::fromRows(ReportData::MainSource, {QStringLiteral("F_code")}, r, current), {});
    };

    // The list offers two reports even for empty data, but with no employees neither Button3 nor
    // Button4 opens a window.
    TFrmReportGl empty(employees(0, -1));
    QCOMPARE(empty.list()->count(), 2);
    QCOMPARE(empty.list()->item(0)->text(), QStringLiteral("当前员工档案报表"));
    QCOMPARE(empty.list()->item(1)->text(), QStringLiteral("当前员工统计列表"));
    empty.list()->setCurrentRow(0);
    empty.Button3Click();
    empty.Button4Click();
    QVERIFY(modal.shown().isEmpty());

    TFrmReportGl window(employees(3, 1));
    // With nothing chosen in the list, Button4 does nothing.
    window.Button4Click();   // nothing chosen yet
    QVERIFY(modal.shown().isEmpty());
    window.list()->setCurrentRow(0);
    // Button4 previews the chosen report on the current row, index 1, which is E2; Button3 then
    // opens the designer.
    window.Button4Click();
    QCOMPARE(shownText, QStringLiteral("E2"));
    window.Button3Click();
    QCOMPARE(modal.shown(), (QStringList{QStringLiteral("ReportPreview"), QStringLiteral("ReportDesigner")}));

    // The main window's own actions preview directly, and nothing on an empty list.
    QVERIFY(!ShowMainReport(nullptr, QStringLiteral("frEmpXianqing"), employees(0, -1)));
    QVERIFY(ShowMainReport(nullptr, QStringLiteral("frEmpList"), employees(2, 0)));   // missing: an empty report
    QCOMPARE(modal.shown().size(), 3);
}

void TestReport::userTemplateLookup_data()
{
    // Empty: no such file in that folder.
    QTest::addColumn<QString>("shipped");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("fromUser");
    QTest::addColumn<QString>("read");
    QTest::newRow("shipped only") << QStringLiteral("<p>shipped</p>") << QString() << false << QStringLiteral("<p>shipped</p>");
    QTest::newRow("user copy wins") << QStringLiteral("<p>shipped</p>") << QStringLiteral("<p>mine</p>") << true
                                    << QStringLiteral("<p>mine</p>");
    QTest::newRow("no longer shipped") << QString() << QStringLiteral("<p>mine</p>") << true << QStringLiteral("<p>mine</p>");
    QTest::newRow("neither") << QString() << QString() << false << QString();
}

void TestReport::userTemplateLookup()
{
    QFETCH(QString, shipped);
    QFETCH(QString, user);
    QFETCH(bool, fromUser);
    QFETCH(QString, read);
    InstalledFolders folders;
    const QString name = QStringLiteral("frList");
    if (!shipped.isEmpty())
        folders.write(name, shipped);
    if (!user.isEmpty())
        folders.writeUser(name, user);

    // pathOf gives the user copy when one exists, and otherwise the shipped path, even when
    // neither file exists. userPathOf gives the user-folder path in all four rows.
    QCOMPARE(ReportTemplate::pathOf(name), fromUser ? folders.userPath(name) : folders.templatePath(name));
    QCOMPARE(ReportTemplate::userPathOf(name), folders.userPath(name));
    QCOMPARE(ReportTemplate::hasUserCopy(name), fromUser);
    const ReportTemplate t = ReportTemplate::fromFile(ReportTemplate::pathOf(name));
    QCOMPARE(t.exists(), !read.isEmpty());
    QCOMPARE(t.source(), read);

    // Putting the default back leaves the shipped template, and never deletes it.
    QVERIFY(ReportTemplate::restoreDefault(name));
    QVERIFY(!ReportTemplate::hasUserCopy(name));
    QVERIFY(!QFile::exists(folders.userPath(name)));
    QCOMPARE(QFile::exists(folders.templatePath(name)), !shipped.isEmpty());
    QCOMPARE(ReportTemplate::fromFile(ReportTemplate::pathOf(name)).source(), shipped);
}

void TestReport::userAndShippedPartials()
{
    InstalledFolders folders;
    folders.writePartial(QStringLiteral("head"), QStringLiteral("S"));
    folders.writePartial(QStringLiteral("tail"), QStringLiteral("T"));
    folders.write(QStringLiteral("a"), QStringLiteral("{{> head}}{{> tail}}"));
    folders.writeUser(QStringLiteral("b"), QStringLiteral("U{{> head}}{{> tail}}"));
    // Renders a template found by name and returns either its HTML or the error text, so a failed
    // lookup shows up in the comparison.
    const auto render = [](const QString &name) {
        const ReportTemplate t = ReportTemplate::fromFile(ReportTemplate::pathOf(name));
        const RenderedReport r = ReportRenderer::render(t, codeList(1), PrintDay);
        return r.ok() ? r.html : r.error.text();
    };
    // The user's template finds the shipped partials it does not have.
    QCOMPARE(render(QStringLiteral("b")), QStringLiteral("UST"));
    // A partial of the user's own wins for his templates and the shipped ones alike.
    folders.writeUserPartial(QStringLiteral("head"), QStringLiteral("P"));
    QCOMPARE(render(QStringLiteral("b")), QStringLiteral("UPT"));
    QCOMPARE(render(QStringLiteral("a")), QStringLiteral("PT"));
    // The designer offers the partials of both folders once each.
    folders.writeUserPartial(QStringLiteral("mine"), QStringLiteral("M"));
    // partialNames merges both folders: head appears once although both folders have it, and the
    // list reads head, mine, tail.
    QCOMPARE(ReportTemplate::partialNames(folders.userPath(QStringLiteral("b"))),
             (QStringList{QStringLiteral("head"), QStringLiteral("mine"), QStringLiteral("tail")}));
}

void TestReport::designerSavesIntoTheUserFolder()
{
    InstalledFolders folders;
    const QString name = QStringLiteral("frList");
    folders.write(name, ListTemplate);
    MessageSpy spy;
    ModalRecorder modal([&](QDialog *d) {
        auto *designer = qobject_cast<ReportDesigner *>(d);
        QVERIFY(designer);
        // DesignReport opens the user path but loads the shipped text, unmodified and with no
        // error.
        QCOMPARE(designer->templatePath(), folders.userPath(name));
        QCOMPARE(designer->sourceText(), ListTemplate);   // starts from the shipped one
        QVERIFY(!designer->isModified());
        QVERIFY(designer->lastError().isNull());
    });
    // Looking without changing leaves no copy behind.
    DesignReport(name, codeList(2));
    // Closing without changes leaves no user copy behind.
    QVERIFY(!QFile::exists(folders.userPath(name)));

    ReportDesigner designer(ReportTemplate::userPathOf(name), codeList(2));
    designer.setSourceText(QStringLiteral("<p>mine {{frxDM_count}}</p>"));
    QVERIFY(designer.btnSaveClick());
    QCOMPARE(readText(folders.userPath(name)), QStringLiteral("<p>mine {{frxDM_count}}</p>"));
    // Saving writes only the user copy, and pathOf now points at it.
    QCOMPARE(readText(folders.templatePath(name)), ListTemplate);   // the shipped file is never written
    QCOMPARE(ReportTemplate::pathOf(name), folders.userPath(name));
    // 恢复 after the copy is gone goes back to the shipped text.
    QVERIFY(ReportTemplate::restoreDefault(name));
    // Once restoreDefault has removed the copy, reverting yields the shipped text.
    designer.btnRevertClick();
    QCOMPARE(designer.sourceText(), ListTemplate);
    QVERIFY(spy.messages().isEmpty());
}

void TestReport::reportManagerRestoresDefault()
{
    InstalledFolders folders;
    const QString name = QStringLiteral("frEmpXianqing");
    folders.write(name, QStringLiteral("<p>shipped</p>"));
    QString shownText;
    ModalRecorder modal([&](QDialog *d) {
        if (auto *preview = qobject_cast<ReportPreview *>(d))
            shownText = preview->document()->pageText(0);
        else if (auto *designer = qobject_cast<ReportDesigner *>(d)) {
            designer->setSourceText(QStringLiteral("<p>changed</p>"));
            QVERIFY(designer->btnSaveClick());
        }
    });
    MessageSpy spy;
    const ReportData data = ReportData::forMainWindow(
        ReportDataSource::fromRows(ReportData::MainSource, {QStringLiteral("F_code")}, {{QStringLiteral("E1")}}, 0), {});
    TFrmReportGl window(data);
    // The restore button is enabled only while the chosen report has a user copy: off with nothing
    // chosen, off for frEmpXianqing before the save, on after Button3 saves, off for frEmpList,
    // and on again.
    auto *restore = window.findChild<QPushButton *>(QStringLiteral("btnRestoreDefault"));
    QVERIFY(restore);
    QCOMPARE(restore->text(), QStringLiteral("恢复默认模板"));
    QVERIFY(!restore->isEnabled());   // nothing chosen
    window.list()->setCurrentRow(0);
    QVERIFY(!restore->isEnabled());   // no copy of the user's

    // The recorder's designer branch saves <p>changed</p> as the user copy, so the preview that
    // follows shows "changed".
    window.Button3Click();   // the designer saves a changed copy
    QVERIFY(restore->isEnabled());
    window.Button4Click();
    QCOMPARE(shownText, QStringLiteral("changed"));
    window.list()->setCurrentRow(1);   // frEmpList: no copy
    QVERIFY(!restore->isEnabled());
    window.list()->setCurrentRow(0);
    QVERIFY(restore->isEnabled());

    // Answering No keeps the copy. The question is a MessQuestion that defaults to No and names
    // the report.
    spy.answer(MessNo);
    window.btnRestoreDefaultClick();
    QCOMPARE(spy.lastStyle(), int(MessQuestion));
    QVERIFY(spy.lastDefaultsToNo());
    QVERIFY(spy.last().contains(QStringLiteral("当前员工档案报表")));
    QVERIFY(QFile::exists(folders.userPath(name)));

    // Answering Yes deletes the copy and leaves the shipped file. The button turns off, and the
    // next preview shows the shipped text.
    spy.answer(MessYes);
    window.btnRestoreDefaultClick();
    QVERIFY(!QFile::exists(folders.userPath(name)));
    QCOMPARE(readText(folders.templatePath(name)), QStringLiteral("<p>shipped</p>"));
    QVERIFY(!restore->isEnabled());
    window.Button4Click();
    QCOMPARE(shownText, QStringLiteral("shipped"));
    // Exactly two messages: the two questions.
    QCOMPARE(spy.messages().size(), 2);
}

void TestReport::unchangedUserCopiesAreDropped()
{
    {
        InstalledFolders folders;
        folders.write(QStringLiteral("same"), QStringLiteral("<p>x</p>"));
        folders.writeUser(QStringLiteral("same"), QStringLiteral("<p>x</p>"));
        folders.write(QStringLiteral("changed"), QStringLiteral("<p>x</p>"));
        folders.writeUser(QStringLiteral("changed"), QStringLiteral("<p>y</p>"));
        folders.writeUser(QStringLiteral("own"), QStringLiteral("<p>x</p>"));
        folders.writePartial(QStringLiteral("head"), QStringLiteral("h"));
        folders.writeUserPartial(QStringLiteral("head"), QStringLiteral("h"));
        // Two files match their shipped versions, same.html and partials/head.html, and are
        // deleted. The changed copy and "own", which has no shipped version, stay. The shipped
        // files are left as they were.
        QCOMPARE(AppPaths::dropUnchangedUserReports(), 2);
        QVERIFY(!QFile::exists(folders.userPath(QStringLiteral("same"))));
        QVERIFY(!QFile::exists(folders.userQr() + QStringLiteral("partials/head.html")));
        QCOMPARE(readText(folders.userPath(QStringLiteral("changed"))), QStringLiteral("<p>y</p>"));
        QVERIFY(QFile::exists(folders.userPath(QStringLiteral("own"))));
        QVERIFY(QFile::exists(folders.templatePath(QStringLiteral("same"))));
    }
    // Run from the build folder the templates beside the program are the
    // shipped ones and the user's at once: nothing is removed or restorable.
    ProgramFolder folder;
    folder.write(QStringLiteral("frEmpList"), QStringLiteral("<p>x</p>"));
    // With no user folder set, nothing counts as a user copy. restoreDefault succeeds without
    // deleting anything, and the restore button stays off for frEmpList, row 1.
    QCOMPARE(AppPaths::dropUnchangedUserReports(), 0);
    QVERIFY(!ReportTemplate::hasUserCopy(QStringLiteral("frEmpList")));
    QVERIFY(ReportTemplate::restoreDefault(QStringLiteral("frEmpList")));
    QCOMPARE(readText(folder.templatePath(QStringLiteral("frEmpList"))), QStringLiteral("<p>x</p>"));
    TFrmReportGl window(ReportData::forMainWindow(
        ReportDataSource::fromRows(ReportData::MainSource, {QStringLiteral("F_code")}, {{QStringLiteral("E1")}}, 0), {}));
    window.list()->setCurrentRow(1);
    QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("btnRestoreDefault"))->isEnabled());
}

namespace {

// Names every shipped template may use besides fields.
const QSet<QString> &reportNames()
{
    // Lower-case names, built once on first use; they are compared with names() directly, as the
    // toLower() checks below rely on. The seven detail source names are added from ReportData.
    static const QSet<QString> names = [] {
        QSet<QString> n = {QStringLiteral("memodate"), QStringLiteral("scurkhname"), QStringLiteral("printdate"),
                           QStringLiteral("reporttitle"), QStringLiteral("rowcount"), QStringLiteral("rowno"),
                           QStringLiteral("page"), QStringLiteral("pages"), QStringLiteral("pageheader"),
                           QStringLiteral("pagefooter"), QStringLiteral("frxdm"), QStringLiteral("frxmain"),
                           QStringLiteral("frxmain_current")};
        for (int i = 0; i < 7; ++i)
            n << ReportData::detailSource(i).toLower();
        return n;
    }();
    return names;
}

// Columns the list statements give under names of their own.
const QSet<QString> &aliases()
{
    // Lower case, like every name compared against this set.
    static const QSet<QString> names = {QStringLiteral("gz_name"), QStringLiteral("gz_type"), QStringLiteral("gz_duty"),
                                        QStringLiteral("px_name"), QStringLiteral("px_address"), QStringLiteral("f_num"),
                                        QStringLiteral("f_ifyou"), QStringLiteral("f_dqxiangmu")};
    return names;
}

QStringList shippedNames()
{
    // The 27 shipped template names, each checked as one row of shippedTemplates.
    return {QStringLiteral("frEmpXianqing"), QStringLiteral("frEmpList"), QStringLiteral("frHtInfoMan"),
            QStringLiteral("frPxInfoMan"), QStringLiteral("frKHinfoMan"), QStringLiteral("frQCinfoMan"),
            QStringLiteral("frDDrecGL"), QStringLiteral("frTXinfoMan"), QStringLiteral("frZJZrecGL"),
            QStringLiteral("frJSZrecGL"), QStringLiteral("frHTdetailTJ"), QStringLiteral("frDDdetailTJ"),
            QStringLiteral("frQCdetailTJ"), QStringLiteral("frZJZdetailTJ"), QStringLiteral("frJSZdetailTJ"),
            QStringLiteral("frBXdetailTj"), QStringLiteral("frLZdetailTj"), QStringLiteral("frEmpInfoDetailTJ1"),
            QStringLiteral("frEmpInfoDetailTJ2"), QStringLiteral("frEmpInfoDetailTJ3"), QStringLiteral("frEmpInfoDetailTJ4"),
            QStringLiteral("frAwokeFx1"), QStringLiteral("frAwokeFx2"), QStringLiteral("frHTawokeGL"),
            QStringLiteral("frHTawokeHT"), QStringLiteral("frHTawokeZJZ"), QStringLiteral("frHTawokeJSZ")};
}

QString shippedPath(const QString &name)
{
    // Points at the Qr folder of the source tree through the build-time QARVEL_SOURCE_QR path, not
    // at a temporary program folder.
    return QStringLiteral(QARVEL_SOURCE_QR "/") + name + QStringLiteral(".html");
}

// A value of the field's kind that tells row and field apart.
QVariant sampleValue(const QString &field, int row)
{
    // Values follow the field's schema kind. For row 2: a number field gives 3000.5, a boolean
    // gives true (2 is even), a date falls in 2003 on day 3 with a month from 1 to 12 taken from
    // the name's hash, and a text field gives v2_ followed by the name. Each row and field
    // therefore prints something distinct.
    switch (ReportDataSource::kindOfSchemaField(field)) {
    case ReportDataSource::Kind::Date:
        return QDate(2001 + row, 1 + qHash(field) % 12, 1 + row);
    case ReportDataSource::Kind::Boolean:
        return row % 2 == 0;
    case ReportDataSource::Kind::Number:
        return 1000 * (row + 1) + 0.5;
    case ReportDataSource::Kind::Image:
        return pngBytes();
    default:
        return QStringLiteral("v%1_%2").arg(row).arg(field);
    }
}

// A source holding every field the template reads.
ReportDataSource sourceFor(const QString &name, const ReportTemplate &t, int rows, int current = -1)
{
    QStringList fields;
    // Keeps every name the template reads except report names and _count names, so the source has
    // exactly the columns the template asks for, in lower case.
    for (const QString &n : t.names()) {
        if (!reportNames().contains(n) && !n.endsWith(QStringLiteral("_count")))
            fields << n;
    }
    QVector<QVariantList> data;
    for (int r = 0; r < rows; ++r) {
        QVariantList row;
        for (const QString &f : fields)
            row << sampleValue(f, r);
        data << row;
    }
    // current picks the source's current row; -1 is passed for list sources.
    return ReportDataSource::fromRows(name, fields, data, current);
}

} // namespace

void TestReport::shippedTemplates_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &n : shippedNames())
        QTest::newRow(qPrintable(n)) << n;
}

void TestReport::shippedTemplates()
{
    QFETCH(QString, name);
    // Reads the file from the source tree, so a template that is missing there fails under its own
    // name.
    QVERIFY2(QFile::exists(shippedPath(name)), qPrintable(shippedPath(name)));
    const ReportTemplate t = ReportTemplate::fromFile(shippedPath(name));
    QVERIFY2(t.isValid(), qPrintable(t.error().text()));
    // The title setting must be longer than two characters.
    QVERIFY2(t.setting(QStringLiteral("title")).size() > 2, "every template has a title");

    // Every field it reads is a column of the personnel tables (or of a list's own statement).
    QSet<QString> columns = aliases();
    for (const TableDef &table : Schema::tables()) {
        for (const ColumnDef &c : table.columns)
            columns << c.name.toLower();
    }
    for (const QString &n : t.names()) {
        if (n.endsWith(QStringLiteral("_count")))
            continue;
        QVERIFY2(reportNames().contains(n) || columns.contains(n), qPrintable(name + QStringLiteral(": ") + n));
    }

    // frEmpXianqing and frEmpList read the main source and the rest read the list source. Each
    // must read its source either as a section or in its _current form.
    const bool main = name == u"frEmpXianqing" || name == u"frEmpList";
    const QString source = main ? ReportData::MainSource : ReportData::ListSource;
    QVERIFY2(t.names().contains(source.toLower()) || t.names().contains(source.toLower() + QStringLiteral("_current")),
             qPrintable(name + QStringLiteral(" does not read ") + source));
    // Three rows; for the main window, row 0 is current.
    ReportData data = main ? ReportData::forMainWindow(sourceFor(source, t, 3, 0), {}) : ReportData::forList(sourceFor(source, t, 3));
    data.setVariable(ReportData::MemoDate, QStringLiteral("统计日期：自 启用系统 至 记帐最后一天"));
    const RenderedReport r = ReportRenderer::render(t, data, PrintDay);
    QVERIFY2(r.ok(), qPrintable(r.error.text()));
    const ReportDocument doc(r);
    const QString page = doc.pageText(0);
    QVERIFY2(page.contains(QStringLiteral("测试公司")), qPrintable(page));
    QVERIFY2(page.contains(t.title()), qPrintable(page));
    QVERIFY2(page.contains(QStringLiteral("打印日期：2024年06月28日")), qPrintable(page));
    QVERIFY2(page.contains(QStringLiteral("第 1 页 / 共 %1 页").arg(doc.pageCount())), qPrintable(page));
    // frEmpList and the list templates must show memoDate and the count of 3, and must print
    // landscape; frEmpXianqing skips these checks.
    if (!main || name == u"frEmpList") {
        QVERIFY2(page.contains(QStringLiteral("统计日期：自 启用系统 至 记帐最后一天")), qPrintable(page));
        QVERIFY2(page.contains(QStringLiteral("记录数：3")), qPrintable(page));
        // Wide lists print across the page.
        QVERIFY(doc.landscape());
        // Every field of the list is in its table: the last row shows them all.
        for (const QString &n : t.names()) {
            if (reportNames().contains(n) || n.endsWith(QStringLiteral("_count")))
                continue;
            // The last row, index 2, must show each field's display text, which shows the field
            // sits in the table.
            const QString shown = ReportDataSource::displayText(sampleValue(n, 2), ReportDataSource::kindOfSchemaField(n));
            QVERIFY2(page.contains(shown), qPrintable(name + QStringLiteral(": ") + n + u' ' + shown));
        }
    }
}

void TestReport::employeeFile()
{
    const ReportTemplate t = ReportTemplate::fromFile(shippedPath(QStringLiteral("frEmpXianqing")));
    QVERIFY2(t.isValid(), qPrintable(t.error().text()));
    const QByteArray photo = pngBytes(Qt::darkGreen);
    // The current row is 1: E2 with a photo and a two-line memo. E1 has no date and no picture and
    // must not print.
    const ReportDataSource employees = ReportDataSource::fromRows(
        ReportData::MainSource,
        {QStringLiteral("F_code"), QStringLiteral("F_name"), QStringLiteral("F_birthDay"), QStringLiteral("F_EmpImage"),
         QStringLiteral("F_useFlag"), QStringLiteral("F_mem1")},
        {{QStringLiteral("E1"), QStringLiteral("甲"), NoDate, QVariant(), false, QString()},
         {QStringLiteral("E2"), QStringLiteral("王小明"), QDate(1980, 5, 6), photo, false, QStringLiteral("第一行\n第二行")}},
        1);
    // Seven detail sources, all empty except index 4, which holds two contract rows, one of them
    // with no date.
    QVector<ReportDataSource> details;
    for (int i = 0; i < 7; ++i)
        details << ReportDataSource::fromRows(ReportData::detailSource(i), {QStringLiteral("F_name")}, {});
    details[4] = ReportDataSource::fromRows(ReportData::detailSource(4), {QStringLiteral("F_HTcode"), QStringLiteral("F_beginDate")},
                                            {{QStringLiteral("HT-2006-01"), NoDate}, {QStringLiteral("HT-2008-07"), QDate(2008, 7, 1)}});
    const RenderedReport r = ReportRenderer::render(t, ReportData::forMainWindow(employees, details), PrintDay);
    QVERIFY2(r.ok(), qPrintable(r.error.text()));
    QCOMPARE(r.images.size(), 1);
    const ReportDocument doc(r);
    QString all;
    for (int p = 0; p < doc.pageCount(); ++p)
        all += doc.pageText(p) + u'\n';
    // Section captions and the current employee's values must all appear; the memo's line break
    // reads as U+2028.
    for (const QString &expected : {QStringLiteral("王小明"), QStringLiteral("1980-05-06"), QStringLiteral("第一行\u2028第二行"),
                                    QStringLiteral("工作经历"), QStringLiteral("培训记录"), QStringLiteral("调动记录"),
                                    QStringLiteral("考评记录"), QStringLiteral("合同档案"), QStringLiteral("调薪记录"),
                                    QStringLiteral("奖惩记录"), QStringLiteral("HT-2008-07"), QStringLiteral("2008-07-01"),
                                    QStringLiteral("无记录")}) {
        QVERIFY2(all.contains(expected), qPrintable(expected + QStringLiteral(" missing in\n") + all));
    }
    // E1 is absent because only the current employee prints. No 1900 appears, so the contract with
    // no date prints its date blank.
    QVERIFY(!all.contains(QStringLiteral("E1")));   // the current employee only
    QVERIFY(!all.contains(QStringLiteral("1900")));
    // The six empty detail sources each show 无记录 once.
    QCOMPARE(all.count(QStringLiteral("无记录")), 6);
    QVERIFY(!doc.landscape());
}


void TestReport::pdfTextLayerReadsBack()
{
    // The test is skipped where pdftotext cannot be found.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    ProgramFolder folder;
    folder.write(QStringLiteral("frList"), ListTemplate);
    // Mixes CJK text, spaces and runs of digits, each of which must survive in the PDF's text
    // layer.
    const QVector<QVariantList> rows = {{QStringLiteral("E000100"), QStringLiteral("员工 人 工资部门")},
                                        {QStringLiteral("0123456789"), QStringLiteral("张三")}};
    const ReportData data = ReportData::forList(
        ReportDataSource::fromRows(QStringLiteral("x"), {QStringLiteral("F_code"), QStringLiteral("F_name")}, rows));
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("r.pdf"));
    ModalRecorder modal([&](QDialog *d) {
        auto *preview = qobject_cast<ReportPreview *>(d);
        QVERIFY(preview && preview->exportPdf(pdf));
    });
    QVERIFY(ShowReport(QStringLiteral("frList"), data));

    QProcess p;
    // -layout keeps the columns apart, and - sends the text to standard output.
    p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // Each must come back as the very characters printed: no look-alike
    // radicals (⼯ for 工), no digits lost.
    for (const QString &expected : {QStringLiteral("员工"), QStringLiteral("人"), QStringLiteral("工资部门"),
                                    QStringLiteral("E000100"), QStringLiteral("0123456789"), QStringLiteral("张三"),
                                    QStringLiteral("列表"), QStringLiteral("第 1 页 / 共 1 页")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in: ") + text));
}

void TestReport::csvKeepsFormulaLikeTextAsText()
{
    const QVector<QVariantList> rows = {{QStringLiteral("=SUM(A1:A9)"), QStringLiteral("-5")},
                                        {QStringLiteral("+8613800000000"), QStringLiteral("@x")},
                                        {QStringLiteral("a,b"), QStringLiteral("说\"明\"")}};
    ReportDataSource list = ReportDataSource::fromRows(QStringLiteral("x"), {QStringLiteral("F_code"), QStringLiteral("F_memo")}, rows);
    // CSV straight from the source, without a template.
    const QByteArray csv = list.toCsv();
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"));
    // F_code takes its default caption 员工编号, while F_memo has none and keeps its field name.
    QCOMPARE(lines.at(0), QStringLiteral("员工编号,F_memo"));
    // Text starting with =, + or @ gets a leading apostrophe, so it is not read as a formula,
    // while -5 is left as it is. A comma forces quotes, and inner quotes are doubled.
    QCOMPARE(lines.at(1), QStringLiteral("'=SUM(A1:A9),-5"));
    QCOMPARE(lines.at(2), QStringLiteral("'+8613800000000,'@x"));
    QCOMPARE(lines.at(3), QStringLiteral("\"a,b\",\"说\"\"明\"\"\""));
}

namespace {

// A list as the main window hands it over: raw fields the report does not
// print, an identity number, a card number, a code with a leading zero, an amount.
ReportData cardList()
{
    // F_ID and F_imagePath do not appear in CardTemplate, so they must not reach the report's CSV.
    const QStringList fields{QStringLiteral("F_ID"), QStringLiteral("F_code"), QStringLiteral("F_SFZcode"),
                             QStringLiteral("F_gongziCode"), QStringLiteral("F_gongZI"), QStringLiteral("F_imagePath")};
    const QVector<QVariantList> rows{
        {1, QStringLiteral("0012"), QStringLiteral("230103196305302123"), QStringLiteral("6222748811687312345"), 1234.5,
         QStringLiteral("/p/1.jpg")},
        {2, QStringLiteral("E2"), QStringLiteral("23010319630530212X"), QStringLiteral("=HYPERLINK(\"x\")"), 88.0, QString()}};
    return ReportData::forList(ReportDataSource::fromRows(QStringLiteral("x"), fields, rows));
}

// The header contains a <br/> inside a caption and an &amp;. The row has a tag with inner spaces,
// {{ F_gongziCode }}, and a column that holds only memoDate.
const QString CardTemplate = QStringLiteral(
    "<h1>卡号</h1><table border=\"1\" width=\"100%\"><thead><tr><th>编号</th><th>身份<br/>证号</th>"
    "<th>工资卡号</th><th>工资&amp;津贴</th><th>说明</th></tr></thead>\n"
    "{{#frxDM}}<tr><td>{{F_code}}</td><td align=\"center\">{{F_SFZcode}}</td><td>{{ F_gongziCode }}</td>"
    "<td>{{F_gongZI}}</td><td>{{memoDate}}</td></tr>\n{{/frxDM}}</table>\n");

} // namespace

// The CSV holds the columns the report prints, under its captions, not every
// field of the list; numbers a spreadsheet would change are marked as text.
void TestReport::reportCsvHoldsTheReportsColumns()
{
    ProgramFolder folder;
    folder.write(QStringLiteral("frCards"), CardTemplate);
    const ReportData data = cardList();
    QTemporaryDir out;
    MessageSpy spy;
    ModalRecorder modal([&](QDialog *d) {
        auto *preview = qobject_cast<ReportPreview *>(d);
        QVERIFY(preview);
        QVERIFY(preview->exportCsv(out.filePath(QStringLiteral("r.csv"))));
    });
    QVERIFY(ShowReport(QStringLiteral("frCards"), data));
    const QStringList lines = readText(out.filePath(QStringLiteral("r.csv"))).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 4);   // the captions, two rows, the last line end
    // A cell of variables only (说明) is no column of the list.
    QCOMPARE(lines.at(0), QStringLiteral("编号,身份 证号,工资卡号,工资&津贴"));
    // Quoted, so that no reader trims the tab away.
    QCOMPARE(lines.at(1), QStringLiteral("\"\t0012\",\"\t230103196305302123\",\"\t6222748811687312345\",1234.5"));
    // E2 and the identity number ending in X stay plain. The formula-like card number gets the
    // tab, inside quotes with its quotes doubled. 88.0 prints as 88.
    QCOMPARE(lines.at(2), QStringLiteral("E2,23010319630530212X,\"\t=HYPERLINK(\"\"x\"\")\",88"));

    // A template without a list table: the captioned fields, never pictures.
    const ReportExport::Columns fallback = ReportExport::sourceColumns(*data.primarySource());
    QStringList fields;
    for (const auto &c : fallback)
        fields << c.field;
    // The fallback columns include the identity and card number fields.
    QVERIFY(fields.contains(QStringLiteral("F_SFZcode")));
    QVERIFY(fields.contains(QStringLiteral("F_gongziCode")));
}

// LibreOffice reads the marked numbers as text, every digit kept.
void TestReport::reportCsvOpensWholeInASpreadsheet()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");
    const ReportData data = cardList();
    const ReportDataSource &list = *data.primarySource();
    // templateColumns picks the four printed columns out of the prepared template.
    const ReportExport::Columns columns = ReportExport::templateColumns(
        ReportTemplate::fromText(CardTemplate, QStringLiteral("/nowhere/t.html")).prepared(), list);
    QCOMPARE(columns.size(), 4);
    QTemporaryDir out;
    QFile csv(out.filePath(QStringLiteral("r.csv")));
    QVERIFY(csv.open(QIODevice::WriteOnly));
    csv.write(ReportExport::csv(list, columns));
    csv.close();
    QProcess convert;
    // A fresh profile folder under out keeps the conversion away from the user's own LibreOffice
    // profile. Headless conversion to flat ODS gives an XML text that can be searched for each
    // cell.
    convert.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + out.filePath(QStringLiteral("profile")),
                            QStringLiteral("--headless"), QStringLiteral("--infilter=CSV:44,34,76,1"),
                            QStringLiteral("--convert-to"), QStringLiteral("fods"), QStringLiteral("--outdir"), out.path(),
                            csv.fileName()});
    QVERIFY(convert.waitForFinished(120000));
    QFile fods(out.filePath(QStringLiteral("r.fods")));
    QVERIFY2(fods.open(QIODevice::ReadOnly), qPrintable(QString::fromUtf8(convert.readAllStandardError())));
    const QString sheet = QString::fromUtf8(fods.readAll());
    // Each value must end a text paragraph whole, so no digit or leading zero was lost.
    for (const char *whole : {"230103196305302123", "6222748811687312345", "0012", "23010319630530212X"})
        QVERIFY2(sheet.contains(QLatin1String(whole) + QStringLiteral("</text:p>")), whole);
    // No cell may be shown in exponent form.
    QVERIFY(!sheet.contains(QStringLiteral("E+017")));
    QVERIFY(!sheet.contains(QStringLiteral("E+018")));
}

// Beside the CSV, the same columns as a workbook.
void TestReport::reportExportsAWorkbook()
{
    const ReportData data = cardList();
    const auto doc = std::make_shared<ReportDocument>(renderText(CardTemplate, data));
    ReportPreview preview(doc, data);
    // The columns are set explicitly, as taken from the template, because the preview here is
    // built without ShowReport.
    preview.setExportColumns(ReportExport::templateColumns(
        ReportTemplate::fromText(CardTemplate, QStringLiteral("/nowhere/t.html")).prepared(), *data.primarySource()));
    // The preview offers a workbook export action.
    QVERIFY(preview.findChild<QAction *>(QStringLiteral("actXlsx")));
    QTemporaryDir out;
    MessageSpy spy;
    QVERIFY(preview.exportXlsx(out.filePath(QStringLiteral("r.xlsx"))));
    QFile book(out.filePath(QStringLiteral("r.xlsx")));
    QVERIFY(book.open(QIODevice::ReadOnly));
    // An xlsx file is a zip archive, so it starts with PK.
    QCOMPARE(book.read(2), QByteArray("PK"));
    // The workbook is not readable by group or others.
    QCOMPARE(int(book.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup)), 0);
    // A folder that does not exist: told, and no file claimed.
    QVERIFY(!preview.exportXlsx(out.filePath(QStringLiteral("no/r.xlsx"))));
    QCOMPARE(spy.lastStyle(), int(MessError));
}

// QTEST_MAIN creates the QApplication that the windows need, then runs every private slot in
// order.
QTEST_MAIN(TestReport)
#include "tst_report.moc"
