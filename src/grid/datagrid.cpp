#include "grid/datagridparts.h"

#include "base/nodate.h"
#include "db/database.h"
#include "grid/displayformat.h"
#include "grid/gridlayout.h"
#include "grid/sqlpagemodel.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <algorithm>

DataGrid::DataGrid(QWidget *parent)
    : QTableView(parent)
    , m_view(new ViewModel(this))
    , m_footer(new Footer(this))
    , m_delegate(new CellDelegate(this))
{
    setModel(m_view);
    setItemDelegate(m_delegate);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    QHeaderView *h = horizontalHeader();
    h->setDefaultAlignment(Qt::AlignCenter);
    h->setSectionsClickable(true);
    h->setSectionsMovable(true);
    h->setHighlightSections(false);
    h->setDefaultSectionSize(80);
    h->setMinimumSectionSize(8);
    h->setTextElideMode(Qt::ElideRight);

    QHeaderView *v = verticalHeader();
    v->setSectionResizeMode(QHeaderView::Fixed);
    v->setSectionsClickable(true);
    v->setHighlightSections(true);
    v->setFixedWidth(14);
    setUniformRowHeight();

    m_view->setRuleBackground(palette().color(QPalette::Button));
    m_footer->hide();

    connect(h, &QHeaderView::sectionClicked, this, &DataGrid::titleClick);
    connect(h, &QHeaderView::sectionResized, this, &DataGrid::onSectionResized);
    connect(h, &QHeaderView::sectionMoved, this, &DataGrid::updateFooter);
    connect(h, &QHeaderView::geometriesChanged, this, &DataGrid::updateFooter);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &DataGrid::updateFooter);
    connect(m_view, &QAbstractItemModel::modelAboutToBeReset, this, &DataGrid::onSourceAboutToBeReset);
    // Connected after the view's own handlers, so the headers are rebuilt first.
    connect(m_view, &QAbstractItemModel::modelReset, this, &DataGrid::onSourceReset);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &DataGrid::onCurrentChanged);
}

DataGrid::~DataGrid() = default;

void DataGrid::setSourceModel(QAbstractItemModel *model)
{
    m_view->setSource(model);
}

QAbstractItemModel *DataGrid::sourceModel() const
{
    return m_view->source();
}

SqlPageModel *DataGrid::pageModel() const
{
    return m_view->page();
}

bool DataGrid::hasOwnColumns() const
{
    return m_view->ownColumns();
}

GridColumns DataGrid::columns() const
{
    const QHeaderView *h = horizontalHeader();
    const GridColumns &cols = m_view->columns();
    if (h->count() != cols.size())
        return cols;
    GridColumns out;
    out.reserve(cols.size());
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logical = h->logicalIndex(visual);
        GridColumn c = cols.at(logical);   // its width follows the section's resizes
        c.visible = !h->isSectionHidden(logical);
        out << c;
    }
    return out;
}

void DataGrid::setColumns(const GridColumns &columns)
{
    m_columnsChanging = true;
    const int row = currentRow();
    // The list keeps its order, so the marker stays on the column of its field.
    const QString marked = m_sortMarkerColumn >= 0 && m_sortMarkerColumn < m_view->columnCount()
                               ? m_view->column(m_sortMarkerColumn).field : QString();
    m_sortMarkerColumn = -1;
    m_view->setColumns(columns, true);
    for (int i = 0; i < columns.size() && !marked.isEmpty(); ++i) {
        if (columns.at(i).field.compare(marked, Qt::CaseInsensitive) == 0) {
            m_sortMarkerColumn = i;
            break;
        }
    }
    applySortMarker();
    m_columnsChanging = false;
    if (row >= 0 && row < rowCount())
        setCurrentRow(row);
    else if (rowCount() > 0)
        setCurrentRow(0);
}

