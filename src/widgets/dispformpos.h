#pragma once

#include <QString>

class QWidget;

// Places and sizes a newly built window before it is shown. Mode 0: windows
// opened by the main window, centred over it; 1: editors opened from another
// window, and 2: the small insurance, permit and resignation dialogs, centred
// over the window that opens them. A window comes back at the size and place
// it had when it last closed (config.ini, its own section, key Geometry);
// else at the size its constructor gave it. Never smaller than its controls
// ask for, and always kept inside the screen.
void DispFormPos(QWidget *window, int mode);

// The config.ini section of a window's size and place: its objectName (each
// member of a family of windows has its own), else its class name.
QString PlaceSection(const QWidget *window);

// The main window that mode 0 centres on; set when it is created.
void SetMainFormForPlacement(QWidget *mainWindow);
