#include "personnel/employeeeditorcommands.h"

#include "app/tdmdata.h"
#include "personnel/mainhub.h"

void ConnectEmployeeEditorCommands(MainHub *hub, TdmData *dm)
{
    Q_UNUSED(hub);
    Q_UNUSED(dm);
}
