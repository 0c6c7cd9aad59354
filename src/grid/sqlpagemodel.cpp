#include "grid/sqlpagemodel.h"

#include "db/database.h"
#include "db/sqldialect.h"
#include "db/writetransaction.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlField>
#include <QSqlRecord>

#include <algorithm>
#include <optional>

namespace {

// A field name of the result as an identifier for ORDER BY and outer queries.
QString quoted(const QString &field)
{
    QString q = field;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// "ht.F_ID" -> "F_ID": the name the key has in the result.
QString unqualified(const QString &column)
{
    const qsizetype dot = column.lastIndexOf(u'.');
    return dot >= 0 ? column.mid(dot + 1).trimmed() : column.trimmed();
}

} // namespace

SqlPageModel::SqlPageModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void SqlPageModel::setDatabase(const QSqlDatabase &db)
{
    m_db = db;
    m_hasDb = true;
}

QSqlDatabase SqlPageModel::database() const
{
    return m_hasDb ? m_db : QSqlDatabase::database(Database::ConnectionName, false);
}

bool SqlPageModel::setQuery(const ListQuery &query)
{
    // A new statement comes in its own order; refresh() keeps a sort.
    m_query = query;
    m_order.clear();
    return refresh();
}

bool SqlPageModel::readFields()
{
    const QString shape = m_query.columns + u'\n' + m_query.from;
    if (shape == m_fieldsShape && !m_fields.isEmpty())
        return true;
    m_fields.clear();
    m_fieldsShape.clear();
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!q.prepare(m_query.selectText() + QStringLiteral(" limit 0"))) {
        m_error = q.lastError();
        return false;
    }
    BindValues(q, m_query.values);
    if (!q.exec()) {
        m_error = q.lastError();
        return false;
    }
    const QSqlRecord rec = q.record();
    m_boolFields.clear();
    for (int i = 0; i < rec.count(); ++i) {
        m_fields << rec.fieldName(i);
        // SQLite hands yes/no columns back as 1/0; they read as booleans on both engines.
        if (rec.field(i).metaType().id() == QMetaType::Bool)
            m_boolFields << i;
    }
    m_fieldsShape = shape;
    return true;
}

bool SqlPageModel::refresh()
{
    if (m_query.from.trimmed().isEmpty())
        return false;
    beginResetModel();
    m_pages.clear();
    m_found = {};
    m_pageUse.clear();
    m_sums.clear();
    m_error = QSqlError();
    m_rows = 0;
    bool ok = readFields() && runCount();
    if (ok && m_rows > 0) {
        // The first page also tells the fields, even of an empty list.
        Page first;
        ok = fetchPage(0, &first);
        if (ok) {
            m_pages.insert(0, first);
            m_pageUse.append(0);
        }
    }
    if (!ok) {
        m_rows = 0;
        m_pages.clear();
        m_pageUse.clear();
        m_fields.clear();
        m_fieldsShape.clear();
    }
    endResetModel();
    if (!ok)
        emit queryFailed(m_error.text());
    return ok;
}

bool SqlPageModel::runCount()
{
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!q.prepare(m_query.countStatement())) {
        m_error = q.lastError();
        return false;
    }
    BindValues(q, m_query.values);
    if (!q.exec() || !q.next()) {
        m_error = q.lastError();
        return false;
    }
    m_rows = q.value(0).toInt();
    return true;
}

QString SqlPageModel::orderClause() const
{
    QStringList items;
    for (const auto &[field, dir] : m_order) {
        if (fieldIndex(field) < 0)
            continue;
        // Empty values first when ascending, on both engines, as an in-memory sort puts them.
        items << quoted(m_fields.at(fieldIndex(field)))
                     + (dir == Qt::AscendingOrder ? QStringLiteral(" ASC NULLS FIRST") : QStringLiteral(" DESC NULLS LAST"));
    }
    if (items.isEmpty() && !m_query.baseOrder.trimmed().isEmpty())
        items << m_query.baseOrder.trimmed();
    if (!m_query.key.trimmed().isEmpty())
        items << m_query.key.trimmed();
    return items.isEmpty() ? QString() : QStringLiteral(" order by ") + items.join(QStringLiteral(", "));
}

bool SqlPageModel::keyOrder() const
{
    const QString key = m_query.key.trimmed();
    const QString base = m_query.baseOrder.trimmed();
    return m_order.isEmpty() && !key.isEmpty() && (base.isEmpty() || base.compare(key, Qt::CaseInsensitive) == 0);
}

