#include "personnel/employeepickerquery.h"

#include "db/deptfilter.h"
#include "db/likepattern.h"
#include "db/namesearchindex.h"

namespace EmployeePickerQuery {

ListQuery compose(const SqlDialect &dialect, const Filter &f)
{
    ListQuery q;
    q.columns = QStringLiteral("F_ID, F_code, F_name, F_dept, F_sex, F_duty, F_jiguan, F_xueli, F_xueliLB, "
                               "F_jishuZC, F_xuexiao, F_address, F_laiyuan");
    q.from = QStringLiteral("t_Employee");
    q.where = QStringLiteral(" where (F_useFlag = false) ");
    q.baseOrder = QStringLiteral("F_code");
    q.key = QStringLiteral("F_ID");
    const auto like = [&q](const char *column, const QString &pattern) {
        const QString param = QStringLiteral(":p%1").arg(q.values.size());
        q.where += QStringLiteral("and ") + LikePattern::condition(QString::fromLatin1(column), param) + u' ';
        q.values.insert(param, pattern);
    };
    if (!f.code.trimmed().isEmpty())
        like("F_code", LikePattern::startsWith(f.code.trimmed()));
    if (!f.name.trimmed().isEmpty()) {
        // Through the name index, which also knows the initials of the pinyin.
        q.where += QStringLiteral("and ")
                   + NameSearchIndex::containsCondition(QStringLiteral("F_ID"), f.name.trimmed(),
                                                        QStringLiteral(":p%1").arg(q.values.size()), q.values, false)
                   + u' ';
    }
    if (!f.duty.trimmed().isEmpty())
        like("F_duty", LikePattern::startsWith(f.duty.trimmed()));
    q.where += DeptSubtreeCondition(dialect, QStringLiteral("F_dept"), f.deptPath, q.values,
                                    QStringLiteral(":p%1").arg(q.values.size()))
                   .mid(1);
    return q;
}

GridColumns columns()
{
    static const std::pair<const char *, const char *> all[] = {
        {"F_code", "员工编号"}, {"F_name", "员工名称"},   {"F_dept", "部门"},       {"F_sex", "性别"},
        {"F_duty", "职务"},     {"F_jiguan", "籍贯"},     {"F_xueli", "学历"},      {"F_xueliLB", "学历类别"},
        {"F_jishuZC", "技术职称"}, {"F_xuexiao", "学校"}, {"F_address", "家庭住址"}, {"F_laiyuan", "客户来源"},
    };
    GridColumns out;
    for (const auto &[field, caption] : all) {
        GridColumn c;
        c.field = QString::fromLatin1(field);
        c.caption = QString::fromUtf8(caption);
        c.width = QByteArray(field) == "F_dept" || QByteArray(field) == "F_address" ? 140 : 80;
        out << c;
    }
    return out;
}

} // namespace EmployeePickerQuery
