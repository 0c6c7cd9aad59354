// qarvel-reportbench: times a list report from the list to its pages: a new
// SQLite database with N transfers, the list read through SqlPageModel, the
// template filled, the body laid out and paginated, as 打印 does before the
// preview opens.
//
//   qarvel-reportbench [--rows N] [--template NAME] [--qr DIR] [--limit SECONDS] [--pdf FILE]
//   qarvel-reportbench --db FOLDER --out DIR [--qr DIR]
//
// The first form prints the time of each step and fails (exit 1) when the
// whole takes longer than the limit (3 s); then the same list through the
// grid printer, paginated with its first page drawn, under the same limit. The second writes the main
// window's two reports over a generated database (qarvel-gendata) as PDF,
// to look at: frEmpList over every employee, frEmpXianqing for an employee
// with a photo and history.
#include "base/apppaths.h"
#include "base/globals.h"
#include "db/database.h"
#include "db/dbsettings.h"
#include "db/writetransaction.h"
#include "grid/gridprinter.h"
#include "grid/listquery.h"
#include "grid/sqlpagemodel.h"
#include "report/reportdata.h"
#include "report/reportdocument.h"
#include "report/reportrenderer.h"
#include "report/reporttemplate.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const QDate Today(2024, 6, 28);

// The source file holds UTF-8 literals, so every Chinese text in it goes through fromUtf8 here
// rather than through the local 8-bit codec.
QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// N transfers with the texts a company writes (the same every run).
bool fillTransfers(int rows, QString *error)
{
    // The lists have different lengths (8 names, 5 departments, 5 duties, 4 reasons) and are
    // cycled by the row index modulo each length, so the combinations keep changing. Row i = 9,
    // for example, takes name 1, department 4, duty 4 and reason 1.
    const QStringList names = {u8("张伟"), u8("王芳"), u8("李娜"), u8("刘洋"), u8("陈静"), u8("杨帆"), u8("赵磊"), u8("黄晓明")};
    const QStringList depts = {u8("\\\\总公司\\财务部"), u8("\\\\总公司\\人力资源部"), u8("\\\\总公司\\生产部\\一车间"),
                               u8("\\\\总公司\\销售部\\华东区"), u8("\\\\分公司\\技术部")};
    const QStringList duties = {u8("职员"), u8("主管"), u8("经理"), u8("技术员"), u8("副总经理")};
    const QStringList reasons = {u8("工作需要"), u8("个人申请，经部门协商同意调动"), u8("岗位轮换"),
                                 u8("组织安排，充实一线生产力量并负责新生产线的筹建工作")};
    // All inserts run in one WriteTransaction on the connection that Database::open set up. The
    // lambda returns false at the first failed exec, which ends the loop, and fillTransfers
    // returns whatever run returns, with the error text passed in.
    return WriteTransaction::run(QSqlDatabase::database(Database::ConnectionName), [&](WriteTransaction &tx) {
        QSqlQuery q(tx.database());
        // The statement is prepared once and only rebound per row. F_useFlag is the literal false,
        // so every generated transfer has the same flag.
        q.prepare(QStringLiteral(
            "insert into t_DDrec(F_empID, F_code, F_name, F_DDdate, F_OLDdept, F_OLDduty, F_NewDept, F_NewDuty, F_Memo1, "
            "F_PZemp, F_Memo2, F_editDate, F_useFlag, F_OLDdaCode, F_DAcode) "
            "values(:id, :code, :name, :day, :od, :oduty, :nd, :nduty, :m1, :pz, :m2, :ed, false, :oda, :da)"));
        for (int i = 0; i < rows; ++i) {
            q.bindValue(QStringLiteral(":id"), i + 1);
            // The code is zero-padded to six digits from i + 1, so row 0 gets E000001 and row 4999
            // gets E005000.
            q.bindValue(QStringLiteral(":code"), QStringLiteral("E%1").arg(i + 1, 6, 10, QLatin1Char('0')));
            q.bindValue(QStringLiteral(":name"), names.at(i % names.size()));
            // The offset is taken modulo 2000, so the dates run back over 2000 days before Today
            // and then start again. Row 2000 gets Today again.
            q.bindValue(QStringLiteral(":day"), Today.addDays(-(i % 2000)));
            q.bindValue(QStringLiteral(":od"), depts.at(i % depts.size()));
            q.bindValue(QStringLiteral(":oduty"), duties.at(i % duties.size()));
            // The new department is offset by 2 modulo 5, which is never 0, so it always differs
            // from the old one. The same holds for duties with offset 1 below, and for the
            // approver's name with offset 3 of 8.
            q.bindValue(QStringLiteral(":nd"), depts.at((i + 2) % depts.size()));
            q.bindValue(QStringLiteral(":nduty"), duties.at((i + 1) % duties.size()));
            q.bindValue(QStringLiteral(":m1"), reasons.at(i % reasons.size()));
            q.bindValue(QStringLiteral(":pz"), names.at((i + 3) % names.size()));
            // Only every third row (i = 0, 3, 6, …) gets the second memo; the others bind an empty
            // QString.
            q.bindValue(QStringLiteral(":m2"), i % 3 == 0 ? u8("已办理档案转移手续") : QString());
            q.bindValue(QStringLiteral(":ed"), Today);
            // The field width is a minimum, not a cap. Old codes run DA00000, DA00001, …, and new
            // codes start at DA50000.
            q.bindValue(QStringLiteral(":oda"), QStringLiteral("DA%1").arg(i, 5, 10, QLatin1Char('0')));
            q.bindValue(QStringLiteral(":da"), QStringLiteral("DA%1").arg(i + 50000, 5, 10, QLatin1Char('0')));
            if (!tx.exec(q))
                return false;
        }
        return true;
    }, error);
}

