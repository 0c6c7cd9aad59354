#include "db/fieldtypes.h"

#include <QHash>

std::optional<ColType> SchemaFieldType(const QString &field)
{
    // name -> type, or nullopt where tables disagree.
    static const QHash<QString, std::optional<ColType>> types = [] {
        QHash<QString, std::optional<ColType>> out;
        for (const TableDef &t : Schema::tables()) {
            for (const ColumnDef &c : t.columns) {
                const QString key = c.name.toLower();
                const auto it = out.constFind(key);
                if (it == out.constEnd())
                    out.insert(key, c.type);
                else if (*it != c.type)
                    out.insert(key, std::nullopt);
            }
        }
        return out;
    }();
    QString name = field;
    if (const qsizetype dot = name.lastIndexOf(u'.'); dot >= 0)
        name = name.mid(dot + 1);
    return types.value(name.trimmed().toLower(), std::nullopt);
}
