#include "db/upgradesteps.h"

#include "db/writetransaction.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

// The columns that hold a department path of the tree (t_treecode.F_likecode),
// which may be as long as the tree's own column.
struct PathColumn {
    const char *table;
    const char *column;
};
constexpr PathColumn PathColumns[] = {
    {"t_Employee", "F_dept"}, {"t_DDrec", "F_OLDdept"}, {"t_DDrec", "F_NewDept"},
    {"t_KHrec", "F_dept"},    {"t_HTrec", "F_dept"},     {"t_QCrec", "F_PZdept"},
};
constexpr int PathSize = 255;

bool firstValue(WriteTransaction &tx, const QString &sql, const QVariantMap &values, QVariant *out)
{
    QSqlQuery q(tx.database());
    if (!q.prepare(sql))
        return false;
    BindValues(q, values);
    if (!tx.exec(q))
        return false;
    *out = q.next() ? q.value(0) : QVariant();
    q.finish();   // a read left open would keep the table from being dropped
    return true;
}

// SQLite cannot change a column's CHECK: the table is made again with the
// wider limit, its rows copied with their F_ID, its indexes and its
// AUTOINCREMENT counter restored, all inside the upgrade's transaction.
bool widenSqliteTable(WriteTransaction &tx, const QString &table, const QStringList &columns)
{
    QVariant stored;
    if (!firstValue(tx, QStringLiteral("select sql from sqlite_master where type = 'table' and name = :t COLLATE NOCASE"),
                    {{QStringLiteral(":t"), table}}, &stored))
        return false;
    const QString oldSql = stored.toString();
    if (oldSql.isEmpty())
        return true;   // no such table: nothing to widen
    QString newSql = oldSql;
    for (const QString &column : columns) {
        const QRegularExpression limit(QStringLiteral("CHECK \\(length\\(%1\\) <= \\d+\\)").arg(QRegularExpression::escape(column)),
                                       QRegularExpression::CaseInsensitiveOption);
        newSql.replace(limit, QStringLiteral("CHECK (length(%1) <= %2)").arg(column).arg(PathSize));
    }
    if (newSql == oldSql)
        return true;
    const QString wide = table + QStringLiteral("_widened");
    newSql.replace(QRegularExpression(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(\"?)\\w+\\1"), QRegularExpression::CaseInsensitiveOption),
                   QStringLiteral("CREATE TABLE ") + wide);

    QStringList indexes;
    {
        QSqlQuery q(tx.database());
        q.prepare(QStringLiteral("select sql from sqlite_master where type = 'index' and tbl_name = :t COLLATE NOCASE "
                                 "and sql is not null"));
        q.bindValue(QStringLiteral(":t"), table);
        if (!tx.exec(q))
            return false;
        while (q.next())
            indexes << q.value(0).toString();
        q.finish();
    }
    QVariant sequence;
    if (!firstValue(tx, QStringLiteral("select seq from sqlite_sequence where name = :t COLLATE NOCASE"),
                    {{QStringLiteral(":t"), table}}, &sequence))
        return false;

    if (!tx.exec(newSql) || !tx.exec(QStringLiteral("insert into %1 select * from %2").arg(wide, table))
        || !tx.exec(QStringLiteral("drop table %1").arg(table))
        || !tx.exec(QStringLiteral("alter table %1 rename to %2").arg(wide, table)))
        return false;
    for (const QString &index : std::as_const(indexes)) {
        if (!tx.exec(index))
            return false;
    }
    if (sequence.isValid()
        && !tx.exec(QStringLiteral("update sqlite_sequence set seq = max(seq, :s) where name = :t"),
                    {{QStringLiteral(":s"), sequence}, {QStringLiteral(":t"), table}}))
        return false;
    return true;
}

// PostgreSQL names a column's CHECK itself; it is found by the column it limits.
bool widenPostgresColumn(WriteTransaction &tx, const QString &table, const QString &column)
{
    QSqlQuery q(tx.database());
    q.prepare(QStringLiteral("select c.conname from pg_constraint c join pg_class t on t.oid = c.conrelid "
                             "join pg_namespace n on n.oid = t.relnamespace "
                             "join pg_attribute a on a.attrelid = t.oid and a.attnum = any(c.conkey) "
                             "where c.contype = 'c' and n.nspname = current_schema() and t.relname = lower(:t) "
                             "and a.attname = lower(:c) and array_length(c.conkey, 1) = 1"));
    q.bindValue(QStringLiteral(":t"), table);
    q.bindValue(QStringLiteral(":c"), column);
    if (!tx.exec(q))
        return false;
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    for (const QString &name : std::as_const(names)) {
        if (!tx.exec(QStringLiteral("alter table %1 drop constraint \"%2\"").arg(table, name)))
            return false;
    }
    return tx.exec(QStringLiteral("alter table %1 add check (char_length(%2) <= %3)").arg(table, column).arg(PathSize));
}

} // namespace

bool UpgradeSteps::to2(WriteTransaction &tx)
{
    const bool postgres = tx.database().driverName() == QLatin1String("QPSQL");
    QStringList tables;
    for (const PathColumn &c : PathColumns) {
        const QString table = QString::fromLatin1(c.table);
        if (postgres) {
            if (!widenPostgresColumn(tx, table, QString::fromLatin1(c.column)))
                return false;
        } else if (!tables.contains(table)) {
            tables << table;
        }
    }
    for (const QString &table : std::as_const(tables)) {
        QStringList columns;
        for (const PathColumn &c : PathColumns) {
            if (table == QLatin1String(c.table))
                columns << QString::fromLatin1(c.column);
        }
        if (!widenSqliteTable(tx, table, columns))
            return false;
    }
    return true;
}
