#include "db/upgradesteps.h"

#include "db/databasecreator.h"
#include "db/namesearchindex.h"
#include "db/sqldialect.h"
#include "db/writetransaction.h"

#include <QString>

namespace {

// Indexes that let the age statistic read birthdays in order (as in
// Schema::tables()): each age band is one range of working employees'
// birthdays.
bool addAgeIndexes(WriteTransaction &tx)
{
    return tx.exec(QStringLiteral("create index if not exists ix_employee_flag_birth on t_Employee (F_useFlag,F_birthDay)"));
}

// Indexes of the query lists and the list beside a department.
bool addQueryIndexes(WriteTransaction &tx)
{
    // PostgreSQL's own indexes (DatabaseCreator::engineIndexes) gained the
    // event lists' code key and the query lists' date-and-employee indexes.
    for (const QString &sql : DatabaseCreator::engineIndexes(SqlDialect::of(tx.database()).engine())) {
        if (!tx.exec(sql))
            return false;
    }
    // The detail statistics walk the working employees in code order and
    // count appraisals and salary adjustments from their employee and date
    // alone; the chart's 学历 over a period reads one index range (as in
    // Schema::tables()).
    for (const char *sql : {"create index if not exists ix_employee_flag_code_begin on t_Employee (F_useFlag,F_code,F_beginDate)",
                            "create index if not exists ix_employee_flag_begin_xueli on t_Employee (F_useFlag,F_beginDate,F_xueli)",
                            "create index if not exists ix_khrec_emp_date on t_KHrec (F_empID,F_KHdate)",
                            "create index if not exists ix_txrec_emp_date on t_TXrec (F_empID,F_TXdate)"}) {
        if (!tx.exec(QString::fromLatin1(sql)))
            return false;
    }
    Q_UNUSED(tx);
    return true;
}

// The name keys carry their employee's department: a name typed with a
// department selected is one range of one index.
bool carryDepartmentInNameKeys(WriteTransaction &tx)
{
    return NameSearchIndex::carryDepartment(tx);
}

} // namespace

bool UpgradeSteps::to10(WriteTransaction &tx)
{
    return addAgeIndexes(tx) && addQueryIndexes(tx) && carryDepartmentInNameKeys(tx);
}
