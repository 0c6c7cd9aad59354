#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

class SqlPageModel;

// The rows of a paged list read on a connection of its own in another thread,
// a page at a time and a few pages ahead, while the caller works through them
// in order: an export spends about as long reading rows as writing them, and
// the two then overlap. Only the asked fields are kept, and at most a few
// pages are held, so memory stays flat however long the list.
class RowFeed
{
public:
    // `fields`: for each wanted value, the source model's column (-1: none).
    RowFeed(const SqlPageModel &source, QVector<int> fields);
    ~RowFeed();
    RowFeed(const RowFeed &) = delete;
    RowFeed &operator=(const RowFeed &) = delete;

    // Opens the second connection and counts the rows; false when it cannot
    // (the caller then reads the model itself).
    bool start();
    int rowCount() const { return m_rows; }

    // The wanted values of a row: rows of the first page in any order, the
    // rest in order, each after the one before. Null at the end of the list
    // or after a failure (see failed()).
    const QVector<QVariant> *row(int row);
    bool failed() const;
    QString error() const;

private:
    void run(const QString &sourceConnection);
    bool take(QVector<QVector<QVariant>> *block);

    const SqlPageModel &m_source;
    QVector<int> m_fields;
    int m_rows = 0;

    QVector<QVector<QVariant>> m_head;     // the first page, kept for repeated looks
    QVector<QVector<QVariant>> m_current;  // the page being worked through
    int m_currentFirst = -1;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QVector<QVector<QVariant>>> m_ready;
    bool m_started = false;
    bool m_opened = false;
    bool m_done = false;
    bool m_stop = false;
    QString m_error;
    std::thread m_thread;
};
