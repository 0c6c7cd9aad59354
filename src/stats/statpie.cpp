#include "stats/statpie.h"

#include <QHash>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace StatPie {

namespace {

qreal armLength(qreal radius)
{
    return std::max<qreal>(10, radius * 0.12);
}

// The last `levels` levels of a department path, joined as in the path.
QString tail(const QStringList &levels, int count)
{
    return levels.mid(std::max<qsizetype>(0, levels.size() - count)).join(u'\\');
}

} // namespace

Folded fold(const QVector<StatQuery::Row> &rows, int maxSlices, double minShare)
{
    Folded out;
    maxSlices = std::max(maxSlices, 2);
    QVector<Slice> items;
    Slice rest;
    rest.label = OtherLabel;
    rest.rows = 0;
    rest.other = true;
    for (const StatQuery::Row &r : rows) {
        if (!(r.num > 0) || !std::isfinite(r.num))
            continue;
        out.total += r.num;
        if (r.name.trimmed() == OtherLabel) {
            rest.value += r.num;
            ++rest.rows;
            continue;
        }
        items.append({r.name, r.num, 1, false});
    }
    if (items.isEmpty() && rest.rows == 0)
        return out;
    std::stable_sort(items.begin(), items.end(), [](const Slice &a, const Slice &b) { return a.value > b.value; });

    const qsizetype room = rest.rows > 0 || items.size() > maxSlices ? maxSlices - 1 : maxSlices;
    qsizetype keep = 0;
    while (keep < items.size() && keep < room && items.at(keep).value / out.total >= minShare)
        ++keep;
    // One row alone under 其他 says more under its own name.
    if (rest.rows == 0 && items.size() - keep == 1)
        keep = items.size();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i < keep) {
            out.slices.append(items.at(i));
        } else {
            rest.value += items.at(i).value;
            ++rest.rows;
        }
    }
    if (rest.rows > 0)
        out.slices.append(rest);
    return out;
}

QStringList shortLabels(const QStringList &labels)
{
    QVector<QStringList> levels(labels.size());
    QVector<int> depth(labels.size(), 0);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        if (labels.at(i).startsWith(u'\\')) {
            levels[i] = labels.at(i).split(u'\\', Qt::SkipEmptyParts);
            depth[i] = levels.at(i).isEmpty() ? 0 : 1;
        }
    }
    const auto shown = [&](qsizetype i) { return depth.at(i) > 0 ? tail(levels.at(i), depth.at(i)) : labels.at(i); };
    // Lengthen the paths whose text is not unique until it is, or they are whole.
    for (bool changed = true; changed;) {
        changed = false;
        QHash<QString, int> seen;
        for (qsizetype i = 0; i < labels.size(); ++i)
            ++seen[shown(i)];
        for (qsizetype i = 0; i < labels.size(); ++i) {
            if (depth.at(i) > 0 && depth.at(i) < levels.at(i).size() && seen.value(shown(i)) > 1) {
                ++depth[i];
                changed = true;
            }
        }
    }
    QStringList out;
    for (qsizetype i = 0; i < labels.size(); ++i)
        out << shown(i);
    return out;
}

qreal labelOffset(qreal radius)
{
    return radius + armLength(radius) + 8;
}

QVector<Label> placeLabels(const QPointF &centre, qreal radius, const QVector<qreal> &midAngles,
                           const QVector<QSizeF> &sizes, const QRectF &bounds)
{
    constexpr qreal Gap = 2;
    const qsizetype n = std::min(midAngles.size(), sizes.size());
    QVector<Label> out(n);
    QVector<qreal> wanted(n);   // the top each label would have level with its elbow
    const qreal arm = armLength(radius);
    for (qsizetype i = 0; i < n; ++i) {
        const qreal a = qDegreesToRadians(midAngles.at(i));
        const QPointF dir(std::sin(a), -std::cos(a));
        out[i].rim = centre + dir * radius;
        out[i].elbow = centre + dir * (radius + arm);
        out[i].right = dir.x() >= 0;
        wanted[i] = out.at(i).elbow.y() - sizes.at(i).height() / 2;
    }

    for (const bool right : {true, false}) {
        const qreal x = right ? centre.x() + labelOffset(radius) : centre.x() - labelOffset(radius);
        // Largest slices first; a label too wide for its column is not shown.
        QVector<qsizetype> column;
        for (qsizetype i = 0; i < n; ++i) {
            const QSizeF s = sizes.at(i);
            const bool fitsAcross = right ? x + s.width() <= bounds.right() : x - s.width() >= bounds.left();
            if (out.at(i).right == right && s.isValid() && fitsAcross)
                column.append(i);
        }
        // The smaller slices give way until the column fits from top to bottom.
        const auto height = [&] {
            qreal h = 0;
            for (qsizetype i : column)
                h += sizes.at(i).height() + Gap;
            return h - Gap;
        };
        while (!column.isEmpty() && height() > bounds.height())
            column.removeLast();

        std::stable_sort(column.begin(), column.end(), [&](qsizetype a, qsizetype b) { return wanted.at(a) < wanted.at(b); });
        QVector<qreal> top(column.size());
        qreal free = bounds.top();
        for (qsizetype k = 0; k < column.size(); ++k) {
            top[k] = std::max(wanted.at(column.at(k)), free);
            free = top.at(k) + sizes.at(column.at(k)).height() + Gap;
        }
        qreal floor = bounds.bottom();
        for (qsizetype k = column.size() - 1; k >= 0; --k) {
            const qreal h = sizes.at(column.at(k)).height();
            top[k] = std::min(top.at(k), floor - h);
            floor = top.at(k) - Gap;
        }
        for (qsizetype k = 0; k < column.size(); ++k) {
            const QSizeF s = sizes.at(column.at(k));
            out[column.at(k)].rect = QRectF(right ? x : x - s.width(), top.at(k), s.width(), s.height());
        }
    }
    return out;
}

} // namespace StatPie
