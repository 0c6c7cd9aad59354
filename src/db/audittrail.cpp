#include "db/audittrail.h"

#include "base/globals.h"
#include "base/nodate.h"
#include "db/fieldcaptions.h"
#include "db/schema.h"
#include "db/writetransaction.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>

namespace AuditTrail {

namespace {

const QString EmployeeTable = QStringLiteral("t_Employee");
const QString RefusalText = QStringLiteral("操作日志只能追加，不能修改或删除");

// Bookkeeping, not data: the key and the row version the saves keep.
bool isRecorded(const ColumnDef &c)
{
    return c.type != ColType::AutoId && c.name.compare(QLatin1String("F_version"), Qt::CaseInsensitive) != 0;
}

QString valueText(const ColumnDef &c, const QVariant &v)
{
    if (v.isNull())
        return QString();
    switch (c.type) {
    case ColType::Date:
        return IsNoDate(v) ? QString() : DateText(v);
    case ColType::Bool:
        return v.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    case ColType::Float: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok ? QString::number(d, 'g', 15) : v.toString();
    }
    case ColType::Integer:
    case ColType::AutoId:
        return QString::number(v.toLongLong());
    case ColType::Blob: {
        // The picture itself stays out of the trail; its size and a short
        // digest tell one picture from another.
        const QByteArray bytes = v.toByteArray();
        if (bytes.isEmpty())
            return QString();
        return QStringLiteral("[图片 %1 字节 %2]")
            .arg(bytes.size())
            .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().left(8)));
    }
    default:   // texts and memos as they are
        break;
    }
    return v.toString();
}

QString columnList(const TableDef &t)
{
    QStringList names{QStringLiteral("F_ID")};
    for (const ColumnDef &c : t.columns) {
        if (isRecorded(c))
            names << c.name;
    }
    return names.join(u',');
}

Row rowOf(const TableDef &t, const QSqlQuery &q)
{
    Row row;
    const QSqlRecord rec = q.record();
    for (const ColumnDef &c : t.columns) {
        if (!isRecorded(c))
            continue;
        const int i = rec.indexOf(c.name);   // PostgreSQL hands names back in lower case
        if (i >= 0)
            row.insert(c.name, valueText(c, q.value(i)));
    }
    return row;
}

bool readRows(WriteTransaction &tx, const TableDef &t, const QString &where, const QVariantMap &values,
              QMap<qint64, Row> *rows)
{
    QSqlQuery q(tx.database());
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("select ") + columnList(t) + QStringLiteral(" from ") + t.name + u' ' + where)) {
        tx.fail(q.lastError());
        return false;
    }
    BindValues(q, values);
    if (!tx.exec(q))
        return false;
    while (q.next())
        rows->insert(q.value(0).toLongLong(), rowOf(t, q));
    q.finish();
    return true;
}

struct Subject {
    qint64 empId = 0;
    QString code;
    QString name;
};

// Whose row it is: the employee himself, or the employee the record refers to
// (read now, inside the transaction; a record's own copies when he is gone).
bool subjectOf(WriteTransaction &tx, const QString &table, qint64 id, const Row &row, Subject *s)
{
    if (table == EmployeeTable) {
        *s = {id, row.value(QStringLiteral("F_code")), row.value(QStringLiteral("F_name"))};
        return true;
    }
    s->empId = row.value(QStringLiteral("F_empID")).toLongLong();
    s->code = row.value(QStringLiteral("F_code"));
    s->name = row.value(QStringLiteral("F_name"));
    if (s->empId <= 0)
        return true;
    QSqlQuery q(tx.database());
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("select F_code, F_name from t_Employee where F_ID = :id"))) {
        tx.fail(q.lastError());
        return false;
    }
    q.bindValue(QStringLiteral(":id"), s->empId);
    if (!tx.exec(q))
        return false;
    if (q.next()) {
        s->code = q.value(0).toString();
        s->name = q.value(1).toString();
    }
    q.finish();
    return true;
}

QString workstation()
{
    const QString host = CurrentWorkstation.isEmpty() ? QSysInfo::machineHostName() : CurrentWorkstation;
    return host.left(100);
}

class Writer
{
public:
    explicit Writer(WriteTransaction &tx) : m_tx(tx), m_q(tx.database())
    {
        m_prepared = m_q.prepare(
            QStringLiteral("insert into t_AuditLog(F_time,F_operator,F_workstation,F_action,F_table,F_rowID,F_empID,"
                           "F_empCode,F_empName,F_column,F_caption,F_old,F_new) "
                           "values(:time,:operator,:workstation,:action,:table,:rowID,:empID,:empCode,:empName,"
                           ":column,:caption,:old,:new)"));
        if (!m_prepared)
            tx.fail(m_q.lastError());
        m_time = timeText(QDateTime::currentDateTime());
    }

