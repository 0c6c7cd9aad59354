#pragma once

#include <QString>
#include <functional>

class QWidget;

// Choosing an employee for an editor's code box (the picker TDLGempXZ). The
// employee editor's commands install the picker; tests install their own
// answer. Returns the chosen employee's code, or an empty text when the user
// cancels or no picker is installed.
using EmployeePickHandler = std::function<QString(QWidget *parent)>;

QString PickEmployeeCode(QWidget *parent);
bool HasEmployeePicker();
EmployeePickHandler SetEmployeePicker(EmployeePickHandler handler);
