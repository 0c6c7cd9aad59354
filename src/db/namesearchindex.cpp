#include "db/namesearchindex.h"

#include "db/deptfilter.h"
#include "db/employeetally.h"
#include "db/pinyininitials.h"
#include "db/writetransaction.h"

#include <QSqlQuery>

namespace NameSearchIndex {

namespace {

const QString PositionTable = QStringLiteral("t_NamePos");

// One-character keys are counted in the running counts: 王 or w is found in a
// fifth of all names, and counting that many keys at every keystroke would
// grow with the company. Working and resigned employees apart, as in the keys.
const QString KeyCountKind = QStringLiteral("namekey");
const QString ResignedKeyCountKind = QStringLiteral("namekey resigned");

QString keyCountKind(const QString &row)
{
    return QStringLiteral("case when %1.F_resigned then '%2' else '%3' end").arg(row, ResignedKeyCountKind, KeyCountKind);
}

QStringList sqliteKeyCountTriggers()
{
    return {
        QStringLiteral("create trigger if not exists tr_empnamekey_count_ins after insert on %1 when length(new.F_key) = 1 begin "
                       "insert into %2(F_kind, F_value, F_count) values (%3, new.F_key, 1) "
                       "on conflict(F_kind, F_value) do update set F_count = F_count + 1; end")
            .arg(Table, EmployeeTally::Table, keyCountKind(QStringLiteral("new"))),
        QStringLiteral("create trigger if not exists tr_empnamekey_count_del after delete on %1 when length(old.F_key) = 1 begin "
                       "update %2 set F_count = F_count - 1 where F_kind = %3 and F_value = old.F_key; end")
            .arg(Table, EmployeeTally::Table, keyCountKind(QStringLiteral("old"))),
    };
}

QStringList postgresKeyCountTriggers()
{
    return {
        QStringLiteral("create or replace trigger tr_empnamekey_count_ins after insert on %1 for each row "
                       "when (char_length(new.F_key) = 1) execute function hr_namekey_count()").arg(Table),
        QStringLiteral("create or replace trigger tr_empnamekey_count_del after delete on %1 for each row "
                       "when (char_length(old.F_key) = 1) execute function hr_namekey_count()").arg(Table),
    };
}

QStringList dropKeyCountTriggers(DbEngine engine)
{
    const QString on = engine == DbEngine::Sqlite ? QString() : QStringLiteral(" on ") + Table;
    return {QStringLiteral("drop trigger if exists tr_empnamekey_count_ins") + on,
            QStringLiteral("drop trigger if exists tr_empnamekey_count_del") + on};
}

// The department a key carries: the path lower-cased as the lists compare
// paths, followed by the separator, so that a department and everything below
// it are the keys from "path\" up to "path]" (']' follows '\'), one range.
// PostgreSQL spells the backslash as chr(92), whatever its string settings.
QString sqliteDeptKey(const QString &dept)
{
    return QStringLiteral("lower(%1) || '\\'").arg(dept);
}
QString postgresDeptKey(const QString &dept)
{
    return QStringLiteral("lower(%1::text) || chr(92)").arg(dept);
}

// The initials of the name in `name`, spelt out character by character:
// SQLite has no loop in a trigger, and a common table expression is not
// allowed there either. The first character takes its surname reading.
QString sqliteInitialsExpr(const QString &name)
{
    QStringList parts;
    parts.reserve(IndexedLength);
    for (int i = 1; i <= IndexedLength; ++i) {
        const QString lookup = QStringLiteral("coalesce((select %1 from %2 where F_char = substr(%3,%4,1)),'')")
                                   .arg(i == 1 ? QStringLiteral("F_surname") : QStringLiteral("F_initial"), PinyinTable, name)
                                   .arg(i);
        parts << (i == 1 ? lookup : QStringLiteral("case when length(%1) >= %2 then %3 else '' end").arg(name).arg(i).arg(lookup));
    }
    return parts.join(QStringLiteral("||"));
}

// Every piece of every text in the derived table `texts` (columns v, f, id, d):
// a start position and a length from the table of positions.
QString sqlitePieces(const QString &texts)
{
    return QStringLiteral("select substr(s.v, a.F_n, b.F_n), s.f, s.id, s.d from (%1) as s "
                          "join %2 as a on a.F_n <= length(s.v) "
                          "join %2 as b on b.F_n <= length(s.v) - a.F_n + 1")
        .arg(texts, PositionTable);
}

QString sqliteKeysOf(const QString &row)
{
    const QString name = row + QStringLiteral(".F_name");
    return QStringLiteral("insert or ignore into %1(F_key, F_resigned, F_empID, F_deptKey) ").arg(Table)
        + sqlitePieces(QStringLiteral("select lower(%1) as v, %2.F_useFlag as f, %2.F_ID as id, %4 as d union all "
                                      "select %3, %2.F_useFlag, %2.F_ID, %4")
                           .arg(name, row, sqliteInitialsExpr(name), sqliteDeptKey(row + QStringLiteral(".F_dept"))))
        + u';';
}

// A name key within a department reads one range of this index alone
// (SQLite appends the table's key, F_empID, to every index of it).
QString deptIndex(DbEngine engine)
{
    return QStringLiteral("create index if not exists ix_empnamekey_dept on %1 (F_key, F_resigned, F_deptKey%2)")
        .arg(Table, engine == DbEngine::Sqlite ? QString() : QStringLiteral(", F_empID"));
}

QStringList sqliteCreate()
{
    QStringList positions;
    for (int i = 1; i <= IndexedLength; ++i)
        positions << QStringLiteral("(%1)").arg(i);
    return QStringList{
        QStringLiteral("create table if not exists %1 (F_n integer primary key)").arg(PositionTable),
        QStringLiteral("insert or ignore into %1(F_n) values %2").arg(PositionTable, positions.join(u',')),
        QStringLiteral("create table if not exists %1 (F_char text not null primary key, F_initial text not null, "
                       "F_surname text not null) without rowid").arg(PinyinTable),
        // The working flag inside the key: the count of a search reads the index alone.
        QStringLiteral("create table if not exists %1 (F_key text not null, F_resigned boolean not null, "
                       "F_empID integer not null, F_deptKey text, primary key (F_key, F_resigned, F_empID)) without rowid").arg(Table),
        QStringLiteral("create index if not exists ix_empnamekey_emp on %1 (F_empID)").arg(Table),
        deptIndex(DbEngine::Sqlite),
        QStringLiteral("create trigger if not exists tr_employee_name_ins after insert on t_Employee begin %1 end")
            .arg(sqliteKeysOf(QStringLiteral("new"))),
        QStringLiteral("create trigger if not exists tr_employee_name_del after delete on t_Employee begin "
                       "delete from %1 where F_empID = old.F_ID; end").arg(Table),
        QStringLiteral("create trigger if not exists tr_employee_name_upd after update of F_ID, F_name, F_useFlag on t_Employee begin "
                       "delete from %1 where F_empID = old.F_ID; %2 end").arg(Table, sqliteKeysOf(QStringLiteral("new"))),
        // A move to another department (a transfer, a renamed branch) only
        // re-labels the keys: their counts stay as they are.
        QStringLiteral("create trigger if not exists tr_employee_namekey_dept after update of F_dept on t_Employee "
                       "when old.F_dept is not new.F_dept begin "
                       "update %1 set F_deptKey = %2 where F_empID = new.F_ID; end")
            .arg(Table, sqliteDeptKey(QStringLiteral("new.F_dept"))),
    } + sqliteKeyCountTriggers();
}

QStringList postgresCreate()
{
    return QStringList{
        QStringLiteral("create table if not exists %1 (F_char text not null primary key, F_initial text not null, "
                       "F_surname text not null)").arg(PinyinTable),
        // Keys compare byte by byte: equality is all a search asks of them.
        QStringLiteral("create table if not exists %1 (F_key text collate \"C\" not null, F_resigned boolean not null, "
                       "F_empID integer not null, F_deptKey text collate \"C\", primary key (F_key, F_resigned, F_empID))").arg(Table),
        QStringLiteral("create index if not exists ix_empnamekey_emp on %1 (F_empID)").arg(Table),
        deptIndex(DbEngine::PostgreSql),
        // A key's share ranges from one employee to a fifth of them: the
        // planner's estimate needs a larger sample than the default.
        QStringLiteral("alter table %1 alter column F_key set statistics 1000").arg(Table),
        // PL/pgSQL keeps its plans for the session: a trigger calls it for every row written.
        QStringLiteral("create or replace function hr_name_initials(p_name text) returns text language plpgsql stable as $$ "
                       "declare r text := ''; x text; "
                       "begin "
                       "if p_name is null then return null; end if; "
                       "for i in 1 .. char_length(p_name) loop "
                       "select case when i = 1 then F_surname else F_initial end into x from %1 where F_char = substr(p_name, i, 1); "
                       "if found then r := r || x; end if; "
                       "end loop; "
                       "return r; "
                       "end $$").arg(PinyinTable),
        QStringLiteral("create or replace function hr_employee_name_keys() returns trigger language plpgsql as $$ "
                       "declare keys text[] := '{}'; t text; n integer; "
                       "begin "
                       // Moved to another department only: the keys are re-labelled, not made again.
                       "if tg_op = 'UPDATE' and old.F_ID = new.F_ID and old.F_useFlag = new.F_useFlag "
                       "and old.F_name::text is not distinct from new.F_name::text then "
                       "if old.F_dept::text is distinct from new.F_dept::text then "
                       "update %1 set F_deptKey = %2 where F_empID = new.F_ID; "
                       "end if; "
                       "return null; "
                       "end if; "
                       "if tg_op <> 'INSERT' then delete from %1 where F_empID = old.F_ID; end if; "
                       "if tg_op <> 'DELETE' and new.F_name is not null then "
                       "foreach t in array array[lower(new.F_name::text), hr_name_initials(new.F_name::text)] loop "
                       "n := char_length(t); "
                       "for a in 1 .. n loop for b in 1 .. n - a + 1 loop keys := keys || substr(t, a, b); end loop; end loop; "
                       "end loop; "
                       "insert into %1 (F_key, F_resigned, F_empID, F_deptKey) "
                       "select distinct k, new.F_useFlag, new.F_ID, %2 from unnest(keys) as k "
                       "on conflict do nothing; "
                       "end if; "
                       "return null; "
                       "end $$").arg(Table, postgresDeptKey(QStringLiteral("new.F_dept"))),
        QStringLiteral("create or replace trigger tr_employee_name_keys after insert or delete or update of F_ID, F_name, F_useFlag, F_dept "
                       "on t_Employee for each row execute function hr_employee_name_keys()"),
        // The working total's row first, as every writer of the running counts
        // takes it: two sessions renaming employees never hold each other's
        // key counts crosswise.
        QStringLiteral("create or replace function hr_namekey_count() returns trigger language plpgsql as $$ "
                       "begin "
                       "perform hr_tally_add('f_useflag', '0', 0); "
                       "if tg_op = 'INSERT' then perform hr_tally_add(%1, new.F_key::citext, 1); "
                       "else perform hr_tally_add(%2, old.F_key::citext, -1); end if; "
                       "return null; "
                       "end $$").arg(keyCountKind(QStringLiteral("new")), keyCountKind(QStringLiteral("old"))),
    } + postgresKeyCountTriggers();
}

} // namespace

QStringList createStatements(DbEngine engine)
{
    return engine == DbEngine::Sqlite ? sqliteCreate() : postgresCreate();
}

bool carryDepartment(WriteTransaction &tx)
{
    const DbEngine engine = SqlDialect::of(tx.database()).engine();
    const bool sqlite = engine == DbEngine::Sqlite;
    // Keys made by this build's own statements (an upgrade from before the
    // keys existed) carry it already.
    QSqlQuery has(tx.database());
    has.setForwardOnly(true);
    if (!has.prepare(sqlite ? QStringLiteral("select count(*) from pragma_table_info('%1') where lower(name) = 'f_deptkey'").arg(Table)
                            : QStringLiteral("select count(*) from information_schema.columns where table_schema = current_schema() "
                                             "and table_name = lower('%1') and column_name = 'f_deptkey'").arg(Table))
        || !tx.exec(has) || !has.next())
        return false;
    const bool carried = has.value(0).toInt() > 0;
    has.finish();
    QStringList statements;
    if (!carried && sqlite) {
        // Each employee's label once, from the department index, rather than
        // his wide row read again for each of his keys.
        statements << QStringLiteral("alter table %1 add column F_deptKey text").arg(Table)
                   << QStringLiteral("drop table if exists temp.t_NameKeyDept")
                   << QStringLiteral("create temp table t_NameKeyDept (F_ID integer primary key, F_deptKey text)")
                   << QStringLiteral("insert into temp.t_NameKeyDept (F_ID, F_deptKey) select F_ID, %1 from t_Employee")
                          .arg(sqliteDeptKey(QStringLiteral("F_dept")))
                   << QStringLiteral("update %1 set F_deptKey = (select d.F_deptKey from temp.t_NameKeyDept d where d.F_ID = %1.F_empID)")
                          .arg(Table)
                   << QStringLiteral("drop table temp.t_NameKeyDept");
    } else if (!carried) {
        statements << QStringLiteral("alter table %1 add column F_deptKey text collate \"C\"").arg(Table)
                   << QStringLiteral("update %1 as k set F_deptKey = %2 from t_Employee as e where e.F_ID = k.F_empID")
                          .arg(Table, postgresDeptKey(QStringLiteral("e.F_dept")));
    }
    // The triggers that made keys without it give way to those that make them with it.
    if (sqlite)
        statements << QStringLiteral("drop trigger if exists tr_employee_name_ins") << QStringLiteral("drop trigger if exists tr_employee_name_upd");
    for (const QString &sql : statements + createStatements(engine)) {
        if (!tx.exec(sql))
            return false;
    }
    return true;
}

bool fillPinyin(WriteTransaction &tx)
{
    // Three strings of one length, the n-th character of each one row: the
    // whole table in one statement on both engines.
    QString chars, initials, surnames;
    for (const PinyinInitials::Entry &e : PinyinInitials::entries()) {
        chars += QString::fromUcs4(&e.ch, 1);
        initials += QLatin1Char(e.initial);
        surnames += QLatin1Char(e.surname);
    }
    const bool sqlite = SqlDialect::of(tx.database()).engine() == DbEngine::Sqlite;
    QSqlQuery q(tx.database());
    q.prepare(sqlite ? QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < length(:c)) "
                                      "insert or ignore into %1(F_char, F_initial, F_surname) "
                                      "select substr(:c, i, 1), substr(:i, i, 1), substr(:s, i, 1) from n")
                           .arg(PinyinTable)
                     : QStringLiteral("insert into %1(F_char, F_initial, F_surname) "
                                      "select substr(cast(:c as text), i, 1), substr(cast(:i as text), i, 1), substr(cast(:s as text), i, 1) "
                                      "from generate_series(1, char_length(cast(:c as text))) as i on conflict do nothing")
                           .arg(PinyinTable));
    q.bindValue(QStringLiteral(":c"), chars);
    q.bindValue(QStringLiteral(":i"), initials);
    q.bindValue(QStringLiteral(":s"), surnames);
    return tx.exec(q);
}

