/*
 * Paints the footer strip and supplies the per-column footer text and alignment that the strip
 * reads. The strip is laid out against the grid's horizontal header, so it tracks every resize,
 * move, hide and scroll of the title sections. The text for each cell comes from the view model's
 * GridColumn: either a fixed text or a sum computed by the view model. That sum is formatted with
 * the column's display pattern. The strip is only repainted while it is visible.
 */
#include "grid/datagridparts.h"

#include "grid/displayformat.h"
#include "grid/sqlpagemodel.h"

#include <QHeaderView>
#include <QPainter>

void DataGrid::Footer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette &pal = m_grid->palette();
    p.fillRect(rect(), pal.color(QPalette::Button));
    const QColor line = pal.color(QPalette::Mid);
    p.setPen(line);
    p.drawLine(0, 0, width(), 0);

    const QHeaderView *header = m_grid->horizontalHeader();
    // Section positions are measured from the viewport's left edge, so this offset converts them
    // to footer coordinates. Clipping at the offset keeps cells from being drawn over the area to
    // the left of the viewport.
    const int offset = m_grid->viewport()->geometry().left() - geometry().left();
    p.setClipRect(QRect(offset, 0, width() - offset, height()));
    p.setFont(m_grid->font());
    const QFontMetrics fm(m_grid->font());
    // The loop walks the visual order while addressing columns by logical index. Logical indices
    // are what footerText and footerAlignment expect.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        const int x = header->sectionViewportPosition(logical) + offset;
        const int w = header->sectionSize(logical);
        // Sections lying entirely outside the strip are skipped, which avoids computing sums for
        // columns that are scrolled out of view.
        if (x + w < offset || x > width())
            continue;
        const QRect cell(x, 1, w, height() - 1);
        p.setPen(line);
        // Every drawn section gets its right border, even one with an empty footer text, so the
        // strip's grid lines stay continuous.
        p.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
        const QString text = m_grid->footerText(logical);
        if (text.isEmpty())
            continue;
        // The text is inset 3 pixels on the left and 4 on the right, then elided on the right to
        // fit the remaining width.
        const QRect inner = cell.adjusted(3, 0, -4, 0);
        p.setPen(pal.color(QPalette::ButtonText));
        p.drawText(inner, int(m_grid->footerAlignment(logical)), fm.elidedText(text, Qt::ElideRight, inner.width()));
    }
}

QString DataGrid::footerText(int column) const
{
    if (column < 0 || column >= m_view->columnCount())
        return QString();
    const GridColumn &c = m_view->column(column);
    switch (c.footerType) {
    case GridColumn::FixedText:
        return c.footerValue;
    case GridColumn::Sum: {
        // A page model that has no field names yields an empty footer instead of a sum query.
        if (!m_view->source() || (pageModel() && pageModel()->fieldNames().isEmpty()))
            return QString();
        const QVariant total = m_view->sum(column);
        if (!total.isValid())
            return QString();
        // A pattern made only of blanks counts as no pattern, so DisplayFormat receives a null
        // string.
        return DisplayFormat::format(total, c.displayFormat.trimmed().isEmpty() ? QString() : c.displayFormat);
    }
    default:
        return QString();
    }
}

Qt::Alignment DataGrid::footerAlignment(int column) const
{
    if (column < 0 || column >= m_view->columnCount())
        return Qt::AlignLeft | Qt::AlignVCenter;
    const GridColumn &c = m_view->column(column);
    // Sum footers count as numbers, so under the default alignment they sit on the right.
    return ViewModel::horizontalAlignment(c.alignment, c.footerType == GridColumn::Sum) | Qt::AlignVCenter;
}

bool DataGrid::hasFooter() const
{
    for (const GridColumn &c : m_view->columns()) {
        if (c.footerType == GridColumn::FixedText || c.footerType == GridColumn::Sum)
            return true;
    }
    return false;
}

QRect DataGrid::footerRect() const
{
    // The rectangle is checked with isVisibleTo, so it is reported even while the grid itself is
    // not yet shown.
    return m_footer->isVisibleTo(this) ? m_footer->geometry() : QRect();
}

int DataGrid::footerHeight() const
{
    // Room for CJK glyphs, which reach further below the base line than Latin ones.
    return fontMetrics().height() + 8;
}

void DataGrid::updateFooter()
{
    if (m_footer->isVisible())
        m_footer->update();
}
