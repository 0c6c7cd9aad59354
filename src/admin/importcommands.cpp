#include "admin/importcommands.h"

#include "admin/tfrmexcelimport.h"
#include "admin/tfrmexportgzcode.h"
#include "admin/tfrmmanorigininfo.h"
#include "base/datachanges.h"
#include "db/tdmdata.h"
#include "grid/datagrid.h"
#include "grid/sqlpagemodel.h"
#include "personnel/mainhub.h"
#include "widgets/dispformpos.h"

namespace {

// The employee list as shown: its filter and its order.
QList<CardListFile::Entry> shownEmployees(MainHub *hub)
{
    QList<CardListFile::Entry> rows;
    const SqlPageModel *model = hub->employeeGrid() ? hub->employeeGrid()->pageModel() : nullptr;
    if (!model)
        return rows;
    const int nameColumn = model->fieldIndex(QStringLiteral("F_name"));
    const int phoneColumn = model->fieldIndex(QStringLiteral("F_movePhone"));
    for (int r = 0; r < model->rowCount(); ++r)
        rows.append({model->value(r, nameColumn).toString(), phoneColumn < 0 ? QString() : model->value(r, phoneColumn).toString()});
    return rows;
}

} // namespace

void ConnectImportCommands(MainHub *hub, TdmData *dm)
{
    hub->setHandler(QStringLiteral("Action501"), [hub, dm] {
        TfrmExcelImport wizard(dm->ADOcnn(), hub->mainWindow());
        DispFormPos(&wizard, 0);
        if (wizard.RunImport(QStringLiteral("t_employee")) != QDialog::Accepted)
            return;
        // The item lists learn the new values; the tree, the departments the import added.
        DataChanges::announce(DataChanges::Employees | (wizard.departmentsAdded() > 0 ? DataChanges::Departments : 0));
    });
    hub->setHandler(QStringLiteral("Action305"), [hub, dm] {
        TfrmExportGZcode::ShowExport(dm, TfrmExportGZcode::Working, [hub] { return shownEmployees(hub); },
                                     hub->mainWindow());
    });
    hub->setHandler(QStringLiteral("actIdLookup"), [hub, dm] { TFrmManOriginInfo::ShowLookup(dm, hub->mainWindow()); });
}
