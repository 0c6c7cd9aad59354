#pragma once

#include "db/schema.h"

#include <QString>
#include <optional>

// The type of a column of that name in the schema, when every table having
// such a column agrees on it ("e.F_birthDay" names F_birthDay). Lists read by
// a statement know only their field names; exports and reports use this to
// write dates as dates and numbers as numbers.
std::optional<ColType> SchemaFieldType(const QString &field);