QVariant SqlPageModel::seekKey(int pageNo) const
{
    // Only in key order: then the rows after the last one read are the page.
    if (pageNo == 0 || !keyOrder())
        return {};
    const QString key = m_query.key.trimmed();
    const auto before = m_pages.constFind(pageNo - 1);
    if (before == m_pages.cend() || before->rows.size() != PageSize)
        return {};
    const int column = fieldIndex(key.section(u'.', -1));
    return column < 0 ? QVariant() : before->rows.last().at(column);
}

bool SqlPageModel::fetchPage(int pageNo, Page *out) const
{
    QString sql;
    QVariantMap bound = m_query.values;
    bool backwards = false;

    // Reading on from the previous page's last row costs the same on every
    // page; an OFFSET steps over every row before it (an export of the whole
    // list would take time growing with the square of its length), and on
    // PostgreSQL builds each of those rows with its computed columns.
    const QVariant seek = seekKey(pageNo);
    bool from = false;
    if (seek.isNull() && pageNo > 0) {
        bool complete = false;
        const QList<OrderItem> order = engineOrder(&complete);
        const auto previous = m_pages.constFind(pageNo - 1);
        const bool readOn = previous != m_pages.cend() && previous->rows.size() == PageSize;
        if (complete && (readOn || qint64(pageNo) * PageSize >= FarOffset)) {
            from = fetchPageFrom(pageNo, order, readOn ? &previous->rows.last() : nullptr, &sql, &bound);
            if (from && sql.isEmpty())
                return true;   // rows removed since the count: nothing there now
        }
    }
    if (from) {
        // composed above
    } else if (!seek.isNull()) {
        QString where = m_query.where.trimmed();
        if (where.startsWith(QLatin1String("where"), Qt::CaseInsensitive))
            where = where.mid(5).trimmed();
        const QString after = m_query.key.trimmed() + QStringLiteral(" > :qvSeekKey");
        sql = QStringLiteral("select ") + m_query.columns + QStringLiteral(" from ") + m_query.from
              + (where.isEmpty() ? QStringLiteral(" where ") + after : QStringLiteral(" where (") + where + QStringLiteral(") and ") + after)
              + orderClause() + QStringLiteral(" limit %1").arg(PageSize);
        bound.insert(QStringLiteral(":qvSeekKey"), seek);
    } else if (keyOrder() && qint64(pageNo) * PageSize > m_rows / 2) {
        // In the back half, count from the end in the other direction: the
        // last screen of a million rows steps over a few rows, not a million.
        const qint64 after = qint64(m_rows) - qint64(pageNo + 1) * PageSize;
        const qint64 take = after < 0 ? PageSize + after : PageSize;
        sql = m_query.selectText() + QStringLiteral(" order by ") + m_query.key.trimmed()
              + QStringLiteral(" desc limit %1 offset %2").arg(std::max<qint64>(take, 0)).arg(std::max<qint64>(after, 0));
        backwards = true;
    } else {
        sql = offsetStatement(pageNo);
    }

    QSqlQuery q(database());
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    if (ok) {
        BindValues(q, bound);
        ok = q.exec();
    }
    if (!ok && from) {
        // A statement whose fields cannot be named from outside (two of one
        // name, say) still reads its pages the plain way.
        sql = offsetStatement(pageNo);
        ok = q.prepare(sql);
        if (ok) {
            BindValues(q, m_query.values);
            ok = q.exec();
        }
    }
    if (!ok) {
        m_error = q.lastError();
        return false;
    }
    const int columns = int(m_fields.size());
    out->rows.reserve(PageSize);
    while (q.next()) {
        QVector<QVariant> row(columns);
        for (int c = 0; c < columns; ++c)
            row[c] = q.value(c);
        for (int c : m_boolFields) {
            if (!row[c].isNull())
                row[c] = row[c].toBool();
        }
        out->rows.append(std::move(row));
    }
    q.finish();   // no read cursor stays open
    if (backwards)
        std::reverse(out->rows.begin(), out->rows.end());
    return true;
}

QString SqlPageModel::offsetStatement(int pageNo) const
{
    return m_query.selectText() + orderClause()
           + QStringLiteral(" limit %1 offset %2").arg(PageSize).arg(qint64(pageNo) * PageSize);
}

