#include "db/upgradesteps.h"

#include "db/databasecreator.h"
#include "db/employeetally.h"
#include "db/namesearchindex.h"
#include "db/sqldialect.h"
#include "db/writetransaction.h"

#include <QStringList>

bool UpgradeSteps::to6(WriteTransaction &tx)
{
    const DbEngine engine = SqlDialect::of(tx.database()).engine();
    for (const QString &sql : NameSearchIndex::dropOldStatements(engine) + NameSearchIndex::createStatements(engine)
                                  + EmployeeTally::createStatements(engine) + DatabaseCreator::engineIndexes(engine)) {
        if (!tx.exec(sql))
            return false;
    }
    if (!NameSearchIndex::fillPinyin(tx))
        return false;
    for (const QString &sql : NameSearchIndex::fillStatements(engine) + EmployeeTally::fillStatements(engine)) {
        if (!tx.exec(sql))
            return false;
    }
    // The fill reads every employee anyway; statistics now spare the first
    // sessions the planner's guesses (see SqlDialect::beforeClose).
    return tx.exec(QStringLiteral("ANALYZE"));
}
