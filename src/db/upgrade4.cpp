#include "db/upgradesteps.h"

#include "db/referencedata.h"
#include "db/writetransaction.h"

bool UpgradeSteps::to4(WriteTransaction &tx)
{
    // The import's mapping names the headers of the shipped sample.xls, which
    // are the columns' display names; rows a site has set keep their header.
    if (!tx.exec(QStringLiteral("update cfg_import set F_Field = F_FieldName "
                                "where F_tablename = 't_employee' and (F_Field is null or F_Field = '')")))
        return false;
    return ReferenceData::fill(tx);
}
