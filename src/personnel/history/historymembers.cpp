#include "personnel/history/historymembers.h"

const FieldSpec *HistoryMember::field(const QString &control) const
{
    for (const FieldSpec &f : fields) {
        if (f.control == control)
            return &f;
    }
    return nullptr;
}

namespace History {

namespace {

using K = FieldKind;

// A page and the editor of its records.
struct Kind {
    HistoryPage page;
    HistoryMember member;
};

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

FieldSpec f(const char *caption, const char *control, K kind, const char *column)
{
    FieldSpec x;
    x.caption = S(caption);
    x.control = S(control);
    x.kind = kind;
    x.column = S(column);
    return x;
}

FieldSpec d(const char *caption, const char *control, const char *column, const char *category)
{
    FieldSpec x = f(caption, control, K::Dict, column);
    x.category = S(category);
    return x;
}

FieldSpec exact(FieldSpec x)
{
    x.exact = true;
    return x;
}

// The page's default columns: names, departments, paths and memos wide.
GridColumns columns(std::initializer_list<std::pair<const char *, const char *>> list)
{
    static const QStringList wide = {S("F_name"),   S("F_address"), S("F_kecheng"),  S("F_dept"),   S("F_OLDdept"),
                                     S("F_NewDept"), S("F_HTname"),  S("F_FilePath"), S("F_reason"), S("F_PZdept")};
    GridColumns out = gridColumns(list, 90);
    for (GridColumn &c : out) {
        if (wide.contains(c.field, Qt::CaseInsensitive) || c.field.contains(QLatin1String("mem"), Qt::CaseInsensitive))
            c.width = 150;
    }
    return out;
}

// The employee columns a record copies: its owner's F_ID, and these by the same name.
QVector<std::pair<QString, QString>> owner(std::initializer_list<const char *> same = {})
{
    QVector<std::pair<QString, QString>> out{{S("F_empID"), S("F_ID")}};
    for (const char *column : same)
        out.append({S(column), S(column)});
    return out;
}

Kind work()
{
    Kind k;
    HistoryPage &p = k.page;
    p.kind = S("工作经历");
    p.addKind = S("工作经历");
    p.changeKind = S("工作经历记录");
    p.deleteQuestion = S("真的要删除当前工作经历吗？");
    p.table = S("t_gongzuoJL");
    p.columns = columns({{"F_fromDate", "开始日期"}, {"F_toDate", "截止日期"}, {"F_name", "公司名称"}, {"F_hangye", "行业"},
                         {"F_type", "公司性质"}, {"F_dept", "部门"}, {"F_duty", "职位"}});
    p.dateFields = {S("F_fromDate"), S("F_toDate")};

    HistoryMember &m = k.member;
    m.className = S("TfrmGongzuoEdit");
    m.caption = S("工作经历");
    m.titleNew = S("工作经历 - 新增");
    m.titleChange = S("工作经历 - 修改");
    m.table = S("t_gongzuoJL");
    m.fields = {f("自", "dtpfromdate", K::OptDate, "F_fromDate"),
                f("至", "dtptoDate", K::OptDate, "F_toDate"),
                f("公    司：", "edtname", K::Text, "F_name"),
                d("行    业：", "cbbhangye", "F_hangye", "hangye"),
                d("公司性质：", "cbbtype", "F_type", "gstype"),
                f("部    门：", "cbeDept", K::DeptPath, "F_dept"),
                d("职    位：", "cbbduty", "F_duty", "duty"),
                exact(f("工作描述：", "mem", K::Memo, "F_mem"))};
    m.employeeColumns = owner();
    m.employeeOnUpdate = false;   // the owner is not rewritten
    m.requiredControl = S("edtname");
    m.requiredMessage = S("公司名称不能为空！");
    return k;
}

Kind training()
{
    Kind k;
    HistoryPage &p = k.page;
    p.kind = S("培训记录");
    p.addKind = S("培训记录");
    p.changeKind = S("培训记录");
    p.deleteQuestion = S("真的要删除当前的培训经历吗？");
    p.table = S("T_PXrec");
    p.columns = columns({{"F_fromDate", "开始日期"}, {"F_toDate", "截止日期"}, {"F_name", "培训机构"}, {"F_address", "培训地点"},
                         {"F_kecheng", "培训项目"}, {"F_zhengshu", "获得证书"}});
    p.dateFields = {S("F_fromDate"), S("F_toDate")};

    HistoryMember &m = k.member;
    m.className = S("TfrmPeixunEdit");
    m.caption = S("员工培训编辑");
    m.titleNew = S("员工培训档案 - 新增");
    m.titleChange = S("员工培训档案 - 修改");
    m.table = S("t_PXrec");
    m.fields = {f("自", "dtpfromdate", K::OptDate, "F_fromDate"),
                f("至", "dtptoDate", K::OptDate, "F_toDate"),
                f("培训机构：", "edtname", K::Text, "F_name"),
                f("培训地点：", "edtaddress", K::Text, "F_address"),
                d("培训项目：", "cbbKecheng", "F_kecheng", "kecheng"),
                d("获得证书：", "cbbZhengshu", "F_zhengshu", "zhengshu"),
                exact(f("详细描述：", "mem", K::Memo, "F_mem"))};
    m.employeeColumns = {{S("F_empID"), S("F_ID")}, {S("F_EmpCode"), S("F_code")},
                         {S("F_EmpName"), S("F_name")}, {S("F_EmpDept"), S("F_dept")}};
    return k;
}

Kind transfers()
{
    Kind k;
    HistoryPage &p = k.page;
    p.kind = S("调动记录");
    p.addKind = S("调动记录");
    p.changeKind = S("调动记录");
    p.deleteQuestion = S("真的要删除当前的调动记录吗？");
    p.table = S("T_DDrec");
    p.columns = columns({{"F_code", "员工编号"}, {"F_name", "员工名称"}, {"F_OLDdaCode", "原档案号"}, {"F_DDdate", "调动日期"},
                         {"F_OLDdept", "原部门"}, {"F_OLDduty", "原职务"}, {"F_DAcode", "新档案号"}, {"F_NewDept", "新部门"},
                         {"F_NewDuty", "新职务"}, {"F_Memo1", "调动原因"}, {"F_PZemp", "批准人员"}, {"F_Memo2", "备注信息"}});
    p.dateFields = {S("F_DDdate")};

    HistoryMember &m = k.member;
    m.className = S("TfrmDDrecEdit1");
    m.caption = S("员工调动编辑");
    m.titleNew = S("员工调动 - 新增");
    m.titleChange = S("员工调动 - 修改");
    m.table = S("t_DDrec");
    m.fields = {f("调动日期：", "dtpDDdate", K::Date, "F_DDdate"),
                f("新 部 门：", "cbeNewDept", K::DeptPath, "F_NewDept"),
                d("新 职 务：", "cbbNewDuty", "F_NewDuty", "duty"),
                f("新档案号：", "edtDAcode", K::Text, "F_DAcode"),
                f("调动原因：", "Memo1", K::Memo, "F_Memo1"),
                d("批准人员：", "cbbPZemp", "F_PZemp", "pzemp"),
                f("员工离职", "cbUseFlag", K::CheckBool, "F_useFlag"),
                f("备    注：", "Memo2", K::Memo, "F_Memo2")};
    m.employeeColumns = owner({"F_code", "F_name"});
    m.transfer = true;
    return k;
}

Kind appraisals()
{
    Kind k;
    HistoryPage &p = k.page;
    p.kind = S("考评记录");
    p.addKind = S("考评记录");
    p.changeKind = S("考评记录");
    p.deleteQuestion = S("真的要删除当前的考评记录吗？");
    p.table = S("T_KHrec");
    p.columns = columns({{"F_KHdate", "考评日期"}, {"F_KHtype", "考评类型"}, {"F_KHqixian", "考核期限"}, {"F_KHtime", "考评时间"},
                         {"F_KHcj", "考核成绩"}, {"F_KHdj", "考核等级"}, {"F_Memo1", "考核评价"}, {"F_PJemp", "评价人员"},
                         {"F_Memo2", "备注"}});
    p.dateFields = {S("F_KHdate")};

    HistoryMember &m = k.member;
    m.className = S("TfrmKaoHeEdit");
    m.caption = S("员工考评编辑");
    m.titleNew = S("员工考评 - 新增");
    m.titleChange = S("员工考评 - 修改");
    m.table = S("t_KHrec");
    m.fields = {f("考评日期：", "dtpKHdate", K::Date, "F_KHdate"),
                d("考评类型：", "cbbKHtype", "F_KHtype", "khtype"),
                d("考核期限：", "cbbKHqixian", "F_KHqixian", "khqixian"),
                d("考评时间：", "cbbKHtime", "F_KHtime", "khtime"),
                f("考核成绩：", "rceKHcj", K::Integer, "F_KHcj"),
                d("考核等级：", "cbbKHdj", "F_KHdj", "khdj"),
                d("评价人员：", "cbbPJemp", "F_PJemp", "pzemp"),
                f("考核评价：", "Memo1", K::Memo, "F_Memo1"),
                f("备    注：", "Memo2", K::Memo, "F_Memo2")};
    m.employeeColumns = owner({"F_code", "F_name", "F_dept"});
    return k;
}

Kind contracts()
{
    Kind k;
    HistoryPage &p = k.page;
    p.kind = S("合同档案");
    p.addKind = S("合同记录");
    p.changeKind = S("合同档案");
    p.deleteQuestion = S("真的要删除当前的合同档案吗？");
    p.table = S("T_HTrec");
    p.columns = columns({{"F_HTcode", "合同编号"}, {"F_HTname", "合同名称"}, {"F_HTdate", "合同日期"}, {"F_HTtype", "合同类型"},
                         {"F_beginDate", "合同开始日期"}, {"F_endDate", "合同截止日期"}, {"F_YFamount", "月份"},
                         {"F_Memo1", "合同主要内容"}, {"F_HTstatus", "合同状态"}, {"F_FilePath", "文档位置"},
                         {"F_PZemp", "批准人员"}, {"F_Memo2", "备注"}});
    p.dateFields = {S("F_HTdate"), S("F_beginDate"), S("F_endDate")};

    HistoryMember &m = k.member;
    m.className = S("TfrmHetongEdit");
    m.caption = S("员工合同编辑");
    m.titleNew = S("员工合同档案 - 新增");
    m.titleChange = S("员工合同档案 - 修改");
    m.table = S("t_HTrec");
    m.contractLawColumns = {S("F_HTtype"), S("F_beginDate"), S("F_endDate")};
    FieldSpec months = f("月    份：", "edtYFamount", K::Text, "F_YFamount");
    months.startText = S("0");
    months.monthsFrom = S("dtpBeginDate");
    months.monthsTo = S("dtpEndDate");
    m.fields = {f("签订日期：", "dtpHTdate", K::Date, "F_HTdate"),
                d("合同类型：", "cbbHTtype", "F_HTtype", "httype"),
                f("合同编号：", "edtHTcode", K::Text, "F_HTcode"),
                f("合同名称：", "edtHTname", K::Text, "F_HTname"),
                f("合同开始日期：", "dtpBeginDate", K::OptDate, "F_beginDate"),
                f("合同截止日期：", "dtpEndDate", K::OptDate, "F_endDate"),
                months,
                d("合同状态：", "cbbHTstatus", "F_HTstatus", "htstatus"),
                d("批准人员：", "cbbPZemp", "F_PZemp", "pzemp"),
                f("文件位置：", "edtFilePath", K::FilePath, "F_FilePath"),
                f("当前合同失效", "cbUseFlag", K::CheckBool, "F_useFlag"),
                f("合同主要内容概述", "Memo1", K::Memo, "F_Memo1"),
                f("备    注：", "Memo2", K::Memo, "F_Memo2")};
    m.employeeColumns = owner({"F_code", "F_name", "F_dept"});
    return k;
}

Kind salaries()
{
    Kind k;
    HistoryPage &p = k.page;
    p.kind = S("调薪记录");
    p.addKind = S("调薪记录");
    p.changeKind = S("调薪记录");
    p.deleteQuestion = S("真的要删除当前的调薪记录吗？");
    p.table = S("T_TXrec");
    p.columns = columns({{"F_TXdate", "调薪日期"}, {"F_reason", "调薪理由"}, {"F_beginPrice", "调前薪资"},
                         {"F_endPrice", "调后薪资"}, {"F_memo1", "备注"}, {"F_PZemp", "批准人"}});
    p.dateFields = {S("F_TXdate")};

    HistoryMember &m = k.member;
    m.className = S("TfrmTiaoxinEdit");
    m.caption = S("员工调薪编辑");
    m.titleNew = S("员工调薪 - 新增");
    m.titleChange = S("员工调薪 - 修改");
    m.table = S("T_TXrec");
    m.fields = {f("调薪日期：", "dtpTXdate", K::Date, "F_TXdate"),
                d("调薪理由：", "cbbReason", "F_reason", "txreason"),
                f("调前薪资：", "ceBeginPrice", K::Money, "F_beginPrice"),
                f("调后薪资：", "ceEndPrice", K::Money, "F_endPrice"),
                d("批 准 人：", "cbbPZemp", "F_PZemp", "pzemp"),
                f("备    注：", "Memo1", K::Memo, "F_memo1")};
    m.employeeColumns = owner({"F_code", "F_name", "F_dept"});
    return k;
}

Kind rewards()
{
    Kind k;
    HistoryPage &p = k.page;
    p.kind = S("奖惩记录");
    p.addKind = S("奖惩记录");
    p.changeKind = S("员工奖惩记录");
    p.deleteQuestion = S("真的要删除当前的奖惩记录吗？");
    p.table = S("T_QCrec");
    p.columns = columns({{"F_QCitem", "奖惩项目"}, {"F_QCtype", "奖惩类型"}, {"F_QCdate", "奖惩日期"}, {"F_Memo1", "奖惩内容"},
                         {"F_Memo2", "奖惩原因"}, {"F_PZdept", "部门"}, {"F_PZemp", "批准人员"}, {"F_Memo3", "备注信息"},
                         {"F_CXdate", "撤消日期"}, {"F_Memo4", "撤消理由"}});
    p.dateFields = {S("F_QCdate"), S("F_CXdate")};

    HistoryMember &m = k.member;
    m.className = S("TfrmJiangchengEdit");
    m.caption = S("员工奖惩记录编辑");
    m.titleNew = S("员工奖惩记录 - 新增");
    m.titleChange = S("员工奖惩记录 - 修改");
    m.table = S("t_QCrec");
    m.fields = {f("奖惩日期：", "dtpQCdate", K::Date, "F_QCdate"),
                d("奖惩类型：", "cbbQCtype", "F_QCtype", "qctype"),
                d("奖惩项目：", "cbbQCitem", "F_QCitem", "qcitem"),
                f("部    门：", "edtPZdept", K::DeptPath, "F_PZdept"),
                d("批准人员：", "cbbPZemp", "F_PZemp", "pzemp"),
                f("撤消日期：", "dtpCXdate", K::OptDate, "F_CXdate"),
                exact(f("奖惩内容：", "Memo1", K::Memo, "F_Memo1")),
                exact(f("奖惩原因：", "Memo2", K::Memo, "F_Memo2")),
                exact(f("备注信息：", "Memo3", K::Memo, "F_Memo3")),
                exact(f("撤消理由：", "Memo4", K::Memo, "F_Memo4"))};
    m.employeeColumns = owner({"F_code", "F_name"});
    return k;
}

// In page order; the members stay where they are, the pages point at them.
const QVector<Kind> &kinds()
{
    static const QVector<Kind> all = {work(), training(), transfers(), appraisals(), contracts(), salaries(), rewards()};
    return all;
}

} // namespace

const QVector<HistoryPage> &pages()
{
    static const QVector<HistoryPage> all = [] {
        QVector<HistoryPage> out;
        for (const Kind &k : kinds()) {
            HistoryPage p = k.page;
            const int n = int(out.size()) + 1;
            p.layoutKey = QStringLiteral("detail%1").arg(n);
            p.grid = QStringLiteral("DBGridEh%1").arg(n + 1);
            p.list = QStringLiteral("QryDetail%1").arg(n);
            p.member = &k.member;
            out << p;
        }
        return out;
    }();
    return all;
}

const HistoryMember &member(int page)
{
    return *pages().at(page).member;
}

ListQuery PageQuery(int page, qint64 employeeId)
{
    ListQuery q;
    q.columns = QStringLiteral("*");
    q.from = pages().at(page).table;
    q.where = QStringLiteral(" where F_empID = :F_ID ");
    q.values = {{QStringLiteral(":F_ID"), employeeId}};
    return q;
}

} // namespace History
