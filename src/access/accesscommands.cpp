#include "access/accesscommands.h"

#include "access/tfrmmodpass.h"
#include "access/tfrmopergl.h"
#include "access/tfrmoperlogin.h"
#include "personnel/mainhub.h"

#include <QWidget>

AccessCommands::AccessCommands(MainHub *hub, TdmData *dm)
    : QObject(hub->mainWindow())
    , m_hub(hub)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("AccessCommands"));
}

void AccessCommands::Action102Execute()
{
    TfrmModPass::ShowModPass(m_dm, m_hub->mainWindow());
}

void AccessCommands::Action103Execute()
{
    TfrmOperGl::ShowOperGl(m_dm, m_hub->mainWindow());
}

void AccessCommands::ReLoginExecute()
{
    TfrmOperLogin::ShowLogin(m_dm, m_hub, true);
}

void AccessCommands::ReLoginToolExecute()
{
    TfrmOperLogin::ShowLogin(m_dm, m_hub, true);
    if (m_refreshEmployees)
        m_refreshEmployees();
}

AccessCommands *ConnectAccessCommands(MainHub *hub, TdmData *dm)
{
    auto *commands = new AccessCommands(hub, dm);
    commands->setRefreshEmployees([hub] { hub->RefreshEmployees(); });
    hub->setHandler(QStringLiteral("Action102"), [commands] { commands->Action102Execute(); });
    hub->setHandler(QStringLiteral("Action103"), [commands] { commands->Action103Execute(); });
    hub->setHandler(QStringLiteral("actReLogin"), [commands] { commands->ReLoginExecute(); });
    hub->setHandler(QStringLiteral("actReLoginTool"), [commands] { commands->ReLoginToolExecute(); });
    return commands;
}
