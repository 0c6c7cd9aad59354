#include "db/retirementsql.h"

#include "base/nodate.h"
#include "db/sqldialect.h"

#include <QSqlQuery>

namespace RetirementSql {

namespace {

QString quoted(const QString &text)
{
    return u'\'' + text + u'\'';   // only the fixed category texts come here
}

QString womenCategoryList()
{
    return quoted(StatutoryRetirement::categoryText(RetirementCategory::WomanWorker)) + u','
           + quoted(StatutoryRetirement::categoryText(RetirementCategory::WomanCadre));
}

} // namespace

QString categoryExpression(const QString &prefix)
{
    const QStringList texts = StatutoryRetirement::categoryTexts();
    QStringList all;
    for (const QString &t : texts)
        all << quoted(t);
    const QString womanDefault =
        QStringLiteral("coalesce((select c.F_name from t_code c where c.F_type = '%1' and c.F_name in (%2) "
                       "order by c.F_ID limit 1), %3)")
            .arg(WomanDefaultCategory, womenCategoryList(),
                 quoted(StatutoryRetirement::categoryText(RetirementCategory::WomanWorker)));
    return QStringLiteral("(case when %1F_txlb in (%2) then %1F_txlb when %1F_sex = '女' then %3 "
                          "when %1F_sex = '男' then %4 end)")
        .arg(prefix, all.join(u','), womanDefault, quoted(StatutoryRetirement::categoryText(RetirementCategory::Man)));
}

QString dateExpression(const SqlDialect &dialect, const QString &prefix)
{
    const QString birth = prefix + QStringLiteral("F_birthDay");
    const QString category = categoryExpression(prefix);
    // Birth months counted from January 1900, so each rule's first delayed
    // month is a constant.
    const QString birthMonth = QStringLiteral("(%1 * 12 + %2 - 1)").arg(dialect.year(birth), dialect.month(birth));
    QString age = QStringLiteral("(case %1").arg(category);
    for (RetirementCategory c : {RetirementCategory::Man, RetirementCategory::WomanWorker, RetirementCategory::WomanCadre}) {
        const StatutoryRetirement::Rule &r = StatutoryRetirement::rule(c);
        const int first = r.firstYear * 12;
        const QString steps = QStringLiteral("((%1 - %2) / %3 + 1)").arg(birthMonth).arg(first).arg(r.birthMonthsPerStep);
        age += QStringLiteral(" when %1 then %2 + (case when %3 < %4 then 0 when %5 > %6 then %6 else %5 end)")
                   .arg(quoted(StatutoryRetirement::categoryText(c)))
                   .arg(r.originalMonths)
                   .arg(birthMonth)
                   .arg(first)
                   .arg(steps)
                   .arg(r.maxDelayMonths);
    }
    age += QStringLiteral(" end)");
    return QStringLiteral("(case when %1 >= '%2' and %3 is not null then %4 end)")
        .arg(birth, FirstRealDateText, category, dialect.addMonths(birth, age));
}

RetirementCategory womanDefault(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (q.prepare(QStringLiteral("select F_name from t_code where F_type = :type order by F_ID"))) {
        q.bindValue(QStringLiteral(":type"), WomanDefaultCategory);
        if (q.exec()) {
            while (q.next()) {
                const std::optional<RetirementCategory> c = StatutoryRetirement::categoryFromText(q.value(0).toString());
                if (c && *c != RetirementCategory::Man)
                    return *c;
            }
        }
    }
    return RetirementCategory::WomanWorker;
}

} // namespace RetirementSql
