#pragma once

class MainHub;
class TdmData;

// Backup and restore, data clearing, company information and the about box.
void ConnectSystemCommands(MainHub *hub, TdmData *dm);