QStringList fillStatements(DbEngine engine)
{
    // The index by employee is made after the keys: one sort instead of a
    // write at a random place for every key.
    // The counts of the one-character keys are made in one pass afterwards,
    // not by their triggers key by key.
    const QString byEmployee = QStringLiteral("create index if not exists ix_empnamekey_emp on %1 (F_empID)").arg(Table);
    QStringList out = dropKeyCountTriggers(engine);
    out << QStringLiteral("drop index if exists ix_empnamekey_emp") << QStringLiteral("drop index if exists ix_empnamekey_dept")
        << QStringLiteral("delete from %1").arg(Table);
    if (engine == DbEngine::Sqlite) {
        // In key order, so the keys are written front to back rather than at random.
        out << QStringLiteral("insert or ignore into %1(F_key, F_resigned, F_empID, F_deptKey) ").arg(Table)
                   + sqlitePieces(QStringLiteral("select lower(F_name) as v, F_useFlag as f, F_ID as id, %2 as d from t_Employee union all "
                                                 "select %1, F_useFlag, F_ID, %2 from t_Employee")
                                      .arg(sqliteInitialsExpr(QStringLiteral("F_name")), sqliteDeptKey(QStringLiteral("F_dept"))))
                   + QStringLiteral(" order by 1, 2, 3");
    } else {
        out << QStringLiteral("insert into %1 (F_key, F_resigned, F_empID, F_deptKey) "
                              "select distinct substr(s.v, a, b), s.f, s.id, s.d "
                              "from (select lower(F_name::text) as v, F_useFlag as f, F_ID as id, %2 as d from t_Employee union all "
                              "select hr_name_initials(F_name::text), F_useFlag, F_ID, %2 from t_Employee) as s "
                              "cross join lateral generate_series(1, char_length(s.v)) as a "
                              "cross join lateral generate_series(1, char_length(s.v) - a + 1) as b")
                   .arg(Table, postgresDeptKey(QStringLiteral("F_dept")));
    }
    out << byEmployee << deptIndex(engine)
        << QStringLiteral("delete from %1 where F_kind in ('%2', '%3')").arg(EmployeeTally::Table, KeyCountKind, ResignedKeyCountKind)
        << QStringLiteral("insert into %1 (F_kind, F_value, F_count) select %2, F_key, count(*) from %3 "
                          "where length(F_key) = 1 group by %2, F_key")
               .arg(EmployeeTally::Table, keyCountKind(Table), Table);
    return out + (engine == DbEngine::Sqlite ? sqliteKeyCountTriggers() : postgresKeyCountTriggers());
}

