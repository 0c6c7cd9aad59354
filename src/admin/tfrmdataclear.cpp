#include "admin/tfrmdataclear.h"

#include "admin/databackup.h"
#include "admin/dataclearing.h"
#include "admin/tfrmdataback.h"
#include "base/datachanges.h"
#include "base/showmess.h"
#include "db/exclusivejob.h"
#include "db/tdmdata.h"
#include "widgets/jobprogress.h"
#include "widgets/keyfilter.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmDataClear::TFrmDataClear(TdmData *dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , Label1(new QLabel(QStringLiteral("    清理掉不需要的数据，及测试数据，数据被清理将不能恢复，请做好备份"), this))
    , Button1(new QPushButton(QStringLiteral("确定"), this))
    , Button2(new QPushButton(QStringLiteral("关闭"), this))
    , Button3(new QPushButton(QStringLiteral("全选"), this))
    , Button4(new QPushButton(QStringLiteral("不选"), this))
{
    setObjectName(QStringLiteral("FrmDataClear"));
    setWindowTitle(QStringLiteral("数据清理"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3->setObjectName(QStringLiteral("Button3"));
    Button4->setObjectName(QStringLiteral("Button4"));

    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(group);
    grid->setHorizontalSpacing(24);
    const QVector<DataClearing::Item> &items = DataClearing::items();
    const int rows = int((items.size() + 1) / 2);
    for (int i = 0; i < items.size(); ++i) {
        auto *box = new QCheckBox(items[i].caption, group);
        box->setObjectName(items[i].box);
        m_boxes << box;
        grid->addWidget(box, i % rows, i / rows);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button3);
    buttons->addWidget(Button4);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(Label1);
    layout->addWidget(group);
    layout->addLayout(buttons);
    setMinimumWidth(440);

    // The employee records take their history pages with them, unless unticked again.
    connect(m_boxes[0], &QCheckBox::toggled, this, &TFrmDataClear::CheckBox1Click);
    connect(Button1, &QPushButton::clicked, this, &TFrmDataClear::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button3, &QPushButton::clicked, this, &TFrmDataClear::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TFrmDataClear::Button4Click);
    KeyFilter::install(this);
}

void TFrmDataClear::CheckBox1Click()
{
    const bool on = m_boxes[0]->isChecked();
    for (int i = 1; i <= 3; ++i)
        m_boxes[i]->setChecked(on);
}

void TFrmDataClear::Button3Click()
{
    for (QCheckBox *box : std::as_const(m_boxes))
        box->setChecked(true);
}

void TFrmDataClear::Button4Click()
{
    for (QCheckBox *box : std::as_const(m_boxes))
        box->setChecked(false);
}

void TFrmDataClear::Button1Click()
{
    QStringList chosen;
    for (const QCheckBox *box : std::as_const(m_boxes)) {
        if (box->isChecked())
            chosen << box->objectName();
    }
    // Nothing ticked would clear nothing and still report success.
    if (chosen.isEmpty()) {
        ShowMess(QStringLiteral("请先勾选要清理的数据！"), MessInfo);
        return;
    }
    if (ShowMess(QStringLiteral("数据清理，将删除所有列表框所选中的所有数据表的数据，\n")
                     + QStringLiteral("建议您在清理之前，备份当前数据，真的要清除当前数据吗？"),
                 MessQuestion | MessDefaultNo)
        != MessYes)
        return;
    const DbSettings settings = m_dm->settings();
    if (!MayStartExclusiveJob(settings, QStringLiteral("数据清理")))
        return;
    QString backup;
    if (ShowMess(QStringLiteral("清理前先备份当前数据吗？"), MessQuestion) == MessYes) {
        // Without the backup that was asked for, nothing is cleared. It has a
        // name of its own: the day's backup may be the only copy of older data.
        const QString folder = m_dm->GetSingleText(QStringLiteral("select F_BakPath from SysInfo"));
        if (DataBackup::MakeBefore(m_dm->ADOcnn(), folder, QStringLiteral("before-clearing"),
                                   QDateTime::currentDateTime(), &backup, nullptr, BackupCopier(this, m_dm->ADOcnn()))
            != DataBackup::Outcome::Made)
            return;
    }
    // On a connection of its own, on a thread of its own: the windows stay alive.
    bool cleared = false;
    const bool ranToItsEnd = JobProgress::run(
        this, QStringLiteral("数据清理"), [&](JobControl &job) { cleared = DataClearing::run(settings, chosen, nullptr, &job); });
    if (!cleared) {
        // A cancel rolled everything back; a failure too.
        if (ranToItsEnd)
            ShowMess(QStringLiteral("操作失败，请检查连接..."), MessError);
        else
            ShowMess(QStringLiteral("数据清理已取消，数据没有任何改动。"), MessInfo);
        return;
    }
    DataChanges::announce(DataChanges::Employees | DataChanges::Departments);
    ShowMess(backup.isEmpty() ? QStringLiteral("数据清理成功！")
                              : QStringLiteral("数据清理成功！\n清理前的数据已备份在：%1").arg(QDir::toNativeSeparators(backup)),
             MessInfo);
}
