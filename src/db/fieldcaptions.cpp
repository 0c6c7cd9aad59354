#include "db/fieldcaptions.h"

#include "db/schema.h"

#include <QHash>
#include <QRegularExpression>

namespace {

struct Caption {
    const char *table;
    const char *field;
    const char *caption;
};

// The captions of the personnel tables' columns, as the windows title them.
const Caption Captions[] = {
    {"t_Employee", "F_code", "员工编号"},
    {"t_Employee", "F_name", "员工名称"},
    {"t_Employee", "F_dept", "部门"},
    {"t_Employee", "F_sex", "性别"},
    {"t_Employee", "F_duty", "职务"},
    {"t_Employee", "F_IFhun", "婚否"},
    {"t_Employee", "F_minzu", "民族"},
    {"t_Employee", "F_jiguan", "籍贯"},
    {"t_Employee", "F_birthDay", "生日"},
    {"t_Employee", "F_xueli", "学历"},
    {"t_Employee", "F_xueliLB", "学历类别"},
    {"t_Employee", "F_jishuZC", "技术职称"},
    {"t_Employee", "F_xuexiao", "学校"},
    {"t_Employee", "F_zhuanye", "专业"},
    {"t_Employee", "F_biyeDate", "毕业日期"},
    {"t_Employee", "F_homePhone", "联系电话"},
    {"t_Employee", "F_movePhone", "手机"},
    {"t_Employee", "F_address", "现居住地"},
    {"t_Employee", "F_SFZcode", "身份证号"},
    {"t_Employee", "F_beginDate", "录用日期"},
    {"t_Employee", "F_laiyuan", "录用来源"},
    {"t_Employee", "F_gongziCode", "工资卡号"},
    {"t_Employee", "F_yangbaoCode", "养保卡号"},
    {"t_Employee", "F_yibaoCode", "医保卡号"},
    {"t_Employee", "F_bxBeginDate", "保险开始日期"},
    {"t_Employee", "F_bxEndDate", "保险截止日期"},
    {"t_Employee", "F_mem1", "个人简历"},
    {"t_Employee", "F_mem2", "备注"},
    {"t_Employee", "F_useFlag", "离职否"},
    {"t_Employee", "F_ZZmianmao", "政治面貌"},
    {"t_Employee", "F_PYxingshi", "聘用形式"},
    {"t_Employee", "F_gongZI", "基本工资"},
    {"t_Employee", "F_LZtype", "离职类型"},
    {"t_Employee", "F_LZdate", "离职日期"},
    {"t_Employee", "F_LZmem", "离职原因"},
    {"t_Employee", "F_QDdate", "签订日期"},
    {"t_Employee", "F_HTqixian", "合同期限"},
    {"t_Employee", "F_endDate", "合同到期时间"},
    {"t_Employee", "F_CBflag", "参保否"},
    {"t_Employee", "F_DAcode", "档案号"},
    {"t_gongzuoJL", "F_fromDate", "开始日期"},
    {"t_gongzuoJL", "F_toDate", "截止日期"},
    {"t_gongzuoJL", "F_name", "公司名称"},
    {"t_gongzuoJL", "F_hangye", "行业"},
    {"t_gongzuoJL", "F_type", "公司性质"},
    {"t_gongzuoJL", "F_dept", "部门"},
    {"t_gongzuoJL", "F_duty", "职位"},
    {"t_gongzuoJL", "F_mem", "备注"},
    {"t_PXrec", "F_EmpCode", "员工编号"},
    {"t_PXrec", "F_EmpName", "员工姓名"},
    {"t_PXrec", "F_EmpDept", "部门"},
    {"t_PXrec", "F_fromDate", "开始日期"},
    {"t_PXrec", "F_toDate", "截止日期"},
    {"t_PXrec", "F_name", "培训机构"},
    {"t_PXrec", "F_address", "培训地点"},
    {"t_PXrec", "F_kecheng", "培训项目"},
    {"t_PXrec", "F_zhengshu", "获得证书"},
    {"t_PXrec", "F_mem", "详细描述"},
    {"t_DDrec", "F_code", "员工编号"},
    {"t_DDrec", "F_name", "员工名称"},
    {"t_DDrec", "F_DDdate", "调动日期"},
    {"t_DDrec", "F_OLDdept", "原部门"},
    {"t_DDrec", "F_OLDduty", "原职务"},
    {"t_DDrec", "F_NewDept", "新部门"},
    {"t_DDrec", "F_NewDuty", "新职务"},
    {"t_DDrec", "F_Memo1", "调动原因"},
    {"t_DDrec", "F_PZemp", "批准人员"},
    {"t_DDrec", "F_Memo2", "备注信息"},
    {"t_DDrec", "F_OLDdaCode", "原档案号"},
    {"t_DDrec", "F_DAcode", "新档案号"},
    {"t_KHrec", "F_KHdate", "考评日期"},
    {"t_KHrec", "F_code", "员工编号"},
    {"t_KHrec", "F_name", "员工名称"},
    {"t_KHrec", "F_dept", "部门"},
    {"t_KHrec", "F_KHtype", "考评类型"},
    {"t_KHrec", "F_KHqixian", "考核期限"},
    {"t_KHrec", "F_KHcj", "考核成绩"},
    {"t_KHrec", "F_KHdj", "考核等级"},
    {"t_KHrec", "F_Memo1", "考核评价"},
    {"t_KHrec", "F_PJemp", "评价人员"},
    {"t_KHrec", "F_Memo2", "备注"},
    {"t_KHrec", "F_KHtime", "考评时间"},
    {"t_HTrec", "F_code", "员工编号"},
    {"t_HTrec", "F_name", "员工姓名"},
    {"t_HTrec", "F_dept", "部门"},
    {"t_HTrec", "F_HTcode", "合同编号"},
    {"t_HTrec", "F_HTname", "合同名称"},
    {"t_HTrec", "F_HTdate", "合同日期"},
    {"t_HTrec", "F_HTtype", "合同类型"},
    {"t_HTrec", "F_beginDate", "合同开始日期"},
    {"t_HTrec", "F_endDate", "合同截止日期"},
    {"t_HTrec", "F_YFamount", "月份"},
    {"t_HTrec", "F_Memo1", "合同主要内容"},
    {"t_HTrec", "F_HTstatus", "合同状态"},
    {"t_HTrec", "F_FilePath", "文档位置"},
    {"t_HTrec", "F_PZemp", "批准人员"},
    {"t_HTrec", "F_Memo2", "备注"},
    {"t_TXrec", "F_code", "员工编号"},
    {"t_TXrec", "F_name", "员工名称"},
    {"t_TXrec", "F_dept", "部门"},
    {"t_TXrec", "F_TXdate", "调薪日期"},
    {"t_TXrec", "F_reason", "调薪理由"},
    {"t_TXrec", "F_beginPrice", "调前薪资"},
    {"t_TXrec", "F_endPrice", "调后薪资"},
    {"t_TXrec", "F_memo1", "备注"},
    {"t_TXrec", "F_PZemp", "批准人"},
    {"t_QCrec", "F_code", "员工编号"},
    {"t_QCrec", "F_name", "员工名称"},
    {"t_QCrec", "F_QCitem", "奖惩项目"},
    {"t_QCrec", "F_QCtype", "奖惩类型"},
    {"t_QCrec", "F_QCdate", "奖惩日期"},
    {"t_QCrec", "F_Memo1", "奖惩内容"},
    {"t_QCrec", "F_Memo2", "奖惩原因"},
    {"t_QCrec", "F_PZdept", "批准部门"},
    {"t_QCrec", "F_PZemp", "批准人员"},
    {"t_QCrec", "F_Memo3", "备注信息"},
    {"t_QCrec", "F_CXdate", "撤消日期"},
    {"t_QCrec", "F_Memo4", "撤消理由"},
    {"t_QCrec", "F_dept", "部门"},
    {"t_ZJZrec", "F_editDate", "办证日期"},
    {"t_ZJZrec", "F_code", "编号"},
    {"t_ZJZrec", "F_name", "姓名"},
    {"t_ZJZrec", "F_Sex", "性别"},
    {"t_ZJZrec", "F_jiguan", "籍贯"},
    {"t_ZJZrec", "F_beginDate", "录用日期"},
    {"t_ZJZrec", "F_address", "现居住地"},
    {"t_ZJZrec", "F_QZdate", "取证日期"},
    {"t_ZJZrec", "F_DQdate", "到期日期"},
    {"t_ZJZrec", "F_IFyou", "是否有证"},
    {"t_ZJZrec", "F_Memo1", "备注"},
    {"t_JSZrec", "F_editDate", "办证日期"},
    {"t_JSZrec", "F_code", "编号"},
    {"t_JSZrec", "F_name", "姓名"},
    {"t_JSZrec", "F_IFhun", "婚否"},
    {"t_JSZrec", "F_jiguan", "籍贯"},
    {"t_JSZrec", "F_Address", "现居住地"},
    {"t_JSZrec", "F_beginDate", "录用日期"},
    {"t_JSZrec", "F_QZdate", "取证日期"},
    {"t_JSZrec", "F_DQdate", "到期日期"},
    {"t_JSZrec", "F_IFnei", "省内与否"},
    {"t_JSZrec", "F_memo1", "子女情况"},
    {"t_JSZrec", "F_jieyu", "节育措施"},
    {"t_JSZrec", "F_memo2", "备注"},
    {"t_JSZrec", "F_JSdate1", "孕检时间一"},
    {"t_JSZrec", "F_JSdate2", "孕检时间二"},
    {"SysInfo", "F_Code", "公司名称"},
    {"SysInfo", "F_Name", "联系地址"},
    {"SysInfo", "F_BakPath", "数据备份路径"},
    {"SysInfo", "F_Manager", "负责人"},
    {"SysInfo", "F_Phone", "联系电话"},
    {"SysInfo", "F_HandPhone", "手机"},
    {"SysInfo", "F_Email", "电子邮箱"},
    {"SysInfo", "F_Homepage", "主页"},
    {"SysInfo", "F_Enroler", "注册法人"},
    {"SysInfo", "F_Mem", "公司简介"},
    {"t_code", "F_name", "名称"},
    {"t_treecode", "F_name", "部门名称"},
    {"t_treecode", "F_likecode", "部门"},
    {"OperList", "F_Name", "用户名称"},
};

QString key(const QString &table, const QString &field)
{
    return table.toLower() + u'.' + field.toLower();
}

} // namespace

