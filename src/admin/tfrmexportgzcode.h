#pragma once

#include "admin/cardlistfile.h"

#include <QDialog>
#include <functional>

class TdmData;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

// "导出员工档案卡号": the text list of names and mobile numbers, of the
// working employees (from the main window) or of the resigned ones (from the
// resignation list), written into the export folder and opened.
class TfrmExportGZcode : public QDialog
{
    Q_OBJECT
public:
    enum Mode { Working, Resigned };
    using Rows = std::function<QList<CardListFile::Entry>()>;

    TfrmExportGZcode(TdmData *dm, Mode mode, QWidget *parent = nullptr);

    // The rows of the list on screen, in its order ("当前员工卡号").
    void setCurrentRows(Rows rows) { m_currentRows = std::move(rows); }
    static void ShowExport(TdmData *dm, Mode mode, Rows currentRows, QWidget *parent);

    void Button1Click();   // 导出
    void Button2Click();   // 关闭
    void setAllEmployees(bool all);
    QString lastFile() const { return m_lastFile; }

    // "yyyyMMddhh" of the time given.
    static QString proposedName(const QDateTime &when);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QList<CardListFile::Entry> allRows() const;

    TdmData *m_dm;
    Mode m_mode;
    Rows m_currentRows;
    QString m_lastFile;
    QLineEdit *edtFilename;
    QRadioButton *rbCurrent;
    QRadioButton *rbAll;
    QProgressBar *ProgressBar1;
    QPushButton *Button1;
    QPushButton *Button2;
};
