#include "db/namesearchindex.h"

#include "app/likepattern.h"

namespace NameSearchIndex {

namespace {

// "substr(x,1,1)||' '||substr(x,2,1)..." : the name with a space after each
// character (SQLite has no loop in a trigger, so the characters are spelt out;
// the column's CHECK keeps every name within IndexedLength).
QString spacedExpr(const QString &name)
{
    QStringList parts;
    parts.reserve(IndexedLength);
    for (int i = 1; i <= IndexedLength; ++i)
        parts << QStringLiteral("substr(%1,%2,1)").arg(name).arg(i);
    return parts.join(QStringLiteral("||' '||"));
}

QString insertFor(const QString &row)
{
    return QStringLiteral("insert into %1(rowid, F_chars) values(%2.F_ID, %3);")
        .arg(Table, row, spacedExpr(row + QStringLiteral(".F_name")));
}

} // namespace

QStringList createStatements(DbEngine engine)
{
    if (engine != DbEngine::Sqlite)
        return {};
    // Every letter, digit and unassigned code point is a token; punctuation
    // separates, which only lets more rows through to the LIKE.
    return {
        QStringLiteral("create virtual table if not exists %1 using fts5(F_chars, "
                       "tokenize = \"unicode61 remove_diacritics 0 categories 'L* N* Co Cn'\")")
            .arg(Table),
        QStringLiteral("create trigger if not exists tr_employee_name_ins after insert on t_Employee begin %1 end").arg(insertFor(QStringLiteral("new"))),
        QStringLiteral("create trigger if not exists tr_employee_name_del after delete on t_Employee begin "
                       "delete from %1 where rowid = old.F_ID; end").arg(Table),
        QStringLiteral("create trigger if not exists tr_employee_name_upd after update of F_ID, F_name on t_Employee begin "
                       "delete from %1 where rowid = old.F_ID; %2 end").arg(Table, insertFor(QStringLiteral("new"))),
    };
}

QStringList fillStatements(DbEngine engine)
{
    if (engine != DbEngine::Sqlite)
        return {};
    return {QStringLiteral("delete from %1").arg(Table),
            QStringLiteral("insert into %1(rowid, F_chars) select F_ID, %2 from t_Employee")
                .arg(Table, spacedExpr(QStringLiteral("F_name")))};
}

QString matchQuery(const QString &typed)
{
    QStringList chars;
    for (const char32_t c : typed.toUcs4()) {
        if (QChar::isLetterOrNumber(c))
            chars << QString::fromUcs4(&c, 1);
    }
    if (chars.isEmpty())
        return {};
    return u'"' + chars.join(u' ') + u'"';
}

QString containsCondition(DbEngine engine, const QString &keyField, const QString &nameField,
                          const QString &typed, const QString &pattern, const QString &param,
                          QVariantMap &values)
{
    values.insert(param, pattern);
    const QString like = LikePattern::condition(nameField, param);
    const QString match = engine == DbEngine::Sqlite ? matchQuery(typed) : QString();
    if (match.isEmpty())
        return like;
    const QString matchParam = param + QStringLiteral("fts");
    values.insert(matchParam, match);
    return QStringLiteral("%1 in (select rowid from %2 where %2 match %3) and %4")
        .arg(keyField, Table, matchParam, like);
}

} // namespace NameSearchIndex
