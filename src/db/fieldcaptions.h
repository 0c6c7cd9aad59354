#pragma once

#include <QString>

// The caption of a column of the personnel tables ("员工编号" for F_code), for
// exports that have no grid to take their titles from. With an empty table the
// first table holding the column answers (the employee table first). Empty
// when the column is unknown.
QString FieldCaption(const QString &table, const QString &field);