// The exit code is 2 for a setup, query or template failure, 1 when either timed part exceeds the
// limit, and 0 otherwise. Only the work after filling is timed.
int benchmark(int rows, const QString &name, double limit, const QString &pdf)
{
    // The database lives inside this temporary directory, which is removed when the function
    // returns.
    QTemporaryDir dir;
    DbSettings settings;
    settings.dataFolder = dir.path() + u'/';
    const Database::Result opened = Database::open(settings, true);
    if (!opened.ok()) {
        std::fprintf(stderr, "database: %s\n", qPrintable(opened.message));
        return 2;
    }
    QString error;
    if (!fillTransfers(rows, &error)) {
        std::fprintf(stderr, "filling: %s\n", qPrintable(error));
        return 2;
    }

    // Two timers are used: all measures the whole, while step is restarted after each phase.
    // restart() returns the milliseconds since the last start and starts again at once.
    QElapsedTimer all;
    all.start();
    QElapsedTimer step;
    step.start();
    SqlPageModel model;
    ListQuery q;
    q.columns = QStringLiteral("*");
    q.from = QStringLiteral("t_DDrec");
    if (!model.setQuery(q)) {
        std::fprintf(stderr, "list: %s\n", qPrintable(model.lastError().text()));
        return 2;
    }
    const qint64 tList = step.restart();
    // The list source is built straight from the page model that was just filled, with an empty
    // source name and the date-range caption.
    ReportData data = ReportData::forList(ReportDataSource::fromPageModel(QString(), &model), u8("调动日期：自 启用系统 至 记帐最后一天"));
    const ReportTemplate tpl = ReportTemplate::fromFile(ReportTemplate::pathOf(name));
    // Today is passed so that the date fields in the template match the fixed dates of the rows.
    const RenderedReport rendered = ReportRenderer::render(tpl, data, Today);
    // tRender covers reading the template file as well as filling it.
    const qint64 tRender = step.restart();
    if (!rendered.ok()) {
        std::fprintf(stderr, "template: %s\n", qPrintable(rendered.error.text()));
        return 2;
    }
    // Constructing the document does the layout and pagination, so the step timer read next
    // measures that work.
    const ReportDocument doc(rendered);
    const qint64 tLayout = step.restart();
    // The total is taken before printing and before the optional PDF export, so neither counts
    // toward the limit.
    const double total = all.elapsed() / 1000.0;

    // The size is doubled because QString holds UTF-16 code units of two bytes each. For example,
    // 1.5 million characters are shown as 3.0 MB.
    std::printf("report %s, %d rows (%d read), %d pages, %.1f MB of HTML\n", qPrintable(name), rows, model.rowCount(),
                doc.pageCount(), rendered.html.size() * 2 / 1e6);
    std::printf("  list            %6lld ms\n", tList);
    std::printf("  template filled %6lld ms\n", tRender);
    std::printf("  laid out, paged %6lld ms\n", tLayout);
    std::printf("  total           %6.2f s   (limit %.1f s) %s\n", total, limit, total <= limit ? "ok" : "TOO SLOW");
    // The PDF is written after timing. A failed export is only reported on stderr and leaves the
    // exit code unchanged.
    if (!pdf.isEmpty() && !doc.exportPdf(pdf, &error))
        std::fprintf(stderr, "%s\n", qPrintable(error));

    // The same list through the grid printer (打印员工列表 and the lists'
    // 打印): what the preview does before it shows the first page.
    all.restart();
    // This is a second model over the same ListQuery, so the grid printer reads the rows itself
    // instead of reusing the report's model. Its setQuery result is not checked, since the same
    // query already succeeded above.
    SqlPageModel gridList;
    gridList.setQuery(q);
    GridColumns columns;
    // The twelve columns each get width 90, with the field name doubling as the caption.
    for (const char *field : {"F_code", "F_name", "F_DDdate", "F_OLDdept", "F_OLDduty", "F_NewDept", "F_NewDuty", "F_Memo1",
                              "F_PZemp", "F_Memo2", "F_OLDdacode", "F_DAcode"}) {
        GridColumn c;
        c.field = QString::fromLatin1(field);
        c.caption = c.field;
        c.width = 90;
        columns << c;
    }
    GridPrinter painter(&gridList, columns);
    painter.setTitle(u8("员工调动列表"));
    painter.setMode(1);
    // The printer is set to A4 landscape PDF output in the temporary folder. It is used here for
    // pagination and for its page layout and resolution.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(dir.path()).filePath(QStringLiteral("grid.pdf")));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    const int gridPages = painter.paginate(&printer);
    // The image is the paint rectangle at 96 dpi. The painter is scaled from printer units down to
    // 96 dpi, so the item rectangles, given in printer units, land inside it. A 1200 dpi printer,
    // for instance, gives a scale of 0.08.
    QImage firstPage(printer.pageLayout().paintRectPixels(96).size(), QImage::Format_RGB32);
    firstPage.fill(Qt::white);
    {
        // The preview paints the pages it shows; the first one here.
        QPainter p(&firstPage);
        p.scale(96.0 / printer.resolution(), 96.0 / printer.resolution());
        // Only the items of page 0 are drawn, which matches what the preview does before it shows
        // the first page.
        for (const GridPrinter::Item &item : painter.pageItems(0))
            p.drawText(item.rect, item.flags, item.text);
    }
    const double gridTotal = all.elapsed() / 1000.0;
    std::printf("grid printer, %d rows, %d pages (%d rows a page)\n", gridList.rowCount(), gridPages, painter.rowsPerPage());
    std::printf("  paged, first page %6.2f s   (limit %.1f s) %s\n", gridTotal, limit, gridTotal <= limit ? "ok" : "TOO SLOW");
    // The connection is closed while the temporary database folder still exists.
    Database::close();
    // Exit code 0 requires both the report total and the grid total to be within the limit.
    return total <= limit && gridTotal <= limit ? 0 : 1;
}

