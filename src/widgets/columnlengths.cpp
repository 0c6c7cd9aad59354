#include "widgets/columnlengths.h"

#include "db/schema.h"

#include <QComboBox>
#include <QLineEdit>

int ColumnLength(const QString &table, const QString &column)
{
    const TableDef *t = Schema::table(table);
    const ColumnDef *c = t && !column.isEmpty() ? t->column(column) : nullptr;
    return c && c->type == ColType::Text ? c->size : 0;
}

void LimitToColumn(QWidget *box, const QString &table, const QString &column)
{
    const int size = ColumnLength(table, column);
    if (!box || size <= 0)
        return;
    QLineEdit *line = qobject_cast<QLineEdit *>(box);
    if (auto *combo = qobject_cast<QComboBox *>(box))
        line = combo->lineEdit();   // none while the drop-down is not editable: only its items can be chosen
    if (line)
        line->setMaxLength(size);
}

void LimitToColumns(QWidget *form, const QString &table, std::initializer_list<std::pair<const char *, const char *>> boxes)
{
    for (const auto &[name, column] : boxes)
        LimitToColumn(form->findChild<QWidget *>(QString::fromLatin1(name)), table, QString::fromLatin1(column));
}
