#include "db/writetransaction.h"

#include "db/audittrail.h"
#include "db/rowversion.h"
#include "db/sqldialect.h"

#include <QSqlQuery>
#include <QThread>

namespace {
thread_local WriteTransaction *t_current = nullptr;
}

void BindValues(QSqlQuery &query, const QVariantMap &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        query.bindValue(it.key().startsWith(u':') ? it.key() : u':' + it.key(), it.value());
}

bool WriteTransaction::exec(QSqlQuery &query)
{
    m_statements.append(query);
    if (query.exec())
        return true;
    fail(query.lastError());
    return false;
}

bool WriteTransaction::exec(const QString &sql, const QVariantMap &values)
{
    QSqlQuery q(m_db);
    if (values.isEmpty()) {
        // Unprepared: PostgreSQL cannot prepare DDL.
        m_statements.append(q);
        if (q.exec(sql))
            return true;
        fail(q.lastError());
        return false;
    }
    if (!q.prepare(sql)) {
        fail(q.lastError());
        return false;
    }
    BindValues(q, values);
    return exec(q);
}

void WriteTransaction::fail(const QSqlError &error)
{
    if (!m_error.isValid())
        m_error = error;
}

qint64 WriteTransaction::saveRow(const QString &sql, qint64 id, QVariantMap values)
{
    m_savedVersion = 0;
    // Changes to employees and their records leave their trail in this transaction.
    const QString audited = AuditTrail::auditedTableOf(sql);
    AuditTrail::Row before;
    if (!audited.isEmpty() && id > 0 && !AuditTrail::readRow(*this, audited, id, &before))
        return 0;
    const QString table = RowVersion::tableOf(sql);
    const bool versioned = RowVersion::isVersioned(table);
    const std::optional<qint64> loaded = values.contains(LoadedVersionKey)
                                             ? std::optional<qint64>(values.take(LoadedVersionKey).toLongLong())
                                             : std::nullopt;
    QString statement = sql;
    if (versioned && id > 0) {
        // Without the version it was read at, an update could only overwrite
        // blindly: refused, so that a save that forgot it shows up at once.
        if (!loaded) {
            fail(QSqlError(QStringLiteral("%1: no row version to compare").arg(table), QString(),
                           QSqlError::StatementError));
            return 0;
        }
        statement = RowVersion::guardedUpdate(sql);
        values.insert(LoadedVersionKey, *loaded);
    }
    QSqlQuery q(m_db);
    if (!q.prepare(statement)) {
        fail(q.lastError());
        return 0;
    }
    if (id > 0)
        values.insert(QStringLiteral(":ID"), id);
    BindValues(q, values);
    if (!exec(q))
        return 0;
    if (id > 0) {
        if (q.numRowsAffected() == 0) {
            // Either deleted or saved by someone else since it was read.
            std::optional<qint64> now;
            if (versioned && !RowVersion::read(*this, table, id, &now))
                return 0;
            fail(QSqlError(now ? RowChangedText : RowGoneText, QString(), QSqlError::StatementError));
            return 0;
        }
        m_savedVersion = versioned ? *loaded + 1 : 0;
        return audited.isEmpty() || AuditTrail::rowWritten(*this, audited, id, before) ? id : 0;
    }
    m_savedVersion = versioned ? 1 : 0;
    const qint64 newId = SqlDialect::of(m_db).lastInsertId(q, m_db);
    if (newId <= 0)
        fail(QSqlError(NewIdUnreadText, QString(), QSqlError::StatementError));
    return newId > 0 && (audited.isEmpty() || AuditTrail::rowWritten(*this, audited, newId, before)) ? newId : 0;
}

bool WriteTransaction::run(const QSqlDatabase &db, const Body &body, QString *errorText)
{
    if (t_current && t_current->m_db.connectionName() == db.connectionName())
        return body(*t_current);

    const SqlDialect &dialect = SqlDialect::of(db);
    QSqlError lastFailure;
    for (int attempt = 1; attempt <= Attempts; ++attempt) {
        WriteTransaction tx(db);
        QSqlQuery control(db);
        bool ok = control.exec(dialect.beginWrite());
        if (!ok) {
            tx.fail(control.lastError());
        } else {
            t_current = &tx;
            ok = body(tx);
            t_current = nullptr;
            for (QSqlQuery &q : tx.m_statements)
                q.finish();   // no read cursor stays open across the commit
            if (ok) {
                ok = control.exec(QStringLiteral("COMMIT"));
                if (!ok)
                    tx.fail(control.lastError());
            }
            if (!ok) {
                QSqlQuery rollback(db);
                rollback.exec(QStringLiteral("ROLLBACK"));
            }
        }
        if (ok)
            return true;
        lastFailure = tx.lastError();
        if (!lastFailure.isValid() || !dialect.isRetryable(lastFailure))
            break;
        QThread::msleep(50 * attempt);
    }
    if (errorText)
        *errorText = lastFailure.isValid() ? lastFailure.text() : QString();
    return false;
}
