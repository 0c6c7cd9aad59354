#include "admin/systemcommands.h"

#include "admin/tfrmaboutinfo.h"
#include "admin/tfrmdataback.h"
#include "admin/tfrmdataclear.h"
#include "admin/tfrmuserinfo.h"
#include "base/datachanges.h"
#include "db/tdmdata.h"
#include "personnel/mainhub.h"
#include "widgets/dispformpos.h"
#include "widgets/modal.h"

void ConnectSystemCommands(MainHub *hub, TdmData *dm)
{
    hub->setHandler(QStringLiteral("Action101"), [hub, dm] {
        TFrmUserInfo window(dm, hub->mainWindow());
        DispFormPos(&window, 0);
        RunModal(&window);
    });
    hub->setHandler(QStringLiteral("Action502"), [hub, dm] {
        TFrmDataClear window(dm, hub->mainWindow());
        DispFormPos(&window, 0);
        RunModal(&window);
    });
    hub->setHandler(QStringLiteral("Action503"), [hub, dm] {
        TFrmDataBack window(dm, hub->mainWindow());
        DispFormPos(&window, 0);
        RunModal(&window);
        // The list and the tree show the restored data at once, when the program goes on with it.
        if (window.restored() && dm->DbReady)
            DataChanges::announce(DataChanges::Employees | DataChanges::Departments);
    });
    hub->setHandler(QStringLiteral("actAbout"), [hub] {
        TfrmAboutInfo box(hub->mainWindow());
        DispFormPos(&box, 0);
        RunModal(&box);
    });
}
