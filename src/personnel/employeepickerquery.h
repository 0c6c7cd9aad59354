#pragma once

#include "grid/gridcolumn.h"
#include "grid/listquery.h"

#include <QString>

class SqlDialect;

// The employee picker's list: working employees narrowed by code (prefix),
// name (contains), duty (prefix) and a department with everything below it,
// in code order. Every typed value is bound.
namespace EmployeePickerQuery {

struct Filter {
    QString code;
    QString name;
    QString duty;
    QString deptPath;   // empty: the root, every department
};

// The dialect is that of the connection the list is read on.
ListQuery compose(const SqlDialect &dialect, const Filter &filter);
GridColumns columns();   // 员工编号 ... 客户来源

} // namespace EmployeePickerQuery
