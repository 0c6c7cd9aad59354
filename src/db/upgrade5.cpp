#include "db/upgradesteps.h"

#include "db/writetransaction.h"

#include <QStringList>

bool UpgradeSteps::to5(WriteTransaction &tx)
{
    // Version 5 also brought a name index of its own; version 6 replaced it,
    // so an older database gets only the current one, from the next step.
    for (const QString &sql : {QStringLiteral("create index if not exists ix_employee_dept_useflag on t_Employee (F_dept,F_useFlag)"),
                               // The event lists' check of a working employee by his code.
                               QStringLiteral("create index if not exists ix_employee_code_useflag on t_Employee (F_code,F_useFlag)")}) {
        if (!tx.exec(sql))
            return false;
    }
    return true;
}
