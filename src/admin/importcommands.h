#pragma once

class MainHub;
class TdmData;

// The spreadsheet import, the salary-card export and the identity lookup.
void ConnectImportCommands(MainHub *hub, TdmData *dm);
