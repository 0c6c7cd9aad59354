#include "db/upgradesteps.h"

#include "app/writetransaction.h"

bool UpgradeSteps::to2(WriteTransaction &tx)
{
    Q_UNUSED(tx);
    return true;
}
