#pragma once

#include "admin/companyinfo.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TdmData;

// "公司信息": the company record (the single row of SysInfo).
class TFrmUserInfo : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmUserInfo(TdmData *dm, QWidget *parent = nullptr);

    // Handlers.
    void FormShow();
    void BitBtn1Click();   // 重填
    void BitBtn2Click();   // 保存
    void BitBtn3Click();   // 修改: read again
    void SpeedButton1Click();
    void edtHomepageDblClick();
    void edtEmailDblClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QLineEdit *> edits() const;
    void showInfo(const CompanyInfo &info);
    CompanyInfo typed() const;

    TdmData *m_dm;
    CompanyInfo m_loaded;   // as last read: the save writes only that version of the row
    QTabWidget *PageControl1;
    QLineEdit *edtCode;
    QLineEdit *edtName;
    QLineEdit *edtManager;
    QLineEdit *edtPhone;
    QLineEdit *edtMovePhone;
    QLineEdit *edtHomepage;
    QLineEdit *edtEmail;
    QLineEdit *edtBakPath;
    QToolButton *SpeedButton1;
    QLineEdit *edtEnroler;
    QPlainTextEdit *Mem;
    QPushButton *BitBtn3;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QPushButton *BitBtn4;
};
