#include "db/upgradesteps.h"

#include "app/sqldialect.h"
#include "app/writetransaction.h"
#include "db/namesearchindex.h"

#include <QStringList>

bool UpgradeSteps::to5(WriteTransaction &tx)
{
    const DbEngine engine = SqlDialect::of(tx.database()).engine();
    const QStringList statements =
        QStringList{QStringLiteral("create index if not exists ix_employee_dept_useflag on t_Employee (F_dept,F_useFlag)"),
                    // The event lists' check of a working employee by his code.
                    QStringLiteral("create index if not exists ix_employee_code_useflag on t_Employee (F_code,F_useFlag)")}
        + NameSearchIndex::createStatements(engine) + NameSearchIndex::fillStatements(engine);
    for (const QString &sql : statements) {
        if (!tx.exec(sql))
            return false;
    }
    // The fill reads every employee anyway; statistics now spare the first
    // sessions the planner's guesses (see SqlDialect::beforeClose).
    return engine != DbEngine::Sqlite || tx.exec(QStringLiteral("ANALYZE"));
}
