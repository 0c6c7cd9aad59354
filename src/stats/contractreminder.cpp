#include "stats/contractreminder.h"

namespace {

struct Col {
    const char *field;
    const char *caption;
};

const Col EmployeeColumns[] = {
    {"F_code", "员工编号"},     {"F_name", "员工名称"},     {"F_dept", "部门"},           {"F_sex", "性别"},
    {"F_duty", "职务"},         {"F_IFhun", "婚否"},        {"F_minZu", "民族"},          {"F_jiGuan", "籍贯"},
    {"F_birthDay", "生日"},     {"F_xueLI", "学历"},        {"F_xueLiLB", "学历类别"},    {"F_DAcode", "档案号"},
    {"F_jishuZC", "技术职称"},  {"F_xueXiao", "学校"},      {"F_zhuanYE", "专业"},        {"F_biyeDate", "毕业日期"},
    {"F_homePhone", "联系电话"}, {"F_movePhone", "手机"},   {"F_address", "现居住地"},    {"F_SFZcode", "身份证号"},
    {"F_beginDate", "录用日期"}, {"F_laiyuan", "录用来源"}, {"F_gongzicode", "工资卡号"}, {"F_mem1", "个人简历"},
    {"F_mem2", "备注"},         {"F_ZZmianmao", "政治面貌"}, {"F_PYxingshi", "聘用形式"}, {"F_gongZI", "基本工资"},
    {"F_QDdate", "签订日期"},   {"F_HTqixian", "合同期限"}, {"F_endDate", "合同到期时间"},
};

const Col ContractColumns[] = {
    {"F_code", "员工编号"},     {"F_name", "员工名称"},   {"F_dept", "部门"},        {"F_HTcode", "合同编号"},
    {"F_HTname", "合同名称"},   {"F_HTtype", "合同类型"}, {"F_HTdate", "签订日期"},  {"F_beginDate", "开始日期"},
    {"F_endDate", "到期日期"},  {"F_HTstatus", "合同状态"}, {"F_movePhone", "手机"}, {"F_Memo1", "备注"},
};

const Col PermitColumns[] = {
    {"F_code", "员工编号"},    {"F_name", "员工名称"},    {"F_dept", "部门"},       {"F_movePhone", "手机"},
    {"F_QZdate", "签证日期"},  {"F_DQdate", "到期日期"},  {"F_Memo1", "备注"},
};

const Col CertificateColumns[] = {
    {"F_code", "员工编号"},    {"F_name", "员工名称"},    {"F_dept", "部门"},       {"F_movePhone", "手机"},
    {"F_QZdate", "签证日期"},  {"F_DQdate", "到期日期"},  {"F_Memo1", "备注"},
};

template <std::size_t N>
GridColumns gridColumns(const Col (&cols)[N])
{
    GridColumns out;
    for (const Col &c : cols) {
        GridColumn g;
        g.field = QString::fromLatin1(c.field);
        g.caption = QString::fromUtf8(c.caption);
        out << g;
    }
    return out;
}

// The newest record of each employee in a record table, by its date and then
// its key; records without an employee are each their own newest.
QString newestOfEmployee(const QString &table, const QString &dateField)
{
    return QStringLiteral(" and (r.F_empID is null or r.F_empID = 0 or r.F_ID = "
                          "(select n.F_ID from %1 n where n.F_empID = r.F_empID "
                          "order by n.%2 desc, n.F_ID desc limit 1)) ")
        .arg(table, dateField);
}

QVariantMap range(const QDate &from, const QDate &to)
{
    return {{QStringLiteral(":fromDate"), from.toString(QStringLiteral("yyyy-MM-dd"))},
            {QStringLiteral(":toDate"), to.toString(QStringLiteral("yyyy-MM-dd"))}};
}

} // namespace

const QVector<ContractReminder::KindInfo> &ContractReminder::kinds()
{
    static const QVector<KindInfo> all = {
        {LabourContract, QStringLiteral("劳动合同"), QStringLiteral("HTawokeGL"), QStringLiteral("frHTawokeGL"),
         QStringLiteral("合同"), QStringLiteral("合同到期日期：自"), QStringLiteral("F_endDate")},
        {ContractFile, QStringLiteral("合同档案"), QStringLiteral("HTawokeGL_ht"), QStringLiteral("frHTawokeHT"),
         QStringLiteral("合同到期"), QStringLiteral("合同到期日期：自"), QStringLiteral("F_endDate")},
        {ResidencePermit, QStringLiteral("暂住证"), QStringLiteral("HTawokeGL_zjz"), QStringLiteral("frHTawokeZJZ"),
         QStringLiteral("暂住证到期"), QStringLiteral("暂住证到期日期：自"), QStringLiteral("F_DQdate")},
        {FamilyPlanning, QStringLiteral("计生证"), QStringLiteral("HTawokeGL_jsz"), QStringLiteral("frHTawokeJSZ"),
         QStringLiteral("计生证到期"), QStringLiteral("计生证到期日期：自"), QStringLiteral("F_DQdate")},
    };
    return all;
}