QList<SqlPageModel::OrderItem> SqlPageModel::engineOrder(bool *complete) const
{
    bool whole = true;
    const bool sqlite = SqlDialect::of(database()).engine() == DbEngine::Sqlite;
    QList<OrderItem> order;
    const auto add = [&](const QString &name, bool ascending, std::optional<bool> nullsFirst, bool key = false) {
        const int at = fieldIndex(name);
        if (at < 0) {
            whole = false;
            return;
        }
        // A field the result holds twice cannot be named from an outer query.
        if (std::count_if(m_fields.cbegin(), m_fields.cend(),
                          [&](const QString &f) { return f.compare(m_fields.at(at), Qt::CaseInsensitive) == 0; })
            > 1)
            whole = false;
        const QString quotedField = QStringLiteral("x.") + quoted(m_fields.at(at));
        for (OrderItem &item : order) {
            if (item.column == at) {
                item.key = item.key || key;
                return;   // already equal in every row compared further
            }
        }
        // An engine's own placing of NULLs: SQLite takes them as the smallest value, PostgreSQL as the largest.
        order.append({quotedField, at, ascending, nullsFirst.value_or(ascending == sqlite), key});
    };
    for (const auto &[f, dir] : m_order)
        add(f, dir == Qt::AscendingOrder, dir == Qt::AscendingOrder);
    if (order.isEmpty() && !m_query.baseOrder.trimmed().isEmpty()) {
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        for (const QString &item : m_query.baseOrder.split(u',', Qt::SkipEmptyParts)) {
            const QStringList parts = item.trimmed().split(blanks, Qt::SkipEmptyParts);
            if (parts.isEmpty())
                continue;
            bool ascending = true;
            std::optional<bool> nullsFirst;
            for (int i = 1; i < parts.size(); ++i) {
                const QString word = parts.at(i).toLower();
                if (word == QLatin1String("desc")) {
                    ascending = false;
                } else if (word == QLatin1String("nulls") && i + 1 < parts.size()) {
                    nullsFirst = parts.at(++i).compare(QLatin1String("first"), Qt::CaseInsensitive) == 0;
                } else if (word != QLatin1String("asc")) {
                    whole = false;   // a collation or the like: the engine's order is not ours to repeat
                }
            }
            add(parts.at(0), ascending, nullsFirst);
        }
    }
    if (fieldIndex(m_query.key) < 0)
        whole = false;
    else
        add(m_query.key, true, std::nullopt, true);
    if (complete)
        *complete = whole;
    return order;
}

QString SqlPageModel::beside(const QList<OrderItem> &order, const QVariantList &at, Side side, QVariantMap *bound)
{
    // Row by row in the order: equal in every item so far, and before (or
    // after) in this one; NULLs placed where the order puts them. The last
    // item is the key, so "at or after" is ">=" there.
    QStringList terms, equalSoFar;
    const bool earlierSide = side == Side::Before;
    for (int i = 0; i < order.size(); ++i) {
        const OrderItem &item = order.at(i);
        const QString param = QStringLiteral(":besideAt%1").arg(i);
        const bool last = i == order.size() - 1;
        const bool orEqual = side == Side::AtOrAfter && last;
        // Whether NULLs come on the side asked for (a key has none: said so, its index gives the range).
        const bool nullsOnSide = !item.key && (earlierSide ? item.nullsFirst : !item.nullsFirst);
        QString step;
        if (at.at(i).isNull()) {
            if (orEqual)
                step = item.nullsFirst ? QStringLiteral("1=1") : item.field + QStringLiteral(" is null");
            else if (!nullsOnSide)
                step = item.field + QStringLiteral(" is not null");
        } else {
            bound->insert(param, at.at(i));
            const bool less = earlierSide == item.ascending;
            step = QStringLiteral("%1 %2 %3").arg(item.field, QLatin1String(less ? "<" : ">") + QLatin1String(orEqual ? "=" : ""),
                                                  param);
            if (nullsOnSide)
                step = QStringLiteral("(%1 is null or %2)").arg(item.field, step);
        }
        if (!step.isEmpty())
            terms << u'(' + QStringList(equalSoFar + QStringList{step}).join(QStringLiteral(" and ")) + u')';
        equalSoFar << (at.at(i).isNull() ? item.field + QStringLiteral(" is null") : item.field + QStringLiteral(" = ") + param);
    }
    if (terms.isEmpty())
        return {};
    QString condition = terms.join(QStringLiteral(" or "));
    // The first item bounds every row on its side: said on its own, it lets
    // the engine start an index range there instead of testing every row.
    const OrderItem &first = order.first();
    if (order.size() > 1 && !at.first().isNull() && (first.key || !(earlierSide ? first.nullsFirst : !first.nullsFirst))) {
        const bool less = earlierSide == first.ascending;
        condition = QStringLiteral("%1 %2= :besideAt0 and (%3)").arg(first.field, QLatin1String(less ? "<" : ">"), condition);
    }
    return condition;
}

