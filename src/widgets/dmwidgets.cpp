#include "widgets/dmwidgets.h"

#include "db/tdmdata.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItem>

void FillCombo(TdmData *dm, const QString &sql, QComboBox *box, const QVariantMap &values)
{
    bool ok = false;
    const QStringList items = dm->ColumnValues(sql, values, &ok);
    if (!ok || !box)
        return;
    // Refilling the list is no choice of the user's: no change signals.
    const QSignalBlocker quiet(box);
    const QString shown = box->currentText();
    box->clear();
    box->addItems(items);
    if (box->isEditable())
        box->setEditText(shown);
    else
        box->setCurrentIndex(box->findText(shown));
}

tNodeData NodeData(const QTreeWidgetItem *item)
{
    return item ? item->data(0, Qt::UserRole).value<tNodeData>() : tNodeData();
}

void SetNodeData(QTreeWidgetItem *item, const tNodeData &data)
{
    if (item)
        item->setData(0, Qt::UserRole, QVariant::fromValue(data));
}

QTreeWidgetItem *LoadTreeCodes(TdmData *dm, QTreeWidget *tree, const QString &rootCaption, const QString &flag)
{
    tree->clear();
    auto *root = new QTreeWidgetItem(tree, QStringList{rootCaption});
    SetNodeData(root, tNodeData{0, TreeCodes::RootCode, rootCaption, TreeCodes::RootPath});

    bool ok = false;
    const QVector<tNodeData> rows = dm->TreeCodeRows(flag, &ok);
    if (!ok)
        return root;
    QVector<int> lengths;
    lengths.reserve(rows.size());
    for (const tNodeData &row : rows)
        lengths.append(int(row.F_code.size()));

    const QVector<int> parents = TreeCodes::parentRows(lengths);
    QVector<QTreeWidgetItem *> items;
    items.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        QTreeWidgetItem *parent = parents[i] < 0 ? root : items[parents[i]];
        auto *item = new QTreeWidgetItem(parent, QStringList{rows[i].F_name});
        SetNodeData(item, rows[i]);
        items.append(item);
    }
    // Level 1 opens, once its children are there to show.
    for (int i = 0; i < root->childCount(); ++i)
        root->child(i)->setExpanded(true);
    return root;
}

QString TreeNodePath(const QTreeWidgetItem *node, int mode)
{
    const QTreeWidgetItem *start = mode == 1 || !node ? node : node->parent();
    if (!start)
        return QString();
    QStringList names;
    for (const QTreeWidgetItem *item = start; item->parent(); item = item->parent())
        names.prepend(item->text(0));
    return TreeCodes::nodePath(names);
}
