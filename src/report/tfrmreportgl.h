#pragma once

#include "report/reportdata.h"

#include <QDialog>

class QListWidget;
class QPushButton;

// "报表管理器": the templates of the current employee's reports, opened in
// the designer or the preview over the main window's data (its employee list
// and the seven history lists, which the main window opens first); a template
// the designer changed can be put back to the one the program ships.
class TFrmReportGl : public QDialog
{
    Q_OBJECT
public:
    struct Entry {
        QString caption;
        QString templateName;
    };
    static const QVector<Entry> &entries();

    explicit TFrmReportGl(const ReportData &data, QWidget *parent = nullptr);

    QListWidget *list() const { return ListBox1; }

    // Handlers. 设计 and 预览 do nothing without a chosen entry or without employees.
    void Button3Click();   // 设计
    void Button4Click();   // 预览
    void Button5Click();   // 关闭
    // 恢复默认模板: after a question, deletes the user's changed copy of the
    // chosen template, so that the shipped one is read again. Enabled only
    // when there is such a copy.
    void btnRestoreDefaultClick();

private:
    QString chosenTemplate() const;
    void updateButtons();

    ReportData m_data;
    QListWidget *ListBox1;
    QPushButton *btnRestoreDefault;
};