    bool write(const QString &action, const QString &table, qint64 rowId, const Subject &s, const QString &column,
               const QString &oldText, const QString &newText)
    {
        if (!m_prepared)
            return false;
        m_q.bindValue(QStringLiteral(":time"), m_time);
        m_q.bindValue(QStringLiteral(":operator"), CurrentOperator.left(50));
        m_q.bindValue(QStringLiteral(":workstation"), workstation());
        m_q.bindValue(QStringLiteral(":action"), action);
        m_q.bindValue(QStringLiteral(":table"), table);
        // An event concerns no row and no employee: nothing rather than 0.
        m_q.bindValue(QStringLiteral(":rowID"), rowId > 0 ? QVariant(rowId) : QVariant(QMetaType(QMetaType::LongLong)));
        m_q.bindValue(QStringLiteral(":empID"), s.empId > 0 ? QVariant(s.empId) : QVariant(QMetaType(QMetaType::LongLong)));
        m_q.bindValue(QStringLiteral(":empCode"), s.code.left(50));
        m_q.bindValue(QStringLiteral(":empName"), s.name.left(50));
        m_q.bindValue(QStringLiteral(":column"), column);
        // The column as the windows title it, for readers of the trail.
        QString caption = column.isEmpty() ? QString() : FieldCaption(table, column);
        if (caption.isEmpty() && column.compare(QLatin1String("F_empID"), Qt::CaseInsensitive) == 0)
            caption = QStringLiteral("所属员工");
        m_q.bindValue(QStringLiteral(":caption"), (caption.isEmpty() ? column : caption).left(50));
        m_q.bindValue(QStringLiteral(":old"), oldText);
        m_q.bindValue(QStringLiteral(":new"), newText);
        return m_tx.exec(m_q);
    }

private:
    WriteTransaction &m_tx;
    QSqlQuery m_q;
    bool m_prepared = false;
    QString m_time;
};

} // namespace

QString timeText(const QDateTime &when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString auditedTable(const QString &table)
{
    const TableDef *t = Schema::table(table);
    if (!t)
        return QString();
    if (t->name == EmployeeTable || t->column(QStringLiteral("F_empID")))
        return t->name;
    return QString();
}

QString auditedTableOf(const QString &sql)
{
    static const QRegularExpression target(QStringLiteral("^\\s*(?:insert\\s+into|update|delete\\s+from)\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = target.match(sql);
    return m.hasMatch() ? auditedTable(m.captured(1)) : QString();
}

bool readRow(WriteTransaction &tx, const QString &table, qint64 id, Row *row)
{
    row->clear();
    const TableDef *t = Schema::table(table);
    if (!t)
        return true;
    QMap<qint64, Row> rows;
    if (!readRows(tx, *t, QStringLiteral("where F_ID = :auditID"), {{QStringLiteral(":auditID"), id}}, &rows))
        return false;
    *row = rows.value(id);
    return true;
}

bool rowChanged(WriteTransaction &tx, const QString &table, qint64 id, const Row &before, const Row &after)
{
    const TableDef *t = Schema::table(table);
    if (!t || (before.isEmpty() && after.isEmpty()))
        return true;
    const QString action = before.isEmpty() ? Added : after.isEmpty() ? Deleted : Changed;
    QStringList columns;
    for (const ColumnDef &c : t->columns) {
        if (!isRecorded(c))
            continue;
        const QString oldText = before.value(c.name);
        const QString newText = after.value(c.name);
        // A new or deleted row lists what it holds; a change, what differs.
        if (oldText != newText)
            columns << c.name;
    }
    if (columns.isEmpty())
        return true;
    Subject s;
    if (!subjectOf(tx, t->name, id, after.isEmpty() ? before : after, &s))
        return false;
    Writer w(tx);
    for (const QString &c : columns) {
        if (!w.write(action, t->name, id, s, c, before.value(c), after.value(c)))
            return false;
    }
    return true;
}

bool rowWritten(WriteTransaction &tx, const QString &table, qint64 id, const Row &before)
{
    Row after;
    return readRow(tx, table, id, &after) && rowChanged(tx, table, id, before, after);
}

bool trackRows(WriteTransaction &tx, const QString &table, const QString &where, const QVariantMap &values,
               const std::function<bool()> &write)
{
    const TableDef *t = Schema::table(auditedTable(table));
    if (!t)
        return write();
    QMap<qint64, Row> before;
    if (!readRows(tx, *t, where, values, &before) || !write())
        return false;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!rowWritten(tx, t->name, it.key(), it.value()))
            return false;
    }
    return true;
}

bool trackRow(WriteTransaction &tx, const QString &table, qint64 id, const std::function<bool()> &write)
{
    return trackRows(tx, table, QStringLiteral("where F_ID = :auditID"), {{QStringLiteral(":auditID"), id}}, write);
}

bool event(WriteTransaction &tx, const QString &action, const QString &text, const QString &table)
{
    Writer w(tx);
    return w.write(action, table, 0, Subject(), QString(), QString(), text);
}

bool event(const QSqlDatabase &db, const QString &action, const QString &text, const QString &table)
{
    if (!db.isValid() || !db.isOpen())
        return false;
    return WriteTransaction::run(db, [&](WriteTransaction &tx) { return event(tx, action, text, table); });
}

QStringList createStatements(DbEngine engine)
{
    if (engine == DbEngine::Sqlite) {
        return {
            QStringLiteral("create trigger if not exists tg_auditlog_no_update before update on t_AuditLog "
                           "begin select raise(abort, '%1'); end")
                .arg(RefusalText),
            QStringLiteral("create trigger if not exists tg_auditlog_no_delete before delete on t_AuditLog "
                           "begin select raise(abort, '%1'); end")
                .arg(RefusalText),
        };
    }
    return {
        QStringLiteral("create or replace function auditlog_append_only() returns trigger language plpgsql as $$ "
                       "begin raise exception '%1'; end $$")
            .arg(RefusalText),
        QStringLiteral("drop trigger if exists tg_auditlog_no_change on t_AuditLog"),
        QStringLiteral("create trigger tg_auditlog_no_change before update or delete on t_AuditLog "
                       "for each row execute function auditlog_append_only()"),
        QStringLiteral("drop trigger if exists tg_auditlog_no_truncate on t_AuditLog"),
        QStringLiteral("create trigger tg_auditlog_no_truncate before truncate on t_AuditLog "
                       "for each statement execute function auditlog_append_only()"),
    };
}

} // namespace AuditTrail
