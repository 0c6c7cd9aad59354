#include "admin/postcodeloader.h"

#include "base/apppaths.h"
#include "base/configini.h"
#include "db/database.h"
#include "db/dbsettings.h"
#include "db/writetransaction.h"
#include "import/sheetbook.h"

#include <QRegularExpression>
#include <cstdio>

namespace PostcodeLoader {

bool load(const QSqlDatabase &db, const QString &csvPath, int *loaded, QString *error)
{
    SheetBook book;
    QString why;
    if (!book.load(csvPath, &why)) {
        if (error)
            *error = csvPath + QStringLiteral("：") + why;
        return false;
    }
    const SheetTable &sheet = book.sheets().first();
    // Each row with its line number in the file.
    QList<std::pair<int, QStringList>> lines;
    // The first row is data when its postcode column holds a postcode.
    static const QRegularExpression postcode(QStringLiteral("^\\d{6}$"));
    if (sheet.headers.size() >= 2 && postcode.match(sheet.headers.at(1)).hasMatch())
        lines.append({1, sheet.headers});
    for (int r = 0; r < sheet.rows.size(); ++r) {
        QStringList v;
        for (const SheetCell &c : sheet.rows.at(r))
            v << c.text.trimmed();
        lines.append({SheetTable::sheetRowNumber(r), v});
    }
    static const int sizes[4] = {6, 6, 9, 8};
    QList<QStringList> values;
    for (auto &[line, v] : lines) {
        v.resize(4);
        if (v.join(QString()).trimmed().isEmpty())
            continue;
        for (int c = 0; c < 4; ++c) {
            if (v.at(c).size() > sizes[c]) {
                if (error)
                    *error = QStringLiteral("第%1行第%2列“%3”超过%4个字符，未导入任何行")
                                 .arg(line)
                                 .arg(c + 1)
                                 .arg(v.at(c))
                                 .arg(sizes[c]);
                return false;
            }
        }
        values.append(v);
    }
    const bool ok = WriteTransaction::run(
        db,
        [&](WriteTransaction &tx) {
            if (!tx.exec(QStringLiteral("delete from PostCode")))
                return false;
            QSqlQuery q(tx.database());
            q.prepare(QStringLiteral("insert into PostCode(F_AreaCode,F_PostCode,F_County,F_Province) values(?,?,?,?)"));
            for (const QStringList &v : values) {
                for (int c = 0; c < 4; ++c)
                    q.bindValue(c, v.at(c));
                if (!tx.exec(q))
                    return false;
            }
            return true;
        },
        error);
    if (ok && loaded)
        *loaded = int(values.size());
    return ok;
}

int LoadPostcodesCommand(const QString &csvPath)
{
    ConfigIni ini(AppPaths::configFile());
    const DbSettings settings = DbSettings::fromConfig(ini);
    const Database::Result r = Database::open(settings, false);
    if (!r.ok()) {
        std::fprintf(stderr, "%s\n", r.message.toLocal8Bit().constData());
        return 2;
    }
    int loaded = 0;
    QString why;
    const bool ok = load(QSqlDatabase::database(Database::ConnectionName, false), csvPath, &loaded, &why);
    Database::close(Database::ConnectionName);
    if (!ok) {
        std::fprintf(stderr, "%s\n", why.toLocal8Bit().constData());
        return 1;
    }
    std::printf("%s\n", QStringLiteral("已导入邮政编码%1条").arg(loaded).toLocal8Bit().constData());
    return 0;
}

} // namespace PostcodeLoader
