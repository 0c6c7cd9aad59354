/*
 * Adapts any source model to the grid's column list. remap matches each grid column to a source
 * column by field name and caches, for each column, whether it is a blank-date field and whether
 * it is a department path. Source signals are forwarded so that views see row changes directly,
 * while column changes and resets pass through remap. data then turns raw values into display
 * text, alignment, tooltip, elision and rule colours. Without the grid's own columns, every remap
 * rebuilds the column list from the source's fields.
 */
#include "grid/datagridparts.h"

#include "base/nodate.h"
#include "grid/displayformat.h"
#include "grid/sqlpagemodel.h"

#include <QBrush>

namespace {

// Memo text in a cell: one line, line breaks and tabs shown as blanks.
QString oneLine(QString text)
{
    // Text is only rewritten when a break or tab is present. "\r\n" is replaced first so that a
    // Windows line break becomes one blank, not two; for example, "a\r\nb\tc" becomes "a b c".
    if (text.contains(u'\n') || text.contains(u'\r') || text.contains(u'\t')) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        for (QChar &c : text) {
            if (c == u'\n' || c == u'\r' || c == u'\t')
                c = u' ';
        }
    }
    return text;
}

// Only the variant's type is checked, so a numeric string does not count as a number and keeps the
// left alignment.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

// An explicit alignment wins; any other value takes the default, where only numbers go right.
Qt::Alignment DataGrid::ViewModel::horizontalAlignment(int alignment, bool number)
{
    switch (alignment) {
    case GridColumn::Left:
        return Qt::AlignLeft;
    case GridColumn::Center:
        return Qt::AlignHCenter;
    case GridColumn::Right:
        return Qt::AlignRight;
    default:
        return number ? Qt::AlignRight : Qt::AlignLeft;
    }
}

void DataGrid::ViewModel::setSource(QAbstractItemModel *source)
{
    beginResetModel();
    if (m_source)
        QObject::disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    // m_page is null for any source that is not a SqlPageModel, and every later branch on m_page
    // depends on this.
    m_page = qobject_cast<SqlPageModel *>(source);
    if (source) {
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        // remap runs before endResetModel so that views re-reading the model already see the new
        // field mapping.
        connect(source, &QAbstractItemModel::modelReset, this, [this] { remap(); endResetModel(); });
        connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { emit layoutAboutToBeChanged(); });
        connect(source, &QAbstractItemModel::layoutChanged, this, [this] { emit layoutChanged(); });
        // The change is widened to whole rows because grid columns do not map one-to-one onto
        // source columns. The roles are dropped, so views refresh every role.
        connect(source, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &tl, const QModelIndex &br) {
            if (columnCount() > 0)
                emit dataChanged(index(tl.row(), 0), index(br.row(), columnCount() - 1));
        });
        // Rows map one-to-one, so row inserts, removes and moves are forwarded with the same
        // numbers.
        connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [this](const QModelIndex &, int first, int last) { beginInsertRows(QModelIndex(), first, last); });
        connect(source, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
        connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex &, int first, int last) { beginRemoveRows(QModelIndex(), first, last); });
        connect(source, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
        connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this,
                [this](const QModelIndex &, int first, int last, const QModelIndex &, int to) {
                    beginMoveRows(QModelIndex(), first, last, QModelIndex(), to);
                });
        connect(source, &QAbstractItemModel::rowsMoved, this, [this] { endMoveRows(); });
        // A change of the source's columns changes which field each column shows.
        for (auto aboutTo : {&QAbstractItemModel::columnsAboutToBeInserted, &QAbstractItemModel::columnsAboutToBeRemoved})
            connect(source, aboutTo, this, [this] { beginResetModel(); });
        for (auto done : {&QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved})
            connect(source, done, this, [this] { remap(); endResetModel(); });
        // m_page is a raw pointer and must be cleared here. With no source, rowCount is 0 and
        // remap finds no fields.
        connect(source, &QObject::destroyed, this, [this] {
            // The source is only a QObject by now: nothing may ask it anything.
            m_source = nullptr;
            m_page = nullptr;
            beginResetModel();
            remap();
            endResetModel();
        });
    }
    // remap also runs for a null source: without own columns the column list then becomes empty.
    remap();
    endResetModel();
}

void DataGrid::ViewModel::setColumns(const GridColumns &columns, bool own)
{
    beginResetModel();
    m_columns = columns;
    m_own = own;
    remap();
    endResetModel();
}

