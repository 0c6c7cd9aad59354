#include "stats/birthdayreminder.h"

#include "base/nodate.h"
#include "db/sqldialect.h"

namespace {

// Only dates from this day on are birthdays; earlier ones mean "not recorded".
const QString RecordedBirthday = QStringLiteral(" and F_birthDay >= :firstReal and F_birthDay is not null ");

QVariantMap recordedValues()
{
    return {{QStringLiteral(":firstReal"), FirstRealDateText}};
}

} // namespace

QString BirthdayReminder::columns(const QString &numExpr)
{
    return QStringLiteral("F_ID,F_code,F_name,F_sex,F_birthDay,F_dept,F_duty,F_minzu as F_minZU,F_xueli as F_xueLi,"
                          "F_jiguan,F_address,F_PYxingshi,F_SFZcode,F_beginDate,")
           + numExpr + QStringLiteral(" as F_num");
}

ListQuery BirthdayReminder::monthList(int month, const QDate &today, const SqlDialect &dialect)
{
    const QString day = dialect.day(QStringLiteral("F_birthDay"));
    // The month is a number from the program, so it goes into the text as one.
    // 29 February counts as 28 February in a February that lacks it.
    QString dayOfBirth = day;
    if (month == 2 && !QDate::isLeapYear(today.year()))
        dayOfBirth = QStringLiteral("(case when %1 = 29 then 28 else %1 end)").arg(day);

    ListQuery q;
    q.columns = columns(QStringLiteral("(%1 - %2)").arg(dayOfBirth).arg(today.day()));
    q.from = QStringLiteral("t_Employee");
    q.where = QStringLiteral(" where (%1 = %2) ").arg(dialect.month(QStringLiteral("F_birthDay"))).arg(month)
              + RecordedBirthday;
    q.values = recordedValues();
    return q;
}

QList<BirthdayReminder::MonthDay> BirthdayReminder::monthDays(int days, const QDate &today)
{
    days = qBound(1, days, MaxDays);
    QList<MonthDay> out;
    for (int k = 0; k < days; ++k) {
        const QDate d = today.addDays(k);
        // Counted in today's year: a January day seen from December lies behind.
        QDate inThisYear(today.year(), d.month(), d.day());
        if (!inThisYear.isValid())   // 29 February seen from a year without it
            inThisYear = QDate(today.year(), 2, 28);
        const int num = int(today.daysTo(inThisYear));
        out.append({d.toString(QStringLiteral("MM-dd")), num});
        if (d.month() == 2 && d.day() == 28 && !QDate::isLeapYear(d.year()))
            out.append({QStringLiteral("02-29"), num});
    }
    return out;
}

ListQuery BirthdayReminder::dayList(int days, const QDate &today, const SqlDialect &dialect)
{
    const QString md = dialect.monthDayText(QStringLiteral("F_birthDay"));
    QStringList in;
    QString num = QStringLiteral("(case ") + md;
    // Month-days are made here from dates ("MM-dd"), never typed by anyone.
    for (const MonthDay &m : monthDays(days, today)) {
        in << u'\'' + m.text + u'\'';
        num += QStringLiteral(" when '%1' then %2").arg(m.text).arg(m.num);
    }
    num += QStringLiteral(" end)");

    ListQuery q;
    q.columns = columns(num);
    q.from = QStringLiteral("t_Employee");
    q.where = QStringLiteral(" where (%1 in (%2)) ").arg(md, in.join(u',')) + RecordedBirthday;
    q.values = recordedValues();
    return q;
}
