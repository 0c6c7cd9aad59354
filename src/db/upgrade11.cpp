#include "db/upgradesteps.h"

#include "db/employeetally.h"
#include "db/sqldialect.h"
#include "db/writetransaction.h"

#include <QStringList>

// The running counts keep the working employees' birthdays too: the triggers
// count them from now on, and the counts start from the birthdays stored.
bool UpgradeSteps::to11(WriteTransaction &tx)
{
    const DbEngine engine = SqlDialect::of(tx.database()).engine();
    for (const QString &sql : EmployeeTally::recreateStatements(engine) + EmployeeTally::fillBirthdayStatements(engine)) {
        if (!tx.exec(sql))
            return false;
    }
    return true;
}
