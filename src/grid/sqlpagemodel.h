#pragma once

#include "grid/listquery.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>
#include <QVector>

#include <algorithm>

// The rows of a list statement, read in pages as they are looked at: the
// model never fetches every row of a large list. The row count and column
// sums are aggregates run by the engine over the same conditions; each page is
// one short statement that is closed at once (an open read cursor on SQLite
// would block other workstations' commits); a sort is an ORDER BY over the
// whole list, ending with the key so that equal rows keep one order.
//
// Display and edit roles hand out the stored values as the engine returns
// them; formatting is the grid's business.
class SqlPageModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int PageSize = 256;
    static constexpr int MaxCachedPages = 40;   // older pages are dropped, so memory stays flat

    explicit SqlPageModel(QObject *parent = nullptr);

    // The connection the statements run on; ADOcnn unless set.
    void setDatabase(const QSqlDatabase &db);
    QSqlDatabase database() const;

    // Runs the count and the first page and resets the model. On failure the
    // model is empty, lastError() tells why and false is returned.
    bool setQuery(const ListQuery &query);
    const ListQuery &query() const { return m_query; }
    // Reads the same statement again (after a change), keeping the order.
    bool refresh();
    QSqlError lastError() const { return m_error; }

    // The list's order as the sort dialog writes it: "f_code ASC,f_name DESC,".
    // Only field names of the result are used (anything else is dropped, never
    // spliced into the statement). Empty: the statement's own order.
    bool setOrderText(const QString &orderText);
    QString orderText() const;
    bool sortByField(const QString &field, Qt::SortOrder order);
    void sort(int column, Qt::SortOrder order) override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Fields of the result, compared without regard to letter case.
    QStringList fieldNames() const { return m_fields; }
    int fieldIndex(const QString &field) const;
    QString fieldName(int column) const;

    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &field) const;

    // Sum of a field over every row of the list, by the engine; cached until
    // the next query or refresh. A null value when it fails.
    QVariant sum(const QString &field) const;

    // The first row, in list order, whose field equals the value; -1 if none.
    int locate(const QString &field, const QVariant &value) const;

    int cachedPageCount() const { return int(m_pages.size()); }
    // Fewer pages for a reader that goes through the list once (at least 2).
    void setPageCacheLimit(int pages) { m_pageCacheLimit = std::max(2, std::min(pages, int(MaxCachedPages))); }

signals:
    void queryFailed(const QString &message);

private:
    struct Page {
        QVector<QVector<QVariant>> rows;
    };
    // One item of the list's order as the engine applies it.
    struct OrderItem {
        QString field;   // as the outer queries name it: x."F_code"
        int column = -1;
        bool ascending = true;
        bool nullsFirst = true;
        bool key = false;   // never NULL
    };
    enum class Side { Before, After, AtOrAfter };

    QString orderClause() const;
    bool readFields();
    bool runCount();
    const Page *page(int pageNo) const;
    bool fetchPage(int pageNo, Page *out) const;
    // Whether the list is in the order of its key alone.
    bool keyOrder() const;
    // The key of the row before the page when the page can be read on from it; null otherwise.
    QVariant seekKey(int pageNo) const;
    // The list's order as the engine applies it, each field once, ending with
    // the key. *complete is false when part of the statement's own order is
    // not a field of the result, or the key is not.
    QList<OrderItem> engineOrder(bool *complete = nullptr) const;
    // The rows before or after the row whose order values are `at`, as a
    // condition on the outer query's x; its values go into *bound.
    static QString beside(const QList<OrderItem> &order, const QVariantList &at, Side side, QVariantMap *bound);
    // A page far into a list not read in key order: the narrow order values
    // of its first row, then the rows from there. False when the order does
    // not allow it (the caller reads it with an OFFSET).
    bool fetchPageFrom(int pageNo, const QList<OrderItem> &order, const QVector<QVariant> *previous, QString *sql,
                       QVariantMap *bound) const;
    // The order values of the row `distance` rows from the row holding `at`
    // (from the list's start, or its end, when `at` is empty). *none: no such row now.
    bool stepFrom(const QList<OrderItem> &order, const QVariantList &at, qint64 distance, bool fromEnd, QVariantList *found,
                  bool *none) const;
    QString offsetStatement(int pageNo) const;
    // From here on a page is found by its first row rather than by an OFFSET.
    static constexpr qint64 FarOffset = 4 * PageSize;
    // locate() for a list whose key is not among its fields: every row numbered.
    int locateByNumbering(int column, const QVariant &value) const;

    QSqlDatabase m_db;
    bool m_hasDb = false;
    ListQuery m_query;
    QStringList m_fields;
    QString m_fieldsShape;
    QList<int> m_boolFields;                           // columns of yes/no type                              // columns and from the fields were read for
    QList<std::pair<QString, Qt::SortOrder>> m_order;   // field, direction
    int m_rows = 0;
    mutable QHash<int, Page> m_pages;
    mutable QList<int> m_pageUse;                      // most recently used last
    int m_pageCacheLimit = MaxCachedPages;
    mutable QHash<QString, QVariant> m_sums;
    // The row locate() found last, with its order values: the page around it is read from there.
    struct Found {
        qint64 row = -1;
        QVariantList values;
    };
    mutable Found m_found;
    mutable QSqlError m_error;
};
