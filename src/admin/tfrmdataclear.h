#pragma once

#include <QDialog>
#include <QList>

class QCheckBox;
class QLabel;
class QPushButton;
class TdmData;

// "数据清理": empties the chosen tables completely, in one transaction,
// after offering a backup of the current data.
class TFrmDataClear : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmDataClear(TdmData *dm, QWidget *parent = nullptr);

    // Handlers.
    void CheckBox1Click();
    void Button1Click();
    void Button3Click();
    void Button4Click();

private:
    TdmData *m_dm;
    QLabel *Label1;
    QList<QCheckBox *> m_boxes;   // CheckBox1 .. CheckBox10
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;
    QPushButton *Button4;
};
