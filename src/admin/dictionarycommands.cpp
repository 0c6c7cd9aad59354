#include "admin/dictionarycommands.h"

#include "admin/tdlgentercaption.h"
#include "admin/tfrmcodeman.h"
#include "admin/tfrmtreecodeman.h"
#include "base/datachanges.h"
#include "base/showmess.h"
#include "db/tdmdata.h"
#include "grid/datagrid.h"
#include "personnel/employeecommands.h"
#include "personnel/mainhub.h"

#include <QWidget>

DictionaryCommands::DictionaryCommands(MainHub *hub, TdmData *dm)
    : QObject(hub->mainWindow())
    , m_hub(hub)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("DictionaryCommands"));
}

void DictionaryCommands::Action104Execute()
{
    TFrmCodeMan::ShowCodeMan(m_dm, m_hub->mainWindow());
}

void DictionaryCommands::Action105Execute()
{
    // Renamed departments move their employees: both are read again.
    TFrmTreeCodeMan::ShowTree(m_dm, m_hub->mainWindow());
    DataChanges::announce(DataChanges::Employees | DataChanges::Departments);
}

void DictionaryCommands::ChangeSelectedDept()
{
    // Taken now, by F_ID: while the questions are open another workstation
    // may delete rows, and positions would then point at other employees.
    const QList<qint64> ids = m_hub->selectedEmployeeIds();
    if (ShowMess(QStringLiteral("真的要改变当前所选人员的部门吗？"), MessQuestion | MessDefaultNo) != MessYes)
        return;
    const QString path = TDLGenterCaption::AskName(m_hub->mainWindow(), QStringLiteral("部门结构名称"), QString(),
                                                   TDLGenterCaption::NameCheck(), true)
                             .trimmed();
    if (path.isEmpty())
        return;
    if (ids.isEmpty()) {
        ShowMess(QStringLiteral("请选择需要更改所选人员的部门资料！"), MessInfo);
        return;
    }
    if (!EmployeeCommands::ChangeDepartment(m_dm->ADOcnn(), ids, path)) {
        ShowMess(QStringLiteral("保存失败，请检测数据库连接！"), MessError);
        return;
    }

    // The list is read again to show the new values, on the row it was on.
    DataChanges::announce(DataChanges::Employees);
}

DictionaryCommands *ConnectDictionaryCommands(MainHub *hub, TdmData *dm)
{
    auto *commands = new DictionaryCommands(hub, dm);
    hub->setHandler(QStringLiteral("Action104"), [commands] { commands->Action104Execute(); });
    hub->setHandler(QStringLiteral("Action105"), [commands] { commands->Action105Execute(); });
    hub->setHandler(QStringLiteral("actChangeDept"), [commands] { commands->ChangeSelectedDept(); });
    InstallDeptPicker(dm);
    return commands;
}
