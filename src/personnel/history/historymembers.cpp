#include "personnel/history/historymembers.h"

const HistoryField *HistoryMember::field(const QString &control) const
{
    for (const HistoryField &f : fields) {
        if (f.control == control)
            return &f;
    }
    return nullptr;
}

namespace History {

namespace {

using K = HistoryFieldKind;

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

HistoryField F(const char *control, const char *label, const char *column, K kind, const char *category = "")
{
    return {S(control), S(label), S(column), kind, S(category)};
}

const QVector<HistoryMember> &members()
{
    static const QVector<HistoryMember> all = [] {
        QVector<HistoryMember> m;

        HistoryMember work;
        work.className = S("TfrmGongzuoEdit");
        work.caption = S("工作经历");
        work.titleNew = S("工作经历 - 新增");
        work.titleChange = S("工作经历 - 修改");
        work.table = S("t_gongzuoJL");
        work.fields = {
            F("dtpfromdate", "自", "F_fromDate", K::OptionalDate),
            F("dtptoDate", "至", "F_toDate", K::OptionalDate),
            F("edtname", "公    司：", "F_name", K::Text),
            F("cbbhangye", "行    业：", "F_hangye", K::Combo, "hangye"),
            F("cbbtype", "公司性质：", "F_type", K::Combo, "gstype"),
            F("cbeDept", "部    门：", "F_dept", K::Dept),
            F("cbbduty", "职    位：", "F_duty", K::Combo, "duty"),
            F("mem", "工作描述：", "F_mem", K::Memo),
        };
        work.employeeColumns = {{S("F_empID"), S("F_ID")}};
        work.employeeOnUpdate = false;   // the owner is not rewritten
        work.requiredControl = S("edtname");
        work.requiredMessage = S("公司名称不能为空！");
        m << work;

        HistoryMember training;
        training.className = S("TfrmPeixunEdit");
        training.caption = S("员工培训编辑");
        training.titleNew = S("员工培训档案 - 新增");
        training.titleChange = S("员工培训档案 - 修改");
        training.table = S("t_PXrec");
        training.fields = {
            F("dtpfromdate", "自", "F_fromDate", K::OptionalDate),
            F("dtptoDate", "至", "F_toDate", K::OptionalDate),
            F("edtname", "培训机构：", "F_name", K::Text),
            F("edtaddress", "培训地点：", "F_address", K::Text),
            F("cbbKecheng", "培训项目：", "F_kecheng", K::Combo, "kecheng"),
            F("cbbZhengshu", "获得证书：", "F_zhengshu", K::Combo, "zhengshu"),
            F("mem", "详细描述：", "F_mem", K::Memo),
        };
        training.employeeColumns = {{S("F_empID"), S("F_ID")}, {S("F_EmpCode"), S("F_code")},
                                    {S("F_EmpName"), S("F_name")}, {S("F_EmpDept"), S("F_dept")}};
        m << training;

        HistoryMember transfer;
        transfer.className = S("TfrmDDrecEdit1");
        transfer.caption = S("员工调动编辑");
        transfer.titleNew = S("员工调动 - 新增");
        transfer.titleChange = S("员工调动 - 修改");
        transfer.table = S("t_DDrec");
        transfer.fields = {
            F("dtpDDdate", "调动日期：", "F_DDdate", K::Date),
            F("cbeNewDept", "新 部 门：", "F_NewDept", K::Dept),
            F("cbbNewDuty", "新 职 务：", "F_NewDuty", K::Combo, "duty"),
            F("edtDAcode", "新档案号：", "F_DAcode", K::Text),
            F("Memo1", "调动原因：", "F_Memo1", K::TrimmedMemo),
            F("cbbPZemp", "批准人员：", "F_PZemp", K::Combo, "pzemp"),
            F("cbUseFlag", "员工离职", "F_useFlag", K::Check),
            F("Memo2", "备    注：", "F_Memo2", K::TrimmedMemo),
        };
        transfer.employeeColumns = {{S("F_empID"), S("F_ID")}, {S("F_code"), S("F_code")}, {S("F_name"), S("F_name")}};
        transfer.transfer = true;
        m << transfer;

        HistoryMember appraisal;
        appraisal.className = S("TfrmKaoHeEdit");
        appraisal.caption = S("员工考评编辑");
        appraisal.titleNew = S("员工考评 - 新增");
        appraisal.titleChange = S("员工考评 - 修改");
        appraisal.table = S("t_KHrec");
        appraisal.fields = {
            F("dtpKHdate", "考评日期：", "F_KHdate", K::Date),
            F("cbbKHtype", "考评类型：", "F_KHtype", K::Combo, "khtype"),
            F("cbbKHqixian", "考核期限：", "F_KHqixian", K::Combo, "khqixian"),
            F("cbbKHtime", "考评时间：", "F_KHtime", K::Combo, "khtime"),
            F("rceKHcj", "考核成绩：", "F_KHcj", K::Integer),
            F("cbbKHdj", "考核等级：", "F_KHdj", K::Combo, "khdj"),
            F("cbbPJemp", "评价人员：", "F_PJemp", K::Combo, "pzemp"),
            F("Memo1", "考核评价：", "F_Memo1", K::TrimmedMemo),
            F("Memo2", "备    注：", "F_Memo2", K::TrimmedMemo),
        };
        appraisal.employeeColumns = {{S("F_empID"), S("F_ID")}, {S("F_code"), S("F_code")},
                                     {S("F_name"), S("F_name")}, {S("F_dept"), S("F_dept")}};
        m << appraisal;

        HistoryMember contract;
        contract.className = S("TfrmHetongEdit");
        contract.caption = S("员工合同编辑");
        contract.titleNew = S("员工合同档案 - 新增");
        contract.titleChange = S("员工合同档案 - 修改");
        contract.table = S("t_HTrec");
        contract.fields = {
            F("dtpHTdate", "签订日期：", "F_HTdate", K::Date),
            F("cbbHTtype", "合同类型：", "F_HTtype", K::Combo, "httype"),
            F("edtHTcode", "合同编号：", "F_HTcode", K::Text),
            F("edtHTname", "合同名称：", "F_HTname", K::Text),
            F("dtpBeginDate", "合同开始日期：", "F_beginDate", K::OptionalDate),
            F("dtpEndDate", "合同截止日期：", "F_endDate", K::OptionalDate),
            F("edtYFamount", "月    份：", "F_YFamount", K::Text),
            F("cbbHTstatus", "合同状态：", "F_HTstatus", K::Combo, "htstatus"),
            F("cbbPZemp", "批准人员：", "F_PZemp", K::Combo, "pzemp"),
            F("edtFilePath", "文件位置：", "F_FilePath", K::FilePath),
            F("cbUseFlag", "当前合同失效", "F_useFlag", K::Check),
            F("Memo1", "合同主要内容概述", "F_Memo1", K::TrimmedMemo),
            F("Memo2", "备    注：", "F_Memo2", K::TrimmedMemo),
        };
        contract.employeeColumns = {{S("F_empID"), S("F_ID")}, {S("F_code"), S("F_code")},
                                    {S("F_name"), S("F_name")}, {S("F_dept"), S("F_dept")}};
        contract.contractMonths = true;
        m << contract;

        HistoryMember salary;
        salary.className = S("TfrmTiaoxinEdit");
        salary.caption = S("员工调薪编辑");
        salary.titleNew = S("员工调薪 - 新增");
        salary.titleChange = S("员工调薪 - 修改");
        salary.table = S("T_TXrec");
        salary.fields = {
            F("dtpTXdate", "调薪日期：", "F_TXdate", K::Date),
            F("cbbReason", "调薪理由：", "F_reason", K::Combo, "txreason"),
            F("ceBeginPrice", "调前薪资：", "F_beginPrice", K::Money),
            F("ceEndPrice", "调后薪资：", "F_endPrice", K::Money),
            F("cbbPZemp", "批 准 人：", "F_PZemp", K::Combo, "pzemp"),
            F("Memo1", "备    注：", "F_memo1", K::TrimmedMemo),
        };
        salary.employeeColumns = {{S("F_empID"), S("F_ID")}, {S("F_code"), S("F_code")},
                                  {S("F_name"), S("F_name")}, {S("F_dept"), S("F_dept")}};
        m << salary;

        HistoryMember reward;
        reward.className = S("TfrmJiangchengEdit");
        reward.caption = S("员工奖惩记录编辑");
        reward.titleNew = S("员工奖惩记录 - 新增");
        reward.titleChange = S("员工奖惩记录 - 修改");
        reward.table = S("t_QCrec");
        reward.fields = {
            F("dtpQCdate", "奖惩日期：", "F_QCdate", K::Date),
            F("cbbQCtype", "奖惩类型：", "F_QCtype", K::Combo, "qctype"),
            F("cbbQCitem", "奖惩项目：", "F_QCitem", K::Combo, "qcitem"),
            F("edtPZdept", "部    门：", "F_PZdept", K::Dept),
            F("cbbPZemp", "批准人员：", "F_PZemp", K::Combo, "pzemp"),
            F("dtpCXdate", "撤消日期：", "F_CXdate", K::OptionalDate),
            F("Memo1", "奖惩内容：", "F_Memo1", K::Memo),
            F("Memo2", "奖惩原因：", "F_Memo2", K::Memo),
            F("Memo3", "备注信息：", "F_Memo3", K::Memo),
            F("Memo4", "撤消理由：", "F_Memo4", K::Memo),
        };
        reward.employeeColumns = {{S("F_empID"), S("F_ID")}, {S("F_code"), S("F_code")}, {S("F_name"), S("F_name")}};
        m << reward;
        return m;
    }();
    return all;
}

QVector<std::pair<QString, QString>> C(std::initializer_list<std::pair<const char *, const char *>> list)
{
    QVector<std::pair<QString, QString>> out;
    for (const auto &[field, caption] : list)
        out.append({S(field), S(caption)});
    return out;
}

} // namespace

const QVector<HistoryPage> &pages()
{
    static const QVector<HistoryPage> all = [] {
        QVector<HistoryPage> p(PageCount);
        const char *kinds[] = {"工作经历", "培训记录", "调动记录", "考评记录", "合同档案", "调薪记录", "奖惩记录"};
        const char *addKinds[] = {"工作经历", "培训记录", "调动记录", "考评记录", "合同记录", "调薪记录", "奖惩记录"};
        const char *changeKinds[] = {"工作经历记录", "培训记录", "调动记录", "考评记录", "合同档案", "调薪记录", "员工奖惩记录"};
        const char *questions[] = {"真的要删除当前工作经历吗？", "真的要删除当前的培训经历吗？", "真的要删除当前的调动记录吗？",
                                   "真的要删除当前的考评记录吗？", "真的要删除当前的合同档案吗？", "真的要删除当前的调薪记录吗？",
                                   "真的要删除当前的奖惩记录吗？"};
        const char *tables[] = {"t_gongzuoJL", "T_PXrec", "T_DDrec", "T_KHrec", "T_HTrec", "T_TXrec", "T_QCrec"};
        for (int i = 0; i < PageCount; ++i) {
            p[i].kind = S(kinds[i]);
            p[i].addKind = S(addKinds[i]);
            p[i].changeKind = S(changeKinds[i]);
            p[i].deleteQuestion = S(questions[i]);
            p[i].table = S(tables[i]);
            p[i].layoutKey = QStringLiteral("detail%1").arg(i + 1);
            p[i].grid = QStringLiteral("DBGridEh%1").arg(i + 2);
            p[i].list = QStringLiteral("QryDetail%1").arg(i + 1);
            p[i].member = &members().at(i);
        }
        p[0].columns = C({{"F_fromDate", "开始日期"}, {"F_toDate", "截止日期"}, {"F_name", "公司名称"}, {"F_hangye", "行业"},
                          {"F_type", "公司性质"}, {"F_dept", "部门"}, {"F_duty", "职位"}});
        p[0].dateFields = {S("F_fromDate"), S("F_toDate")};
        p[1].columns = C({{"F_fromDate", "开始日期"}, {"F_toDate", "截止日期"}, {"F_name", "培训机构"}, {"F_address", "培训地点"},
                          {"F_kecheng", "培训项目"}, {"F_zhengshu", "获得证书"}});
        p[1].dateFields = {S("F_fromDate"), S("F_toDate")};
        p[2].columns = C({{"F_code", "员工编号"}, {"F_name", "员工名称"}, {"F_OLDdaCode", "原档案号"}, {"F_DDdate", "调动日期"},
                          {"F_OLDdept", "原部门"}, {"F_OLDduty", "原职务"}, {"F_DAcode", "新档案号"}, {"F_NewDept", "新部门"},
                          {"F_NewDuty", "新职务"}, {"F_Memo1", "调动原因"}, {"F_PZemp", "批准人员"}, {"F_Memo2", "备注信息"}});
        p[2].dateFields = {S("F_DDdate")};
        p[3].columns = C({{"F_KHdate", "考评日期"}, {"F_KHtype", "考评类型"}, {"F_KHqixian", "考核期限"}, {"F_KHtime", "考评时间"},
                          {"F_KHcj", "考核成绩"}, {"F_KHdj", "考核等级"}, {"F_Memo1", "考核评价"}, {"F_PJemp", "评价人员"},
                          {"F_Memo2", "备注"}});
        p[3].dateFields = {S("F_KHdate")};
        p[4].columns = C({{"F_HTcode", "合同编号"}, {"F_HTname", "合同名称"}, {"F_HTdate", "合同日期"}, {"F_HTtype", "合同类型"},
                          {"F_beginDate", "合同开始日期"}, {"F_endDate", "合同截止日期"}, {"F_YFamount", "月份"},
                          {"F_Memo1", "合同主要内容"}, {"F_HTstatus", "合同状态"}, {"F_FilePath", "文档位置"},
                          {"F_PZemp", "批准人员"}, {"F_Memo2", "备注"}});
        p[4].dateFields = {S("F_HTdate"), S("F_beginDate"), S("F_endDate")};
        p[5].columns = C({{"F_TXdate", "调薪日期"}, {"F_reason", "调薪理由"}, {"F_beginPrice", "调前薪资"},
                          {"F_endPrice", "调后薪资"}, {"F_memo1", "备注"}, {"F_PZemp", "批准人"}});
        p[5].dateFields = {S("F_TXdate")};
        p[6].columns = C({{"F_QCitem", "奖惩项目"}, {"F_QCtype", "奖惩类型"}, {"F_QCdate", "奖惩日期"}, {"F_Memo1", "奖惩内容"},
                          {"F_Memo2", "奖惩原因"}, {"F_PZdept", "部门"}, {"F_PZemp", "批准人员"}, {"F_Memo3", "备注信息"},
                          {"F_CXdate", "撤消日期"}, {"F_Memo4", "撤消理由"}});
        p[6].dateFields = {S("F_QCdate"), S("F_CXdate")};
        return p;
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
