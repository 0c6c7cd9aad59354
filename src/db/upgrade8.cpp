#include "db/upgradesteps.h"

#include "db/schema.h"
#include "db/sqldialect.h"
#include "db/writetransaction.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

bool addColumn(WriteTransaction &tx, const char *table, const char *column)
{
    const TableDef *t = Schema::table(QLatin1String(table));
    const ColumnDef *c = t ? t->column(QLatin1String(column)) : nullptr;
    if (!c)
        return false;
    // A database that has it already (made new by this build) keeps it.
    const bool postgres = SqlDialect::of(tx.database()).engine() == DbEngine::PostgreSql;
    QSqlQuery q(tx.database());
    q.prepare(postgres ? QStringLiteral("select count(*) from information_schema.columns where table_schema = current_schema() "
                                        "and table_name = lower(:t) and column_name = lower(:c)")
                       : QStringLiteral("select count(*) from pragma_table_info(:t) where name = :c COLLATE NOCASE"));
    q.bindValue(QStringLiteral(":t"), t->name);
    q.bindValue(QStringLiteral(":c"), c->name);
    if (!tx.exec(q) || !q.next())
        return false;
    const bool present = q.value(0).toInt() > 0;
    q.finish();
    if (present)
        return true;
    return tx.exec(QStringLiteral("alter table %1 add column %2")
                       .arg(t->name, SqlDialect::of(tx.database()).columnDefinition(*c)));
}

} // namespace

bool UpgradeSteps::to8(WriteTransaction &tx)
{
    // The retirement category of each employee, and what each contract type
    // is in law (the open-ended contract and probation checks ask for it).
    if (!addColumn(tx, "t_Employee", "F_txlb") || !addColumn(tx, "t_code", "F_kind"))
        return false;

    // The women's default category is an option list of its own; a database
    // that never had it starts with the workers' (the commoner) age.
    const QString womanDefault = QStringLiteral("女职工(原50岁)");
    if (!tx.exec(QStringLiteral("insert into t_code(F_type, F_name, F_kind) select :type, :name, '' "
                                "where not exists (select 1 from t_code where F_type = :type2)"),
                 {{QStringLiteral(":type"), QStringLiteral("nvtxlb")},
                  {QStringLiteral(":name"), womanDefault},
                  {QStringLiteral(":type2"), QStringLiteral("nvtxlb")}}))
        return false;

    // Existing employees by their sex; one whose sex is not recorded stays
    // without a category until someone sets it. A category already set stays.
    const QString unset = QStringLiteral(" and (F_txlb is null or F_txlb = '')");
    if (!tx.exec(QStringLiteral("update t_Employee set F_txlb = :man where F_sex = :male") + unset,
                 {{QStringLiteral(":man"), QStringLiteral("男职工")}, {QStringLiteral(":male"), QStringLiteral("男")}})
        || !tx.exec(QStringLiteral("update t_Employee set F_txlb = :woman where F_sex = :female") + unset,
                    {{QStringLiteral(":woman"), womanDefault}, {QStringLiteral(":female"), QStringLiteral("女")}}))
        return false;

    // Contract types whose names say what they are; the others stay unmarked
    // for the operator to mark in the option window. A mark already set stays.
    const QString unmarked = QStringLiteral(" and (F_kind is null or F_kind = '')");
    return tx.exec(QStringLiteral("update t_code set F_kind = :kind where F_type = 'httype' and F_name like :p ESCAPE '!'") + unmarked,
                   {{QStringLiteral(":kind"), QStringLiteral("无固定期限")}, {QStringLiteral(":p"), QStringLiteral("%无固定期限%")}})
           && tx.exec(QStringLiteral("update t_code set F_kind = :kind where F_type = 'httype' and F_name like :p ESCAPE '!' "
                                     "and F_name not like :q ESCAPE '!'") + unmarked,
                      {{QStringLiteral(":kind"), QStringLiteral("固定期限")},
                       {QStringLiteral(":p"), QStringLiteral("%固定期限%")},
                       {QStringLiteral(":q"), QStringLiteral("%无固定期限%")}})
           && tx.exec(QStringLiteral("update t_code set F_kind = :kind where F_type = 'httype' and F_name like :p ESCAPE '!'") + unmarked,
                      {{QStringLiteral(":kind"), QStringLiteral("试用期")}, {QStringLiteral(":p"), QStringLiteral("%试用%")}});
}