QStringList dropOldStatements(DbEngine engine)
{
    if (engine != DbEngine::Sqlite)
        return {};
    return {QStringLiteral("drop trigger if exists tr_employee_name_ins"),
            QStringLiteral("drop trigger if exists tr_employee_name_del"),
            QStringLiteral("drop trigger if exists tr_employee_name_upd"),
            QStringLiteral("drop table if exists t_EmpNameFts")};
}

bool answers(const QString &typed)
{
    return !typed.isEmpty();
}

namespace {

// The flag, and the department's range of keys when `deptParam` is bound
// (see bindDepartment); `alias` qualifies the key table's columns.
QString narrowing(const QString &alias, std::optional<bool> resigned, const QString &deptParam)
{
    QString sql;
    if (resigned)
        sql += QStringLiteral(" and %1F_resigned = %2").arg(alias, *resigned ? QStringLiteral("true") : QStringLiteral("false"));
    else if (!deptParam.isEmpty())
        sql += QStringLiteral(" and %1F_resigned in (false, true)").arg(alias);   // two ranges of the index, not one key's every entry
    if (!deptParam.isEmpty())
        sql += QStringLiteral(" and %1F_deptKey >= lower(cast(%2_lo as text)) and %1F_deptKey < lower(cast(%2_hi as text))")
                   .arg(alias, deptParam);
    return sql;
}

QString keyLookup(const QString &what, const QString &param, std::optional<bool> resigned, const QString &deptParam = {})
{
    return QStringLiteral("select %1 from %2 where F_key = lower(cast(%3 as text))").arg(what, Table, param)
           + narrowing(QString(), resigned, deptParam);
}

} // namespace

