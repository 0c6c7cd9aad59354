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
    return true;
}
