#include "stats/reminderlayout.h"

#include "base/showmess.h"
#include "db/tdmdata.h"
#include "grid/gridlayout.h"

void AskSaveGridLayout(DataGrid *grid, const QString &key)
{
    if (!grid || ShowMess(QStringLiteral("真的要保存当前网格设置吗？"), MessQuestion | MessDefaultNo) != MessYes)
        return;
    TdmData *dm = TdmData::instance();
    const bool exists = dm && dm->GetSingleInt(QStringLiteral("select count(*) from cfg_grid where F_name = :key"),
                                               {{QStringLiteral(":key"), key.toLower()}}) > 0;
    if (exists)
        SaveGridLayout(grid, key);
    else
        ReplaceGridLayout(grid, key);
}
