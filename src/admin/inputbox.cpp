#include "admin/inputbox.h"

#include "widgets/modal.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

InputBox::InputBox(QWidget *parent)
    : QDialog(parent)
    , lblPrompt(new QLabel(this))
    , edtInput(new QLineEdit(this))
{
    setObjectName(QStringLiteral("InputBox"));
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    edtInput->setObjectName(QStringLiteral("edtInput"));
    edtInput->setMinimumWidth(280);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    QPushButton *cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addWidget(lblPrompt);
    layout->addWidget(edtInput);
    layout->addWidget(buttons);
}

QString InputBox::Ask(QWidget *parent, const QString &caption, const QString &prompt, bool secret, bool *ok)
{
    InputBox box(parent);
    box.setWindowTitle(caption);
    box.setPrompt(prompt);
    box.setSecret(secret);
    const bool accepted = RunModal(&box) == QDialog::Accepted;
    if (ok)
        *ok = accepted;
    return accepted ? box.text() : QString();
}

void InputBox::setPrompt(const QString &prompt)
{
    lblPrompt->setText(prompt);
}

void InputBox::setSecret(bool secret)
{
    edtInput->setEchoMode(secret ? QLineEdit::Password : QLineEdit::Normal);
}

QString InputBox::text() const
{
    return edtInput->text();
}
