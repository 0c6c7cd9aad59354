#include "admin/tfrmdataback.h"

#include "admin/databackup.h"
#include "admin/databaserestore.h"
#include "admin/inputbox.h"
#include "admin/tdlgselectpath.h"
#include "base/apppaths.h"
#include "base/globals.h"
#include "base/showmess.h"
#include "db/audittrail.h"
#include "db/autobackup.h"
#include "db/compactdatabase.h"
#include "db/exclusivejob.h"
#include "db/tdmdata.h"
#include "widgets/filedialogs.h"
#include "widgets/jobprogress.h"
#include "widgets/keyfilter.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

DataBackup::Copier BackupCopier(QWidget *parent, const QSqlDatabase &db)
{
    auto cancelled = std::make_shared<bool>(false);
    const AutoBackup::Source source = AutoBackup::Source::of(db);
    DataBackup::Copier copier;
    copier.copy = [parent, source, cancelled](const QString &target, QString *error) {
        bool ok = false;
        QString why;
        *cancelled = !JobProgress::run(parent, QStringLiteral("数据备份"), [&](JobControl &job) {
            job.setStep(QStringLiteral("正在备份数据…"));
            ok = AutoBackup::copy(source, target, &why, &job);
        });
        if (error)
            *error = why;
        return ok;
    };
    copier.cancelled = [cancelled] { return *cancelled; };
    return copier;
}

TFrmDataBack::TFrmDataBack(TdmData *dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , BackData(new QPushButton(QStringLiteral("备份"), this))
    , RecoverData(new QPushButton(QStringLiteral("恢复"), this))
    , GroupBox1(new QGroupBox(QStringLiteral("备份路径"), this))
    , edtBackPath(new QLineEdit(GroupBox1))
    , SpeedButton1(new QToolButton(GroupBox1))
    , Label1(new QLabel(QStringLiteral("注意：路径指的是数据库所在机器上的目录"), GroupBox1))
    , RadioGroup1(new QGroupBox(QStringLiteral("自动备份"), this))
    , m_modes(new QButtonGroup(this))
    , Button1(new QPushButton(QStringLiteral("确定"), this))
    , Button2(new QPushButton(QStringLiteral("关闭"), this))
{
    setObjectName(QStringLiteral("FrmDataBack"));
    setWindowTitle(QStringLiteral("系统备份及恢复"));
    BackData->setObjectName(QStringLiteral("BackData"));
    RecoverData->setObjectName(QStringLiteral("RecoverData"));
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    edtBackPath->setObjectName(QStringLiteral("edtBackPath"));
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    Label1->setObjectName(QStringLiteral("Label1"));
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));

    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setToolTip(QStringLiteral("选择文件路径"));
    edtBackPath->setMinimumWidth(300);

    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(edtBackPath, 1);
    pathRow->addWidget(SpeedButton1);
    auto *pathBox = new QVBoxLayout(GroupBox1);
    pathBox->addLayout(pathRow);
    pathBox->addWidget(Label1);

    const QStringList modes{QStringLiteral("不备份"), QStringLiteral("每次系统启动备份"), QStringLiteral("每周星期一备份"),
                            QStringLiteral("每月一号备份")};
    auto *modeGrid = new QGridLayout(RadioGroup1);
    for (int i = 0; i < modes.size(); ++i) {
        auto *button = new QRadioButton(modes[i], RadioGroup1);
        button->setObjectName(QStringLiteral("RadioButton%1").arg(i));
        m_modes->addButton(button, i);
        modeGrid->addWidget(button, i / 2, i % 2);
    }

    auto *actions = new QHBoxLayout;
    actions->addWidget(BackData);
    actions->addWidget(RecoverData);
    actions->addStretch();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);
    layout->addLayout(actions);
    layout->addWidget(GroupBox1);
    layout->addWidget(RadioGroup1);
    layout->addLayout(buttons);

    connect(BackData, &QPushButton::clicked, this, &TFrmDataBack::BackDataClick);
    connect(RecoverData, &QPushButton::clicked, this, &TFrmDataBack::RecoverDataClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmDataBack::SelectPathClick);
    connect(Button1, &QPushButton::clicked, this, &TFrmDataBack::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    KeyFilter::install(this);

    FormShow();
}

void TFrmDataBack::FormShow()
{
    edtBackPath->setText(m_dm->GetSingleText(QStringLiteral("Select F_BakPath from SysInfo")));
    QAbstractButton *mode = m_modes->button(AutoBackupMode);
    if (mode)
        mode->setChecked(true);
}

void TFrmDataBack::SelectPathClick()
{
    const QString chosen = TDlgSelectPath::SelectPath(this, edtBackPath->text());
    if (chosen != edtBackPath->text())
        edtBackPath->setText(chosen);
}

bool TFrmDataBack::reopen()
{
    const Database::Result r = m_dm->openDirect(m_dm->settings(), false);
    return r.ok();
}

void TFrmDataBack::BackDataClick()
{
    if (DataBackup::Make(m_dm->ADOcnn(), edtBackPath->text(), QDate::currentDate(), nullptr, nullptr,
                         BackupCopier(this, m_dm->ADOcnn()))
        != DataBackup::Outcome::Made)
        return;
    const DbSettings settings = m_dm->settings();
    if (ShowMess(QStringLiteral("是否需要压缩当前数据库！"), MessQuestion) == MessYes
        && MayStartExclusiveJob(settings, QStringLiteral("压缩修复数据"))) {
        // Compacting needs the database to itself; its result is not reported,
        // and a cancel leaves the database as it was.
        m_dm->CloseConnection();
        JobProgress::run(this, QStringLiteral("压缩修复数据"), [&](JobControl &job) { CompactDatabase(settings, nullptr, &job); });
        if (!reopen()) {
            ShowMess(QStringLiteral("数据备份失败！"), MessError);
            return;
        }
    }
    ShowMess(QStringLiteral("数据备份成功！"), MessInfo);
}

