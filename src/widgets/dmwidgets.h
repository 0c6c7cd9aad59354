#pragma once

#include "base/treecodes.h"

#include <QString>
#include <QVariantMap>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;
class TdmData;

// The data module's services that fill widgets: option lists into drop-downs
// and the department tree into tree views. The module itself reads the rows.

// Replaces the box's items by the first column of the rows, blank values left
// out; the box keeps the text it shows.
void FillCombo(TdmData *dm, const QString &sql, QComboBox *box, const QVariantMap &values = {});

// Fills the tree from t_treecode rows of the flag under a root item with the
// caption; every item carries its tNodeData. Returns the root item.
QTreeWidgetItem *LoadTreeCodes(TdmData *dm, QTreeWidget *tree, const QString &rootCaption, const QString &flag);

tNodeData NodeData(const QTreeWidgetItem *item);
void SetNodeData(QTreeWidgetItem *item, const tNodeData &data);

// The path of names of the node (mode 1) or of its parent (mode 2); the
// root's path is two backslashes; empty for no node.
QString TreeNodePath(const QTreeWidgetItem *node, int mode);
