#include "admin/operlogquery.h"

#include <QStringList>

namespace OperLogQuery {

const QList<std::pair<QString, QString>> &tables()
{
    static const QList<std::pair<QString, QString>> all = {
        {QStringLiteral("t_Employee"), QStringLiteral("员工档案")},
        {QStringLiteral("t_gongzuoJL"), QStringLiteral("工作经历")},
        {QStringLiteral("t_jiaoyuJL"), QStringLiteral("教育经历")},
        {QStringLiteral("t_PXrec"), QStringLiteral("培训记录")},
        {QStringLiteral("t_DDrec"), QStringLiteral("调动记录")},
        {QStringLiteral("t_KHrec"), QStringLiteral("考评记录")},
        {QStringLiteral("t_HTrec"), QStringLiteral("合同记录")},
        {QStringLiteral("t_TXrec"), QStringLiteral("调薪记录")},
        {QStringLiteral("t_QCrec"), QStringLiteral("奖惩记录")},
        {QStringLiteral("t_ZJZrec"), QStringLiteral("暂住证")},
        {QStringLiteral("t_JSZrec"), QStringLiteral("计生证")},
        {EventsTable, QStringLiteral("系统事件")},
    };
    return all;
}

QString tableCaption(const QString &table)
{
    for (const auto &[name, caption] : tables()) {
        if (name.compare(table, Qt::CaseInsensitive) == 0)
            return caption;
    }
    return table;
}

ListQuery compose(const Filter &f)
{
    // The table's caption is a literal of the program's own list, never typed text.
    QStringList cases;
    for (const auto &[name, caption] : tables()) {
        if (name != EventsTable)
            cases << QStringLiteral("when '%1' then '%2'").arg(name, caption);
    }
    ListQuery q;
    q.columns = QStringLiteral("F_ID, F_time, F_operator, F_workstation, F_action, case F_table %1 else F_table end as F_tableName, "
                               "F_rowID, F_empCode, F_empName, F_caption, F_old, F_new, F_table, F_column, F_empID")
                    .arg(cases.join(u' '));
    q.from = QStringLiteral("t_AuditLog");
    q.where = QStringLiteral(" where (1=1) ");
    q.baseOrder = QStringLiteral("F_time desc");
    // F_time is "yyyy-MM-dd hh:mm:ss" text: a day's range is a text range.
    if (f.fromTicked && f.from.isValid())
        q.andCompare(QStringLiteral("F_time"), ">=", f.from.toString(QStringLiteral("yyyy-MM-dd")));
    if (f.toTicked && f.to.isValid())
        q.andCompare(QStringLiteral("F_time"), "<", f.to.addDays(1).toString(QStringLiteral("yyyy-MM-dd")));
    if (!f.operatorName.trimmed().isEmpty())
        q.andCompare(QStringLiteral("F_operator"), "=", f.operatorName.trimmed());
    const QString employee = f.employee.trimmed();
    if (!employee.isEmpty()) {
        const QString code = q.nextParam();
        q.values.insert(code, employee);
        const QString name = q.nextParam();
        q.values.insert(name, LikePattern::contains(employee));
        q.where += QStringLiteral("and (F_empCode = %1 or %2) ").arg(code, LikePattern::condition(QStringLiteral("F_empName"), name));
    }
    if (f.table == EventsTable)
        q.where += QStringLiteral("and coalesce(F_table, '') = '' ");
    else if (!f.table.isEmpty())
        q.andCompare(QStringLiteral("F_table"), "=", f.table);
    if (f.empId > 0)
        q.andCompare(QStringLiteral("F_empID"), "=", f.empId);
    return q;
}

} // namespace OperLogQuery
