#pragma once

#include "grid/gridcolumn.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class QAbstractItemModel;
class RowFeed;

// A list export that writes its workbook on a thread of its own, so that the
// window keeps painting and can offer a cancel button. What must be read on
// the model's thread is read in start(): a paged list is handed to a RowFeed
// (its own connection and reader thread), an in-memory list is copied. The
// model is not touched after start() returns.
class XlsxExportJob
{
public:
    XlsxExportJob(const QString &path, const QString &sheetName, const QAbstractItemModel &model,
                  const GridColumns &columns);
    ~XlsxExportJob();   // cancels and waits
    XlsxExportJob(const XlsxExportJob &) = delete;
    XlsxExportJob &operator=(const XlsxExportJob &) = delete;

    // Starts writing; when a paged list cannot be read on a connection of its
    // own, the export runs here and is done when this returns.
    void start();
    bool isDone() const { return m_done.load(std::memory_order_acquire); }
    void wait();
    // Asks the export to stop; it then removes its file.
    void cancel() { m_cancel.store(true); }

    int written() const { return m_written.load(); }
    int total() const { return m_total.load(); }
    // After isDone():
    bool ok() const { return m_ok; }
    bool cancelled() const;
    QString error() const { return m_error; }

private:
    void run();

    QString m_path;
    QString m_sheetName;
    const QAbstractItemModel &m_model;
    GridColumns m_columns;
    std::unique_ptr<RowFeed> m_feed;
    QVector<QVector<QVariant>> m_rows;   // an in-memory list, copied
    std::thread m_thread;
    std::atomic<int> m_written{0};
    std::atomic<int> m_total{0};
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_done{false};
    bool m_ok = false;
    QString m_error;
};
