#include "stats/contractreminder.h"

#include "base/nodate.h"
#include "db/retirementsql.h"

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

const Col ItemColumn = {"F_DQxiangmu", "到期项目"};

const Col RetirementColumns[] = {
    {"F_code", "员工编号"},    {"F_name", "员工名称"},     {"F_dept", "部门"},         {"F_sex", "性别"},
    {"F_birthDay", "出生日期"}, {"F_txlb", "退休类别"},    {"F_txDate", "法定退休日期"}, {"F_num", "距退休天数"},
    {"F_duty", "职务"},        {"F_beginDate", "录用日期"}, {"F_movePhone", "手机"},
};

const Col UnsignedColumns[] = {
    {"F_code", "员工编号"},     {"F_name", "员工名称"},   {"F_dept", "部门"},         {"F_sex", "性别"},
    {"F_duty", "职务"},         {"F_beginDate", "录用日期"}, {"F_num", "入职天数"},   {"F_QDdate", "签订日期"},
    {"F_endDate", "合同到期时间"}, {"F_PYxingshi", "聘用形式"}, {"F_movePhone", "手机"},
};

GridColumn gridColumn(const Col &c)
{
    GridColumn g;
    g.field = QString::fromLatin1(c.field);
    g.caption = QString::fromUtf8(c.caption);
    return g;
}

template <std::size_t N>
GridColumns gridColumns(const Col (&cols)[N])
{
    GridColumns out;
    for (const Col &c : cols)
        out << gridColumn(c);
    return out;
}

// The newest record of each employee in a record table, by its date and then
// its key; records without an employee are each their own newest. A missing
// date counts as the no-date value on both engines (PostgreSQL would sort a
// null first when descending). Evaluated per row of the expiry range, through
// the table's employee index, never as a join over every record.
QString newestOfEmployee(const QString &table, const QString &dateField)
{
    return QStringLiteral(" and (r.F_empID is null or r.F_empID = 0 or r.F_ID = "
                          "(select n.F_ID from %1 n where n.F_empID = r.F_empID "
                          "order by coalesce(n.%2, '%3') desc, n.F_ID desc limit 1)) ")
        .arg(table, dateField, NoDateText);
}

// A contract marked 当前合同失效 reminds of nothing.
const QString ContractInForce = QStringLiteral(" and r.F_useFlag = false ");

