#include "stats/remindercommands.h"

#include "app/tdmdata.h"
#include "personnel/mainhub.h"

void ConnectReminderCommands(MainHub *hub, TdmData *dm)
{
    Q_UNUSED(hub);
    Q_UNUSED(dm);
}
