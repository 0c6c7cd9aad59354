#include "db/workstations.h"

#include "base/showmess.h"
#include "db/sqldialect.h"
#include "db/writetransaction.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>

namespace {

Workstations *g_current = nullptr;

// Three refreshes missed, with half a refresh of grace for a busy timer.
constexpr qint64 StaleAfter = Workstations::RefreshSeconds * Workstations::MissedRefreshes + Workstations::RefreshSeconds / 2;

} // namespace

Workstations::Workstations(const QString &connectionName) : m_connection(connectionName) {}

Workstations *Workstations::current()
{
    return g_current;
}

void Workstations::setCurrent(Workstations *w)
{
    g_current = w;
}

qint64 Workstations::nowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

QSqlDatabase Workstations::db() const
{
    return QSqlDatabase::database(m_connection, false);
}

qint64 Workstations::serverPid() const
{
    const QSqlDatabase d = db();
    if (SqlDialect::of(d).engine() != DbEngine::PostgreSql)
        return 0;
    QSqlQuery q(d);
    return q.exec(QStringLiteral("select pg_backend_pid()")) && q.next() ? q.value(0).toLongLong() : 0;
}

bool Workstations::enter(const QString &host, const QString &operatorName, qint64 now)
{
    m_host = host.left(100);
    m_started = QDateTime::fromSecsSinceEpoch(now).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    m_id = 0;
    const QSqlDatabase d = db();
    if (!d.isOpen())
        return false;
    const qint64 pid = serverPid();
    qint64 id = 0;
    const bool ok = WriteTransaction::run(d, [&](WriteTransaction &tx) {
        id = tx.saveRow(QStringLiteral("insert into t_Workstation(F_host,F_operator,F_started,F_seen,F_pid,F_serverPid) "
                                       "values(:host,:operator,:started,:seen,:pid,:serverPid)"),
                        0,
                        {{QStringLiteral(":host"), m_host},
                         {QStringLiteral(":operator"), operatorName.left(50)},
                         {QStringLiteral(":started"), m_started},
                         {QStringLiteral(":seen"), double(now)},
                         {QStringLiteral(":pid"), QCoreApplication::applicationPid()},
                         {QStringLiteral(":serverPid"), pid}});
        return id > 0;
    });
    m_id = ok ? id : 0;
    return ok;
}

bool Workstations::refresh(const QString &operatorName, qint64 now)
{
    const QSqlDatabase d = db();
    if (!d.isOpen())
        return false;
    if (m_id <= 0)
        return !m_host.isEmpty() && enter(m_host, operatorName, now);
    bool gone = false;
    const qint64 pid = serverPid();   // a new session after the connection was opened again
    const bool ok = WriteTransaction::run(d, [&](WriteTransaction &tx) {
        QSqlQuery q(tx.database());
        q.prepare(QStringLiteral("update t_Workstation set F_seen = :seen, F_operator = :operator, F_serverPid = :serverPid "
                                 "where F_ID = :id"));
        q.bindValue(QStringLiteral(":seen"), double(now));
        q.bindValue(QStringLiteral(":operator"), operatorName.left(50));
        q.bindValue(QStringLiteral(":serverPid"), pid);
        q.bindValue(QStringLiteral(":id"), m_id);
        if (!tx.exec(q))
            return false;
        gone = q.numRowsAffected() == 0;
        return true;
    });
    if (ok && gone) {
        // Taken away by a restore, or forgotten while this copy was asleep.
        const QString started = m_started;
        const bool entered = enter(m_host, operatorName, now);
        m_started = started;
        return entered;
    }
    return ok;
}

void Workstations::leave()
{
    const QSqlDatabase d = db();
    if (m_id > 0 && d.isOpen()) {
        const qint64 id = m_id;
        WriteTransaction::run(d, [id](WriteTransaction &tx) {
            return tx.exec(QStringLiteral("delete from t_Workstation where F_ID = :id"), {{QStringLiteral(":id"), id}});
        });
    }
    m_id = 0;
}

QList<Workstations::Entry> Workstations::others(qint64 now, bool *ok) const
{
    QList<Entry> out;
    const QSqlDatabase d = db();
    if (ok)
        *ok = false;
    if (!d.isOpen())
        return out;
    // Forgotten: nobody refreshed them for three refreshes. A failed cleanup
    // (another program holds the write lock) only leaves them for the next look.
    const double limit = double(now - StaleAfter);
    WriteTransaction::run(d, [limit](WriteTransaction &tx) {
        return tx.exec(QStringLiteral("delete from t_Workstation where F_seen < :limit"), {{QStringLiteral(":limit"), limit}});
    });

    // On PostgreSQL the server knows which sessions are still open.
    const bool pg = SqlDialect::of(d).engine() == DbEngine::PostgreSql;
    QSet<qint64> sessions;
    QSqlQuery q(d);
    q.setForwardOnly(true);
    if (pg) {
        if (!q.exec(QStringLiteral("select pid from pg_stat_activity where datname = current_database()")))
            return out;
        while (q.next())
            sessions.insert(q.value(0).toLongLong());
        q.finish();
    }
    if (!q.prepare(QStringLiteral("select F_ID, F_host, F_operator, F_started, F_serverPid from t_Workstation "
                                  "where F_seen >= :limit order by F_ID")))
        return out;
    q.bindValue(QStringLiteral(":limit"), limit);
    if (!q.exec())
        return out;
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        if (id == m_id)
            continue;
        if (pg && !sessions.contains(q.value(4).toLongLong()))
            continue;
        out.append({id, q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    }
    q.finish();
    if (ok)
        *ok = true;
    return out;
}

int Workstations::connectedCount(qint64 now) const
{
    return int(others(now).size()) + 1;
}

QString Workstations::describe(const QList<Entry> &entries)
{
    QStringList lines;
    for (const Entry &e : entries)
        lines << QStringLiteral("%1（操作员 %2，%3 起）").arg(e.host, e.operatorName, e.started);
    return lines.join(u'\n');
}

bool Workstations::clearForJob(const QString &job, bool othersMustQuit, qint64 now) const
{
    // The answer may take minutes: each look at the register reads the clock anew.
    const auto look = [&] { return others(now > 0 ? now : nowSeconds()); };
    QList<Entry> list = look();
    if (list.isEmpty())
        return true;
    if (ShowMess(QStringLiteral("下列工作站正在使用数据库，%1之前请让它们先退出程序：\n\n%2\n\n它们都已退出了吗？")
                     .arg(job, describe(list)),
                 MessQuestion | MessDefaultNo)
        != MessYes)
        return false;
    list = look();
    if (list.isEmpty())
        return true;
    if (othersMustQuit) {
        ShowMess(QStringLiteral("下列工作站仍在使用数据库，它们退出之前不能%1：\n\n%2").arg(job, describe(list)), MessError);
        return false;
    }
    return ShowMess(QStringLiteral("下列工作站仍在使用数据库：\n\n%1\n\n现在%2，它们未保存的工作可能丢失。确定要继续吗？")
                        .arg(describe(list), job),
                    MessQuestion | MessDefaultNo)
           == MessYes;
}
