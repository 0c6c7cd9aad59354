/*
 * Turns data grids into ReportData and runs the report windows over it: the print preview of a
 * template and the designer. preview reads the template, renders it either through ReportJob under
 * a progress dialog with a cancel or directly, lays it out as a ReportDocument and shows it in
 * ReportPreview. design opens ReportDesigner on the user's path of the template. ShowReport,
 * ShowMainReport and DesignMainReport return false before any window opens when their list has no
 * rows.
 */
#include "report/showreport.h"

#include "base/showmess.h"
#include "grid/datagrid.h"
#include "report/reportdesigner.h"
#include "report/reportdocument.h"
#include "report/reportjob.h"
#include "report/reportpreview.h"
#include "report/reportrenderer.h"
#include "report/reporttemplate.h"
#include "widgets/jobprogress.h"
#include "widgets/modal.h"

#include <QApplication>
#include <QCursor>

namespace {

bool preview(QWidget *parent, const QString &name, const ReportData &data)
{
    RenderedReport rendered;
    std::shared_ptr<const ReportDocument> doc;
    const ReportTemplate source = ReportTemplate::fromFile(ReportTemplate::pathOf(name));
    // Reading a long list takes a while: on a thread of its own, with its
    // progress and a cancel, while the windows keep painting. The layout
    // follows here (the fonts it holds belong to the thread that made it).
    ReportJob job(source, data);
    if (job.ready()) {
        if (!JobProgress::run(parent, QStringLiteral("生成报表"), [&job](JobControl &control) { job.run(control); }))
            return false;   // cancelled
        rendered = job.rendered();
    }
    // The wait cursor covers the layout in both cases and is restored before any message box
    // appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // When the job is not ready, the report is rendered here on this thread instead.
    if (!job.ready())
        rendered = ReportRenderer::render(source, data);
    if (rendered.ok())
        doc = std::make_shared<ReportDocument>(rendered);
    QApplication::restoreOverrideCursor();
    if (!rendered.ok()) {
        // A problem in the data is a warning shown as it is; any other problem is shown as an
        // error in the template.
        if (rendered.error.inData)
            ShowMess(rendered.error.text(), MessWarning);
        else
            ShowMess(QStringLiteral("报表模板有错误，无法预览。\n") + rendered.error.text(), MessError);
        return false;
    }
    ReportPreview window(doc, data, parent);
    // Export columns are taken from the prepared template only when the data has a primary source.
    if (const ReportDataSource *list = data.primarySource())
        window.setExportColumns(ReportExport::templateColumns(source.prepared(), *list));
    RunModal(&window);
    return true;
}

void design(QWidget *parent, const QString &name, const ReportData &data)
{
    // It shows the template in use and saves into the user's folder.
    ReportDesigner window(ReportTemplate::userPathOf(name), data, parent);
    RunModal(&window);
}

ReportDataSource gridSource(const QString &name, const DataGrid *grid)
{
    // A missing grid gives a source with no rows. Otherwise a paged model is preferred over the
    // grid's source model, and the grid's current row and columns are carried over.
    if (!grid)
        return ReportDataSource::fromRows(name, {}, {});
    ReportDataSource s = grid->pageModel() ? ReportDataSource::fromPageModel(name, grid->pageModel(), grid->currentRow())
                                           : ReportDataSource::fromItemModel(name, grid->sourceModel(), grid->currentRow());
    s.setColumns(grid->columns());
    return s;
}

} // namespace

bool ShowReport(const QString &name, const ReportData &data, QWidget *parent)
{
    if (data.primaryRowCount() == 0)
        return false;
    return preview(parent, name, data);
}

void DesignReport(const QString &name, const ReportData &data, QWidget *parent)
{
    design(parent, name, data);
}

bool ShowMainReport(QWidget *parent, const QString &name, const ReportData &data)
{
    const ReportDataSource *employees = data.source(ReportData::MainSource);
    if (!employees || employees->rowCount() == 0)
        return false;
    // The caller's data is copied, so making MainSource primary leaves it unchanged.
    ReportData main = data;
    main.setPrimarySource(ReportData::MainSource);
    return preview(parent, name, main);
}

bool DesignMainReport(QWidget *parent, const QString &name, const ReportData &data)
{
    const ReportDataSource *employees = data.source(ReportData::MainSource);
    if (!employees || employees->rowCount() == 0)
        return false;
    design(parent, name, data);
    return true;
}

ReportData ListReportData(const DataGrid *grid, const QString &memoDate)
{
    return ReportData::forList(gridSource(ReportData::ListSource, grid), memoDate);
}

ReportData MainReportData(const DataGrid *employees, const QVector<const DataGrid *> &history)
{
    QVector<ReportDataSource> details;
    for (int i = 0; i < history.size(); ++i)
        details << gridSource(ReportData::detailSource(i), history.at(i));
    return ReportData::forMainWindow(gridSource(ReportData::MainSource, employees), details);
}
