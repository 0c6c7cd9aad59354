#pragma once

#include <QSqlDatabase>
#include <QString>

// Loads a site's own postcode list into PostCode: a .csv (UTF-8 or GBK) with
// the columns 区号, 邮编, 县市, 省份 (a first row of titles is skipped). The
// rows replace the table's in one transaction; a row that does not fit the
// columns stops the load with its row number and nothing is changed.
namespace PostcodeLoader {

bool load(const QSqlDatabase &db, const QString &csvPath, int *loaded = nullptr, QString *error = nullptr);

// The command line "qarvel-hr --load-postcodes FILE.csv" on the configured database.
int LoadPostcodesCommand(const QString &csvPath);

} // namespace PostcodeLoader
