#include "db/upgradesteps.h"

#include "db/audittrail.h"
#include "db/limitcatalogue.h"
#include "db/schema.h"
#include "db/sqldialect.h"
#include "db/writetransaction.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

// Each row an editor writes carries a version the save compares and raises,
// so a save over another workstation's change is refused instead of lost.
// Rows already stored start at version 1, as a new row does. The tables are
// the ones an editor writes a row of: the employees, their histories and
// events, operators, company information and the option lists.
bool addRowVersions(WriteTransaction &tx)
{
    const SqlDialect &dialect = SqlDialect::of(tx.database());
    const bool postgres = dialect.engine() == DbEngine::PostgreSql;
    const ColumnDef version{WriteTransaction::VersionColumn, ColType::RowVersion, 0};
    for (const char *table : {"t_Employee", "t_gongzuoJL", "t_jiaoyuJL", "t_PXrec", "t_DDrec", "t_KHrec", "t_HTrec",
                              "t_TXrec", "t_QCrec", "t_ZJZrec", "t_JSZrec", "t_code", "OperList", "SysInfo"}) {
        // A table that has it already (a database made new by this build) keeps it.
        QSqlQuery q(tx.database());
        q.prepare(postgres ? QStringLiteral("select count(*) from information_schema.columns where table_schema = "
                                            "current_schema() and table_name = lower(:t) and column_name = lower(:c)")
                           : QStringLiteral("select count(*) from pragma_table_info(:t) where name = :c COLLATE NOCASE"));
        q.bindValue(QStringLiteral(":t"), QString::fromLatin1(table));
        q.bindValue(QStringLiteral(":c"), version.name);
        if (!tx.exec(q) || !q.next())
            return false;
        const bool present = q.value(0).toInt() > 0;
        q.finish();
        if (present)
            continue;
        if (!tx.exec(QStringLiteral("alter table %1 add column %2")
                         .arg(QLatin1String(table), dialect.columnDefinition(version))))
            return false;
    }
    return true;
}

// The register of running workstations and the trail of who changed what.
bool addWorkstationsAndAuditTrail(WriteTransaction &tx)
{
    const SqlDialect &dialect = SqlDialect::of(tx.database());
    for (const QString &name : {QStringLiteral("t_AuditLog"), QStringLiteral("t_Workstation")}) {
        const TableDef *t = Schema::table(name);
        if (!t || dialect.tableExists(tx.database(), name))
            continue;
        if (!tx.exec(dialect.createTable(*t)))
            return false;
        for (const QString &ix : dialect.createIndexes(*t)) {
            if (!tx.exec(ix))
                return false;
        }
    }
    for (const QString &sql : AuditTrail::createStatements(dialect.engine())) {
        if (!tx.exec(sql))
            return false;
    }
    // The permission of the log window, for administrators to grant; the
    // older codes are all there already.
    for (const LimitDef &l : LimitCatalogue()) {
        if (qstrcmp(l.code, "506") != 0)
            continue;
        QSqlQuery q(tx.database());
        q.prepare(QStringLiteral("select count(*) from Limits where F_code = :code"));
        q.bindValue(QStringLiteral(":code"), QString::fromUtf8(l.code));
        if (!tx.exec(q) || !q.next())
            return false;
        const bool present = q.value(0).toInt() > 0;
        q.finish();
        if (!present
            && !tx.exec(QStringLiteral("insert into Limits(F_code,F_name,F_flag) values(:code,:name,:flag)"),
                        {{QStringLiteral(":code"), QString::fromUtf8(l.code)},
                         {QStringLiteral(":name"), QString::fromUtf8(l.caption)},
                         {QStringLiteral(":flag"), true}}))
            return false;
    }
    return true;
}

// The list indexes added with this version (as in Schema::tables()): the
// history lists' join reads an employee's flag and hiring date from this
// index instead of his whole row; the contract list counts its records
// through their code and date alone; the age bands read birthdays from an
// index instead of every working employee's row.
bool addListIndexes(WriteTransaction &tx)
{
    return tx.exec(QStringLiteral("create index if not exists ix_employee_id_flag_begin on t_Employee (F_ID,F_useFlag,F_beginDate)"))
           && tx.exec(QStringLiteral("create index if not exists ix_htrec_code_date on t_HTrec (F_code,F_HTdate)"))
           && tx.exec(QStringLiteral("create index if not exists ix_employee_flag_begin_birth on t_Employee "
                                     "(F_useFlag,F_beginDate,F_birthDay)"));
}

} // namespace

bool UpgradeSteps::to9(WriteTransaction &tx)
{
    return addRowVersions(tx) && addWorkstationsAndAuditTrail(tx) && addListIndexes(tx);
}
