#include "grid/xlsxexportjob.h"

#include "grid/rowfeed.h"
#include "grid/sqlpagemodel.h"
#include "grid/xlsxexport.h"

#include <QAbstractItemModel>

XlsxExportJob::XlsxExportJob(const QString &path, const QString &sheetName, const QAbstractItemModel &model,
                             const GridColumns &columns)
    : m_path(path), m_sheetName(sheetName), m_model(model), m_columns(columns)
{
}

XlsxExportJob::~XlsxExportJob()
{
    cancel();
    wait();
}

void XlsxExportJob::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool XlsxExportJob::cancelled() const
{
    return !m_ok && m_error == XlsxExport::Cancelled;
}

void XlsxExportJob::start()
{
    const QVector<int> fields = XlsxExport::sourceFields(m_model, m_columns);
    if (const auto *page = qobject_cast<const SqlPageModel *>(&m_model)) {
        m_feed = std::make_unique<RowFeed>(*page, fields);
        if (!m_feed->start()) {
            // No second connection: the model is read here, page by page.
            m_feed.reset();
            m_total = page->rowCount();
            m_ok = XlsxExport::write(m_path, m_sheetName, m_model, m_columns, &m_error, [this](int written, int total) {
                m_written = written;
                m_total = total;
                return !m_cancel.load();
            });
            m_done.store(true, std::memory_order_release);
            return;
        }
        m_total = m_feed->rowCount();
    } else {
        const int rows = m_model.rowCount();
        m_rows.reserve(rows);
        for (int r = 0; r < rows; ++r) {
            QVector<QVariant> values;
            values.reserve(fields.size());
            for (const int f : fields)
                values << (f < 0 ? QVariant() : m_model.data(m_model.index(r, f), Qt::EditRole));
            m_rows << values;
        }
        m_total = rows;
    }
    m_thread = std::thread([this] { run(); });
}

void XlsxExportJob::run()
{
    const XlsxExport::Progress progress = [this](int written, int) {
        m_written = written;
        return !m_cancel.load();
    };
    if (m_feed) {
        RowFeed &feed = *m_feed;
        m_ok = XlsxExport::write(
            m_path, m_sheetName, m_columns, feed.rowCount(),
            [&feed](int row, int column) {
                const QVector<QVariant> *values = feed.row(row);
                return values ? values->at(column) : QVariant();
            },
            &m_error,
            [&feed](int row) {
                if (feed.row(row))
                    return XlsxExport::RowState::Read;
                return feed.failed() ? XlsxExport::RowState::Failed : XlsxExport::RowState::Gone;
            },
            progress);
        if (!m_ok && m_error.startsWith(QStringLiteral("读取列表")))
            m_error += QStringLiteral("：") + feed.error();
    } else {
        m_ok = XlsxExport::write(
            m_path, m_sheetName, m_columns, int(m_rows.size()),
            [this](int row, int column) { return m_rows.at(row).at(column); }, &m_error, {}, progress);
    }
    m_done.store(true, std::memory_order_release);
}
