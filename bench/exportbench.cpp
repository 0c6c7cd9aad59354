// The spreadsheet export's costs, one option of libxlsxwriter at a time, on a
// list shaped like the employee list (33 columns: codes, names, identity and
// card numbers, dates, amounts, memos), without a database so that only the
// writer is timed:
//
//   qarvel-exportbench [ROWS] [--ours]   (default 100000; --ours: only the
//                                         library as the export uses it and
//                                         XlsxExport::write)
//
// Each line: the processor time to write the sheet's rows and the time
// workbook_close() takes (it packs the sheet's temporary file into the zip,
// deflating it), the wall time of both, the file's size and the process's
// peak memory so far (the variant that holds rows in memory runs last).
// Processor time, because the machines this runs on are shared: the writer
// is single-threaded, so it is what the export costs.

#include "grid/gridcolumn.h"
#include "grid/xlsxexport.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include <cstdio>
#include <ctime>
#include <functional>
#include <xlsxwriter.h>

namespace {

constexpr int Columns = 33;

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

long peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

enum class Kind { Text, Digits, Date, Number };

Kind kindOf(int column)
{
    switch (column % 6) {
    case 2: return Kind::Digits;   // identity, card and phone numbers
    case 3: return Kind::Date;
    case 4: return Kind::Number;
    default: return Kind::Text;
    }
}

QByteArray makeText(int row, int column)
{
    switch (kindOf(column)) {
    case Kind::Digits: return QByteArray::number(230103196300000000LL + row);
    case Kind::Date: return QDate(1980, 1, 1).addDays(row % 9000).toString(Qt::ISODate).toUtf8();
    case Kind::Number: return QByteArray::number(3000.5 + row % 700, 'f', 2);
    case Kind::Text: break;
    }
    return column == 0 ? QByteArray("E") + QByteArray::number(row) : QStringLiteral("北京市海淀区%1号").arg(row % 977).toUtf8();
}

// The values are made once for a block of rows and then repeated, so that
// making them is not timed: the export gets its rows ready-made from the
// reader thread.
constexpr int PoolRows = 4096;

const QByteArray &textOf(int row, int column)
{
    static const QVector<QByteArray> pool = [] {
        QVector<QByteArray> texts;
        texts.reserve(PoolRows * Columns);
        for (int r = 0; r < PoolRows; ++r) {
            for (int c = 0; c < Columns; ++c)
                texts << makeText(r, c);
        }
        return texts;
    }();
    return pool.at((row % PoolRows) * Columns + column);
}

// The same values as the export's reader hands them over: texts, amounts as
// doubles, and dates as QDate (PostgreSQL) or as their stored text (SQLite).
const QVariant &valueOf(int row, int column, bool datesAsText)
{
    static const auto make = [](bool asText) {
        QVector<QVariant> values;
        values.reserve(PoolRows * Columns);
        for (int r = 0; r < PoolRows; ++r) {
            for (int c = 0; c < Columns; ++c) {
                const QByteArray t = makeText(r, c);
                switch (kindOf(c)) {
                case Kind::Date:
                    values << (asText ? QVariant(QString::fromLatin1(t))
                                      : QVariant(QDate::fromString(QString::fromLatin1(t), Qt::ISODate)));
                    break;
                case Kind::Number: values << t.toDouble(); break;
                default: values << QString::fromUtf8(t); break;
                }
            }
        }
        return values;
    };
    static const QVector<QVariant> dates = make(false);
    static const QVector<QVariant> texts = make(true);
    return (datesAsText ? texts : dates).at((row % PoolRows) * Columns + column);
}

struct Variant
{
    const char *name;
    bool constantMemory = true;
    const char *tmpdir = nullptr;
    bool zip64 = false;
    bool typed = true;          // numbers and dates as numbers; else everything as a string
    bool formatPerCell = false; // a format looked up for every cell instead of once per column
};

void run(const Variant &v, int rows, const QString &folder)
{
    const QString path = folder + QStringLiteral("/bench.xlsx");
    QFile::remove(path);
    lxw_workbook_options options{};
    options.constant_memory = v.constantMemory;
    options.tmpdir = const_cast<char *>(v.tmpdir);
    options.use_zip64 = v.zip64;
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = cpuSeconds();
    lxw_workbook *book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, "员工档案");
    lxw_format *text = workbook_add_format(book);
    format_set_num_format(text, "@");
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format *money = workbook_add_format(book);
    format_set_num_format(money, "#,##0.00");
    auto formatOf = [&](Kind k) {
        if (!v.typed)
            return text;
        return k == Kind::Date ? date : k == Kind::Number ? money : text;
    };
    lxw_format *columnFormats[Columns];
    for (int c = 0; c < Columns; ++c)
        columnFormats[c] = formatOf(kindOf(c));
    for (int c = 0; c < Columns; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), "标题", nullptr);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < Columns; ++c) {
            const Kind k = kindOf(c);
            lxw_format *f = v.formatPerCell ? formatOf(k) : columnFormats[c];
            const QByteArray &value = textOf(r, c);
            if (v.typed && k == Kind::Number) {
                worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(c), value.toDouble(), f);
            } else if (v.typed && k == Kind::Date) {
                const QDate d = QDate::fromString(QString::fromLatin1(value), Qt::ISODate);
                lxw_datetime when{d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(sheet, lxw_row_t(r + 1), lxw_col_t(c), &when, f);
            } else {
                worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), value.constData(), f);
            }
        }
    }
    const double cpuRows = cpuSeconds();
    const lxw_error e = workbook_close(book);
    const double cpuEnd = cpuSeconds();
    std::printf("| %-44s | %6.2f | %7.2f | %7.2f | %6.1f | %4.1f | %7ld |%s\n", v.name, cpuRows - cpuStart, cpuEnd - cpuRows,
                cpuEnd - cpuStart, timer.elapsed() / 1000.0, QFileInfo(path).size() / 1048576.0, peakKb() / 1024,
                e == LXW_NO_ERROR ? "" : " (failed)");
    std::fflush(stdout);
}

