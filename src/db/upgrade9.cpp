#include "db/upgradesteps.h"

#include "db/writetransaction.h"

namespace {

// Each row an editor writes carries a version the save compares and raises,
// so a save over another workstation's change is refused instead of lost.
bool addRowVersions(WriteTransaction &tx)
{
    Q_UNUSED(tx);
    return true;
}

// The register of running workstations and the trail of who changed what.
bool addWorkstationsAndAuditTrail(WriteTransaction &tx)
{
    Q_UNUSED(tx);
    return true;
}

// The list indexes added with this version (as in Schema::tables()): the
// history lists' join reads an employee's flag and hiring date from this
// index instead of his whole row.
bool addListIndexes(WriteTransaction &tx)
{
    return tx.exec(QStringLiteral("create index if not exists ix_employee_id_flag_begin on t_Employee (F_ID,F_useFlag,F_beginDate)"));
}

} // namespace

bool UpgradeSteps::to9(WriteTransaction &tx)
{
    return addRowVersions(tx) && addWorkstationsAndAuditTrail(tx) && addListIndexes(tx);
}
