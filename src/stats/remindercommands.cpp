#include "stats/remindercommands.h"

#include "base/configini.h"
#include "base/globals.h"
#include "db/tdmdata.h"
#include "personnel/mainhub.h"
#include "stats/contractreminder.h"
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
    const QString set = QStringLiteral("set");
    QVector<TfrmHTawokeGL::DueList> lists;
    auto days = [&](const QString &key, int byDefault) {
        const int d = ini.ReadInteger(set, key, byDefault);
        return d < 1 ? byDefault : d;
    };
    if (ini.ReadBool(set, TfrmHTawokeGL::StartupFlagKey, false))
        lists.append({ContractReminder::AllDue, days(TfrmHTawokeGL::StartupDaysKey, TfrmHTawokeGL::DefaultStartupDays)});
    if (ini.ReadBool(set, TfrmHTawokeGL::RetirementFlagKey, false))
        lists.append({ContractReminder::Retirement,
                      days(TfrmHTawokeGL::RetirementDaysKey, TfrmHTawokeGL::DefaultRetirementDays)});
    if (ini.ReadBool(set, TfrmHTawokeGL::UnsignedFlagKey, false))
        lists.append({ContractReminder::Unsigned, 0});
    if (lists.isEmpty())
        return;
    TfrmHTawokeGL *due = TfrmHTawokeGL::PopUp(dm, mainWindow, lists, today);
    // Both open: the second one steps aside so the first stays readable.
    if (birthdays && due)
        due->move(birthdays->pos() + QPoint(40, 40));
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