QString FieldCaption(const QString &table, const QString &field)
{
    static const QHash<QString, QString> byTable = [] {
        QHash<QString, QString> h;
        for (const Caption &c : Captions)
            h.insert(key(QString::fromLatin1(c.table), QString::fromLatin1(c.field)), QString::fromUtf8(c.caption));
        return h;
    }();
    // The employee table first: joined lists show the employee's own columns.
    static const QHash<QString, QString> byField = [] {
        QHash<QString, QString> h;
        for (const Caption &c : Captions) {
            const QString field = QString::fromLatin1(c.field).toLower();
            if (!h.contains(field))
                h.insert(field, QString::fromUtf8(c.caption));
        }
        return h;
    }();
    QString name = field;
    // "e.F_code" in a joined statement names the column F_code.
    if (const qsizetype dot = name.lastIndexOf(u'.'); dot >= 0)
        name = name.mid(dot + 1);
    if (!table.isEmpty()) {
        const auto it = byTable.constFind(key(table, name));
        if (it != byTable.cend())
            return *it;
    }
    return byField.value(name.toLower());
}

namespace {

// The text column `field` of `table`, or of the first table holding one of
// that name when `table` has none.
std::pair<QString, const ColumnDef *> textColumn(const QString &table, const QString &field)
{
    const auto textOf = [&](const TableDef *t) -> const ColumnDef * {
        const ColumnDef *c = t ? t->column(field) : nullptr;
        return c && c->type == ColType::Text ? c : nullptr;
    };
    if (const TableDef *t = Schema::table(table); const ColumnDef *c = textOf(t))
        return {t->name, c};
    for (const TableDef &t : Schema::tables()) {
        if (const ColumnDef *c = textOf(&t))
            return {t.name, c};
    }
    return {QString(), nullptr};
}

// PostgreSQL names a column's unnamed check "<table>_<column>_check", with a
// number after it when that name was taken. (Our names are all well within
// its 63 bytes, so none is cut.)
bool isCheckName(QString name, const QString &table, const QString &column)
{
    while (!name.isEmpty() && name.back().isDigit())
        name.chop(1);
    return name.compare(table + u'_' + column + QStringLiteral("_check"), Qt::CaseInsensitive) == 0;
}

} // namespace

