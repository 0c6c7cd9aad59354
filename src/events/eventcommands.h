#pragma once

class MainHub;
class TdmData;

// The eight event management windows of the 编辑 menu.
void ConnectEventCommands(MainHub *hub, TdmData *dm);
