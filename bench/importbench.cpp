// The import at size: a sheet of N employees (default 10,000) with every
// column the import offers, date cells, identity numbers as text and salaries
// as numbers, read, mapped, checked and written into a new database. Prints
// the time of each step; exits 1 when reading, checking and writing take
// 10 s or more, or when the progress did not move.
//
//   qarvel-importbench [ROWS]        SQLite in a temporary folder
//   QARVEL_TEST_PG="host=..." qarvel-importbench [ROWS] --pg DBNAME   an existing empty PostgreSQL database
//   qarvel-importbench [ROWS] --without-triggers   the same without the employee triggers (name keys,
//                                                  running counts), to tell what they cost
//   qarvel-importbench [ROWS] --preview-in FOLDER  only the preview (read, build, check, with the codes
//                                                  looked up) into the existing Employee.db in FOLDER,
//                                                  with the memory it took; nothing is written
//   QARVEL_TEST_PG=... qarvel-importbench [ROWS] --preview-in-pg DBNAME   the same on PostgreSQL
#include "admin/depttreestore.h"
#include "db/database.h"
#include "db/dbsettings.h"
#include "import/importmapping.h"
#include "import/importpreview.h"
#include "import/sheetbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <xlsxwriter.h>

namespace {

const char *const Headers[] = {"员工编号", "员工名称", "部门", "性别", "职务", "婚否", "民族", "籍贯", "生日", "学历",
    "学历类别", "技术职称", "学校", "专业", "毕业日期", "联系电话", "手机", "现居住地", "身份证号", "录用日期",
    "录用来源", "工资卡号", "养保卡号", "医保卡号", "保险开始日期", "保险截止日期", "保险备注", "个人简历", "备注",
    "离职否", "政治面貌", "聘用形式", "基本工资", "离职类型", "离职日期", "离职原因", "签订日期", "合同期限",
    "合同到期时间", "参保否", "档案号"};

QString idNumber(int n)
{
    static const int w[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    const QString first17 = QStringLiteral("1101051980%1%2%3")
                                .arg(1 + n % 12, 2, 10, QLatin1Char('0'))
                                .arg(1 + n % 28, 2, 10, QLatin1Char('0'))
                                .arg(n % 1000, 3, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += first17.at(i).digitValue() * w[i];
    return first17 + QLatin1Char("10X98765432"[sum % 11]);
}

bool writeSheet(const QString &path, int rows, const QString &codePrefix)
{
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet *ws = workbook_add_worksheet(wb, "员工资料");
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy-mm-dd");
    const int columns = int(std::size(Headers));
    for (int c = 0; c < columns; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), Headers[c], nullptr);
    for (int r = 1; r <= rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QString h = QString::fromUtf8(Headers[c]);
            if (h.contains(QStringLiteral("日期")) || h == u"生日" || h == u"合同到期时间") {
                lxw_datetime d = {1980 + r % 30, 1 + r % 12, 1 + r % 28, 0, 0, 0};
                worksheet_write_datetime(ws, lxw_row_t(r), lxw_col_t(c), &d, date);
            } else if (h == u"基本工资") {
                worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), 3000 + r % 5000 + 0.5, nullptr);
            } else {
                QString v;
                if (h == u"员工编号")
                    v = codePrefix + QStringLiteral("%1").arg(r, 6, 10, QLatin1Char('0'));
                else if (h == u"身份证号")
                    v = idNumber(r);
                else if (h == u"性别")
                    v = r % 2 ? QStringLiteral("男") : QStringLiteral("女");
                else if (h == u"离职否" || h == u"婚否" || h == u"参保否")
                    v = QStringLiteral("否");
                else if (h == u"手机")
                    v = QStringLiteral("138%1").arg(r, 8, 10, QLatin1Char('0'));
                else if (h == u"部门")   // ten departments the tree lacks, added by the import
                    v = QStringLiteral("\\\\总公司\\部门%1").arg(r % 10);
                else
                    v = h + QString::number(r % 97);
                worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), v.toUtf8().constData(), nullptr);
            }
        }
    }
    return workbook_close(wb) == LXW_NO_ERROR;
}

