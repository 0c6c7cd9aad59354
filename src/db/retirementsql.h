#pragma once

#include "base/retirement.h"

#include <QSqlDatabase>
#include <QString>

class SqlDialect;

// The statutory retirement date as an SQL expression over an employee row,
// for lists that show, sort and filter by it: the same rule as
// StatutoryRetirement, written once per statement from its table. The
// category is the stored 退休类别, or by sex when none is stored (women by
// the site's default in the option list "nvtxlb").
namespace RetirementSql {

// The option-list category that holds the women's default 退休类别.
inline const QString WomanDefaultCategory = QStringLiteral("nvtxlb");

// `prefix` is the row's table alias with its dot ("e.") or empty.
QString categoryExpression(const QString &prefix = QString());
// A date (NULL for no birth date or no category), of the engine's date type.
QString dateExpression(const SqlDialect &dialect, const QString &prefix = QString());

// The site's default for women: the first entry of "nvtxlb" that names a
// women's category; the workers' (女职工(原50岁)) when there is none.
RetirementCategory womanDefault(const QSqlDatabase &db);

} // namespace RetirementSql
