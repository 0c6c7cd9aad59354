#include "stats/querycommands.h"

#include "app/tdmdata.h"
#include "personnel/mainhub.h"

void ConnectQueryCommands(MainHub *hub, TdmData *dm)
{
    Q_UNUSED(hub);
    Q_UNUSED(dm);
}
