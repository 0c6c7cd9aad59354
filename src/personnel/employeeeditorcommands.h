#pragma once

class MainHub;
class TdmData;

// The employee editor's commands: 新增 (Action201), 修改 (Action202 and the list's double-click) and 复制 (Action32); installs the employee picker.
void ConnectEmployeeEditorCommands(MainHub *hub, TdmData *dm);
