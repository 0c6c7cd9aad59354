#include "widgets/chooseredit.h"

#include "widgets/deptpicker.h"

#include <QAction>
#include <QKeyEvent>
#include <QStyle>

ChooserEdit::ChooserEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_choose(new QAction(this))
{
    m_choose->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_choose->setToolTip(QStringLiteral("选择 (F4)"));
    addAction(m_choose, QLineEdit::TrailingPosition);
    connect(m_choose, &QAction::triggered, this, &ChooserEdit::chooseRequested);
}

void ChooserEdit::keyPressEvent(QKeyEvent *event)
{
    const bool altDown = event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
    if (event->key() == Qt::Key_F4 || altDown) {
        emit chooseRequested();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

DeptChooserEdit::DeptChooserEdit(QWidget *parent)
    : ChooserEdit(parent)
{
    connect(this, &ChooserEdit::chooseRequested, this, [this] { choose(); });
}

bool DeptChooserEdit::choose()
{
    const QString path = PickDeptPath(window(), text());
    if (path.isEmpty())
        return false;
    setText(path);
    emit chosen(path);
    return true;
}