int DataGrid::columnIndexOfField(const QString &field) const
{
    const GridColumns cols = columns();
    for (int i = 0; i < cols.size(); ++i) {
        if (cols.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void DataGrid::setColumnVisible(int position, bool visible)
{
    QHeaderView *h = horizontalHeader();
    if (position < 0 || position >= h->count())
        return;
    h->setSectionHidden(h->logicalIndex(position), !visible);
    updateGeometries();
    updateFooter();
}

QString DataGrid::currentField() const
{
    const int col = currentIndex().column();
    return col >= 0 && col < m_view->columnCount() ? m_view->column(col).field : QString();
}

void DataGrid::setSortExemptText(const QString &text)
{
    m_sortExempt = text;
}

int DataGrid::sortColumn() const
{
    return m_sortMarkerColumn;
}

void DataGrid::titleClick(int column)
{
    if (column < 0 || column >= m_view->columnCount() || !m_view->source())
        return;
    // Nothing while the list is closed.
    if (pageModel() && pageModel()->fieldNames().isEmpty())
        return;
    const Qt::SortOrder order = (column == m_sortMarkerColumn && m_sortOrder == Qt::AscendingOrder)
                                    ? Qt::DescendingOrder : Qt::AscendingOrder;
    const GridColumn c = m_view->column(column);
    const bool exempt = !m_sortExempt.isEmpty() && c.field.contains(m_sortExempt, Qt::CaseInsensitive);
    m_sortMarkerColumn = column;
    m_sortOrder = order;
    if (!exempt) {
        m_sortingSelf = true;
        if (SqlPageModel *page = pageModel())
            page->sortByField(c.field, order);
        else if (m_view->sourceColumn(column) >= 0)
            m_view->source()->sort(m_view->sourceColumn(column), order);
        m_sortingSelf = false;
    }
    applySortMarker();
}

bool DataGrid::setOrderText(const QString &orderText)
{
    m_sortMarkerColumn = -1;
    bool ok = false;
    if (SqlPageModel *page = pageModel()) {
        m_sortingSelf = true;
        ok = page->setOrderText(orderText);
        m_sortingSelf = false;
    }
    applySortMarker();
    return ok;
}

void DataGrid::applySortMarker()
{
    QHeaderView *h = horizontalHeader();
    if (m_sortMarkerColumn >= 0 && m_sortMarkerColumn < h->count()) {
        h->setSortIndicatorShown(true);
        h->setSortIndicator(m_sortMarkerColumn, m_sortOrder);
    } else {
        m_sortMarkerColumn = -1;
        h->setSortIndicator(-1, Qt::AscendingOrder);
        h->setSortIndicatorShown(false);
    }
}

void DataGrid::setBlankDateFields(const QStringList &fields)
{
    m_view->setBlankDateFields(fields);
}

QStringList DataGrid::blankDateFields() const
{
    return m_view->blankDateFields();
}

void DataGrid::setRowColorRule(std::function<bool(int)> rule)
{
    m_view->setRowRule(std::move(rule));
}

bool DataGrid::isDeptPathField(const QString &field)
{
    static const QStringList fields{QStringLiteral("F_dept"),    QStringLiteral("F_NewDept"), QStringLiteral("F_OLDdept"),
                                    QStringLiteral("F_EmpDept"), QStringLiteral("F_PZdept"),  QStringLiteral("F_likecode")};
    return fields.contains(field, Qt::CaseInsensitive);
}

bool DataGrid::isIdentityField(const QString &field)
{
    return field.compare(QStringLiteral("F_SFZcode"), Qt::CaseInsensitive) == 0;
}

int DataGrid::identityColumnWidth() const
{
    // Eighteen characters (the last may be an X) and the cell's margins.
    return fontMetrics().horizontalAdvance(QStringLiteral("00000000000000000X")) + 16;
}

Qt::TextElideMode DataGrid::cellElideMode(const QModelIndex &index) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    m_delegate->prepare(&option, index);
    return option.textElideMode;
}

void DataGrid::CellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant elide = index.data(DataGrid::ElideRole);
    if (elide.isValid())
        option->textElideMode = Qt::TextElideMode(elide.toInt());
}

void DataGrid::setEmptyText(const QString &text)
{
    if (m_emptyText == text)
        return;
    m_emptyText = text;
    viewport()->update();
}

bool DataGrid::emptyTextShown() const
{
    return !m_emptyText.isEmpty() && rowCount() == 0;
}

void DataGrid::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    if (!emptyTextShown())
        return;
    QPainter p(viewport());
    p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 1.15);
    p.setFont(f);
    p.drawText(viewport()->rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap, m_emptyText);
}

void DataGrid::updateGeometries()
{
    if (m_marginDepth > 4)
        return;
    ++m_marginDepth;
    // The table view puts its header margins back with a bottom of 0; the
    // footer's margin is added after it (this nests once when visible).
    QTableView::updateGeometries();
    const int wanted = hasFooter() ? footerHeight() : 0;
    const QMargins m = viewportMargins();
    if (m.bottom() != wanted)
        setViewportMargins(m.left(), m.top(), m.right(), wanted);
    --m_marginDepth;

    const QRect vg = viewport()->geometry();
    if (wanted > 0) {
        const int left = contentsRect().left();
        m_footer->setGeometry(left, vg.bottom() + 1, vg.right() + 1 - left, wanted);
        m_footer->show();
        m_footer->raise();
        m_footer->update();
    } else {
        m_footer->hide();
    }
}

void DataGrid::onSectionResized(int column, int, int newSize)
{
    // Hiding a section resizes it to 0; the column keeps its width for showing and saving.
    if (newSize > 0)
        m_view->setWidthQuietly(column, newSize);
    updateFooter();
}

void DataGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        setUniformRowHeight();
        updateGeometries();
    } else if (event->type() == QEvent::PaletteChange) {
        m_view->setRuleBackground(palette().color(QPalette::Button));
    }
}

void DataGrid::setUniformRowHeight()
{
    const int h = fontMetrics().height() + 6;
    verticalHeader()->setMinimumSectionSize(std::min(h, 8));
    verticalHeader()->setDefaultSectionSize(h);
}

int DataGrid::firstVisibleColumn() const
{
    const QHeaderView *h = horizontalHeader();
    for (int visual = 0; visual < h->count(); ++visual) {
        if (!h->isSectionHidden(h->logicalIndex(visual)))
            return h->logicalIndex(visual);
    }
    return 0;
}

