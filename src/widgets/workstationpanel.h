#pragma once

#include "db/workstations.h"

#include <QLabel>

class QTimer;

// The status-bar panel "工作站：n" of the main window, and this copy's entry
// in the register of connected workstations: entered at the first login,
// refreshed every minute (the panel's count with it), removed when the
// panel goes away with the main window.
class WorkstationPanel : public QLabel
{
    Q_OBJECT
public:
    explicit WorkstationPanel(const QString &connectionName, QWidget *parent = nullptr);
    ~WorkstationPanel() override;

    // After each login: enters this copy, or records the new operator.
    void setOperator(const QString &name);
    // One refresh now (the timer's work).
    void refresh();

    Workstations &workstations() { return m_register; }

private:
    Workstations m_register;
    QTimer *m_timer;
    QString m_operator;
};
