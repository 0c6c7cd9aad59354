#include "widgets/employeepicker.h"

namespace {
EmployeePickHandler &handler()
{
    static EmployeePickHandler h;
    return h;
}
} // namespace

QString PickEmployeeCode(QWidget *parent)
{
    const EmployeePickHandler &h = handler();
    return h ? h(parent) : QString();
}

bool HasEmployeePicker()
{
    return bool(handler());
}

EmployeePickHandler SetEmployeePicker(EmployeePickHandler h)
{
    EmployeePickHandler previous = std::move(handler());
    handler() = std::move(h);
    return previous;
}
