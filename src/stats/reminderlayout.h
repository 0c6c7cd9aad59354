#pragma once

#include <QString>

class DataGrid;

// "保存当前设置" of the reminder and chart grids: asks first, then writes the
// grid's layout under the key. A key that has no layout yet gets one (a plain
// save only updates the rows a layout already has, and would write nothing).
void AskSaveGridLayout(DataGrid *grid, const QString &key);
