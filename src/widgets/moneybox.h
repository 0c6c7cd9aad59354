#pragma once

class QDoubleSpinBox;
class QWidget;

// The amount box of the record editors: yuan with up to four decimals,
// grouped thousands, negative amounts allowed (a cut is entered as such).
QDoubleSpinBox *NewMoneyBox(QWidget *parent);