// A line of /proc/self/status in kB ("VmRSS", "VmHWM"); 0 where there is none.
long statusKb(const char *key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ':';
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = args.size() > 1 && args.at(1).toInt() > 0 ? args.at(1).toInt() : 10000;
    QTemporaryDir dir;
    const QString sheetPath = dir.filePath(QStringLiteral("import.xlsx"));
    // Into an existing database the sheet brings new employees, as an import
    // does, not the generated ones again.
    const bool into = args.contains(QStringLiteral("--preview-in")) || args.contains(QStringLiteral("--preview-in-pg"));
    if (!writeSheet(sheetPath, rows, into ? QStringLiteral("N") : QStringLiteral("E"))) {
        std::fprintf(stderr, "cannot write the sheet\n");
        return 2;
    }
    DbSettings settings;
    const qsizetype pg = args.indexOf(QStringLiteral("--pg"));
    const qsizetype previewIn = args.indexOf(QStringLiteral("--preview-in"));
    const qsizetype previewInPg = args.indexOf(QStringLiteral("--preview-in-pg"));
    const bool previewOnly = (previewIn > 0 && previewIn + 1 < args.size()) || (previewInPg > 0 && previewInPg + 1 < args.size());
    if (previewIn > 0 && previewIn + 1 < args.size()) {
        settings.engine = DbEngine::Sqlite;
        settings.dataFolder = args.at(previewIn + 1) + u'/';
    } else if (previewInPg > 0 && previewInPg + 1 < args.size()) {
        settings = DbSettings::fromConnectionString(qEnvironmentVariable("QARVEL_TEST_PG"));
        settings.pgDatabase = args.at(previewInPg + 1);
    } else if (pg > 0 && pg + 1 < args.size()) {
        settings = DbSettings::fromConnectionString(qEnvironmentVariable("QARVEL_TEST_PG"));
        settings.pgDatabase = args.at(pg + 1);
    } else {
        settings.engine = DbEngine::Sqlite;
        settings.dataFolder = dir.filePath(QStringLiteral("data/"));
    }
    const Database::Result opened = Database::open(settings, !previewOnly);
    if (!opened.ok()) {
        std::fprintf(stderr, "%s\n", opened.message.toLocal8Bit().constData());
        return 2;
    }
    const QSqlDatabase db = QSqlDatabase::database(Database::ConnectionName, false);
    if (args.contains(QStringLiteral("--without-triggers")) && settings.engine != DbEngine::Sqlite) {
        // The write suspends them itself there, and adds the counts and keys in bulk.
        std::printf("on PostgreSQL the import suspends the triggers itself; --without-triggers is ignored\n");
    } else if (args.contains(QStringLiteral("--without-triggers"))) {
        const bool sqlite = settings.engine == DbEngine::Sqlite;
        QSqlQuery q(db);
        QStringList triggers;
        if (q.exec(sqlite ? QStringLiteral("select name from sqlite_master where type = 'trigger' and tbl_name = 't_Employee'")
                          : QStringLiteral("select tgname from pg_trigger where not tgisinternal and tgrelid = 't_employee'::regclass"))) {
            while (q.next())
                triggers << q.value(0).toString();
        }
        for (const QString &t : std::as_const(triggers))
            q.exec(sqlite ? QStringLiteral("drop trigger %1").arg(t) : QStringLiteral("drop trigger %1 on t_Employee").arg(t));
        std::printf("without the triggers %s\n", qPrintable(triggers.join(QStringLiteral(", "))));
    }

    const long rssBefore = statusKb("VmRSS");
    QElapsedTimer total;
    total.start();
    QElapsedTimer step;
    step.start();
    SheetBook book;
    QString why;
    if (!book.load(sheetPath, &why)) {
        std::fprintf(stderr, "%s\n", why.toLocal8Bit().constData());
        return 2;
    }
    const qint64 readMs = step.restart();
    const std::clock_t checkCpu = std::clock();
    QList<ImportMappingRow> mapping;
    ImportMapping::load(db, QStringLiteral("t_employee"), &mapping);
    ImportMapping::match(mapping, book.sheets().first().headers);
    ImportPreview preview;
    preview.setTarget(QStringLiteral("t_employee"), mapping);
    preview.loadExistingCodes(db);
    preview.loadDepartments(db);
    preview.setAddMissingDepartments(true);
    int progressCalls = 0;
    int lastProgress = 0;
    preview.build(book.sheets().first(), nullptr, [&](int done) {
        ++progressCalls;
        lastProgress = done;
    });
    const qint64 checkMs = step.restart();
    if (previewOnly) {
        QSqlQuery count(db);
        count.exec(QStringLiteral("select count(*) from t_employee"));
        count.next();
        const long rssAfter = statusKb("VmRSS");
        std::printf("preview of %d rows x %d columns into %d employees (%s)\n", rows, int(mapping.size()),
                    count.value(0).toInt(), settings.engine == DbEngine::Sqlite ? "SQLite" : "PostgreSQL");
        std::printf("  read sheet        %6lld ms\n", readMs);
        // The processor time beside it tells a busy machine from slow code.
        std::printf("  build and check   %6lld ms  (%lld ms of processor time; codes looked up; %d problems)\n", checkMs,
                    qint64(std::clock() - checkCpu) * 1000 / CLOCKS_PER_SEC, int(preview.problems().size()));
        std::printf("  memory            %6ld MB before reading, %ld MB after the preview (peak %ld MB)\n",
                    rssBefore / 1024, rssAfter / 1024, statusKb("VmHWM") / 1024);
        // The goal is the preview's own time: building the rows and checking them, codes included.
        std::printf("%s (target: build and check <= 300 ms)\n", checkMs <= 300 ? "PASS" : "FAIL");
        return checkMs <= 300 ? 0 : 1;
    }
    const bool written = preview.write(db, &why, [&db](const QStringList &paths, QString *error) {
        DeptTreeStore tree(db);
        if (tree.addPaths(paths))
            return true;
        *error = tree.lastError();
        return false;
    });
    const qint64 writeMs = step.restart();
    const qint64 totalMs = total.elapsed();

    QSqlQuery q(db);
    q.exec(QStringLiteral("select count(*) from t_employee"));
    q.next();
    const int stored = q.value(0).toInt();
    std::printf("import of %d rows x %d columns (%s)\n", rows, int(mapping.size()),
                settings.engine == DbEngine::Sqlite ? "SQLite" : "PostgreSQL");
    std::printf("  read sheet        %6lld ms\n", readMs);
    std::printf("  build and check   %6lld ms  (%d problems, progress moved %d times to %d)\n", checkMs,
                int(preview.problems().size()), progressCalls, lastProgress);
    std::printf("  write             %6lld ms  (%d rows stored)\n", writeMs, stored);
    std::printf("  total             %6lld ms  (target < 10000 ms)\n", totalMs);
    const bool ok = written && stored == rows && !preview.hasProblems() && progressCalls > 1 && lastProgress == rows
                    && totalMs < 10000;
    if (!written)
        std::printf("  write failed: %s\n", why.toLocal8Bit().constData());
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
