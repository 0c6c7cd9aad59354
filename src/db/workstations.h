#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The register of the running copies of the program on one database
// (t_Workstation). Each copy enters its row at start, refreshes it every
// minute and removes it when it ends; a row not refreshed for three minutes
// is a copy that ended without cleaning up (a crash, a power cut) and is
// forgotten. On PostgreSQL a row also counts only while its server session
// is open. Times are seconds since 1970 on the clock of the copy that asks.
//
// The jobs that replace or empty the data (restore, clearing, compaction)
// ask the other copies to quit first.
class Workstations
{
public:
    static constexpr int RefreshSeconds = 60;
    static constexpr int MissedRefreshes = 3;

    struct Entry {
        qint64 id = 0;
        QString host;
        QString operatorName;
        QString started;   // yyyy-MM-dd hh:mm:ss
    };

    // The register on the named connection (ADOcnn in the program).
    explicit Workstations(const QString &connectionName);

    // The register of this run, once the main window has entered it; null before.
    static Workstations *current();
    static void setCurrent(Workstations *w);

    static qint64 nowSeconds();

    // Enters this copy; false when the row cannot be written (the program
    // goes on, unregistered, and tries again at the next refresh).
    bool enter(const QString &host, const QString &operatorName, qint64 now = nowSeconds());
    // Marks this copy as alive, with the operator now logged in; enters it
    // again when its row is gone (a restore replaced the data).
    bool refresh(const QString &operatorName, qint64 now = nowSeconds());
    // Removes this copy's row.
    void leave();
    qint64 id() const { return m_id; }

    // The other copies alive now; rows of copies that stopped refreshing are
    // removed. *ok false when the register cannot be read.
    QList<Entry> others(qint64 now = nowSeconds(), bool *ok = nullptr) const;
    // Every copy alive, this one included (at least 1).
    int connectedCount(qint64 now = nowSeconds()) const;

    // "host（操作员 name，yyyy-MM-dd hh:mm:ss 起）" per line.
    static QString describe(const QList<Entry> &entries);

    // Before a job that replaces or empties the data: while other copies are
    // connected, lists them and asks that they quit first, then, when some
    // are still there, asks whether to go on regardless. With
    // `othersMustQuit` (compaction of a SQLite file, which cannot work while
    // another program holds it) there is no going on. True: start the job.
    bool clearForJob(const QString &job, bool othersMustQuit, qint64 now = 0) const;   // 0: the clock

private:
    QSqlDatabase db() const;
    qint64 serverPid() const;   // PostgreSQL: this connection's backend; else 0

    QString m_connection;
    qint64 m_id = 0;
    QString m_host;
    QString m_started;
};
