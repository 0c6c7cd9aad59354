#include "widgets/moneybox.h"

#include <QDoubleSpinBox>

QDoubleSpinBox *NewMoneyBox(QWidget *parent)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setDecimals(4);
    box->setRange(-1e12, 1e12);
    box->setPrefix(QStringLiteral("￥"));
    box->setGroupSeparatorShown(true);
    return box;
}
