/*
 * Runs a dialog that lists the report entries by caption and lets the user design, preview or
 * restore the chosen one. A list row maps to entries() by index, since the list is filled in that
 * order, and chosenTemplate turns the current, selected row into a template name. Design and
 * preview go through DesignMainReport and ShowMainReport with the dialog's copy of the report
 * data. updateButtons enables the restore button only while the chosen template has a user copy,
 * and runs again after selection changes, the designer and a restore.
 */
#include "report/tfrmreportgl.h"

#include "base/showmess.h"
#include "report/reporttemplate.h"
#include "report/showreport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

const QVector<TFrmReportGl::Entry> &TFrmReportGl::entries()
{
    // Built once on first use and shared by every dialog; its order is the order of the list rows.
    static const QVector<Entry> all = {
        {QStringLiteral("当前员工档案报表"), QStringLiteral("frEmpXianqing")},
        {QStringLiteral("当前员工统计列表"), QStringLiteral("frEmpList")},
    };
    return all;
}

TFrmReportGl::TFrmReportGl(const ReportData &data, QWidget *parent)
    : QDialog(parent), m_data(data)
{
    setObjectName(QStringLiteral("TFrmReportGl"));
    setWindowTitle(QStringLiteral("报表管理器"));
    resize(380, 260);

    auto *hint = new QLabel(QStringLiteral("要设计或预览报表，请先在列表框中选中后再操作"), this);
    hint->setObjectName(QStringLiteral("Label1"));
    hint->setWordWrap(true);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    for (const Entry &e : entries())
        ListBox1->addItem(e.caption);

    auto *Button3 = new QPushButton(QStringLiteral("设计"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    auto *Button4 = new QPushButton(QStringLiteral("预览"), this);
    Button4->setObjectName(QStringLiteral("Button4"));
    auto *Button5 = new QPushButton(QStringLiteral("关闭"), this);
    Button5->setObjectName(QStringLiteral("Button5"));
    btnRestoreDefault = new QPushButton(QStringLiteral("恢复默认模板"), this);
    btnRestoreDefault->setObjectName(QStringLiteral("btnRestoreDefault"));
    btnRestoreDefault->setToolTip(QStringLiteral("删除修改过的模板，改用程序自带的模板"));

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(Button3);
    buttons->addWidget(Button4);
    buttons->addWidget(btnRestoreDefault);
    buttons->addStretch(1);
    buttons->addWidget(Button5);
    auto *body = new QHBoxLayout;
    body->addWidget(ListBox1, 1);
    body->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addLayout(body, 1);

    connect(Button3, &QPushButton::clicked, this, &TFrmReportGl::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TFrmReportGl::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TFrmReportGl::Button5Click);
    connect(btnRestoreDefault, &QPushButton::clicked, this, &TFrmReportGl::btnRestoreDefaultClick);
    // Double-clicking previews, like 预览. Both selection and current-row changes refresh the
    // restore button, since the current row can stay while its selection goes.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TFrmReportGl::Button4Click);
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TFrmReportGl::updateButtons);
    connect(ListBox1, &QListWidget::currentRowChanged, this, &TFrmReportGl::updateButtons);
    updateButtons();
}

void TFrmReportGl::updateButtons()
{
    const QString name = chosenTemplate();
    btnRestoreDefault->setEnabled(!name.isEmpty() && ReportTemplate::hasUserCopy(name));
}

QString TFrmReportGl::chosenTemplate() const
{
    const int row = ListBox1->currentRow();
    // A current row that is not selected, as after a Ctrl-click deselects it, counts as no choice,
    // in line with the hint that an entry must be selected first.
    if (row < 0 || row >= entries().size() || !ListBox1->item(row)->isSelected())
        return QString();
    return entries().at(row).templateName;
}

void TFrmReportGl::Button3Click()
{
    const QString name = chosenTemplate();
    if (!name.isEmpty())
        DesignMainReport(this, name, m_data);
    updateButtons();   // the designer may have saved a copy
}

void TFrmReportGl::Button4Click()
{
    const QString name = chosenTemplate();
    if (!name.isEmpty())
        ShowMainReport(this, name, m_data);
}

void TFrmReportGl::Button5Click()
{
    accept();
}

void TFrmReportGl::btnRestoreDefaultClick()
{
    const QString name = chosenTemplate();
    // The user copy is checked again, since it may have gone since the button was enabled.
    if (name.isEmpty() || !ReportTemplate::hasUserCopy(name))
        return;
    const QString caption = ListBox1->currentItem()->text();
    // The question defaults to No; only a Yes deletes the copy.
    if (ShowMess(QStringLiteral("确定要删除修改过的“%1”模板，恢复为默认模板吗？").arg(caption), MessQuestion | MessDefaultNo)
        != MessYes)
        return;
    if (!ReportTemplate::restoreDefault(name))
        ShowMess(QStringLiteral("无法删除修改过的报表模板：") + ReportTemplate::userPathOf(name), MessError);
    updateButtons();
}