void DataGrid::syncFromHeader()
{
    // The header forgets moved and resized sections when the model resets:
    // keep them in the columns, in on-screen order.
    const QHeaderView *h = horizontalHeader();
    if (h->count() != m_view->columnCount() || h->count() == 0)
        return;
    if (m_sortMarkerColumn >= 0)
        m_sortMarkerColumn = h->visualIndex(m_sortMarkerColumn);
    m_view->replaceColumnsQuietly(columns());
}

void DataGrid::onSourceAboutToBeReset()
{
    if (!m_columnsChanging)
        syncFromHeader();
}

void DataGrid::applyColumnGeometry()
{
    // The header keeps its old section order through a model reset; the
    // columns are already in on-screen order, so the sections go back in line.
    QHeaderView *h = horizontalHeader();
    for (int i = 0; i < h->count(); ++i) {
        if (h->visualIndex(i) != i)
            h->moveSection(h->visualIndex(i), i);
    }
    const GridColumns cols = m_view->columns();
    for (int i = 0; i < cols.size(); ++i) {
        int width = std::max(0, cols.at(i).width);
        if (isIdentityField(cols.at(i).field) && width < identityColumnWidth()) {
            width = identityColumnWidth();
            m_view->setWidthQuietly(i, width);   // the section may already have this width
        }
        setColumnWidth(i, width);
        setColumnHidden(i, !cols.at(i).visible);
    }
}

void DataGrid::onSourceReset()
{
    applyColumnGeometry();
    // A list read again by its window returns to its own order: the marker goes,
    // unless the model still sorts (a refresh that keeps the order).
    if (!m_sortingSelf && !m_columnsChanging) {
        if (!pageModel() || pageModel()->orderText().isEmpty())
            m_sortMarkerColumn = -1;
    }
    applySortMarker();
    updateGeometries();
    updateFooter();
    if (m_columnsChanging)
        return;   // setColumns puts the current row back itself
    // A new list: its first row is current, and the listeners hear of it even
    // when the row number stays the same.
    m_emittedRow = -2;
    if (rowCount() > 0) {
        setCurrentRow(0);
    } else {
        m_emittedRow = -1;
        emit currentRowChanged(-1);
    }
}

void DataGrid::onCurrentChanged(const QModelIndex &current, const QModelIndex &)
{
    const int row = current.isValid() ? current.row() : -1;
    if (row == m_emittedRow)
        return;
    m_emittedRow = row;
    emit currentRowChanged(row);
}

int DataGrid::currentRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

int DataGrid::rowCount() const
{
    return m_view->rowCount();
}

bool DataGrid::setCurrentRow(int row)
{
    if (row < 0 || row >= rowCount() || m_view->columnCount() == 0)
        return false;
    int col = currentIndex().isValid() ? currentIndex().column() : -1;
    if (col < 0 || isColumnHidden(col))
        col = firstVisibleColumn();
    const QModelIndex idx = m_view->index(row, col);
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(idx);
    return true;
}

bool DataGrid::first()
{
    return setCurrentRow(0);
}

bool DataGrid::last()
{
    return setCurrentRow(rowCount() - 1);
}

bool DataGrid::next()
{
    const int row = currentRow();
    return row < 0 ? first() : (row + 1 < rowCount() && setCurrentRow(row + 1));
}

bool DataGrid::prior()
{
    const int row = currentRow();
    return row < 0 ? first() : (row > 0 && setCurrentRow(row - 1));
}

bool DataGrid::locate(const QString &field, const QVariant &value)
{
    int row = -1;
    if (SqlPageModel *page = pageModel()) {
        row = page->locate(field, value);
    } else if (QAbstractItemModel *src = m_view->source()) {
        // An in-memory list: look through its rows.
        int col = -1;
        for (int i = 0; i < src->columnCount() && col < 0; ++i) {
            if (src->headerData(i, Qt::Horizontal).toString().compare(field, Qt::CaseInsensitive) == 0)
                col = i;
        }
        for (int r = 0; col >= 0 && r < src->rowCount() && row < 0; ++r) {
            if (src->data(src->index(r, col), Qt::EditRole).toString() == value.toString())
                row = r;
        }
    }
    return row >= 0 && setCurrentRow(row);
}

QList<int> DataGrid::selectedRows() const
{
    QList<int> rows;
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows << r;
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// The grid overloads of the layout services (gridlayout.h), on ADOcnn.

namespace {
QSqlDatabase programConnection()
{
    return QSqlDatabase::database(Database::ConnectionName, false);
}
} // namespace

bool LoadGridLayout(DataGrid *grid, const QString &key)
{
    GridColumns columns;   // filled only when the key has a layout
    const bool ok = LoadGridLayout(columns, key, programConnection());
    if (columns.isEmpty())
        return false;   // the grid keeps its built-in columns
    grid->setColumns(columns);
    return ok;
}

bool SaveGridLayout(DataGrid *grid, const QString &key)
{
    return SaveGridLayout(grid->columns(), key, programConnection());
}

bool ReplaceGridLayout(DataGrid *grid, const QString &key)
{
    return ReplaceGridLayout(grid->columns(), key, programConnection());
}
