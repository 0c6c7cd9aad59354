#include "admin/operlogcommands.h"

#include "admin/tfrmoperlog.h"
#include "personnel/mainhub.h"

#include <QString>
#include <QVariant>

void ConnectOperLogCommands(MainHub *hub, TdmData *dm)
{
    hub->setHandler(QStringLiteral("Action506"), [hub, dm] { TfrmOperLog::ShowOperLog(dm, hub->mainWindow()); });
    hub->setHandler(QStringLiteral("actEmpOperLog"), [hub, dm] {
        TfrmOperLog::ShowEmployeeLog(dm, hub->currentEmployeeId(), hub->currentEmployeeValue(QStringLiteral("F_code")).toString(),
                                     hub->currentEmployeeValue(QStringLiteral("F_name")).toString(), hub->mainWindow());
    });
}
