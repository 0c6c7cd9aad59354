#include "import/importmapping.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace ImportMapping {

bool load(const QSqlDatabase &db, const QString &table, QList<ImportMappingRow> *rows, QString *error)
{
    rows->clear();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select S_Field, F_FieldName, F_Field from cfg_import "
                             "where (F_tablename = :table) and (F_iFlag = 1) order by F_ID"));
    q.bindValue(QStringLiteral(":table"), table);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    while (q.next()) {
        ImportMappingRow row;
        row.field = q.value(0).toString().trimmed();
        row.caption = q.value(1).toString().trimmed();
        row.stored = q.value(2).toString().trimmed();
        if (!row.field.isEmpty())
            rows->append(row);
    }
    return true;
}

QString normalized(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.isSpace() || c == QChar(0x3000))
            continue;
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(char16_t(u - 0xFEE0));
        out += c.toLower();
    }
    return out;
}

void match(QList<ImportMappingRow> &rows, const QStringList &headers)
{
    QStringList keys;
    keys.reserve(headers.size());
    for (const QString &h : headers)
        keys << normalized(h);
    auto find = [&](const QString &name) -> QString {
        const QString key = normalized(name);
        if (key.isEmpty())
            return {};
        const qsizetype i = keys.indexOf(key);
        return i < 0 ? QString() : headers.at(i);
    };
    for (ImportMappingRow &row : rows) {
        row.header = find(row.stored);
        if (row.header.isEmpty())
            row.header = find(row.caption);
        if (row.header.isEmpty())
            row.header = find(row.field);
    }
}

} // namespace ImportMapping
