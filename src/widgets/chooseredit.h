#pragma once

#include <QLineEdit>

class QAction;

// A text box with a chooser button at its end (the "cbe" boxes): the text may
// be typed, or chosen with the button (or F4, or Alt+Down). The department
// variant asks the installed department chooser for a path.
class ChooserEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit ChooserEdit(QWidget *parent = nullptr);

    QAction *chooseAction() const { return m_choose; }

signals:
    void chooseRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QAction *m_choose;
};

// A department path box: the button opens the department chooser on the
// current text and puts the chosen path in the box.
class DeptChooserEdit : public ChooserEdit
{
    Q_OBJECT
public:
    explicit DeptChooserEdit(QWidget *parent = nullptr);

    // Runs the chooser now; true when a path was chosen.
    bool choose();

signals:
    void chosen(const QString &path);
};
