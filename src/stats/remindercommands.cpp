#include "stats/remindercommands.h"

#include "base/configini.h"
#include "base/globals.h"
#include "db/tdmdata.h"
#include "personnel/mainhub.h"
#include "stats/tfrmawokegl.h"
#include "stats/tfrmcltstatcx.h"
#include "stats/tfrmhtawokegl.h"

#include <QPoint>

void ShowStartupReminders(QWidget *mainWindow, TdmData *dm, const QDate &today)
{
    if (!dm)
        return;
    TfrmAwokeGl *birthdays = BirthdayReminderOnStart ? TfrmAwokeGl::PopUp(dm, mainWindow, today) : nullptr;
    ConfigIni &ini = dm->config();
    if (ini.ReadBool(QStringLiteral("set"), TfrmHTawokeGL::StartupFlagKey, false)) {
        int days = ini.ReadInteger(QStringLiteral("set"), TfrmHTawokeGL::StartupDaysKey, TfrmHTawokeGL::DefaultStartupDays);
        if (days < 1)
            days = TfrmHTawokeGL::DefaultStartupDays;
        TfrmHTawokeGL *contracts = TfrmHTawokeGL::PopUp(dm, mainWindow, days, today);
        // Both open: the second one steps aside so the first stays readable.
        if (birthdays && contracts)
            contracts->move(birthdays->pos() + QPoint(40, 40));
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
