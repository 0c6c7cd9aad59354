#pragma once

#include <QDialog>

class TdmData;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

// "身份查询": where a postcode or area code belongs, what an identity number
// says about its holder, where a mobile number was issued. Reads only.
class TFrmManOriginInfo : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmManOriginInfo(TdmData *dm, QWidget *parent = nullptr);

    static void ShowLookup(TdmData *dm, QWidget *parent);

    void BitBtn1Click();   // 搜索, and Enter in the input box
    void setTab(int tab);  // 0 邮政编码, 1 身份证号, 2 手机位置

private:
    void lookupPostcode();
    void lookupIdentity();
    void lookupMobile();
    void tabChange(int tab);

    TdmData *m_dm;
    QLabel *Label1;
    QLineEdit *edtCode;
    QPushButton *BitBtn1;
    QTabWidget *m_tabs;
    QTableWidget *m_grid;
    QPlainTextEdit *Memo1;
    QPlainTextEdit *Memo2;
    QLabel *m_count;
};
