#include "admin/importcommands.h"

#include "app/tdmdata.h"
#include "personnel/mainhub.h"

void ConnectImportCommands(MainHub *hub, TdmData *dm)
{
    Q_UNUSED(hub);
    Q_UNUSED(dm);
}