const ContractReminder::KindInfo &ContractReminder::info(int kind)
{
    const QVector<KindInfo> &all = kinds();
    return all.at(kind >= 0 && kind < all.size() ? kind : 0);
}

QDate ContractReminder::defaultTo(const QDate &from)
{
    return from.addMonths(1);   // QDate clamps to the month's last day
}

ListQuery ContractReminder::list(int kind, const QDate &from, const QDate &to)
{
    ListQuery q;
    q.values = range(from, to);
    switch (info(kind).kind) {
    case LabourContract: {
        QStringList fields{QStringLiteral("F_ID")};
        for (const Col &c : EmployeeColumns)
            fields << QString::fromLatin1(c.field);
        q.columns = fields.join(u',');
        q.from = QStringLiteral("t_Employee");
        q.where = QStringLiteral(" where (F_endDate >= :fromDate and F_endDate <= :toDate) ");
        q.baseOrder = QStringLiteral("F_endDate");
        q.key = QStringLiteral("F_ID");
        break;
    }
    case ContractFile:
        q.columns = QStringLiteral("r.F_ID as F_ID,r.F_empID as F_empID,r.F_code as F_code,r.F_name as F_name,"
                                   "r.F_dept as F_dept,r.F_HTcode as F_HTcode,r.F_HTname as F_HTname,"
                                   "r.F_HTtype as F_HTtype,r.F_HTdate as F_HTdate,r.F_beginDate as F_beginDate,"
                                   "r.F_endDate as F_endDate,r.F_HTstatus as F_HTstatus,e.F_movePhone as F_movePhone,"
                                   "r.F_Memo1 as F_Memo1");
        q.from = QStringLiteral("t_HTrec r left join t_Employee e on e.F_ID = r.F_empID");
        q.where = QStringLiteral(" where (r.F_endDate >= :fromDate and r.F_endDate <= :toDate) ")
                  + newestOfEmployee(QStringLiteral("t_HTrec"), QStringLiteral("F_endDate"));
        q.baseOrder = QStringLiteral("r.F_endDate");
        q.key = QStringLiteral("r.F_ID");
        break;
    case ResidencePermit:
    case FamilyPlanning: {
        const QString table = info(kind).kind == ResidencePermit ? QStringLiteral("t_ZJZrec") : QStringLiteral("t_JSZrec");
        q.columns = QStringLiteral("r.F_ID as F_ID,r.F_empID as F_empID,r.F_code as F_code,r.F_name as F_name,"
                                   "e.F_dept as F_dept,e.F_movePhone as F_movePhone,r.F_QZdate as F_QZdate,"
                                   "r.F_DQdate as F_DQdate,r.F_Memo1 as F_Memo1");
        q.from = table + QStringLiteral(" r left join t_Employee e on e.F_ID = r.F_empID");
        q.where = QStringLiteral(" where (r.F_DQdate >= :fromDate and r.F_DQdate <= :toDate) ")
                  + newestOfEmployee(table, QStringLiteral("F_DQdate"));
        q.baseOrder = QStringLiteral("r.F_DQdate");
        q.key = QStringLiteral("r.F_ID");
        break;
    }
    }
    return q;
}

GridColumns ContractReminder::defaultColumns(int kind)
{
    switch (info(kind).kind) {
    case LabourContract:
        return gridColumns(EmployeeColumns);
    case ContractFile:
        return gridColumns(ContractColumns);
    case ResidencePermit:
        return gridColumns(PermitColumns);
    case FamilyPlanning:
        return gridColumns(CertificateColumns);
    }
    return {};
}

QStringList ContractReminder::blankDateFields(int kind)
{
    switch (info(kind).kind) {
    case LabourContract:
        return {QStringLiteral("F_birthDay"), QStringLiteral("F_biyeDate"), QStringLiteral("F_beginDate"),
                QStringLiteral("F_QDdate"), QStringLiteral("F_endDate")};
    case ContractFile:
        return {QStringLiteral("F_HTdate"), QStringLiteral("F_beginDate"), QStringLiteral("F_endDate")};
    case ResidencePermit:
    case FamilyPlanning:
        return {QStringLiteral("F_QZdate"), QStringLiteral("F_DQdate")};
    }
    return {};
}
