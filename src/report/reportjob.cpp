#include "report/reportjob.h"

#include "base/jobcontrol.h"
#include "grid/rowfeed.h"
#include "grid/sqlpagemodel.h"

#include <atomic>

namespace {

// Stops the template's filling from inside a read.
struct Cancelled {};

} // namespace

// A paged list's rows as the template asks for them: read on a connection of
// the feed's own, in order; the current row read beforehand.
class ReportFeedRows : public ReportDataSource::Rows
{
public:
    ReportFeedRows(const SqlPageModel &model, int currentRow)
        : m_fields(model.fieldNames()), m_currentRow(currentRow)
    {
        QVector<int> columns(m_fields.size());
        for (int c = 0; c < columns.size(); ++c)
            columns[c] = c;
        if (currentRow >= 0 && currentRow < model.rowCount()) {
            for (int c = 0; c < columns.size(); ++c)
                m_current << model.value(currentRow, c);
        }
        m_feed = std::make_unique<RowFeed>(model, columns);
        m_started = m_feed->start();
    }

    bool started() const { return m_started; }
    void watch(JobControl *job) { m_job.store(job); }

    QStringList fields() const override { return m_fields; }
    int count() const override { return m_started ? m_feed->rowCount() : 0; }
    QVariant value(int row, int column) const override
    {
        // The feed goes through the rows in order: the current row, asked
        // for out of that order, is the one read beforehand.
        const bool inOrder = row == m_lastRow || row == m_lastRow + 1;
        if (!inOrder && row == m_currentRow && !m_current.isEmpty())
            return m_current.value(column);
        if (row != m_lastRow) {
            m_lastRow = row;
            JobControl *job = m_job.load();
            if (Job::cancelled(job))
                throw Cancelled();
            if (job && (row & 255) == 0)
                job->setProgress(int(qint64(row) * 100 / qMax(1, count())));
        }
        const QVector<QVariant> *values = m_feed->row(row);
        return values ? values->value(column) : QVariant();
    }

private:
    QStringList m_fields;
    int m_currentRow;
    QVector<QVariant> m_current;
    std::unique_ptr<RowFeed> m_feed;
    bool m_started = false;
    std::atomic<JobControl *> m_job{nullptr};
    mutable int m_lastRow = -1;
};

namespace {

// Rows that only the GUI thread may read, copied.
std::shared_ptr<const ReportDataSource::Rows> copied(const ReportDataSource::Rows &rows)
{
    const QStringList fields = rows.fields();
    QVector<QVariantList> values;
    values.reserve(rows.count());
    for (int r = 0; r < rows.count(); ++r) {
        QVariantList row;
        row.reserve(fields.size());
        for (int c = 0; c < fields.size(); ++c)
            row << rows.value(r, c);
        values << row;
    }
    return ReportDataSource::fromRows(QString(), fields, values).rows();
}

} // namespace

ReportJob::ReportJob(const ReportTemplate &tpl, const ReportData &data) : m_template(tpl), m_data(data)
{
    for (ReportDataSource &source : m_data.sources()) {
        const std::shared_ptr<const ReportDataSource::Rows> rows = source.rows();
        if (!rows || rows->readableAnywhere())
            continue;
        if (const SqlPageModel *model = rows->pageModel()) {
            auto feed = std::make_shared<ReportFeedRows>(*model, source.currentRow());
            m_ready = m_ready && feed->started();
            source.setRows(feed);
            m_feeds.push_back(feed);
        } else {
            source.setRows(copied(*rows));
        }
    }
}

ReportJob::~ReportJob() = default;

void ReportJob::run(JobControl &job)
{
    for (const std::shared_ptr<ReportFeedRows> &feed : m_feeds)
        feed->watch(&job);
    job.setStep(QStringLiteral("正在读取报表数据…"));
    try {
        m_rendered = ReportRenderer::render(m_template, m_data);
    } catch (const Cancelled &) {
        m_rendered = RenderedReport();
        m_rendered.error.message = Job::CancelledText;
        return;
    }
    if (job.isCancelled()) {
        m_rendered = RenderedReport();
        m_rendered.error.message = Job::CancelledText;
    }
}
