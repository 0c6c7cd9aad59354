#include "stats/remindercommands.h"

#include "app/configini.h"
#include "app/globals.h"
#include "app/tdmdata.h"
#include "personnel/mainhub.h"
#include "stats/tfrmawokegl.h"
#include "stats/tfrmcltstatcx.h"
#include "stats/tfrmhtawokegl.h"

void ShowStartupReminders(QWidget *mainWindow, TdmData *dm, const QDate &today)
{
    if (!dm)
        return;
    if (BirthdayReminderOnStart)
        TfrmAwokeGl::PopUp(dm, mainWindow, today);
    ConfigIni &ini = dm->config();
    if (ini.ReadBool(QStringLiteral("set"), TfrmHTawokeGL::StartupFlagKey, false)) {
        int days = ini.ReadInteger(QStringLiteral("set"), TfrmHTawokeGL::StartupDaysKey, TfrmHTawokeGL::DefaultStartupDays);
        if (days < 1)
            days = TfrmHTawokeGL::DefaultStartupDays;
        TfrmHTawokeGL::PopUp(dm, mainWindow, days, today);
    }
}

void ConnectReminderCommands(MainHub *hub, TdmData *dm)
{
    hub->setHandler(QStringLiteral("Action401"), [hub, dm] {
        TfrmAwokeGl::ShowAwoke(dm, hub->mainWindow(), [hub](qint64 id) { return hub->locateEmployee(id); });
    });
    hub->setHandler(QStringLiteral("Action402"), [hub, dm] { TfrmHTawokeGL::ShowHTawoke(dm, hub->mainWindow()); });
    hub->setHandler(QStringLiteral("Action403"), [hub, dm] { TfrmCltStatCx::ShowStat(dm, hub->mainWindow()); });
    hub->onFirstShown([hub, dm] { ShowStartupReminders(hub->mainWindow(), dm, QDate::currentDate()); });
}