SizeRefusal ParseSizeRefusal(const QString &engineError, const QString &table)
{
    SizeRefusal r;
    // SQLite quotes the failed check's expression.
    static const QRegularExpression sqlite(QStringLiteral("CHECK constraint failed: length\\((\\w+)\\) <= (\\d+)"));
    if (const QRegularExpressionMatch m = sqlite.match(engineError); m.hasMatch()) {
        const auto [owner, column] = textColumn(table, m.captured(1));
        r.refused = true;
        r.table = owner;
        r.field = column ? column->name : m.captured(1);
        r.size = m.captured(2).toInt();
        return r;
    }
    // PostgreSQL: the constraint's name, which names the table too, is quoted
    // in any language of the server; only the first line is read, the row's
    // values follow it.
    const QString first = engineError.section(u'\n', 0, 0);
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]+_check\\d*)\""));
    for (QRegularExpressionMatchIterator it = quoted.globalMatch(first); it.hasNext();) {
        const QString name = it.next().captured(1);
        for (const TableDef &t : Schema::tables()) {
            for (const ColumnDef &c : t.columns) {
                if (c.type == ColType::Text && isCheckName(name, t.name, c.name))
                    return {true, t.name, c.name, c.size};
            }
        }
    }
    // A value too long for a sized type does not say its column.
    if (engineError.contains(QStringLiteral("(22001)")))
        r.refused = true;
    return r;
}

QString TooLongText(const QString &table, const QString &engineError)
{
    const SizeRefusal r = ParseSizeRefusal(engineError, table);
    if (!r.refused)
        return QString();
    if (r.field.isEmpty())
        return QStringLiteral("保存失败：输入的文字太长，超过了字段允许的长度。");
    QString caption = FieldCaption(r.table, r.field);
    if (caption.isEmpty())
        caption = r.field;
    return QStringLiteral("“%1”太长，最多可输入%2个字。").arg(caption).arg(r.size);
}

QString SaveFailureText(const QString &table, const QString &engineError, const QString &otherwise)
{
    const QString tooLong = TooLongText(table, engineError);
    return tooLong.isEmpty() ? otherwise : tooLong;
}
