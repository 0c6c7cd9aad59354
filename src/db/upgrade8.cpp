#include "db/upgradesteps.h"

#include "db/writetransaction.h"

bool UpgradeSteps::to8(WriteTransaction &tx)
{
    // The retirement category and the contract-type kinds.
    Q_UNUSED(tx);
    return true;
}
