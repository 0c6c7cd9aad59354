#include "personnel/history/historycommands.h"

#include "app/tdmdata.h"
#include "personnel/mainhub.h"

void ConnectHistoryCommands(MainHub *hub, TdmData *dm)
{
    Q_UNUSED(hub);
    Q_UNUSED(dm);
}
