#include "db/upgradesteps.h"

#include "app/sqldialect.h"
#include "app/writetransaction.h"
#include "db/namesearchindex.h"

bool UpgradeSteps::to5(WriteTransaction &tx)
{
    const DbEngine engine = SqlDialect::of(tx.database()).engine();
    for (const QString &sql : NameSearchIndex::createStatements(engine) + NameSearchIndex::fillStatements(engine)) {
        if (!tx.exec(sql))
            return false;
    }
    // The fill reads every employee anyway; statistics now spare the first
    // sessions the planner's guesses (see SqlDialect::beforeClose).
    return engine != DbEngine::Sqlite || tx.exec(QStringLiteral("ANALYZE"));
}
