#pragma once

class MainHub;
class TdmData;

// The main-window commands of the operation log: "操作日志" (Action506) and
// the employee list's pop-up "修改记录" (actEmpOperLog) for the current
// employee's own history of changes.
void ConnectOperLogCommands(MainHub *hub, TdmData *dm);
