#include "events/tdlgemplz.h"

#include "base/nodate.h"
#include "events/employeedetailsdialog.h"
#include "widgets/columnlengths.h"
#include "widgets/datebox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDLGempLZ::TDLGempLZ(QWidget *parent)
    : QDialog(parent)
    , cbbLZtype(new QComboBox)
    , dtpLZdate(new DateBox)
    , edtDAcode(new QLineEdit)
    , edtLZmem(new QPlainTextEdit)
    , BitBtn1(new QPushButton(QStringLiteral("确定")))
    , BitBtn2(new QPushButton(QStringLiteral("取消")))
{
    setObjectName(QStringLiteral("DLGempLZ"));
    setWindowTitle(QStringLiteral("员工离职管理"));
    cbbLZtype->setObjectName(QStringLiteral("cbbLZtype"));
    dtpLZdate->setObjectName(QStringLiteral("dtpLZdate"));
    edtDAcode->setObjectName(QStringLiteral("edtDAcode"));
    edtLZmem->setObjectName(QStringLiteral("edtLZmem"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    cbbLZtype->setEditable(true);
    cbbLZtype->addItems({QStringLiteral("辞职"), QStringLiteral("辞退"), QStringLiteral("退休")});
    LimitToColumn(cbbLZtype, QStringLiteral("t_Employee"), QStringLiteral("F_LZtype"));
    LimitToColumn(edtDAcode, QStringLiteral("t_Employee"), QStringLiteral("F_DAcode"));
    edtLZmem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edtLZmem->setTabChangesFocus(true);

    auto *box = new QGroupBox(this);
    auto *form = new QFormLayout(box);
    form->addRow(QStringLiteral("离职方式："), cbbLZtype);
    form->addRow(QStringLiteral("离职日期："), dtpLZdate);
    form->addRow(QStringLiteral("档 案 号："), edtDAcode);
    form->addRow(QStringLiteral("离职说明："), edtLZmem);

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
    resize(476, 289);
}

void TDLGempLZ::load(const RowValue &row)
{
    cbbLZtype->setEditText(row(QStringLiteral("F_LZtype")).toString());
    const QVariant date = row(QStringLiteral("F_LZdate"));
    if (IsNoDate(date)) {
        dtpLZdate->setDate(QDate::currentDate());
        dtpLZdate->setChecked(false);
    } else {
        dtpLZdate->setStoredValue(date);
    }
    edtLZmem->setPlainText(row(QStringLiteral("F_LZmem")).toString());
    edtDAcode->setText(row(QStringLiteral("F_DAcode")).toString());
}

EmployeeDetailsStore::Resignation TDLGempLZ::values() const
{
    return EmployeeDetailsStore::resignationFromInput(cbbLZtype->currentText(), dtpLZdate->storedValue(),
                                                      edtLZmem->toPlainText(), edtDAcode->text());
}

bool TDLGempLZ::OpenEditor(QWidget *parent, const QSqlDatabase &db, qint64 employeeId, const RowValue &row)
{
    TDLGempLZ dialog(parent);
    return RunEmployeeDetailsDialog(dialog, db, employeeId, row);
}
