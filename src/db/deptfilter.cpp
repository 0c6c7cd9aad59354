#include "db/deptfilter.h"

#include "db/likepattern.h"
#include "db/sqldialect.h"

QString DeptSubtreeCondition(const SqlDialect &dialect, const QString &column, const QString &path, QVariantMap &values,
                             const QString &param)
{
    QString p = path;
    while (p.endsWith(u'\\') && p.size() > 2)
        p.chop(1);   // a stored path never ends with its separator
    if (p.isEmpty() || p == QLatin1String("\\\\"))
        return QString();
    const QString sub = param + QStringLiteral("_sub");
    values.insert(param, p);
    values.insert(sub, LikePattern::startsWith(p + u'\\'));
    // PostgreSQL's citext LIKE reads no index; lower() on both sides compares
    // as citext does, through the department index on lower(F_dept).
    if (dialect.engine() == DbEngine::PostgreSql)
        return QStringLiteral(" and (lower(%1::text) = lower(cast(%2 as text)) or lower(%1::text) like lower(cast(%3 as text)) ESCAPE '!') ")
            .arg(column, param, sub);
    return QStringLiteral(" and (%1 = %2 or %3) ").arg(column, param, LikePattern::condition(column, sub));
}

bool DeptInSubtree(const QString &dept, const QString &path)
{
    if (path.isEmpty())
        return true;
    return dept.compare(path, Qt::CaseInsensitive) == 0
           || dept.startsWith(path + u'\\', Qt::CaseInsensitive);
}
