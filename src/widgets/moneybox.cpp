#include "widgets/moneybox.h"

#include "base/amountrange.h"

#include <QDoubleSpinBox>

QDoubleSpinBox *NewMoneyBox(QWidget *parent)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setDecimals(4);
    // Within what the column keeps to the last decimal.
    box->setRange(-AmountRange::Limit + 0.0001, AmountRange::Limit - 0.0001);
    box->setPrefix(QStringLiteral("￥"));
    box->setGroupSeparatorShown(true);
    return box;
}
