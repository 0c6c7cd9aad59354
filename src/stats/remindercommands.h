#pragma once

#include <QDate>

class MainHub;
class QWidget;
class TdmData;

// The birthday and contract reminders (and the start-up pop-up), and the statistics chart.
void ConnectReminderCommands(MainHub *hub, TdmData *dm);

// After the main window's first showing: the birthday reminder when
// BirthdayReminderOnStart is set, and one window of the lists due whose
// [set] flags are set (awokeHTflag everything expiring, awokeTXflag
// 退休提醒, awokeWQflag 未签劳动合同), each list there only when it has rows
// and the window closed again at once when none has.
void ShowStartupReminders(QWidget *mainWindow, TdmData *dm, const QDate &today);
