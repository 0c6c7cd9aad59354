#include "stats/querycommands.h"

#include "db/tdmdata.h"
#include "personnel/mainhub.h"
#include "stats/querylists.h"
#include "stats/querylistwindow.h"

void ConnectQueryCommands(MainHub *hub, TdmData *dm)
{
    for (const QueryLists::Member &m : QueryLists::members()) {
        const QString name = m.name;
        hub->setHandler(m.action, [hub, dm, name] { QueryListWindow::ShowList(name, dm, hub->mainWindow()); });
    }
    hub->setHandler(QStringLiteral("Action404"), [hub, dm] { QueryListWindow::ShowDetailStatistics(dm, hub->mainWindow()); });
}
