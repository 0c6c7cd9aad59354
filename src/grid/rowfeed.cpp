#include "grid/rowfeed.h"

#include "db/sqldialect.h"
#include "grid/sqlpagemodel.h"

#include <QAtomicInteger>
#include <QSqlQuery>

namespace {

constexpr std::size_t PagesAhead = 4;

QString newConnectionName()
{
    static QAtomicInteger<int> counter;
    return QStringLiteral("rowfeed-%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

RowFeed::RowFeed(const SqlPageModel &source, QVector<int> fields)
    : m_source(source), m_fields(std::move(fields))
{
}

RowFeed::~RowFeed()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool RowFeed::start()
{
    const QString connection = m_source.database().connectionName();
    if (connection.isEmpty() || !m_source.database().isOpen())
        return false;
    m_started = true;
    m_thread = std::thread([this, connection] { run(connection); });
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_opened || m_done; });
    if (!m_opened) {
        lock.unlock();
        m_thread.join();
        return false;
    }
    return true;
}

void RowFeed::run(const QString &sourceConnection)
{
    const QString name = newConnectionName();
    {
        // A connection belongs to the thread that opened it: this one is made and closed here.
        QSqlDatabase db = QSqlDatabase::cloneDatabase(sourceConnection, name);
        bool ok = db.open();
        if (ok) {
            const SqlDialect &dialect = SqlDialect::of(db);
            for (const QString &sql : dialect.sessionSetup())
                QSqlQuery(db).exec(sql);
            // Read straight through once: the engine's default cache does, and memory stays flat.
            if (dialect.engine() == DbEngine::Sqlite)
                QSqlQuery(db).exec(QStringLiteral("PRAGMA cache_size = -2000"));
        }
        SqlPageModel reader;
        reader.setPageCacheLimit(2);   // each page is read once, in order
        reader.setDatabase(db);
        ok = ok && reader.setQuery(m_source.query());
        if (ok && !m_source.orderText().isEmpty())
            ok = reader.setOrderText(m_source.orderText());
        {
            std::lock_guard lock(m_mutex);
            m_opened = ok;
            m_rows = ok ? reader.rowCount() : 0;
            m_done = !ok;
        }
        m_changed.notify_all();

        const int width = reader.columnCount();
        for (int first = 0; ok && first < m_rows; first += SqlPageModel::PageSize) {
            QVector<QVector<QVariant>> block;
            const int last = std::min(m_rows, first + SqlPageModel::PageSize);
            block.reserve(last - first);
            for (int r = first; r < last; ++r) {
                // A row the model has not got (a failed page, or rows removed
                // since the count) has no valid value at all.
                bool present = false;
                for (int f = 0; f < width && !present; ++f)
                    present = reader.value(r, f).isValid();
                if (!present) {
                    if (reader.lastError().isValid()) {
                        std::lock_guard lock(m_mutex);
                        m_error = reader.lastError().text();
                    }
                    ok = false;
                    break;
                }
                QVector<QVariant> values;
                values.reserve(m_fields.size());
                for (const int f : std::as_const(m_fields))
                    values << (f < 0 ? QVariant() : reader.value(r, f));
                block << values;
            }
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stop || m_ready.size() < PagesAhead; });
            if (m_stop)
                break;
            // A short block still goes out: the rows before a failure are written.
            if (!block.isEmpty())
                m_ready.push_back(std::move(block));
            lock.unlock();
            m_changed.notify_all();
        }
    }
    QSqlDatabase::removeDatabase(name);
    {
        std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_changed.notify_all();
}

bool RowFeed::take(QVector<QVector<QVariant>> *block)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_ready.empty() || m_done; });
    if (m_ready.empty())
        return false;
    *block = std::move(m_ready.front());
    m_ready.pop_front();
    lock.unlock();
    m_changed.notify_all();
    return true;
}

const QVector<QVariant> *RowFeed::row(int row)
{
    if (row < 0 || row >= m_rows)
        return nullptr;
    if (m_head.isEmpty() && m_currentFirst < 0) {
        if (!take(&m_head))
            return nullptr;
    }
    if (row < m_head.size())
        return &m_head.at(row);
    if (m_currentFirst < 0)
        m_currentFirst = int(m_head.size()) - int(m_current.size());
    while (row >= m_currentFirst + m_current.size()) {
        const int next = m_currentFirst + int(m_current.size());
        if (row > next)
            return nullptr;   // past the first page, only in order
        m_currentFirst = next;
        if (!take(&m_current)) {
            m_current.clear();
            return nullptr;
        }
    }
    if (row < m_currentFirst)
        return nullptr;
    return &m_current.at(row - m_currentFirst);
}

bool RowFeed::failed() const
{
    std::lock_guard lock(m_mutex);
    return !m_error.isEmpty();
}

QString RowFeed::error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}
