#include "events/tdlgempbx.h"

#include "base/nodate.h"
#include "events/employeedetailsdialog.h"
#include "widgets/columnlengths.h"
#include "widgets/datebox.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void loadDate(DateBox *box, const QVariant &stored)
{
    if (IsNoDate(stored)) {
        box->setDate(QDate::currentDate());
        box->setChecked(false);
    } else {
        box->setStoredValue(stored);
    }
}

} // namespace

TDLGempBX::TDLGempBX(QWidget *parent)
    : QDialog(parent)
    , edtCode(new QLineEdit)
    , edtName(new QLineEdit)
    , edtDept(new QLineEdit)
    , edtSFZcode(new QLineEdit)
    , edtYangBaoCode(new QLineEdit)
    , edtYibaoCode(new QLineEdit)
    , edtBeginDate(new QLineEdit)
    , edtDAcode(new QLineEdit)
    , dtpBXbeginDate(new DateBox)
    , dtpBXEndDate(new DateBox)
    , edtBXmem(new QPlainTextEdit)
    , BitBtn1(new QPushButton(QStringLiteral("确定")))
    , BitBtn2(new QPushButton(QStringLiteral("取消")))
{
    setObjectName(QStringLiteral("DLGempBX"));
    setWindowTitle(QStringLiteral("员工保险管理"));
    const std::pair<QWidget *, const char *> names[] = {
        {edtCode, "edtCode"},         {edtName, "edtName"},           {edtDept, "edtDept"},
        {edtSFZcode, "edtSFZcode"},   {edtYangBaoCode, "edtYangBaoCode"}, {edtYibaoCode, "edtYibaoCode"},
        {edtBeginDate, "edtBeginDate"}, {edtDAcode, "edtDAcode"},     {dtpBXbeginDate, "dtpBXbeginDate"},
        {dtpBXEndDate, "dtpBXEndDate"}, {edtBXmem, "edtBXmem"},       {BitBtn1, "BitBtn1"},
        {BitBtn2, "BitBtn2"},
    };
    for (const auto &[w, name] : names)
        w->setObjectName(QString::fromLatin1(name));
    for (QLineEdit *e : {edtCode, edtName, edtDept, edtSFZcode, edtBeginDate, edtDAcode})
        e->setReadOnly(true);
    LimitToColumn(edtYangBaoCode, QStringLiteral("t_Employee"), QStringLiteral("F_yangbaoCode"));
    LimitToColumn(edtYibaoCode, QStringLiteral("t_Employee"), QStringLiteral("F_yibaoCode"));
    edtBXmem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edtBXmem->setTabChangesFocus(true);

    // Two columns of caption and field; the remarks across the whole width.
    auto *box = new QGroupBox(this);
    auto *grid = new QGridLayout(box);
    const std::pair<const char *, QWidget *> rows[] = {
        {"员工编号：", edtCode},        {"员工名称：", edtName},
        {"部    门：", edtDept},        {"身份证号：", edtSFZcode},
        {"养保卡号：", edtYangBaoCode}, {"医保卡号：", edtYibaoCode},
        {"进厂日期：", edtBeginDate},   {"档 案 号：", edtDAcode},
        {"保险开始日期：", dtpBXbeginDate}, {"保险截止日期：", dtpBXEndDate},
    };
    int i = 0;
    for (const auto &[caption, w] : rows) {
        auto *label = new QLabel(QString::fromUtf8(caption), box);
        label->setBuddy(w);
        grid->addWidget(label, i / 2, (i % 2) * 2, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(w, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    auto *memoLabel = new QLabel(QStringLiteral("备    注："), box);
    memoLabel->setBuddy(edtBXmem);
    grid->addWidget(memoLabel, 5, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(edtBXmem, 5, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(BitBtn1, QDialogButtonBox::AcceptRole);
    buttons->addButton(BitBtn2, QDialogButtonBox::RejectRole);
    BitBtn1->setDefault(true);
    BitBtn1->setAutoDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box, 1);
    layout->addWidget(buttons);
    resize(671, 321);
}

void TDLGempBX::load(const RowValue &row)
{
    edtCode->setText(row(QStringLiteral("F_code")).toString());
    edtName->setText(row(QStringLiteral("F_name")).toString());
    edtDept->setText(row(QStringLiteral("F_dept")).toString());
    edtSFZcode->setText(row(QStringLiteral("F_SFZcode")).toString());
    edtYangBaoCode->setText(row(QStringLiteral("F_yangbaoCode")).toString());
    edtYibaoCode->setText(row(QStringLiteral("F_yibaoCode")).toString());
    edtBeginDate->setText(DateText(row(QStringLiteral("F_beginDate"))));
    edtDAcode->setText(row(QStringLiteral("F_DAcode")).toString());
    loadDate(dtpBXbeginDate, row(QStringLiteral("F_bxBeginDate")));
    loadDate(dtpBXEndDate, row(QStringLiteral("F_bxEndDate")));
    edtBXmem->setPlainText(row(QStringLiteral("F_bxMem")).toString());
}

EmployeeDetailsStore::Insurance TDLGempBX::values() const
{
    return EmployeeDetailsStore::insuranceFromInput(dtpBXbeginDate->storedValue(), dtpBXEndDate->storedValue(),
                                                    edtBXmem->toPlainText(), edtYangBaoCode->text(),
                                                    edtYibaoCode->text());
}

bool TDLGempBX::OpenEditor(QWidget *parent, const QSqlDatabase &db, qint64 employeeId, const RowValue &row)
{
    TDLGempBX dialog(parent);
    return RunEmployeeDetailsDialog(dialog, db, employeeId, row);
}