void DataGrid::ViewModel::setBlankDateFields(const QStringList &fields)
{
    m_blankFields = fields;
    // remap recomputes the blank-date flags. Only the display text changes, and no signal is sent
    // while there are no rows.
    remap();
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

void DataGrid::ViewModel::setRowRule(std::function<bool(int)> rule)
{
    m_rule = std::move(rule);
    emitColoursChanged();
}

void DataGrid::ViewModel::setRuleBackground(const QColor &colour)
{
    m_ruleBackground = colour;
    emitColoursChanged();
}

// A column whose field is absent from the source (source column -1) always yields an invalid
// value.
QVariant DataGrid::ViewModel::value(int row, int column) const
{
    const int src = sourceColumn(column);
    if (src < 0 || !m_source)
        return QVariant();
    if (m_page)
        return m_page->value(row, src);
    return m_source->data(m_source->index(row, src), Qt::EditRole);
}

QVariant DataGrid::ViewModel::sum(int column) const
{
    const int src = sourceColumn(column);
    if (src < 0 || !m_source)
        return QVariant();
    if (m_page)
        return m_page->sum(m_page->fieldName(src));
    double total = 0;
    for (int r = 0; r < m_source->rowCount(); ++r)
        total += m_source->data(m_source->index(r, src), Qt::EditRole).toDouble();
    return total;
}

QString DataGrid::ViewModel::displayText(int column, const QVariant &v) const
{
    // The no-date test comes before the null test and before the pattern, so a blank-date field
    // shows a no-date value as empty even when a pattern is set.
    if (m_blankDate.value(column) && IsNoDate(v))
        return QString();
    if (v.isNull())
        return QString();
    const QString &pattern = m_columns.at(column).displayFormat;
    if (!pattern.trimmed().isEmpty())
        return DisplayFormat::format(v, pattern);
    // Blank-date fields without a pattern are written with DateText, not the default format.
    if (m_blankDate.value(column))
        return DateText(v);
    if (v.typeId() == QMetaType::QString)
        return oneLine(v.toString());
    return oneLine(DisplayFormat::format(v, QString()));
}

bool DataGrid::ViewModel::isPathCell(int column, const QVariant &v) const
{
    if (m_pathField.value(column))
        return true;
    return v.typeId() == QMetaType::QString && v.toString().startsWith(u'\\');
}

QVariant DataGrid::ViewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size() || index.row() >= rowCount())
        return QVariant();
    const int row = index.row();
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return displayText(col, value(row, col));
    case Qt::EditRole:
        return value(row, col);
    case Qt::ToolTipRole: {
        // The whole memo, where the cell shows it on one line; the whole path,
        // where the cell may show only its end.
        const QVariant v = value(row, col);
        // Only '\n' triggers the memo tooltip; text with just '\r' or tabs gets none.
        if (v.typeId() == QMetaType::QString && v.toString().contains(u'\n'))
            return v.toString();
        if (!v.isNull() && isPathCell(col, v) && !v.toString().isEmpty())
            return v.toString();
        return QVariant();
    }
    // Non-path cells return no elision, so the delegate keeps the grid's own.
    case DataGrid::ElideRole:
        if (isPathCell(col, value(row, col)))
            return int(Qt::ElideLeft);
        return QVariant();
    case Qt::TextAlignmentRole: {
        const GridColumn &c = m_columns.at(col);
        // The value's type is only considered under the default alignment.
        const bool number = c.alignment == GridColumn::DefaultAlign && isNumber(value(row, col));
        return int(horizontalAlignment(c.alignment, number) | Qt::AlignVCenter);
    }
    case Qt::ForegroundRole:
        // The rule is called with the list row for both the foreground and the background role of
        // every cell.
        if (m_rule && m_rule(row))
            return QBrush(Qt::red);
        return QVariant();
    case Qt::BackgroundRole:
        if (m_rule && m_rule(row))
            return QBrush(m_ruleBackground);
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant DataGrid::ViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return QVariant();   // the fixed column left of the rows marks the selected rows
    if (section < 0 || section >= m_columns.size())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return m_columns.at(section).caption;
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return QVariant();
    }
}

Qt::ItemFlags DataGrid::ViewModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    const int src = sourceColumn(index.column());
    // A cell is editable only when its column is not read-only, it maps to a source column, and
    // the source cell itself is editable.
    if (index.column() < m_columns.size() && !m_columns.at(index.column()).readOnly && src >= 0 && m_source
        && (m_source->flags(m_source->index(index.row(), src)) & Qt::ItemIsEditable))
        f |= Qt::ItemIsEditable;
    return f;
}

bool DataGrid::ViewModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Passing through flags() guarantees a source and a valid source column before setData is
    // forwarded.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int src = sourceColumn(index.column());
    return m_source->setData(m_source->index(index.row(), src), value, Qt::EditRole);
}

QStringList DataGrid::ViewModel::sourceFields() const
{
    // A plain table model's fields are its horizontal header texts.
    if (m_page)
        return m_page->fieldNames();
    QStringList out;
    if (m_source) {
        for (int i = 0; i < m_source->columnCount(); ++i)
            out << m_source->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    return out;
}

int DataGrid::ViewModel::sourceIndexOf(const QStringList &fields, const QString &field) const
{
    // A paged list resolves the field by its own fieldIndex. Other models take the first header
    // text that matches, ignoring letter case.
    if (m_page)
        return m_page->fieldIndex(field);
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void DataGrid::ViewModel::remap()
{
    const QStringList fields = sourceFields();
    if (!m_own) {
        // Without a layout the grid shows every field, keeping what the
        // operator did to the columns of fields that stay.
        GridColumns built;
        for (const QString &f : fields) {
            GridColumn c;
            c.field = f;
            c.caption = f;
            // A field that is kept takes its whole previous GridColumn (caption, width,
            // visibility, pattern), not just its name.
            for (const GridColumn &old : std::as_const(m_columns)) {
                if (old.field.compare(f, Qt::CaseInsensitive) == 0) {
                    c = old;
                    break;
                }
            }
            built << c;
        }
        m_columns = built;
    }
    // The three cache vectors are kept parallel to m_columns, index for index.
    m_sourceColumn.resize(m_columns.size());
    m_blankDate.resize(m_columns.size());
    m_pathField.resize(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i) {
        m_sourceColumn[i] = sourceIndexOf(fields, m_columns.at(i).field);
        m_blankDate[i] = m_blankFields.contains(m_columns.at(i).field, Qt::CaseInsensitive);
        m_pathField[i] = DataGrid::isDeptPathField(m_columns.at(i).field);
    }
}

void DataGrid::ViewModel::emitColoursChanged()
{
    // Only the colour roles are announced, and nothing is sent while the model is empty.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::ForegroundRole, Qt::BackgroundRole});
}
