#pragma once

class MainHub;
class TdmData;

// The employee's history pages below the list and their commands (Action21 .. Action26, Action31).
void ConnectHistoryCommands(MainHub *hub, TdmData *dm);
