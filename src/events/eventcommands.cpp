#include "events/eventcommands.h"

#include "app/tdmdata.h"
#include "personnel/mainhub.h"

void ConnectEventCommands(MainHub *hub, TdmData *dm)
{
    Q_UNUSED(hub);
    Q_UNUSED(dm);
}
