#pragma once

#include <QDate>

class MainHub;
class QWidget;
class TdmData;

// The birthday and contract reminders (and the start-up pop-up), and the statistics chart.
void ConnectReminderCommands(MainHub *hub, TdmData *dm);

// After the main window's first showing: the birthday reminder when
// BirthdayReminderOnStart is set, and the contract reminder when [set]
// awokeHTflag is, each closed again at once when it has nothing to show.
void ShowStartupReminders(QWidget *mainWindow, TdmData *dm, const QDate &today);
