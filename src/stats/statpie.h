#pragma once

#include "stats/statquery.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

// How a statistic becomes a readable pie: the largest rows as slices of their
// own, the rest gathered into one "其他" slice, and labels set beside the pie
// in two columns that never overlap.
namespace StatPie {

inline const QString OtherLabel = QStringLiteral("其他");

struct Slice {
    QString label;       // the row's F_name, or 其他
    double value = 0;
    int rows = 1;        // result rows gathered in the slice
    bool other = false;  // the gathered rest
};

struct Folded {
    QVector<Slice> slices;   // largest first, 其他 last
    double total = 0;        // the sum of the slices: what the pie counts
};

// At most maxSlices slices: the largest rows (ties in result order) while
// they reach minShare of the total, the rest into 其他 (a rest of one row
// keeps its own slice, and a row named 其他 joins the rest). Rows of zero or
// less have no angle and stay out of the pie and its total.
Folded fold(const QVector<StatQuery::Row> &rows, int maxSlices = 10, double minShare = 0.02);

// The text a slice shows for its label: a department path ("\\总公司\\财务部")
// its last level, or its last two where the last level alone is not unique.
QStringList shortLabels(const QStringList &labels);

// Places the slices' labels: each beside the pie on the side of its slice's
// middle (degrees clockwise from twelve o'clock), in a column left or right
// of the pie, as near its slice's height as the others allow. A label that
// cannot be placed inside bounds without overlapping another gets a null
// rect; the smaller slices (later in the list) give way first.
struct Label {
    QRectF rect;        // null: not shown
    QPointF rim;        // where the slice's middle meets the rim
    QPointF elbow;      // where the leader line turns towards the label
    bool right = true;  // the label stands right of the pie
};
QVector<Label> placeLabels(const QPointF &centre, qreal radius, const QVector<qreal> &midAngles,
                           const QVector<QSizeF> &sizes, const QRectF &bounds);

// The distance from the pie's centre to the inner edge of the label columns.
qreal labelOffset(qreal radius);

} // namespace StatPie
