#pragma once

class JobControl;
class QSqlDatabase;
struct sqlite3;

// The SQLite handle under a Qt connection; null on other engines.
sqlite3 *SqliteHandle(const QSqlDatabase &db);

// While it lives, a long SQLite statement on the connection keeps the job's
// watcher informed, and the job's cancel interrupts it (the statement then
// fails and its transaction rolls back). Does nothing without a job or on
// other engines, where jobs check for a cancel between statements.
class StatementWatch
{
public:
    StatementWatch(const QSqlDatabase &db, JobControl *job);
    ~StatementWatch() { stop(); }
    StatementWatch(const StatementWatch &) = delete;
    StatementWatch &operator=(const StatementWatch &) = delete;

    // From here on a statement runs to its end.
    void stop();

private:
    sqlite3 *m_handle = nullptr;
};
