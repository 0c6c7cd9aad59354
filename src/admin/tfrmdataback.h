#pragma once

#include "admin/databackup.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TdmData;

// A copier for DataBackup that makes the copy on a thread of its own while
// the windows stay alive, with a progress window and its cancel button.
DataBackup::Copier BackupCopier(QWidget *parent, const QSqlDatabase &db);

// "系统备份及恢复": a backup on request, a restore from a chosen backup, and
// the two backup settings (the folder in SysInfo, the automatic rule in
// config.ini).
class TFrmDataBack : public QDialog
{
    Q_OBJECT
public:
    static inline const QString RestoreCode = QStringLiteral("583926");
    static inline const QString Filter = QStringLiteral("备份文件 (*.back);;所有文件 (*.*)");

    explicit TFrmDataBack(TdmData *dm, QWidget *parent = nullptr);

    // How long a restore waits for another workstation's transaction (ms).
    void setBusyTimeout(int ms) { m_busyTimeout = ms; }
    // Whether a restore replaced the database while the window was open.
    bool restored() const { return m_restored; }

    // Handlers.
    void FormShow();
    void BackDataClick();
    void RecoverDataClick();
    void Button1Click();
    void SelectPathClick();

private:
    void restoreFrom(const QString &file);
    bool reopen();

    TdmData *m_dm;
    int m_busyTimeout = 15000;
    bool m_restored = false;
    QPushButton *BackData;
    QPushButton *RecoverData;
    QGroupBox *GroupBox1;
    QLineEdit *edtBackPath;
    QToolButton *SpeedButton1;
    QLabel *Label1;
    QGroupBox *RadioGroup1;
    QButtonGroup *m_modes;
    QPushButton *Button1;
    QPushButton *Button2;
};
