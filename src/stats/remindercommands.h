#pragma once

class MainHub;
class TdmData;

// The birthday and contract reminders (and the start-up pop-up), and the statistics chart.
void ConnectReminderCommands(MainHub *hub, TdmData *dm);
