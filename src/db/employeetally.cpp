#include "db/employeetally.h"

#include "db/deptfilter.h"

namespace EmployeeTally {

namespace {

// The kind under which a column's values are counted.
QString kindOf(const QString &column)
{
    return column.toLower();
}

// Counted besides the item list's columns: the birthdays, so that the age
// bands of every working employee are sums over a few thousand days instead
// of a count of every employee.
const QString BirthdayColumn = QStringLiteral("F_birthDay");

// Every column counted per value.
QStringList counted()
{
    return columns() + QStringList{BirthdayColumn};
}

// A counted column's value in the row `row` (or unqualified) as the count
// stores it. PostgreSQL's dates as ISO text, whatever the session's DateStyle;
// SQLite stores them so already.
QString valueOf(DbEngine engine, const QString &row, const QString &column)
{
    const QString field = row.isEmpty() ? column : row + u'.' + column;
    if (engine == DbEngine::PostgreSql && column == BirthdayColumn)
        return QStringLiteral("to_char(%1, 'YYYY-MM-DD')::citext").arg(field);
    return field;
}

// The statements that count the column `c`'s values afresh.
QStringList fillKind(DbEngine engine, const QString &c)
{
    return {QStringLiteral("delete from %1 where F_kind = '%2'").arg(Table, kindOf(c)),
            QStringLiteral("insert into %1 (F_kind, F_value, F_count) select '%2', %3, count(*) from t_Employee "
                           "where F_useFlag = false and %4 is not null group by %3")
                .arg(Table, kindOf(c), valueOf(engine, QString(), c), c)};
}

// SQLite: the statements a trigger runs to count the row `row` (new or old)
// in or out. Every writer starts with the flag's own counts.
QStringList sqliteCounts(const QString &row, int delta)
{
    QStringList out;
    const QString sign = delta > 0 ? QStringLiteral("+ 1") : QStringLiteral("- 1");
    const auto count = [&](const QString &kind, const QString &value, const QString &when) {
        if (delta > 0)
            out << QStringLiteral("insert into %1(F_kind, F_value, F_count) select '%2', %3, 1 where %4 "
                                  "on conflict(F_kind, F_value) do update set F_count = F_count + 1;")
                       .arg(Table, kind, value, when);
        else
            out << QStringLiteral("update %1 set F_count = F_count %2 where F_kind = '%3' and F_value = %4 and %5;")
                       .arg(Table, sign, kind, value, when);
    };
    count(QStringLiteral("f_useflag"), QStringLiteral("cast(%1.F_useFlag as text)").arg(row), QStringLiteral("1"));
    for (const QString &c : counted())
        count(kindOf(c), row + u'.' + c, QStringLiteral("%1.F_useFlag = 0 and %1.%2 is not null").arg(row, c));
    return out;
}

// SQLite: a column's own change moves one employee from one value's count
// to another's; a change of the flag counts him out or in for every column.
// An update that writes the values already there counts nothing.
QString sqliteColumnMove(const QString &column)
{
    const QString kind = kindOf(column);
    return QStringLiteral("create trigger if not exists tr_employee_tally_%1 after update of %2 on t_Employee "
                          "when old.%2 is not new.%2 and old.F_useFlag = new.F_useFlag and new.F_useFlag = 0 begin "
                          "update %3 set F_count = F_count - 1 where F_kind = '%1' and F_value = old.%2 and old.%2 is not null; "
                          "insert into %3(F_kind, F_value, F_count) select '%1', new.%2, 1 where new.%2 is not null "
                          "on conflict(F_kind, F_value) do update set F_count = F_count + 1; end")
        .arg(kind, column, Table);
}

QStringList sqliteCreate()
{
    QStringList out{
        QStringLiteral("create table if not exists %1 (F_kind text not null, F_value text collate nocase not null, "
                       "F_count integer not null, primary key (F_kind, F_value)) without rowid").arg(Table),
        QStringLiteral("create trigger if not exists tr_employee_tally_ins after insert on t_Employee begin %1 end")
            .arg(sqliteCounts(QStringLiteral("new"), 1).join(u' ')),
        QStringLiteral("create trigger if not exists tr_employee_tally_del after delete on t_Employee begin %1 end")
            .arg(sqliteCounts(QStringLiteral("old"), -1).join(u' ')),
        QStringLiteral("create trigger if not exists tr_employee_tally_flag after update of F_useFlag on t_Employee "
                       "when old.F_useFlag is not new.F_useFlag begin %1 %2 end")
            .arg(sqliteCounts(QStringLiteral("old"), -1).join(u' '), sqliteCounts(QStringLiteral("new"), 1).join(u' ')),
    };
    for (const QString &c : counted())
        out << sqliteColumnMove(c);
    return out;
}

QStringList postgresCreate()
{
    QStringList watched = counted();
    watched << QStringLiteral("F_useFlag");
    QStringList out, in, moved, changed;
    for (const QString &c : counted()) {
        const QString was = valueOf(DbEngine::PostgreSql, QStringLiteral("old"), c);
        const QString is = valueOf(DbEngine::PostgreSql, QStringLiteral("new"), c);
        out << QStringLiteral("perform hr_tally_add('%1', %2, -1);").arg(kindOf(c), was);
        in << QStringLiteral("perform hr_tally_add('%1', %2, 1);").arg(kindOf(c), is);
        moved << QStringLiteral("if old.%2 is distinct from new.%2 then "
                                "perform hr_tally_add('%1', %3, -1); perform hr_tally_add('%1', %4, 1); end if;")
                     .arg(kindOf(c), c, was, is);
        changed << QStringLiteral("old.%1 is distinct from new.%1").arg(c);
    }
    return {
        QStringLiteral("create table if not exists %1 (F_kind text not null, F_value citext not null, "
                       "F_count integer not null, primary key (F_kind, F_value))").arg(Table),
        // PL/pgSQL keeps its plans for the session: a trigger calls it a dozen times a row.
        QStringLiteral("create or replace function hr_tally_add(p_kind text, p_value citext, p_delta integer) returns void "
                       "language plpgsql as $$ "
                       "begin "
                       "if p_value is null then return; end if; "
                       "insert into %1 (F_kind, F_value, F_count) values (p_kind, p_value, p_delta) "
                       "on conflict (F_kind, F_value) do update set F_count = %1.F_count + excluded.F_count; "
                       "end $$").arg(Table),
        // The working total comes first for every writer: its row lock orders
        // them, so no two sessions hold each other's tally rows. A change of
        // a working employee's columns moves him between those columns'
        // values only; a rewrite of the same values counts nothing.
        QStringLiteral("create or replace function hr_employee_tally() returns trigger language plpgsql as $$ "
                       "declare was_working integer := 0; is_working integer := 0; "
                       "begin "
                       "if tg_op = 'UPDATE' and old.F_useFlag = new.F_useFlag then "
                       "if new.F_useFlag or not (%3) then return null; end if; "
                       "perform hr_tally_add('f_useflag', '0', 0); "
                       "%4 "
                       "return null; "
                       "end if; "
                       "if tg_op <> 'INSERT' and not old.F_useFlag then was_working := 1; end if; "
                       "if tg_op <> 'DELETE' and not new.F_useFlag then is_working := 1; end if; "
                       "perform hr_tally_add('f_useflag', '0', is_working - was_working); "
                       "if tg_op <> 'INSERT' and old.F_useFlag then perform hr_tally_add('f_useflag', '1', -1); end if; "
                       "if tg_op <> 'DELETE' and new.F_useFlag then perform hr_tally_add('f_useflag', '1', 1); end if; "
                       "if was_working = 1 then %1 end if; "
                       "if is_working = 1 then %2 end if; "
                       "return null; "
                       "end $$").arg(out.join(u' '), in.join(u' '), changed.join(QStringLiteral(" or ")), moved.join(u' ')),
        QStringLiteral("create or replace trigger tr_employee_tally after insert or delete or update of %1 "
                       "on t_Employee for each row execute function hr_employee_tally()").arg(watched.join(QStringLiteral(", "))),
    };
}

} // namespace

const QStringList &columns()
{
    static const QStringList list = {
        QStringLiteral("F_sex"),       QStringLiteral("F_IFhun"),   QStringLiteral("F_duty"),     QStringLiteral("F_minZu"),
        QStringLiteral("F_ZZmianmao"), QStringLiteral("F_xueliLB"), QStringLiteral("F_xueLI"),    QStringLiteral("F_jishuZC"),
        QStringLiteral("F_laiyuan"),   QStringLiteral("F_PYxingshi"), QStringLiteral("F_HTqixian"),
        // Not in the item list: the department tree's filter counts its subtree from these.
        QStringLiteral("F_dept"),
    };
    return list;
}

QStringList createStatements(DbEngine engine)
{
    return engine == DbEngine::Sqlite ? sqliteCreate() : postgresCreate();
}

QStringList recreateStatements(DbEngine engine)
{
    QStringList out;
    if (engine == DbEngine::Sqlite) {
        for (const char *name : {"tr_employee_tally_ins", "tr_employee_tally_del", "tr_employee_tally_flag"})
            out << QStringLiteral("drop trigger if exists %1").arg(QLatin1String(name));
    }
    return out + createStatements(engine);
}

QStringList fillStatements(DbEngine engine)
{
    // Only the counts kept here: the name index keeps its own beside them.
    QStringList out{QStringLiteral("delete from %1 where F_kind = 'f_useflag'").arg(Table),
                    QStringLiteral("insert into %1 (F_kind, F_value, F_count) "
                                   "select 'f_useflag', case when F_useFlag then '1' else '0' end, count(*) from t_Employee "
                                   "group by case when F_useFlag then '1' else '0' end").arg(Table)};
    for (const QString &c : counted())
        out << fillKind(engine, c);
    return out;
}

QStringList fillBirthdayStatements(DbEngine engine)
{
    return fillKind(engine, BirthdayColumn);
}

QString itemValuesSql(const QString &column)
{
    return QStringLiteral("select F_value as F_name from %1 where F_kind = '%2' and F_count > 0 and F_value <> '' order by F_value")
        .arg(Table, kindOf(column));
}

QString countStatement(bool includeResigned)
{
    return QStringLiteral("select coalesce(sum(F_count), 0) from %1 where F_kind = 'f_useflag'%2")
        .arg(Table, includeResigned ? QString() : QStringLiteral(" and F_value = '0'"));
}

QString deptCountStatement(const SqlDialect &dialect, const QString &path, QVariantMap &values, const QString &param)
{
    const QString subtree = DeptSubtreeCondition(dialect, QStringLiteral("F_value"), path, values, param);
    if (subtree.isEmpty())
        return {};
    return QStringLiteral("select coalesce(sum(F_count), 0) from %1 where F_kind = '%2'").arg(Table, kindOf(QStringLiteral("F_dept")))
        + subtree;
}

QString itemCountStatement(const QString &column, const QString &param)
{
    return QStringLiteral("select coalesce(sum(F_count), 0) from %1 where F_kind = '%2' and F_value = %3")
        .arg(Table, kindOf(column), param);
}

QStringList suspendStatements(DbEngine engine)
{
    if (engine == DbEngine::Sqlite)
        return {};
    return {QStringLiteral("alter table t_Employee disable trigger tr_employee_tally")};
}

QStringList addRowsStatements(DbEngine engine, const QString &newRows)
{
    if (engine == DbEngine::Sqlite)
        return {};
    // The working total first, as every writer touches it first.
    const QString add = QStringLiteral(" on conflict (F_kind, F_value) do update set F_count = %1.F_count + excluded.F_count").arg(Table);
    QStringList out{QStringLiteral("insert into %1 (F_kind, F_value, F_count) "
                                   "select 'f_useflag', case when F_useFlag then '1' else '0' end, count(*) from t_Employee "
                                   "where %2 group by case when F_useFlag then '1' else '0' end")
                        .arg(Table, newRows)
                    + add};
    for (const QString &c : counted()) {
        out << QStringLiteral("insert into %1 (F_kind, F_value, F_count) select '%2', %3, count(*) from t_Employee "
                              "where (%4) and F_useFlag = false and %5 is not null group by %3")
                       .arg(Table, kindOf(c), valueOf(engine, QString(), c), newRows, c)
                   + add;
    }
    return out;
}

QStringList resumeStatements(DbEngine engine)
{
    if (engine == DbEngine::Sqlite)
        return {};
    return {QStringLiteral("alter table t_Employee enable trigger tr_employee_tally")};
}

} // namespace EmployeeTally