// The main window's reports over a generated database, as PDF files to look at.
int employeeReports(const QString &folder, const QString &out)
{
    DbSettings settings;
    // The folder is made absolute and given a trailing slash, as the benchmark's dataFolder is.
    // The second argument of open differs from the benchmark's (false here, true there).
    settings.dataFolder = QDir(folder).absolutePath() + u'/';
    settings.defaultFolder = false;
    const Database::Result opened = Database::open(settings, false);
    if (!opened.ok()) {
        std::fprintf(stderr, "database: %s\n", qPrintable(opened.message));
        return 2;
    }
    SqlPageModel employees;
    ListQuery q;
    q.columns = QStringLiteral("*");
    q.from = QStringLiteral("t_Employee");
    // The clause carries its own where keyword and keeps only rows with F_useFlag false.
    q.where = QStringLiteral(" where (1=1) and F_useFlag = false ");
    if (!employees.setQuery(q)) {
        std::fprintf(stderr, "list: %s\n", qPrintable(employees.lastError().text()));
        return 2;
    }
    // The first employee with a photo and a transfer.
    QSqlQuery pick(QSqlDatabase::database(Database::ConnectionName));
    // This picks the lowest F_ID that has an image and at least one t_DDrec row. If none exists,
    // id stays invalid and row 0 is used.
    pick.exec(QStringLiteral("select e.F_ID from t_Employee e where e.F_EmpImage is not null and e.F_useFlag = false "
                             "and exists (select 1 from t_DDrec d where d.F_empID = e.F_ID) order by e.F_ID limit 1"));
    const QVariant id = pick.next() ? pick.value(0) : QVariant();
    // locate turns the chosen F_ID into a row of the employee model. That row becomes the main
    // source's current record and supplies the key for every history query.
    const int current = id.isValid() ? employees.locate(QStringLiteral("F_ID"), id) : 0;

    // The position in this list is the index passed to ReportData::detailSource, so the order
    // decides which detail source each table fills.
    const QStringList tables = {QStringLiteral("t_gongzuoJL"), QStringLiteral("t_PXrec"), QStringLiteral("t_DDrec"),
                                QStringLiteral("t_KHrec"), QStringLiteral("t_HTrec"), QStringLiteral("t_TXrec"),
                                QStringLiteral("t_QCrec")};
    // The models are owned here because each ReportDataSource gets only the raw pointer from
    // m.get(). They must outlive the rendering loop below.
    std::vector<std::unique_ptr<SqlPageModel>> history;
    QVector<ReportDataSource> details;
    for (int i = 0; i < tables.size(); ++i) {
        auto m = std::make_unique<SqlPageModel>();
        ListQuery h;
        h.columns = QStringLiteral("*");
        h.from = tables.at(i);
        h.where = QStringLiteral(" where F_empID = :id ");
        // Every history query is bound to the F_ID of the current employee row, so all seven lists
        // belong to the same person.
        h.values.insert(QStringLiteral(":id"), employees.value(current, QStringLiteral("F_ID")));
        m->setQuery(h);
        details << ReportDataSource::fromPageModel(ReportData::detailSource(i), m.get());
        history.push_back(std::move(m));
    }
    // The global company name is set before the report data is built and rendered.
    CurrentCompany = u8("Qarvel示范有限公司");
    const ReportData data = ReportData::forMainWindow(
        ReportDataSource::fromPageModel(ReportData::MainSource, &employees, current), details);
    QDir().mkpath(out);
    // frEmpXianqing is rendered first. A failure returns 2 at once, so a later report is then not
    // written.
    for (const QString &name : {QStringLiteral("frEmpXianqing"), QStringLiteral("frEmpList")}) {
        const RenderedReport r = ReportRenderer::render(ReportTemplate::fromFile(ReportTemplate::pathOf(name)), data);
        if (!r.ok()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(r.error.text()));
            return 2;
        }
        const ReportDocument doc(r);
        QString error;
        const QString file = QDir(out).filePath(name + QStringLiteral(".pdf"));
        if (!doc.exportPdf(file, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 2;
        }
        std::printf("%s: %d pages\n", qPrintable(file), doc.pageCount());
    }
    // The history models are dropped before Database::close, so no query still holds the
    // connection when it is closed.
    history.clear();
    Database::close();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // When no display and no platform are given, the offscreen platform is chosen, so QApplication
    // starts without a window system.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption rowsOption(QStringLiteral("rows"), QStringLiteral("Rows of the list."), QStringLiteral("N"),
                                        QStringLiteral("5000"));
    const QCommandLineOption templateOption(QStringLiteral("template"), QStringLiteral("Template over t_DDrec."),
                                            QStringLiteral("NAME"), QStringLiteral("frDDrecGL"));
    const QCommandLineOption qrOption(QStringLiteral("qr"), QStringLiteral("Folder of the templates."), QStringLiteral("DIR"),
                                      QStringLiteral(QARVEL_SOURCE_QR));
    const QCommandLineOption limitOption(QStringLiteral("limit"), QStringLiteral("Seconds allowed."), QStringLiteral("SECONDS"),
                                         QStringLiteral("3"));
    const QCommandLineOption pdfOption(QStringLiteral("pdf"), QStringLiteral("Also write the report as PDF."), QStringLiteral("FILE"));
    const QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("A generated database folder."), QStringLiteral("FOLDER"));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Folder for the PDF files."), QStringLiteral("DIR"));
    parser.addOptions({rowsOption, templateOption, qrOption, limitOption, pdfOption, dbOption, outOption});
    parser.process(app);

    // Templates are read from <program folder>/Qr.
    AppPaths::setProgramDir(QFileInfo(parser.value(qrOption)).absolutePath());
    // The program folder is the parent of the --qr folder, because templates are looked up under
    // it in Qr. A folder not named Qr is rejected: for example, /src/Qr gives /src, while
    // /src/templates is refused.
    if (QFileInfo(parser.value(qrOption)).fileName() != u"Qr") {
        std::fprintf(stderr, "--qr must name a folder called Qr\n");
        return 2;
    }
    // Giving --db selects the second form. Then --rows, --template, --limit and --pdf are ignored,
    // and --out defaults to the current folder.
    if (parser.isSet(dbOption))
        return employeeReports(parser.value(dbOption), parser.isSet(outOption) ? parser.value(outOption) : QStringLiteral("."));
    return benchmark(parser.value(rowsOption).toInt(), parser.value(templateOption), parser.value(limitOption).toDouble(),
                     parser.value(pdfOption));
}
