#include "db/databasecreator.h"

#include "base/passwordhash.h"
#include "db/audittrail.h"
#include "db/employeetally.h"
#include "db/limitcatalogue.h"
#include "db/namesearchindex.h"
#include "db/referencedata.h"
#include "db/schema.h"
#include "db/seedlists.h"
#include "db/sqldialect.h"
#include "db/upgradesteps.h"
#include "db/writetransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <iterator>

namespace DatabaseCreator {

namespace {

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

bool insertSeed(WriteTransaction &tx, const QString &backupFolder)
{
    const SqlDialect &dialect = SqlDialect::of(tx.database());

    for (const LimitDef &l : LimitCatalogue()) {
        if (!tx.exec(QStringLiteral("insert into Limits(F_code,F_name,F_flag) values(:code,:name,:flag)"),
                     {{QStringLiteral(":code"), u8(l.code)}, {QStringLiteral(":name"), u8(l.caption)},
                      {QStringLiteral(":flag"), true}}))
            return false;
    }

    // The built-in operator, with the empty password.
    const QString adminHash = PasswordHash::hash(QString());
    if (adminHash.isEmpty()) {
        tx.fail(QSqlError(QString(), QStringLiteral("password hashing failed"), QSqlError::UnknownError));
        return false;
    }
    if (!tx.exec(QStringLiteral("insert into OperList(F_Name,F_PassWord,F_Mem,F_Flag,F_xtFlag) "
                                "values(:name,:pass,:mem,:flag,:xt)"),
                 {{QStringLiteral(":name"), QStringLiteral("admin")}, {QStringLiteral(":pass"), adminHash},
                  {QStringLiteral(":mem"), QStringLiteral("系统默认用户")}, {QStringLiteral(":flag"), false},
                  {QStringLiteral(":xt"), false}}))
        return false;

    if (!tx.exec(QStringLiteral("insert into SysInfo(F_Code,F_Name,F_BakPath,F_Manager,F_Phone,F_HandPhone,"
                                "F_Email,F_Homepage,F_Enroler,F_Mem) "
                                "values('','',:bak,'','','','','','','')"),
                 {{QStringLiteral(":bak"), backupFolder}}))
        return false;

    for (const ImportSeed &i : EmployeeImportColumns()) {
        if (!tx.exec(QStringLiteral("insert into cfg_import(F_tablename,F_iFlag,F_FieldName,S_Field,F_Field) "
                                    "values('t_employee',1,:caption,:field,:caption)"),
                     {{QStringLiteral(":caption"), u8(i.caption)}, {QStringLiteral(":field"), u8(i.field)}}))
            return false;
    }

    const bool pg = dialect.engine() == DbEngine::PostgreSql;
    for (const StatSeed &s : StarterStatistics()) {
        if (!tx.exec(QStringLiteral("insert into cfg_stat(F_name,F_SQLtext) values(:name,:sql)"),
                     {{QStringLiteral(":name"), u8(s.name)}, {QStringLiteral(":sql"), u8(pg ? s.postgres : s.sqlite)}}))
            return false;
    }

    for (const CodeSeed &c : StarterCodes()) {
        if (!tx.exec(QStringLiteral("insert into t_code(F_type,F_name,F_kind) values(:type,:name,:kind)"),
                     {{QStringLiteral(":type"), u8(c.type)}, {QStringLiteral(":name"), u8(c.name)},
                      {QStringLiteral(":kind"), u8(c.kind ? c.kind : "")}}))
            return false;
    }

    if (!ReferenceData::fill(tx))
        return false;

    return tx.exec(QStringLiteral("insert into cfg_schema(F_version,F_product) values(:v,:p)"),
                   {{QStringLiteral(":v"), Schema::CurrentVersion}, {QStringLiteral(":p"), Schema::ProductMark}});
}

} // namespace

bool createSchema(const QSqlDatabase &db, const QString &backupFolder, QString *error)
{
    const SqlDialect &dialect = SqlDialect::of(db);
    {
        // Outside the transaction: journal mode cannot change inside one.
        QSqlQuery q(db);
        for (const QString &sql : dialect.prepareNewDatabase()) {
            if (!q.exec(sql)) {
                if (error)
                    *error = q.lastError().text();
                return false;
            }
        }
    }
    return WriteTransaction::run(
        db,
        [&](WriteTransaction &tx) {
            for (const TableDef &t : Schema::tables()) {
                if (!tx.exec(dialect.createTable(t)))
                    return false;
                for (const QString &ix : dialect.createIndexes(t)) {
                    if (!tx.exec(ix))
                        return false;
                }
            }
            for (const QString &sql : NameSearchIndex::createStatements(dialect.engine())
                                          + EmployeeTally::createStatements(dialect.engine()) + engineIndexes(dialect.engine())
                                          + AuditTrail::createStatements(dialect.engine())) {
                if (!tx.exec(sql))
                    return false;
            }
            return NameSearchIndex::fillPinyin(tx) && insertSeed(tx, backupFolder);
        },
        error);
}

int storedVersion(const QSqlDatabase &db)
{
    const SqlDialect &dialect = SqlDialect::of(db);
    if (!dialect.tableExists(db, QStringLiteral("cfg_schema")))
        return 0;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select F_version, F_product from cfg_schema order by F_ID")))
        return -1;
    if (!q.next() || q.value(1).toString() != Schema::ProductMark)
        return 0;
    return q.value(0).toInt();
}

bool upgrade(const QSqlDatabase &db, int fromVersion, QString *error)
{
    if (fromVersion >= Schema::CurrentVersion)
        return true;
    // Each step takes the tables from version n to n + 1, all in one transaction.
    static const std::function<bool(WriteTransaction &)> steps[] = {
        UpgradeSteps::to2,
        UpgradeSteps::to3,
        UpgradeSteps::to4,
        UpgradeSteps::to5,
        UpgradeSteps::to6,
        UpgradeSteps::to7,
        UpgradeSteps::to8,
        UpgradeSteps::to9,
        UpgradeSteps::to10,
        UpgradeSteps::to11,
    };
    static_assert(std::size(steps) + 1 == Schema::CurrentVersion, "one upgrade step per version");
    return WriteTransaction::run(
        db,
        [&](WriteTransaction &tx) {
            for (int version = std::max(fromVersion, 1); version < Schema::CurrentVersion; ++version) {
                if (!steps[version - 1](tx))
                    return false;
            }
            return tx.exec(QStringLiteral("update cfg_schema set F_version = :v"),
                           {{QStringLiteral(":v"), Schema::CurrentVersion}});
        },
        error);
}

QStringList engineIndexes(DbEngine engine)
{
    if (engine != DbEngine::PostgreSql)
        return {};
    // The department subtree condition compares lower(F_dept) on PostgreSQL,
    // where a citext LIKE reads no index; text_pattern_ops serves its prefix LIKE.
    // A click on the name's title sorts the working employees by name, empty
    // names first as on SQLite: in this order the first page comes off the
    // index, not from a sort of every working employee (200 ms at 100,000).
    // An event list matches its records' employees by code through the
    // lower-case code in the "C" collation (citext's equality compared as
    // bytes); the original code rides along so that the probe reads the index alone.
    // The query lists join a period's records to the name keys from the
    // period's date and employee alone, not from the wide records.
    return {QStringLiteral("create index if not exists ix_employee_dept_lower on t_Employee "
                           "(lower(F_dept::text) text_pattern_ops, F_useFlag)"),
            QStringLiteral("create index if not exists ix_employee_useflag_name_first on t_Employee "
                           "(F_useFlag, F_name nulls first, F_ID)"),
            QStringLiteral("create index if not exists ix_employee_code_lower on t_Employee "
                           "((lower(F_code::text) collate \"C\"), F_useFlag) include (F_code)"),
            QStringLiteral("create index if not exists ix_htrec_date_emp on t_HTrec (F_HTdate, F_empID)"),
            QStringLiteral("create index if not exists ix_ddrec_date_emp on t_DDrec (F_DDdate, F_empID)"),
            QStringLiteral("create index if not exists ix_qcrec_date_emp on t_QCrec (F_QCdate, F_empID)")};
}

} // namespace DatabaseCreator
