#include "personnel/employeeeditorcommands.h"

#include "base/datachanges.h"
#include "db/tdmdata.h"
#include "personnel/mainhub.h"
#include "personnel/tdlgempxz.h"
#include "personnel/tfrmempedit.h"
#include "widgets/dispformpos.h"
#include "widgets/employeepicker.h"

void ConnectEmployeeEditorCommands(MainHub *hub, TdmData *dm)
{
    const auto open = [hub, dm](int mode) {
        TfrmEmpEdit editor(dm, hub->mainWindow());
        editor.setSource({[hub] { return hub->currentEmployeeId(); },
                          [hub](int move) { return hub->moveEmployee(MainHub::Move(move)); },
                          [](qint64 id) {
                              // Located by the engine; the item lists learn new values.
                              DataChanges::announce(DataChanges::Employees, id);
                          }});
        DispFormPos(&editor, 0);
        editor.OpenEmpEdit(mode);
    };
    hub->setHandler(QStringLiteral("Action201"), [open] { open(0); });
    hub->setHandler(QStringLiteral("Action202"), [hub, open] {
        if (hub->currentEmployeeId() > 0)
            open(1);
    });
    hub->setEmployeeEditor(open);
    SetEmployeePicker([dm](QWidget *parent) { return TDLGempXZ::PickEmployee(dm, parent, QString()); });
}
