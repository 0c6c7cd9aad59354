#include "rowtexts.h"

#include "grid/sqlpagemodel.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

QString CellText(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return value.toString();
}

QStringList RowTexts(QSqlQuery &query, QChar sep)
{
    QStringList out;
    while (query.next()) {
        QStringList cells;
        for (int i = 0; i < query.record().count(); ++i)
            cells << CellText(query.value(i));
        out << cells.join(sep);
    }
    return out;
}

QStringList RowTexts(const SqlPageModel &model, const QStringList &fields, QChar sep)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (const QString &field : fields)
            cells << CellText(model.value(r, field));
        out << cells.join(sep);
    }
    return out;
}
