#include "grid/gridservices.h"

#include "base/privatefiles.h"
#include "base/showmess.h"
#include "db/audittrail.h"
#include "db/database.h"
#include "grid/datagrid.h"
#include "grid/gridprinter.h"
#include "grid/xlsxexport.h"
#include "grid/xlsxexportjob.h"
#include "widgets/desktop.h"
#include "widgets/modal.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTimer>

namespace {

QString &exportFolderOverride()
{
    static QString folder;
    return folder;
}

// The sheet name as part of a file name: no characters a file system refuses.
QString fileSafe(const QString &name)
{
    QString out;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c))
            out += u'_';
        else
            out += c;
    }
    out = out.trimmed();
    return out.isEmpty() ? QStringLiteral("导出") : out;
}

// A long export shows the busy cursor while it runs.
class BusyCursor
{
public:
    BusyCursor()
    {
        if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_set = true;
        }
    }
    ~BusyCursor()
    {
        if (m_set)
            QApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    bool m_set = false;
};

int &progressDelay()
{
    static int ms = 1000;
    return ms;
}

// The window keeps painting while the export writes; after a second a
// progress bar with a cancel button shows how far it has got.
void waitForExport(XlsxExportJob &job, QWidget *parent)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        job.wait();
        return;
    }
    QProgressDialog dialog(QStringLiteral("正在导出到电子表格..."), QStringLiteral("取消"), 0, qMax(1, job.total()), parent);
    dialog.setObjectName(QStringLiteral("ExportProgress"));
    dialog.setWindowTitle(QStringLiteral("导出"));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(progressDelay());
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&job] { job.cancel(); });
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (job.isDone()) {
            loop.quit();
            return;
        }
        if (dialog.wasCanceled())
            job.cancel();
        // The last step, packing the file, has no rows: the bar then waits at its end.
        dialog.setValue(qMin(job.written(), dialog.maximum() - 1));
    });
    tick.start(50);
    dialog.setValue(0);
    loop.exec();
}

void runPreview(GridPrinter &painter, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(painter.title());   // a PDF printed to file carries it as its title
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    // Lists are printed across the page, as people expect of a list.
    printer.setPageOrientation(QPageLayout::Landscape);

    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&painter](QPrinter *target) { painter.print(target); });
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    RunModal(&dialog);
}

} // namespace

void SetExportProgressDelay(int ms)
{
    progressDelay() = ms < 0 ? 1000 : ms;
}

QString ExportFolder()
{
    if (!exportFolderOverride().isEmpty())
        return exportFolderOverride();
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    return documents + QStringLiteral("/Qarvel导出");
}

void SetExportFolder(const QString &folder)
{
    exportFolderOverride() = folder;
}

QString ExportFilePath(const QString &folder, const QString &sheetName, const QDateTime &when)
{
    const QString base = folder + u'/' + fileSafe(sheetName) + u'_' + when.toString(QStringLiteral("yyyyMMdd_hhmmss"));
    QString path = base + QStringLiteral(".xlsx");
    // Two exports within one second keep both files.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = base + QStringLiteral("_%1.xlsx").arg(n);
    return path;
}

bool ExportGridToExcel(const QAbstractItemModel *model, const GridColumns &columns, const QString &sheetName,
                       bool visible)
{
    const QString folder = ExportFolder();
    if (!PrivateFiles::makeFolder(folder)) {
        ShowMess(QStringLiteral("导出失败：") + QStringLiteral("无法创建文件夹 ") + QDir::toNativeSeparators(folder), MessError);
        return false;
    }
    const QString path = ExportFilePath(folder, sheetName, QDateTime::currentDateTime());
    QString why;
    bool written = false;
    if (model) {
        XlsxExportJob job(path, sheetName, *model, columns);
        {
            BusyCursor busy;
            job.start();
        }
        if (!job.isDone())
            waitForExport(job, QApplication::activeWindow());
        job.wait();
        if (job.cancelled())
            return false;   // the user stopped it: no file, nothing to tell
        written = job.ok();
        why = job.error();
    } else {
        written = XlsxExport::write(path, sheetName, columns, 0, [](int, int) { return QVariant(); }, &why);
    }
    if (!written) {
        ShowMess(QStringLiteral("导出失败：") + why, MessError);
        return false;
    }
    // The rows left the database in a file: the trail says who took what.
    AuditTrail::event(QSqlDatabase::database(Database::ConnectionName, false), AuditTrail::Export,
                      QStringLiteral("%1（%2 行）：%3")
                          .arg(sheetName)
                          .arg(model ? model->rowCount() : 0)
                          .arg(QDir::toNativeSeparators(path)));
    if (!visible || !Desktop::open(path))
        ShowMess(QStringLiteral("导出完成，文件已保存到：") + QDir::toNativeSeparators(path), MessInfo);
    return true;
}

bool ExportGridToExcel(DataGrid *grid, const QString &sheetName, bool visible)
{
    if (!grid)
        return false;
    return ExportGridToExcel(grid->sourceModel(), grid->columns(), sheetName, visible);
}

void PreviewGrid(const QAbstractItemModel *model, const GridColumns &columns, const QString &title, int mode,
                 const QString &footer, const QString &header, QWidget *parent)
{
    GridPrinter painter(model, columns);
    painter.setTitle(title);
    painter.setMode(mode);
    painter.setFooterText(footer);
    painter.setHeaderText(header);
    runPreview(painter, parent);
}

void PreviewGrid(DataGrid *grid, const QString &title, int mode, const QString &footer, const QString &header)
{
    if (!grid)
        return;
    GridPrinter painter(grid->sourceModel(), grid->columns());
    painter.setTitle(title);
    painter.setMode(mode);
    painter.setFooterText(footer);
    painter.setHeaderText(header);
    // Blank dates and row colours as the grid shows them.
    painter.setBlankDateFields(grid->blankDateFields());
    const QAbstractItemModel *view = grid->model();
    painter.setRowColours([view](int row) {
        if (!view || view->columnCount() == 0)
            return std::pair<QColor, QColor>();
        const QModelIndex at = view->index(row, 0);
        const QVariant fore = view->data(at, Qt::ForegroundRole);
        const QVariant back = view->data(at, Qt::BackgroundRole);
        return std::pair<QColor, QColor>(fore.canConvert<QBrush>() ? fore.value<QBrush>().color() : QColor(),
                                         back.canConvert<QBrush>() ? back.value<QBrush>().color() : QColor());
    });
    runPreview(painter, grid->window());
}