// The order values of the row `distance` rows after (or, negative, before)
// the row holding `at`; from the list's start or end when `at` is empty.
bool SqlPageModel::stepFrom(const QList<OrderItem> &order, const QVariantList &at, qint64 distance, bool fromEnd,
                            QVariantList *found, bool *none) const
{
    *none = false;
    if (!at.isEmpty() && distance == 0) {
        *found = at;
        return true;
    }
    const bool backwards = at.isEmpty() ? fromEnd : distance < 0;
    QStringList picked, items;
    for (const OrderItem &item : order) {
        picked << item.field;
        const bool ascending = item.ascending != backwards;
        const bool nullsFirst = item.nullsFirst != backwards;
        items << item.field + (ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"))
                     + (nullsFirst ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST"));
    }
    QVariantMap bound = m_query.values;
    QString where;
    qint64 skip = std::abs(distance);
    if (!at.isEmpty()) {
        where = QStringLiteral(" where ") + beside(order, at, backwards ? Side::Before : Side::After, &bound);
        --skip;   // the row itself is not among them
    }
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("select %2 from (%3) x%4 order by %5 limit 1 offset %1")
                       .arg(QString::number(std::max<qint64>(skip, 0)), picked.join(QStringLiteral(", ")), m_query.selectText(),
                            where, items.join(QStringLiteral(", ")))))
        return false;
    BindValues(q, bound);
    if (!q.exec())
        return false;
    if (!q.next()) {
        *none = true;
        return true;
    }
    found->clear();
    for (int i = 0; i < order.size(); ++i)
        found->append(q.value(i));
    q.finish();
    return true;
}

bool SqlPageModel::fetchPageFrom(int pageNo, const QList<OrderItem> &order, const QVector<QVariant> *previous,
                                 QString *sql, QVariantMap *bound) const
{
    QVariantList at;
    Side side = Side::After;
    if (previous) {
        for (const OrderItem &item : order)
            at << previous->at(item.column);
    } else {
        // Only the order's fields of the page's first row, stepped to from the
        // nearest row known: the list's ends, the first and last rows of the
        // pages read, the row found last. The engine steps over the rows
        // between without building them.
        const qint64 start = qint64(pageNo) * PageSize;
        qint64 bestDistance = start;
        QVariantList from;
        bool fromEnd = false;
        if (m_rows - 1 - start < bestDistance) {
            bestDistance = m_rows - 1 - start;
            fromEnd = true;
        }
        qint64 fromRow = 0;
        const auto consider = [&](qint64 row, const QVariantList &values) {
            if (std::abs(start - row) >= bestDistance)
                return;
            for (const QVariant &v : values) {
                if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
                    return;   // may not compare equal to the stored value
            }
            bestDistance = std::abs(start - row);
            from = values;
            fromRow = row;
        };
        const auto orderValues = [&](const QVector<QVariant> &row) {
            QVariantList values;
            for (const OrderItem &item : order)
                values << row.at(item.column);
            return values;
        };
        for (auto it = m_pages.cbegin(); it != m_pages.cend(); ++it) {
            if (it->rows.isEmpty())
                continue;
            consider(qint64(it.key()) * PageSize, orderValues(it->rows.first()));
            consider(qint64(it.key()) * PageSize + it->rows.size() - 1, orderValues(it->rows.last()));
        }
        if (m_found.row >= 0)
            consider(m_found.row, m_found.values);
        bool none = false;
        const qint64 distance = from.isEmpty() ? (fromEnd ? m_rows - 1 - start : start) : start - fromRow;
        if (!stepFrom(order, from, distance, fromEnd, &at, &none))
            return false;
        if (none) {
            sql->clear();
            return true;
        }
        side = Side::AtOrAfter;
    }
    // A floating-point value read back may not compare equal to the stored one.
    for (const QVariant &v : std::as_const(at)) {
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            return false;
    }
    QStringList items;
    for (const OrderItem &item : order) {
        items << item.field + (item.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"))
                     + (item.nullsFirst ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST"));
    }
    *sql = QStringLiteral("select x.* from (%2) x where %3 order by %4 limit %1")
               .arg(QString::number(PageSize), m_query.selectText(), beside(order, at, side, bound),
                    items.join(QStringLiteral(", ")));
    return true;
}

const SqlPageModel::Page *SqlPageModel::page(int pageNo) const
{
    auto it = m_pages.find(pageNo);
    if (it != m_pages.end()) {
        if (m_pageUse.isEmpty() || m_pageUse.last() != pageNo) {
            m_pageUse.removeOne(pageNo);
            m_pageUse.append(pageNo);
        }
        return &it.value();
    }
    Page fresh;
    if (!fetchPage(pageNo, &fresh)) {
        // Remember the failure as an empty page, so painting does not retry it
        // row by row; the next refresh tries again.
        fresh.rows.clear();
    }
    while (m_pageUse.size() >= m_pageCacheLimit)
        m_pages.remove(m_pageUse.takeFirst());
    m_pageUse.append(pageNo);
    return &m_pages.insert(pageNo, std::move(fresh)).value();
}

QVariant SqlPageModel::value(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_fields.size())
        return QVariant();
    const Page *p = page(row / PageSize);
    const int at = row % PageSize;
    if (at >= p->rows.size())
        return QVariant();   // rows removed by another workstation since the count
    return p->rows.at(at).at(column);
}

QVariant SqlPageModel::value(int row, const QString &field) const
{
    return value(row, fieldIndex(field));
}

int SqlPageModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int SqlPageModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant SqlPageModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return value(index.row(), index.column());
}

