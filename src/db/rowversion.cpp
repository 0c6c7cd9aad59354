#include "db/rowversion.h"

#include "db/schema.h"
#include "db/writetransaction.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace RowVersion {

QString tableOf(const QString &sql)
{
    static const QRegularExpression statement(QStringLiteral("^\\s*(?:insert\\s+into|update)\\s+(\\w+)"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = statement.match(sql);
    return m.hasMatch() ? m.captured(1) : QString();
}

bool isVersioned(const QString &table)
{
    const TableDef *def = Schema::table(table);
    const ColumnDef *column = def ? def->column(WriteTransaction::VersionColumn) : nullptr;
    return column && column->type == ColType::RowVersion;
}

QString guardedUpdate(const QString &sql)
{
    static const QRegularExpression set(QStringLiteral("\\bset\\s+"), QRegularExpression::CaseInsensitiveOption);
    QString out = sql;
    const QRegularExpressionMatch m = set.match(out);
    if (m.hasMatch())
        out.insert(m.capturedEnd(), RaiseClause + QStringLiteral(", "));
    return out.trimmed() + QStringLiteral(" and ") + WriteTransaction::VersionColumn + QStringLiteral(" = ")
           + WriteTransaction::LoadedVersionKey;
}

bool read(WriteTransaction &tx, const QString &table, qint64 id, std::optional<qint64> *version)
{
    QSqlQuery q(tx.database());
    q.prepare(QStringLiteral("select %1 from %2 where F_ID = :id").arg(WriteTransaction::VersionColumn, table));
    q.bindValue(QStringLiteral(":id"), id);
    if (!tx.exec(q))
        return false;
    *version = q.next() ? std::optional<qint64>(q.value(0).toLongLong()) : std::nullopt;
    return true;
}

std::optional<QVariantMap> readRow(const QSqlDatabase &db, const QString &table, qint64 id, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select * from %1 where F_ID = :id").arg(table));
    q.bindValue(QStringLiteral(":id"), id);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    QVariantMap row;
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i)
        row.insert(record.fieldName(i).toLower(), q.value(i));
    q.finish();
    return row;
}

} // namespace RowVersion