void TFrmDataBack::Button1Click()
{
    const QString dir = edtBackPath->text();
    if (!DataBackup::EnsureFolder(dir, false)) {
        edtBackPath->setFocus();
        return;
    }
    AutoBackupMode = std::max(0, m_modes->checkedId());
    m_dm->config().WriteInteger(QStringLiteral("config"), QStringLiteral("ibak"), AutoBackupMode);
    if (!m_dm->ExecSql(QStringLiteral("update sysInfo set F_bakPath = :path, F_version = F_version + 1 "), {{QStringLiteral(":path"), dir}}))
        return;
    ShowMess(QStringLiteral("当前软件设置更改成功！"), MessInfo);
    accept();
}

void TFrmDataBack::RecoverDataClick()
{
    bool ok = false;
    const QString code = InputBox::Ask(this, QStringLiteral("密码提示"), QStringLiteral("请输入恢复密码"), true, &ok);
    if (!ok)
        return;
    if (code != RestoreCode) {
        ShowMess(QStringLiteral("对不起,恢复密码错误，你没有恢复数据的权限！"), MessError);
        return;
    }

    RecoverData->setEnabled(false);
    setWindowTitle(QStringLiteral("正在恢复数据...."));
    const auto done = qScopeGuard([this] {
        RecoverData->setEnabled(true);
        setWindowTitle(QStringLiteral("数据备份及恢复"));
    });

    const QString file = PickOpenFile(this, QStringLiteral("选择备份文件"),
                                      AppPaths::absoluteFolder(edtBackPath->text().trimmed()), Filter);
    if (file.isEmpty())
        return;
    if (ShowMess(QStringLiteral("此操作将使上次备份以来的所有数据丢失，是否继续？"), MessQuestion | MessDefaultNo) != MessYes)
        return;
    restoreFrom(file);
}

void TFrmDataBack::restoreFrom(const QString &file)
{
    DatabaseRestore restore(m_dm->settings());
    restore.setBusyTimeout(m_busyTimeout);
    // Checked while the program still works on its data: a file that will
    // not do costs nothing.
    bool usable = false;
    if (!JobProgress::run(this, QStringLiteral("数据恢复"), [&](JobControl &job) { usable = restore.verify(file, &job); }))
        return;   // stopped by the operator: nothing was touched
    if (!usable) {
        ShowMess(QStringLiteral("所选文件不能用来恢复，数据没有任何改动。\n") + restore.lastError(), MessError);
        return;
    }
    if (!MayStartExclusiveJob(m_dm->settings(), QStringLiteral("数据恢复")))
        return;

    // The safety copy goes beside the backups: the backup folder, else the chosen file's folder.
    const QString backupFolder = AppPaths::absoluteFolder(edtBackPath->text().trimmed());
    const QString safetyFolder = !edtBackPath->text().trimmed().isEmpty() && QFileInfo(backupFolder).isDir()
                                     ? backupFolder
                                     : AppPaths::folderOf(file);
    m_dm->CloseConnection();
    DatabaseRestore::Outcome outcome = DatabaseRestore::Outcome::Failed;
    JobProgress::run(this, QStringLiteral("数据恢复"),
                     [&](JobControl &job) { outcome = restore.restore(file, safetyFolder, &job); });

    switch (outcome) {
    case DatabaseRestore::Outcome::Restored: {
        m_restored = true;
        // The restored data's trail ends at its backup: the restore is the
        // next entry, written before anything else touches the data.
        const bool reopened = reopen();
        if (reopened)
            AuditTrail::event(m_dm->ADOcnn(), AuditTrail::Restore,
                              QStringLiteral("从 %1 恢复；恢复前的数据另存为 %2")
                                  .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(restore.safetyCopy())));
        // The replaced data is not lost: say where it went.
        if (ShowMess(QStringLiteral("数据恢复成功,重新启动当前程序吗？\n\n恢复前的数据已另存为：\n")
                         + QDir::toNativeSeparators(restore.safetyCopy()),
                     MessQuestion)
            == MessYes) {
            // A new copy of the program takes over; this one ends without the closing question.
            QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
            QCoreApplication::exit(0);
            return;
        }
        if (!reopened)
            ShowMess(QStringLiteral("恢复失败,数据文件已破坏，请联系技术人员处理..."), MessError);
        return;
    }
    case DatabaseRestore::Outcome::Cancelled:
        reopen();
        ShowMess(QStringLiteral("恢复已取消，数据没有任何改动。"), MessInfo);
        return;
    case DatabaseRestore::Outcome::Busy:
        reopen();
        ShowMess(QStringLiteral("数据库正在被使用！请确定已关闭其它使用该数据库程序！"), MessWarning);
        ShowMess(QStringLiteral("恢复失败！"), MessError);
        return;
    case DatabaseRestore::Outcome::ToolMissing:
    case DatabaseRestore::Outcome::Refused:
    case DatabaseRestore::Outcome::Failed:
        reopen();
        ShowMess(QStringLiteral("恢复失败！\n") + restore.lastError(), MessError);
        return;
    }
}
