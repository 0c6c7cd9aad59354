#pragma once

#include <QString>
#include <QVariant>
#include <functional>

// The current employee's card as the history editors show it beside their
// fields: one line per item, birthday and hiring date only when set.
QString EmployeeSummaryText(const std::function<QVariant(const QString &field)> &value);