bool bindDepartment(const QString &path, const QString &param, QVariantMap &values)
{
    // The path as the department condition reads it, or none for the root.
    QVariantMap scratch;
    if (DeptSubtreeCondition(SqlDialect::forEngine(DbEngine::Sqlite), QStringLiteral("F_dept"), path, scratch, param).isEmpty())
        return false;
    const QString p = scratch.value(param).toString();
    values.insert(param + QStringLiteral("_lo"), p + u'\\');
    values.insert(param + QStringLiteral("_hi"), p + u']');
    return true;
}

QString containsCondition(const QString &keyField, const QString &typed, const QString &param,
                          QVariantMap &values, std::optional<bool> resigned, const QString &deptParam)
{
    values.insert(param, typed);
    return QStringLiteral("%1 in (%2)").arg(keyField, keyLookup(QStringLiteral("F_empID"), param, resigned, deptParam));
}

QString existsCondition(const QString &keyField, const QString &typed, const QString &param, QVariantMap &values,
                        std::optional<bool> resigned)
{
    values.insert(param, typed);
    return QStringLiteral("exists (%1 and F_empID = %2)").arg(keyLookup(QStringLiteral("1"), param, resigned), keyField);
}

QString joinFrom(const QString &table, const QString &alias)
{
    return QStringLiteral("%1 join %2 %3 on %3.F_empID = %1.F_ID").arg(table, Table, alias);
}