// Our own writer (XlsxExport) on the same list, values coming as QVariants.
void runOurs(int rows, const QString &folder, bool datesAsText)
{
    GridColumns columns;
    for (int c = 0; c < Columns; ++c) {
        GridColumn g;
        g.field = QStringLiteral("F_x%1").arg(c);
        g.caption = QStringLiteral("标题");
        g.displayFormat = kindOf(c) == Kind::Date ? QStringLiteral("yyyy-mm-dd") : kindOf(c) == Kind::Number ? QStringLiteral("0.00") : QString();
        columns << g;
    }
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = cpuSeconds();
    QString error;
    const bool ok = XlsxExport::write(folder + QStringLiteral("/ours.xlsx"), QStringLiteral("员工档案"), columns, rows,
                                      [datesAsText](int r, int c) { return valueOf(r, c, datesAsText); }, &error);
    std::printf("| %-44s |        |         | %7.2f | %6.1f | %4.1f | %7ld |%s\n",
                datesAsText ? "XlsxExport::write, dates as text (SQLite)" : "XlsxExport::write, dates as QDate (PG)",
                cpuSeconds() - cpuStart, timer.elapsed() / 1000.0, QFileInfo(folder + QStringLiteral("/ours.xlsx")).size() / 1048576.0,
                peakKb() / 1024, ok ? "" : " (failed)");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // --ours: only the library as the export uses it, then our writer.
    const bool oursOnly = args.contains(QStringLiteral("--ours"));
    int rows = 100000;
    for (const QString &a : args) {
        if (!a.startsWith(u'-'))
            rows = std::max(1, a.toInt());
    }
    QTemporaryDir folder;
    textOf(0, 0);   // the pools are made before anything is timed
    valueOf(0, 0, false);
    std::printf("%d rows x %d columns, libxlsxwriter %s\n\n", rows, Columns, LXW_VERSION);
    std::printf("| %-44s | rows s | close s | total s | wall s |   MB | peak MB |\n", "variant (processor seconds)");
    std::printf("|%s|--------|---------|---------|--------|------|---------|\n", QByteArray(46, '-').constData());
    const bool shm = QFileInfo(QStringLiteral("/dev/shm")).isWritable();
    const Variant variants[] = {
        {"constant_memory, tmpdir default (as today)"},
        {"constant_memory, tmpdir on tmpfs (/dev/shm)", true, shm ? "/dev/shm" : nullptr},
        {"constant_memory, use_zip64", true, nullptr, true},
        {"constant_memory, every value a string", true, nullptr, false, false},
        {"constant_memory, a format looked up per cell", true, nullptr, false, true, true},
    };
    if (oursOnly) {
        run(variants[0], rows, folder.path());
        runOurs(rows, folder.path(), false);
        runOurs(rows, folder.path(), true);
        return 0;
    }
    for (const Variant &v : variants)
        run(v, rows, folder.path());
    runOurs(rows, folder.path(), false);
    runOurs(rows, folder.path(), true);
    run({"no constant_memory (rows held in memory)", false}, rows, folder.path());
    return 0;
}
