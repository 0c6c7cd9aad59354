#include "admin/systemcommands.h"

#include "app/tdmdata.h"
#include "personnel/mainhub.h"

void ConnectSystemCommands(MainHub *hub, TdmData *dm)
{
    Q_UNUSED(hub);
    Q_UNUSED(dm);
}