QString joinCondition(const QString &alias, const QString &typed, const QString &param, QVariantMap &values,
                      std::optional<bool> resigned)
{
    values.insert(param, typed);
    return QStringLiteral("%1.F_key = lower(cast(%2 as text))").arg(alias, param) + narrowing(alias + u'.', resigned, {});
}

QString sortedJoinFrom(const QString &table, const QString &alias, const QString &typed, const QString &param,
                       QVariantMap &values, std::optional<bool> resigned, const QString &deptParam)
{
    values.insert(param, typed);
    return QStringLiteral("(%1 order by F_empID) %2 join %3 on %3.F_ID = %2.F_empID")
        .arg(keyLookup(QStringLiteral("F_empID"), param, resigned, deptParam), alias, table);
}

QString countStatement(const QString &typed, const QString &param, std::optional<bool> resigned, const QString &deptParam)
{
    if (!deptParam.isEmpty())
        return keyLookup(QStringLiteral("count(*)"), param, resigned, deptParam);
    // A character outside the basic plane is two units here: its keys are counted.
    if (typed.size() == 1) {
        const QString kinds = !resigned ? QStringLiteral("'%1', '%2'").arg(KeyCountKind, ResignedKeyCountKind)
                                        : QStringLiteral("'%1'").arg(*resigned ? ResignedKeyCountKind : KeyCountKind);
        // The counts' values compare without case, as lower() made the keys.
        return QStringLiteral("select coalesce(sum(F_count), 0) from %1 where F_kind in (%2) and F_value = %3")
            .arg(EmployeeTally::Table, kinds, param);
    }
    return keyLookup(QStringLiteral("count(*)"), param, resigned);
}