QString dateText(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QVariantMap range(const QDate &from, const QDate &to)
{
    return {{QStringLiteral(":fromDate"), dateText(from)}, {QStringLiteral(":toDate"), dateText(to)}};
}

// One part of the first view: a row key unique over the parts, what expires,
// the employee's columns, then the three contract columns as the part gives
// them; `counting`: the rows alone, for the count.
QString duePart(bool counting, int part, const char *item, const QString &contractColumns, const QString &from,
                const QString &where)
{
    if (counting)
        return QStringLiteral("select 1 as F_one from ") + from + QStringLiteral(" where ") + where;
    QStringList fields{QStringLiteral("e.F_ID * 4 + %1 as F_rowKey").arg(part),
                       QStringLiteral("'%1' as F_DQxiangmu").arg(QString::fromUtf8(item)),
                       QStringLiteral("e.F_ID as F_ID")};
    for (const Col &c : EmployeeColumns) {
        const QString name = QString::fromLatin1(c.field);
        if (name != QLatin1String("F_QDdate") && name != QLatin1String("F_HTqixian") && name != QLatin1String("F_endDate"))
            fields << QStringLiteral("e.%1 as %1").arg(name);
    }
    return QStringLiteral("select ") + fields.join(u',') + u',' + contractColumns + QStringLiteral(" from ") + from
           + QStringLiteral(" where ") + where;
}

// The four parts of everything due in the range, joined by "union all".
QString allDueParts(bool counting)
{
    const QString permitColumns =
        QStringLiteral("r.F_QZdate as F_QDdate,null as F_HTqixian,r.F_DQdate as F_endDate");
    // A cross join with its condition here: SQLite then reads the records by
    // their expiry range first, instead of every working employee by the
    // flag's index; PostgreSQL plans it as the inner join it is.
    const QString employee = QStringLiteral(" and e.F_ID = r.F_empID and e.F_useFlag = false ");
    const QStringList parts{
        duePart(counting, 0, "劳动合同", QStringLiteral("e.F_QDdate as F_QDdate,e.F_HTqixian as F_HTqixian,e.F_endDate as F_endDate"),
                QStringLiteral("t_Employee e"), QStringLiteral("(e.F_endDate >= :from0 and e.F_endDate <= :to0) ")),
        duePart(counting, 1, "合同档案",
                QStringLiteral("r.F_HTdate as F_QDdate,"
                               "case when r.F_YFamount <> '' and r.F_YFamount <> '0' then r.F_YFamount || '个月' "
                               "else '' end as F_HTqixian,r.F_endDate as F_endDate"),
                QStringLiteral("t_HTrec r cross join t_Employee e"),
                QStringLiteral("(r.F_endDate >= :from1 and r.F_endDate <= :to1) ") + employee + ContractInForce
                    + QStringLiteral(" and (e.F_endDate is null or e.F_endDate <> r.F_endDate) ")
                    + newestOfEmployee(QStringLiteral("t_HTrec"), QStringLiteral("F_HTdate"))),
        duePart(counting, 2, "暂住证", permitColumns, QStringLiteral("t_ZJZrec r cross join t_Employee e"),
                QStringLiteral("(r.F_DQdate >= :from2 and r.F_DQdate <= :to2) ") + employee
                    + newestOfEmployee(QStringLiteral("t_ZJZrec"), QStringLiteral("F_DQdate"))),
        duePart(counting, 3, "计生证", permitColumns, QStringLiteral("t_JSZrec r cross join t_Employee e"),
                QStringLiteral("(r.F_DQdate >= :from3 and r.F_DQdate <= :to3) ") + employee
                    + newestOfEmployee(QStringLiteral("t_JSZrec"), QStringLiteral("F_DQdate"))),
    };
    return parts.join(QStringLiteral(" union all "));
}

// Everything due in the range, as one statement of four indexed parts. Each
// part binds its own copy of the range. The count reads no columns: sorting
// and reading the wide rows is left to the page.
ListQuery allDue(const QDate &from, const QDate &to)
{
    ListQuery q;
    for (int i = 0; i < 4; ++i) {
        q.values.insert(QStringLiteral(":from%1").arg(i), dateText(from));
        q.values.insert(QStringLiteral(":to%1").arg(i), dateText(to));
    }
    QStringList fields{QStringLiteral("F_rowKey"), QStringLiteral("F_DQxiangmu"), QStringLiteral("F_ID")};
    for (const Col &c : EmployeeColumns)
        fields << QString::fromLatin1(c.field);
    q.columns = fields.join(u',');
    q.from = u'(' + allDueParts(false) + QStringLiteral(") d");
    q.countText = QStringLiteral("select count(*) from (") + allDueParts(true) + QStringLiteral(") c");
    q.baseOrder = QStringLiteral("F_endDate");
    q.key = QStringLiteral("F_rowKey");
    return q;
}

// Working employees whose statutory retirement date lies in the range. The
// date is computed in the statement (RetirementSql); the birth dates that can
// reach the range at all (between 50 and 63 years and a month before it) are
// read through the birthday index first.
ListQuery retirement(const SqlDialect &dialect, const QDate &from, const QDate &to)
{
    ListQuery q;
    const QString inner =
        QStringLiteral("select e.F_ID as F_ID,e.F_code as F_code,e.F_name as F_name,e.F_dept as F_dept,e.F_sex as F_sex,"
                       "e.F_birthDay as F_birthDay,e.F_duty as F_duty,e.F_beginDate as F_beginDate,"
                       "e.F_movePhone as F_movePhone,%1 as F_txlb,%2 as F_txDate from t_Employee e "
                       "where e.F_useFlag = false and e.F_birthDay >= :birthFrom and e.F_birthDay <= :birthTo")
            .arg(RetirementSql::categoryExpression(QStringLiteral("e.")),
                 RetirementSql::dateExpression(dialect, QStringLiteral("e.")));
    q.from = QStringLiteral("(select x.*,%1 as F_num from (%2) x) r").arg(dialect.daysBetween(QStringLiteral(":today"), QStringLiteral("x.F_txDate")), inner);
    q.columns = QStringLiteral("F_ID,F_code,F_name,F_dept,F_sex,F_birthDay,F_txlb,F_txDate,F_num,F_duty,F_beginDate,F_movePhone");
    q.where = QStringLiteral(" where F_txDate >= :fromDate and F_txDate <= :toDate ");
    q.values = range(from, to);
    q.values.insert(QStringLiteral(":today"), dateText(from));
    q.values.insert(QStringLiteral(":birthFrom"), dateText(from.addYears(-63).addMonths(-1)));
    q.values.insert(QStringLiteral(":birthTo"), dateText(to.addYears(-50)));
    q.baseOrder = QStringLiteral("F_txDate");
    return q;
}

// Working employees hired more than a month before the day without a
// contract in force on it. A contract record without a start or an end
// counts as covering: what is not recorded is not held against anyone.
ListQuery unsigned_(const SqlDialect &dialect, const QDate &day)
{
    ListQuery q;
    const QString inner = QStringLiteral(
        "select e.F_ID as F_ID,e.F_code as F_code,e.F_name as F_name,e.F_dept as F_dept,e.F_sex as F_sex,"
        "e.F_duty as F_duty,e.F_beginDate as F_beginDate,%2 as F_num,e.F_QDdate as F_QDdate,e.F_endDate as F_endDate,"
        "e.F_PYxingshi as F_PYxingshi,e.F_movePhone as F_movePhone from t_Employee e "
        "where e.F_useFlag = false and e.F_beginDate >= '%1' and e.F_beginDate < :hiredBefore "
        "and (e.F_endDate is null or e.F_endDate <= :dayRecord) "
        "and not exists (select 1 from t_HTrec h where h.F_empID = e.F_ID and h.F_useFlag = false "
        "and (h.F_beginDate is null or h.F_beginDate < '%1' or h.F_beginDate <= :dayBegin) "
        "and (h.F_endDate is null or h.F_endDate < '%1' or h.F_endDate >= :dayEnd))")
                              .arg(FirstRealDateText, dialect.daysBetween(QStringLiteral("e.F_beginDate"), QStringLiteral(":daySince")));
    q.from = u'(' + inner + QStringLiteral(") r");
    q.columns = QStringLiteral("F_ID,F_code,F_name,F_dept,F_sex,F_duty,F_beginDate,F_num,F_QDdate,F_endDate,F_PYxingshi,F_movePhone");
    // Hired more than one month ago: after the day one month before.
    q.values = {{QStringLiteral(":hiredBefore"), dateText(day.addMonths(-1))},
                {QStringLiteral(":dayRecord"), dateText(day)},
                {QStringLiteral(":dayBegin"), dateText(day)},
                {QStringLiteral(":dayEnd"), dateText(day)},
                {QStringLiteral(":daySince"), dateText(day)}};
    q.baseOrder = QStringLiteral("F_beginDate");
    return q;
}

} // namespace

