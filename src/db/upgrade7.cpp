#include "db/upgradesteps.h"

#include "db/writetransaction.h"

#include <QStringList>

bool UpgradeSteps::to7(WriteTransaction &tx)
{
    // The expiry reminder at start-up reads a range of the permits' expiry
    // dates; without these it read every permit.
    for (const QString &sql : {QStringLiteral("create index if not exists ix_zjzrec_dqdate on t_ZJZrec (F_DQdate)"),
                               QStringLiteral("create index if not exists ix_jszrec_dqdate on t_JSZrec (F_DQdate)")}) {
        if (!tx.exec(sql))
            return false;
    }
    return true;
}