QStringList suspendStatements(DbEngine engine)
{
    if (engine == DbEngine::Sqlite)
        return {};
    return {QStringLiteral("alter table t_Employee disable trigger tr_employee_name_keys"),
            QStringLiteral("alter table %1 disable trigger tr_empnamekey_count_ins").arg(Table)};
}

QStringList addRowsStatements(DbEngine engine, const QString &newRows)
{
    if (engine == DbEngine::Sqlite)
        return {};
    const QString newKeys = QStringLiteral("F_empID in (select F_ID from t_Employee where %1)").arg(newRows);
    // The planner cannot tell how many rows generate_series gives and takes
    // the statement for a huge one: compiling it (JIT) would cost more than
    // running it, and its distinct would spill to disk in the default memory.
    return {QStringLiteral("set local jit = off"), QStringLiteral("set local work_mem = '64MB'"),
            QStringLiteral("insert into %1 (F_key, F_resigned, F_empID, F_deptKey) "
                           "select distinct substr(s.v, a, b), s.f, s.id, s.d "
                           "from (select lower(F_name::text) as v, F_useFlag as f, F_ID as id, %3 as d from t_Employee "
                           "where (%2) and F_name is not null union all "
                           "select hr_name_initials(F_name::text), F_useFlag, F_ID, %3 from t_Employee "
                           "where (%2) and F_name is not null) as s "
                           "cross join lateral generate_series(1, char_length(s.v)) as a "
                           "cross join lateral generate_series(1, char_length(s.v) - a + 1) as b "
                           "order by 1, 2, 3")   // in index order: each index page is written once
                .arg(Table, newRows, postgresDeptKey(QStringLiteral("F_dept"))),
            QStringLiteral("insert into %1 (F_kind, F_value, F_count) select %2, F_key, count(*) from %3 "
                           "where %4 and char_length(F_key) = 1 group by %2, F_key "
                           "on conflict (F_kind, F_value) do update set F_count = %1.F_count + excluded.F_count")
                .arg(EmployeeTally::Table, keyCountKind(Table), Table, newKeys)};
}

QStringList resumeStatements(DbEngine engine)
{
    if (engine == DbEngine::Sqlite)
        return {};
    return {QStringLiteral("alter table t_Employee enable trigger tr_employee_name_keys"),
            QStringLiteral("alter table %1 enable trigger tr_empnamekey_count_ins").arg(Table)};
}

} // namespace NameSearchIndex