const QVector<ContractReminder::KindInfo> &ContractReminder::kinds()
{
    static const QVector<KindInfo> all = {
        {AllDue, QStringLiteral("全部到期项目"), QStringLiteral("HTawokeGL"), QStringLiteral("frHTawokeGL"),
         QStringLiteral("合同"), QStringLiteral("合同到期日期：自"), QStringLiteral("F_endDate")},
        {ContractFile, QStringLiteral("合同档案"), QStringLiteral("HTawokeGL_ht"), QStringLiteral("frHTawokeHT"),
         QStringLiteral("合同到期"), QStringLiteral("合同到期日期：自"), QStringLiteral("F_endDate")},
        {ResidencePermit, QStringLiteral("暂住证"), QStringLiteral("HTawokeGL_zjz"), QStringLiteral("frHTawokeZJZ"),
         QStringLiteral("暂住证到期"), QStringLiteral("暂住证到期日期：自"), QStringLiteral("F_DQdate")},
        {FamilyPlanning, QStringLiteral("计生证"), QStringLiteral("HTawokeGL_jsz"), QStringLiteral("frHTawokeJSZ"),
         QStringLiteral("计生证到期"), QStringLiteral("计生证到期日期：自"), QStringLiteral("F_DQdate")},
        {Retirement, QStringLiteral("退休提醒"), QStringLiteral("HTawokeGL_tx"), QStringLiteral("frHTawokeTX"),
         QStringLiteral("法定退休"), QStringLiteral("法定退休日期：自"), QStringLiteral("F_txDate")},
        {Unsigned, QStringLiteral("未签劳动合同"), QStringLiteral("HTawokeGL_wq"), QStringLiteral("frHTawokeWQ"),
         QStringLiteral("统计"), QStringLiteral("统计日期："), QStringLiteral("F_beginDate")},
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

ListQuery ContractReminder::list(int kind, const QDate &from, const QDate &to, const SqlDialect &dialect)
{
    ListQuery q;
    q.values = range(from, to);
    switch (info(kind).kind) {
    case AllDue:
        return allDue(from, to);
    case ContractFile:
        q.columns = QStringLiteral("r.F_ID as F_ID,r.F_empID as F_empID,r.F_code as F_code,r.F_name as F_name,"
                                   "r.F_dept as F_dept,r.F_HTcode as F_HTcode,r.F_HTname as F_HTname,"
                                   "r.F_HTtype as F_HTtype,r.F_HTdate as F_HTdate,r.F_beginDate as F_beginDate,"
                                   "r.F_endDate as F_endDate,r.F_HTstatus as F_HTstatus,e.F_movePhone as F_movePhone,"
                                   "r.F_Memo1 as F_Memo1");
        q.from = QStringLiteral("t_HTrec r left join t_Employee e on e.F_ID = r.F_empID");
        q.where = QStringLiteral(" where (r.F_endDate >= :fromDate and r.F_endDate <= :toDate) ") + ContractInForce
                  + newestOfEmployee(QStringLiteral("t_HTrec"), QStringLiteral("F_HTdate"));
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
    case Retirement:
        return retirement(dialect, from, to);
    case Unsigned:
        return unsigned_(dialect, from);
    }
    return q;
}

GridColumns ContractReminder::defaultColumns(int kind)
{
    switch (info(kind).kind) {
    case AllDue: {
        GridColumns out = gridColumns(EmployeeColumns);
        out.prepend(gridColumn(ItemColumn));
        return out;
    }
    case ContractFile:
        return gridColumns(ContractColumns);
    case ResidencePermit:
        return gridColumns(PermitColumns);
    case FamilyPlanning:
        return gridColumns(CertificateColumns);
    case Retirement:
        return gridColumns(RetirementColumns);
    case Unsigned:
        return gridColumns(UnsignedColumns);
    }
    return {};
}

GridColumns ContractReminder::withItemColumn(int kind, GridColumns columns)
{
    if (info(kind).kind != AllDue)
        return columns;
    for (const GridColumn &c : std::as_const(columns)) {
        if (c.field.compare(ItemField, Qt::CaseInsensitive) == 0)
            return columns;
    }
    columns.prepend(defaultColumns(AllDue).first());
    return columns;
}

QStringList ContractReminder::blankDateFields(int kind)
{
    switch (info(kind).kind) {
    case AllDue:
        return {QStringLiteral("F_birthDay"), QStringLiteral("F_biyeDate"), QStringLiteral("F_beginDate"),
                QStringLiteral("F_QDdate"), QStringLiteral("F_endDate")};
    case ContractFile:
        return {QStringLiteral("F_HTdate"), QStringLiteral("F_beginDate"), QStringLiteral("F_endDate")};
    case ResidencePermit:
    case FamilyPlanning:
        return {QStringLiteral("F_QZdate"), QStringLiteral("F_DQdate")};
    case Retirement:
        return {QStringLiteral("F_birthDay"), QStringLiteral("F_beginDate")};
    case Unsigned:
        return {QStringLiteral("F_beginDate"), QStringLiteral("F_QDdate"), QStringLiteral("F_endDate")};
    }
    return {};
}
