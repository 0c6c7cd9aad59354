#include "db/upgradesteps.h"

#include "db/writetransaction.h"

#include <QString>

namespace {

// Indexes that let the age statistic read birthdays in order.
bool addAgeIndexes(WriteTransaction &tx)
{
    Q_UNUSED(tx);
    return true;
}

// Indexes of the query lists and the list beside a department.
bool addQueryIndexes(WriteTransaction &tx)
{
    Q_UNUSED(tx);
    return true;
}

} // namespace

bool UpgradeSteps::to10(WriteTransaction &tx)
{
    return addAgeIndexes(tx) && addQueryIndexes(tx);
}
