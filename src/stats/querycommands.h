#pragma once

class MainHub;
class TdmData;

// The query and statistics lists of the 统计 menu, the resignation and insurance dialogs, the employee detail statistics.
void ConnectQueryCommands(MainHub *hub, TdmData *dm);
