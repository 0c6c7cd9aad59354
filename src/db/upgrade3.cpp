#include "db/upgradesteps.h"

#include "db/sqldialect.h"
#include "db/writetransaction.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// The company address held only ten characters.
constexpr int AddressWidth = 255;

// SQLite cannot change a column's CHECK in place: the table is made again
// from its own stored definition with only that limit changed, and the rows
// are moved over, all inside the upgrade's transaction.
bool widenSqlite(WriteTransaction &tx)
{
    QSqlQuery q(tx.database());
    q.prepare(QStringLiteral("select sql from sqlite_master where type = 'table' and name = 'SysInfo' COLLATE NOCASE"));
    if (!tx.exec(q))
        return false;
    if (!q.next())
        return true;   // no company table to widen
    QString ddl = q.value(0).toString();
    q.finish();
    static const QRegularExpression limit(QStringLiteral("length\\(\\s*F_Name\\s*\\)\\s*<=\\s*\\d+"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (!ddl.contains(limit))
        return true;
    ddl.replace(limit, QStringLiteral("length(F_Name) <= %1").arg(AddressWidth));
    static const QRegularExpression head(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+\"?SysInfo\"?"),
                                         QRegularExpression::CaseInsensitiveOption);
    ddl.replace(head, QStringLiteral("CREATE TABLE SysInfo_widened"));

    QSqlQuery cols(tx.database());
    if (!cols.exec(QStringLiteral("PRAGMA table_info(SysInfo)"))) {
        tx.fail(cols.lastError());
        return false;
    }
    QStringList names;
    while (cols.next())
        names << cols.value(1).toString();
    cols.finish();
    const QString list = names.join(u',');
    return tx.exec(ddl)
           && tx.exec(QStringLiteral("insert into SysInfo_widened(%1) select %1 from SysInfo").arg(list))
           && tx.exec(QStringLiteral("drop table SysInfo"))
           && tx.exec(QStringLiteral("alter table SysInfo_widened rename to SysInfo"));
}

bool widenPostgres(WriteTransaction &tx)
{
    QSqlQuery q(tx.database());
    q.prepare(QStringLiteral("select conname from pg_constraint where conrelid = 'sysinfo'::regclass and contype = 'c' "
                             "and pg_get_constraintdef(oid) ilike '%f_name%'"));
    if (!tx.exec(q))
        return false;
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    q.finish();
    for (const QString &name : names) {
        if (!tx.exec(QStringLiteral("alter table SysInfo drop constraint \"%1\"").arg(name)))
            return false;
    }
    return tx.exec(QStringLiteral("alter table SysInfo add constraint sysinfo_f_name_check check (char_length(F_Name) <= %1)")
                       .arg(AddressWidth));
}

} // namespace

bool UpgradeSteps::to3(WriteTransaction &tx)
{
    return SqlDialect::of(tx.database()).engine() == DbEngine::PostgreSql ? widenPostgres(tx) : widenSqlite(tx);
}
