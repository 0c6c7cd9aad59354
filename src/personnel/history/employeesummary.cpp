#include "personnel/history/employeesummary.h"

#include "base/nodate.h"

#include <QStringList>

QString EmployeeSummaryText(const std::function<QVariant(const QString &field)> &value)
{
    const auto text = [&](const char *field) { return value(QString::fromLatin1(field)).toString(); };
    QStringList lines{QString()};
    const auto line = [&](const char *caption, const char *field) { lines << QString::fromUtf8(caption) + text(field); };
    line("  员工编号:", "F_code");
    line("  员工名称:", "F_name");
    line("  性    别:", "F_sex");
    line("  员工部门:", "F_dept");
    line("  档 案 号:", "F_DAcode");
    line("  职    务:", "F_duty");
    line("  学    历:", "F_xueli");
    line("  技术职称:", "F_jishuZC");
    line("  毕业学校:", "F_xuexiao");
    line("  专    业:", "F_zhuanye");
    line("  籍    贯:", "F_jiguan");
    line("  身份证号:", "F_SFZcode");
    line("  现居住地:", "F_address");
    const QVariant birthday = value(QStringLiteral("F_birthDay"));
    if (!IsNoDate(birthday))
        lines << QStringLiteral("  生    日:") + DateText(birthday);
    const QVariant hired = value(QStringLiteral("F_beginDate"));
    if (!IsNoDate(hired))
        lines << QStringLiteral("  录用日期:") + DateText(hired);
    line("  录用来源:", "F_laiyuan");
    line("  聘用形式:", "F_PYxingshi");
    return lines.join(u'\n');
}
