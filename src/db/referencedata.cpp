#include "db/referencedata.h"

#include "db/writetransaction.h"

#include <QFile>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace ReferenceData {

namespace {

// Rows per insert statement. The values are the program's own seed data, not
// anything typed: they go in as literals, since binding 80,000 rows value by
// value costs seconds on every new database.
constexpr int Batch = 1000;

QStringList seedLines(const QString &resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (!line.isEmpty() && !line.startsWith(u'#'))
            lines << line;
    }
    return lines;
}

bool isEmpty(WriteTransaction &tx, const QString &table)
{
    QSqlQuery q(tx.database());
    if (!q.exec(QStringLiteral("select count(*) from ") + table) || !q.next()) {
        tx.fail(q.lastError());
        return false;
    }
    return q.value(0).toLongLong() == 0;
}

QString literal(const QVariant &value)
{
    if (value.typeId() == QMetaType::Int)
        return QString::number(value.toInt());
    QString text = value.toString();
    text.replace(u'\'', QStringLiteral("''"));
    return u'\'' + text + u'\'';
}

// "insert into t(a,b) values(1,'x'),(2,'y')..." in batches.
bool insertRows(WriteTransaction &tx, const QString &table, const QString &columns, const QList<QVariantList> &rows)
{
    for (qsizetype start = 0; start < rows.size(); start += Batch) {
        const qsizetype end = std::min<qsizetype>(start + Batch, rows.size());
        QString sql = QStringLiteral("insert into %1(%2) values ").arg(table, columns);
        for (qsizetype r = start; r < end; ++r) {
            if (r > start)
                sql += u',';
            sql += u'(';
            const QVariantList &row = rows.at(r);
            for (qsizetype c = 0; c < row.size(); ++c) {
                if (c)
                    sql += u',';
                sql += literal(row.at(c));
            }
            sql += u')';
        }
        QSqlQuery q(tx.database());
        if (!q.exec(sql)) {
            tx.fail(q.lastError());
            return false;
        }
    }
    return true;
}

bool fillEmpCard(WriteTransaction &tx)
{
    QList<QVariantList> rows;
    for (const QString &line : seedLines(QStringLiteral(":/refdata/empcard.tsv"))) {
        const QStringList f = line.split(u'\t');
        if (f.size() == 2)
            rows.append({f.at(0), f.at(1)});
    }
    return insertRows(tx, QStringLiteral("EmpCard"), QStringLiteral("F_Code,F_County"), rows);
}

bool fillHandCard(WriteTransaction &tx)
{
    QList<QStringList> regions;
    QStringList kinds;
    QList<QVariantList> rows;
    for (const QString &line : seedLines(QStringLiteral(":/refdata/handcard.tsv"))) {
        const QStringList f = line.split(u'\t');
        if (f.first() == u"R" && f.size() == 5) {
            regions.append(f.mid(2));
        } else if (f.first() == u"K" && f.size() == 3) {
            kinds.append(f.at(2));
        } else if (f.size() == 4) {
            const int begin = f.at(0).toInt();
            const QStringList region = regions.value(f.at(2).toInt(), {QString(), QString(), QString()});
            rows.append({begin, begin + f.at(1).toInt() - 1, region.at(0), region.at(1), region.at(2),
                         kinds.value(f.at(3).toInt())});
        }
    }
    return insertRows(tx, QStringLiteral("HandCard"),
                      QStringLiteral("F_Bcode,F_Ecode,F_Area,F_City,F_AreaCode,F_HandCard"), rows);
}

} // namespace

bool fill(WriteTransaction &tx)
{

    if (isEmpty(tx, QStringLiteral("EmpCard")) && !fillEmpCard(tx))
        return false;
    if (isEmpty(tx, QStringLiteral("HandCard")) && !fillHandCard(tx))
        return false;
    return tx.lastError().type() == QSqlError::NoError;
}

} // namespace ReferenceData