QVariant SqlPageModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return fieldName(section);
    return section + 1;
}

int SqlPageModel::fieldIndex(const QString &field) const
{
    const QString name = unqualified(field);
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString SqlPageModel::fieldName(int column) const
{
    return column >= 0 && column < m_fields.size() ? m_fields.at(column) : QString();
}

bool SqlPageModel::setOrderText(const QString &orderText)
{
    m_order.clear();
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString &item : orderText.split(u',', Qt::SkipEmptyParts)) {
        const QStringList parts = item.trimmed().split(blanks, Qt::SkipEmptyParts);
        if (parts.isEmpty() || parts.size() > 2)
            continue;
        Qt::SortOrder dir = Qt::AscendingOrder;
        if (parts.size() == 2) {
            if (parts[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0)
                dir = Qt::DescendingOrder;
            else if (parts[1].compare(QLatin1String("ASC"), Qt::CaseInsensitive) != 0)
                continue;
        }
        m_order.append({parts[0], dir});
    }
    return refresh();
}

QString SqlPageModel::orderText() const
{
    QString out;
    for (const auto &[field, dir] : m_order)
        out += field.toLower() + (dir == Qt::AscendingOrder ? QStringLiteral(" ASC,") : QStringLiteral(" DESC,"));
    return out;
}

bool SqlPageModel::sortByField(const QString &field, Qt::SortOrder order)
{
    if (fieldIndex(field) < 0)
        return false;
    m_order = {{field, order}};
    return refresh();
}

void SqlPageModel::sort(int column, Qt::SortOrder order)
{
    sortByField(fieldName(column), order);
}

QVariant SqlPageModel::sum(const QString &field) const
{
    const int column = fieldIndex(field);
    if (column < 0)
        return QVariant();
    const QString key = m_fields.at(column).toLower();
    auto cached = m_sums.constFind(key);
    if (cached != m_sums.constEnd())
        return cached.value();

    QSqlQuery q(database());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select sum(x.%1) from (%2) x").arg(quoted(m_fields.at(column)), m_query.selectText()));
    BindValues(q, m_query.values);
    QVariant result;
    if (q.exec() && q.next())
        result = q.value(0).isNull() ? QVariant(0) : q.value(0);
    else
        m_error = q.lastError();
    q.finish();
    m_sums.insert(key, result);
    return result;
}

int SqlPageModel::locate(const QString &field, const QVariant &value) const
{
    const int column = fieldIndex(field);
    if (column < 0 || m_rows == 0)
        return -1;
    if (fieldIndex(m_query.key) < 0)
        return locateByNumbering(column, value);   // without the key the order is not total
    // The list's order as the engine applies it, each field once, ending with the key.
    const QList<OrderItem> order = engineOrder();

    QStringList over, picked;
    for (const OrderItem &item : order) {
        over << item.field + (item.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"))
                    + (item.nullsFirst ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST"));
        picked << item.field;
    }

    // The first matching row's place in the order...
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("select %1 from (%2) x where x.%3 = :locateValue order by %4 limit 1")
                       .arg(picked.join(QStringLiteral(", ")), m_query.selectText(), quoted(m_fields.at(column)),
                            over.join(QStringLiteral(", "))))) {
        m_error = q.lastError();
        return -1;
    }
    BindValues(q, m_query.values);
    q.bindValue(QStringLiteral(":locateValue"), value);
    if (!q.exec()) {
        m_error = q.lastError();
        return -1;
    }
    if (!q.next())
        return -1;
    QVariantList target;
    for (int i = 0; i < order.size(); ++i)
        target << q.value(i);
    q.finish();

    // ...and its row is the number of rows before it: in key order a count
    // over an index, where numbering every row would read the whole list. A
    // row near the end (one just added, in key order) is counted from there.
    const auto count = [&](const QString &sql, const QVariantMap &bound) -> qint64 {
        if (!q.prepare(sql)) {
            m_error = q.lastError();
            return -1;
        }
        BindValues(q, bound);
        if (!q.exec() || !q.next()) {
            m_error = q.lastError();
            return -1;
        }
        const qint64 n = q.value(0).toLongLong();
        q.finish();
        return n;
    };
    QVariantMap afterBound = m_query.values;
    const QString after = beside(order, target, Side::After, &afterBound);
    // Numbers first: a statement's text may hold a % of its own.
    const qint64 later = after.isEmpty() ? 0
                                         : count(QStringLiteral("select count(*) from (select 1 as one from (%2) x where %3 limit %1) y")
                                                     .arg(QString::number(FarOffset), m_query.selectText(), after),
                                                 afterBound);
    if (later < 0)
        return -1;
    qint64 row = m_rows - 1 - later;
    if (later >= FarOffset || later >= m_rows) {
        QVariantMap bound = m_query.values;
        const QString before = beside(order, target, Side::Before, &bound);
        row = before.isEmpty() ? 0
                               : count(QStringLiteral("select count(*) from (%1) x where %2").arg(m_query.selectText(), before),
                                       bound);
        if (row < 0)
            return -1;
    }
    m_found = {row, target};
    return int(row);
}

int SqlPageModel::locateByNumbering(int column, const QVariant &value) const
{
    // The engine numbers the rows in list order; only the answer comes back.
    QStringList items;
    for (const auto &[f, dir] : m_order) {
        if (fieldIndex(f) >= 0)
            items << QStringLiteral("x.") + quoted(m_fields.at(fieldIndex(f)))
                         + (dir == Qt::AscendingOrder ? QStringLiteral(" ASC NULLS FIRST") : QStringLiteral(" DESC NULLS LAST"));
    }
    if (items.isEmpty() && !m_query.baseOrder.trimmed().isEmpty()) {
        for (const QString &item : m_query.baseOrder.split(u',', Qt::SkipEmptyParts)) {
            const QStringList parts = item.trimmed().split(u' ', Qt::SkipEmptyParts);
            if (!parts.isEmpty() && fieldIndex(parts[0]) >= 0)
                items << QStringLiteral("x.") + quoted(m_fields.at(fieldIndex(parts[0]))) + (parts.size() > 1 ? u' ' + parts[1] : QString());
        }
    }
    if (fieldIndex(m_query.key) >= 0)
        items << QStringLiteral("x.") + quoted(m_fields.at(fieldIndex(m_query.key)));
    const QString over = items.isEmpty() ? QString() : QStringLiteral("order by ") + items.join(QStringLiteral(", "));

    QSqlQuery q(database());
    q.setForwardOnly(true);
    const QString sql = QStringLiteral("select y.rn from (select x.%1 as v, row_number() over (%2) as rn from (%3) x) y "
                                       "where y.v = :locateValue order by y.rn limit 1")
                            .arg(quoted(m_fields.at(column)), over, m_query.selectText());
    if (!q.prepare(sql)) {
        m_error = q.lastError();
        return -1;
    }
    BindValues(q, m_query.values);
    q.bindValue(QStringLiteral(":locateValue"), value);
    if (!q.exec()) {
        m_error = q.lastError();
        return -1;
    }
    const int row = q.next() ? q.value(0).toInt() - 1 : -1;
    q.finish();
    return row;
}
