#include "widgets/workstationpanel.h"

#include "base/globals.h"

#include <QSysInfo>
#include <QTimer>

WorkstationPanel::WorkstationPanel(const QString &connectionName, QWidget *parent)
    : QLabel(parent)
    , m_register(connectionName)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("StatusWorkstations"));
    setToolTip(QStringLiteral("连接着本数据库的工作站"));
    m_timer->setInterval(Workstations::RefreshSeconds * 1000);
    connect(m_timer, &QTimer::timeout, this, &WorkstationPanel::refresh);
}

WorkstationPanel::~WorkstationPanel()
{
    if (Workstations::current() == &m_register)
        Workstations::setCurrent(nullptr);
    m_register.leave();
}

void WorkstationPanel::setOperator(const QString &name)
{
    m_operator = name;
    if (m_register.id() == 0) {
        if (CurrentWorkstation.isEmpty())
            CurrentWorkstation = QSysInfo::machineHostName();
        m_register.enter(CurrentWorkstation, name);
        Workstations::setCurrent(&m_register);
        m_timer->start();
        setText(QStringLiteral(" 工作站：%1 ").arg(m_register.connectedCount()));
        return;
    }
    refresh();
}

void WorkstationPanel::refresh()
{
    m_register.refresh(m_operator);
    setText(QStringLiteral(" 工作站：%1 ").arg(m_register.connectedCount()));
}
