#include "events/eventmember.h"

#include "base/contractmonths.h"

const FieldSpec *EventMember::field(const QString &control) const
{
    for (const FieldSpec &f : fields) {
        if (f.control == control)
            return &f;
    }
    return nullptr;
}

const FieldSpec *EventMember::fieldOfColumn(const QString &column) const
{
    for (const FieldSpec &f : fields) {
        if (f.column.compare(column, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

namespace {

using K = FieldKind;
using M = EventMatch;
using S = EventValueSource;

constexpr int ColumnWidth = 85;

EventQueryType none()
{
    EventQueryType t;
    t.caption = QStringLiteral("--未选择--");
    return t;
}

EventQueryType query(const char *caption, const char *column, M match, S source)
{
    EventQueryType t;
    t.caption = QString::fromUtf8(caption);
    t.column = QString::fromLatin1(column);
    t.match = match;
    t.source = source;
    return t;
}

EventQueryType typed(const char *caption, const char *column, M match, bool deptPicker = false)
{
    EventQueryType t = query(caption, column, match, S::Text);
    t.deptPicker = deptPicker;
    return t;
}

EventQueryType dict(const char *caption, const char *column, M match, const char *type)
{
    EventQueryType t = query(caption, column, match, S::Dictionary);
    t.dictType = QString::fromLatin1(type);
    return t;
}

EventQueryType items(const char *caption, const char *column, M match, QStringList values)
{
    EventQueryType t = query(caption, column, match, S::Items);
    t.items = std::move(values);
    return t;
}

FieldSpec f(const char *caption, const char *control, K kind, const char *column, const char *param)
{
    FieldSpec x;
    x.caption = QString::fromUtf8(caption);
    x.control = QString::fromLatin1(control);
    x.kind = kind;
    x.column = QString::fromLatin1(column);
    x.param = QString::fromLatin1(param);
    return x;
}

FieldSpec d(const char *caption, const char *control, const char *column, const char *param, const char *type)
{
    FieldSpec x = f(caption, control, K::Dict, column, param);
    x.category = QString::fromLatin1(type);
    return x;
}

// A box the employee lookup fills, tinted.
FieldSpec e(const char *caption, const char *control, const char *column, const char *param, const char *from)
{
    FieldSpec x = f(caption, control, K::Text, column, param);
    x.fillFrom = QString::fromLatin1(from);
    x.tinted = true;
    return x;
}

// A box that only shows what the lookup filled in.
FieldSpec shownOnly(FieldSpec x)
{
    x.readOnly = true;
    return x;
}

FieldSpec exact(FieldSpec x)
{
    x.exact = true;
    return x;
}

FieldSpec tinted(FieldSpec x)
{
    x.tinted = true;
    return x;
}

FieldSpec check(const char *caption, const char *control, const char *column, const char *param, const char *on,
                 const char *off)
{
    FieldSpec x = f(caption, control, K::CheckText, column, param);
    x.onText = QString::fromUtf8(on);
    x.offText = QString::fromUtf8(off);
    x.startTicked = true;
    return x;
}

EventMember contracts()
{
    EventMember m;
    m.letter = QStringLiteral("HT");
    m.command = QStringLiteral("Action207");
    m.windowClass = QStringLiteral("TfrmHTinfoMan");
    m.caption = QStringLiteral("员工合同档案管理");
    m.windowSize = {782, 500};
    m.table = QStringLiteral("t_HTrec");
    m.deleteTable = QStringLiteral("T_HTrec");
    m.dateCaption = QStringLiteral("签订日期：自");
    m.dateColumn = QStringLiteral("F_HTdate");
    m.workingOnly = true;
    m.layoutKey = QStringLiteral("htinfoman");
    m.templateName = QStringLiteral("frHtInfoMan");
    m.exportTitle = QStringLiteral("员工合同档案列表");
    m.rangeWord = QStringLiteral("签订");
    m.order = QStringLiteral("F_HTdate,F_HTcode");
    m.queryTypes = {none(),
                    typed("员工编号", "F_code", M::Contains),
                    typed("员工姓名", "F_name", M::Contains),
                    typed("部    门", "F_dept", M::Subtree, true),
                    typed("合同编号", "F_HTcode", M::Contains),
                    typed("合同名称", "F_HTname", M::Contains),
                    typed("主要内容", "F_memo1", M::Contains),
                    typed("备    注", "F_memo2", M::Contains)};
    m.listTypes = {{QStringLiteral("合同类型"), QStringLiteral("F_HTtype")},
                   {QStringLiteral("合同状态"), QStringLiteral("F_HTstatus")},
                   {QStringLiteral("批准人员"), QStringLiteral("F_PZemp")},
                   {QStringLiteral("员工姓名"), QStringLiteral("F_name")}};
    m.listPanelName = QStringLiteral("pVlist");
    m.columns = gridColumns({{"F_code", "员工编号"}, {"F_name", "员工姓名"}, {"F_dept", "部    门"}, {"F_HTcode", "合同编号"},
                             {"F_HTname", "合同名称"}, {"F_HTdate", "签订日期"}, {"F_HTtype", "合同类型"},
                             {"F_beginDate", "合同开始日期"}, {"F_endDate", "合同截止日期"}, {"F_Memo1", "合同内容概述"},
                             {"F_HTstatus", "合同状态"}, {"F_FilePath", "文件位置"}, {"F_PZemp", "批准人员"},
                             {"F_Memo2", "备注信息"}}, ColumnWidth);
    m.deleteQuestion = QStringLiteral("真的要删除当前合同编号 为 %1 记录吗？");
    m.deleteColumn = QStringLiteral("F_HTcode");
    m.orderedFrom = QStringLiteral(":beginDate");
    m.orderedTo = QStringLiteral(":endDate");
    m.orderRefusal = ContractEndBeforeBeginText;
    m.contractLawParams = {QStringLiteral(":HTtype"), QStringLiteral(":beginDate"), QStringLiteral(":endDate")};

    m.editorClass = QStringLiteral("TfrmHTinfoEdit");
    m.editorCaption = QStringLiteral("员工合同编辑");
    m.addCaption = QStringLiteral("员工合同档案 - 新增");
    m.changeCaption = QStringLiteral("员工合同档案 - 修改");
    m.editorSize = {669, 449};
    FieldSpec months = tinted(f("月    份：", "edtYFamount", K::Text, "F_YFamount", ":YFamount"));
    months.startText = QStringLiteral("0");
    months.monthsFrom = QStringLiteral("dtpBeginDate");
    months.monthsTo = QStringLiteral("dtpEndDate");
    FieldSpec useFlag = f("当前合同失效", "cbUseFlag", K::CheckBool, "F_useFlag", ":useFlag");
    m.fields = {f("签订日期：", "dtpHTdate", K::Date, "F_HTdate", ":HTdate"),
                d("合同类型：", "cbbHTtype", "F_HTtype", ":HTtype", "httype"),
                f("员工编号：", "cbeCode", K::EmpCode, "F_code", ":code"),
                e("员工姓名：", "edtName", "F_name", ":name", "F_name"),
                e("部    门：", "edtDept", "F_dept", ":dept", "F_dept"),
                f("合同编号：", "edtHTcode", K::Text, "F_HTcode", ":HTcode"),
                f("合同名称：", "edtHTname", K::Text, "F_HTname", ":HTname"),
                f("合同开始日期：", "dtpBeginDate", K::OptDate, "F_beginDate", ":beginDate"),
                f("合同截止日期：", "dtpEndDate", K::OptDate, "F_endDate", ":endDate"),
                months,
                d("合同状态：", "cbbHTstatus", "F_HTstatus", ":HTstatus", "htstatus"),
                d("批准人员：", "cbbPZemp", "F_PZemp", ":PZemp", "pzemp"),
                f("文件位置：", "cbeFilePath", K::FilePath, "F_FilePath", ":FilePath"),
                f("合同主要内容概述", "Memo1", K::Memo, "F_Memo1", ":Memo1"),
                f("备    注：", "Memo2", K::Memo, "F_Memo2", ":Memo2"),
                useFlag};
    m.nameControl = QStringLiteral("edtName");
    m.firstControl = QStringLiteral("dtpHTdate");
    return m;
}

EventMember transfers()
{
    EventMember m;
    m.letter = QStringLiteral("DD");
    m.command = QStringLiteral("Action210");
    m.windowClass = QStringLiteral("TfrmDDrecGL");
    m.caption = QStringLiteral("员工调动管理");
    m.windowSize = {782, 500};
    m.table = QStringLiteral("t_DDrec");
    m.deleteTable = QStringLiteral("T_DDrec");
    m.variant = EventVariant::DropDown;
    m.statusChoice = true;
    m.dateCaption = QStringLiteral("调动日期：");
    m.dateColumn = QStringLiteral("dd.F_DDdate");
    m.pickersTicked = false;
    m.layoutKey = QStringLiteral("ddrecgl");
    m.templateName = QStringLiteral("frDDrecGL");
    m.exportTitle = QStringLiteral("员工调动记录资料");
    m.rangeWord = QStringLiteral("调动");
    m.alias = QStringLiteral("dd");
    m.order = QStringLiteral("dd.F_ID");
    m.queryTypes = {typed("员工编号", "dd.F_code", M::Prefix),
                    typed("员工名称", "dd.F_name", M::Contains),
                    typed("原档案号", "dd.F_OLDdaCode", M::Contains),
                    typed("原 部 门", "dd.F_OLDdept", M::Contains),
                    typed("原 职 务", "dd.F_OLDduty", M::Contains),
                    typed("新档案号", "dd.F_DAcode", M::Contains),
                    typed("新 部 门", "dd.F_NewDept", M::Contains),
                    typed("新 职 务", "dd.F_NewDuty", M::Contains),
                    typed("调动原因", "dd.F_Memo1", M::Contains),
                    typed("批准人员", "dd.F_PZemp", M::Contains),
                    typed("备注信息", "dd.F_Memo2", M::Contains)};
    m.columns = gridColumns({{"F_code", "员工编号"}, {"F_name", "员工名称"}, {"F_OLDdaCode", "原档案号"}, {"F_DDdate", "调动日期"},
                             {"F_OLDdept", "原部门"}, {"F_OLDduty", "原职务"}, {"F_DAcode", "新档案号"},
                             {"F_NewDept", "新部门"}, {"F_NewDuty", "新职务"}, {"F_Memo1", "调动原因"},
                             {"F_PZemp", "批准人员"}, {"F_Memo2", "备注信息"}}, ColumnWidth);
    m.blankDateFields = {QStringLiteral("F_DDdate")};
    m.deleteQuestion = QStringLiteral("真的要删除当前员工%1的调动记录吗？");
    m.deleteColumn = QStringLiteral("F_name");
    m.movesEmployee = true;

    m.editorClass = QStringLiteral("TfrmDDrecEdit");
    m.editorCaption = QStringLiteral("员工调动编辑");
    m.addCaption = QStringLiteral("员工调动 - 新增");
    m.changeCaption = QStringLiteral("员工调动 - 修改");
    m.editorSize = {629, 407};
    m.fields = {f("调动日期：", "dtpDDdate", K::Date, "F_DDdate", ":DDdate"),
                f("员工编号：", "cbeCode", K::EmpCode, "F_code", ":code"),
                e("员工名称：", "edtName", "F_name", ":name", "F_name"),
                // The old values are the employee's, read again when a new
                // record is saved and kept as stored when one is changed.
                shownOnly(e("原档案号：", "edtOLDdacode", "F_OLDdacode", ":OLDdacode", "F_DAcode")),
                shownOnly(e("原 部 门：", "edtOLDdept", "F_OLDdept", ":OLDdept", "F_dept")),
                shownOnly(e("原 职 务：", "edtOLDduty", "F_OLDduty", ":OLDduty", "F_duty")),
                f("新 部 门：", "cbeNewDept", K::DeptPath, "F_NewDept", ":NewDept"),
                d("新 职 务：", "cbbNewDuty", "F_NewDuty", ":NewDuty", "duty"),
                f("新档案号：", "edtDAcode", K::Text, "F_DAcode", ":DAcode"),
                d("批准人员：", "cbbPZemp", "F_PZemp", ":PZemp", "pzemp"),
                f("员工离职", "cbUseFlag", K::CheckBool, "F_useFlag", ":useFlag"),
                f("调动原因：", "Memo1", K::Memo, "F_Memo1", ":Memo1"),
                f("备    注：", "Memo2", K::Memo, "F_Memo2", ":Memo2")};
    m.nameControl = QStringLiteral("edtName");
    m.firstControl = QStringLiteral("dtpDDdate");
    m.enterPrefix = true;
    return m;
}

EventMember training()
{
    EventMember m;
    m.letter = QStringLiteral("PX");
    m.command = QStringLiteral("Action208");
    m.windowClass = QStringLiteral("TfrmPXinfoMan");
    m.caption = QStringLiteral("员工培训管理");
    m.windowSize = {782, 500};
    m.table = QStringLiteral("t_PXrec");
    m.deleteTable = QStringLiteral("T_PXrec");
    m.dateCaption = QStringLiteral("培训日期：自");
    // A course spans its two dates: the range's start compares the first,
    // its end the second, and an unticked end leaves that side open.
    m.dateColumn = QStringLiteral("F_fromDate");
    m.dateToColumn = QStringLiteral("F_toDate");
    m.openRange = true;
    m.codeColumn = QStringLiteral("F_EmpCode");
    m.workingOnly = true;
    m.layoutKey = QStringLiteral("pxinfoman");
    m.templateName = QStringLiteral("frPxInfoMan");
    m.exportTitle = QStringLiteral("员工培训档案列表");
    m.rangeWord = QStringLiteral("培训");
    m.order = QStringLiteral("F_ID");
    m.queryTypes = {none(),
                    typed("员工编号", "F_EmpCode", M::Contains),
                    typed("员工姓名", "F_EmpName", M::Contains),
                    typed("部    门", "F_EmpDept", M::Subtree, true),
                    typed("培训机构", "F_name", M::Contains),
                    typed("培训地点", "F_address", M::Contains),
                    typed("详细描述", "F_mem", M::Contains)};
    m.listTypes = {{QStringLiteral("培训项目"), QStringLiteral("F_kecheng")},
                   {QStringLiteral("获得证书"), QStringLiteral("F_zhengShu")},
                   {QStringLiteral("员工姓名"), QStringLiteral("F_empName")}};
    m.listToggleName = QStringLiteral("SpeedButton2");
    m.columns = gridColumns({{"F_EmpCode", "员工编号"}, {"F_EmpName", "员工姓名"}, {"F_EmpDept", "部门"},
                             {"F_fromDate", "开始日期"}, {"F_toDate", "截止日期"}, {"F_name", "培训机构"},
                             {"F_address", "培训地点"}, {"F_kecheng", "培训项目"}, {"F_zhengshu", "获得证书"},
                             {"F_mem", "详细描述"}}, ColumnWidth);
    m.blankDateFields = {QStringLiteral("F_fromDate"), QStringLiteral("F_toDate")};
    m.deleteQuestion = QStringLiteral("真的要删除当前员工姓名 为 %1 培训记录吗？");
    m.deleteColumn = QStringLiteral("F_empName");

    m.editorClass = QStringLiteral("TfrmPXinfoEdit");
    m.editorCaption = QStringLiteral("员工培训编辑");
    m.addCaption = QStringLiteral("员工培训档案 - 新增");
    m.changeCaption = QStringLiteral("员工培训档案 - 修改");
    m.editorSize = {611, 289};
    m.fields = {f("员工编号：", "cbeEmpCode", K::EmpCode, "F_EmpCode", ":EmpCode"),
                e("员工姓名：", "edtEmpName", "F_EmpName", ":EmpName", "F_name"),
                e("部    门：", "edtEmpDept", "F_EmpDept", ":EmpDept", "F_dept"),
                f("时    间：自", "dtpfromdate", K::OptDate, "F_fromDate", ":fromDate"),
                f("至", "dtptoDate", K::OptDate, "F_toDate", ":toDate"),
                f("培训机构：", "edtname", K::Text, "F_name", ":name"),
                f("培训地点：", "edtaddress", K::Text, "F_address", ":Address"),
                d("培训项目：", "cbbKecheng", "F_kecheng", ":KeCheng", "kecheng"),
                d("获得证书：", "cbbZhengshu", "F_zhengshu", ":ZhengShu", "zhengshu"),
                exact(f("详细描述：", "mem", K::Memo, "F_mem", ":mem"))};
    m.nameControl = QStringLiteral("edtEmpName");
    m.firstControl = QStringLiteral("cbeEmpCode");
    return m;
}

EventMember appraisals()
{
    EventMember m;
    m.letter = QStringLiteral("KH");
    m.command = QStringLiteral("Action209");
    m.windowClass = QStringLiteral("TfrmKHinfoMan");
    m.caption = QStringLiteral("员工考评管理");
    m.windowSize = {782, 500};
    m.table = QStringLiteral("t_KHrec");
    m.deleteTable = QStringLiteral("t_KHrec");
    m.dateCaption = QStringLiteral("考核日期：");
    m.dateColumn = QStringLiteral("F_KHdate");
    m.layoutKey = QStringLiteral("khrecgl");
    m.templateName = QStringLiteral("frKHinfoMan");
    m.exportTitle = QStringLiteral("员工考核记录资料");
    m.rangeWord = QStringLiteral("考核");
    m.order = QStringLiteral("F_ID");
    m.queryTypes = {none(),
                    typed("员工编号", "F_code", M::Prefix),
                    typed("员工姓名", "F_name", M::Contains),
                    typed("部    门", "F_dept", M::Subtree, true),
                    typed("评价人员", "F_PJemp", M::Contains),
                    typed("备注信息", "F_memo2", M::Contains)};
    m.listTypes = {{QStringLiteral("考评类型"), QStringLiteral("F_KHtype")},
                   {QStringLiteral("考核期限"), QStringLiteral("F_KHqixian")},
                   {QStringLiteral("考核等级"), QStringLiteral("F_KHdj")},
                   {QStringLiteral("评价人员"), QStringLiteral("F_PJemp")},
                   {QStringLiteral("考评时间"), QStringLiteral("F_KHtime")}};
    m.listPanelName = QStringLiteral("pVlist");
    m.rangeQueryButton = false;
    m.columns = gridColumns({{"F_KHdate", "考核日期"}, {"F_code", "员工编号"}, {"F_name", "员工名称"}, {"F_dept", "部    门"},
                             {"F_KHtype", "考评类型"}, {"F_KHqixian", "考核期限"}, {"F_KHtime", "考核时间"},
                             {"F_KHcj", "考核成绩"}, {"F_KHdj", "考核等级"}, {"F_Memo1", "考核评价"},
                             {"F_PJemp", "评价人员"}, {"F_Memo2", "备注信息"}}, ColumnWidth);
    m.deleteQuestion = QStringLiteral("真的要删除当前员工%1的考评记录吗？");
    m.deleteColumn = QStringLiteral("F_Name");

    m.editorClass = QStringLiteral("TfrmKHinfoEdit");
    m.editorCaption = QStringLiteral("员工考核编辑");
    m.addCaption = QStringLiteral("员工考核 - 新增");
    m.changeCaption = QStringLiteral("员工考核 - 修改");
    m.editorSize = {610, 385};
    m.fields = {f("考评日期：", "dtpKHdate", K::Date, "F_KHdate", ":KHdate"),
                d("考评类型：", "cbbKHtype", "F_KHtype", ":KHtype", "khtype"),
                f("员工编号：", "cbeCode", K::EmpCode, "F_code", ":code"),
                e("员工名称：", "edtName", "F_name", ":name", "F_name"),
                e("部    门：", "edtDept", "F_dept", ":dept", "F_dept"),
                d("考核期限：", "cbbKHqixian", "F_KHqixian", ":KHqixian", "khqixian"),
                f("考核成绩：", "rceKHcj", K::Integer, "F_KHcj", ":KHcj"),
                d("考核等级：", "cbbKHdj", "F_KHdj", ":KHdj", "khdj"),
                d("评价人员：", "cbbPJemp", "F_PJemp", ":PJemp", "pzemp"),
                d("考评时间：", "cbbKHtime", "F_KHtime", ":KHtime", "khtime"),
                f("考核评价：", "Memo1", K::Memo, "F_Memo1", ":Memo1"),
                f("备    注：", "Memo2", K::Memo, "F_Memo2", ":Memo2")};
    m.nameControl = QStringLiteral("edtName");
    m.firstControl = QStringLiteral("dtpKHdate");
    return m;
}

EventMember rewards()
{
    EventMember m;
    m.letter = QStringLiteral("QC");
    m.command = QStringLiteral("Action211");
    m.windowClass = QStringLiteral("TfrmQCinfoMan");
    m.caption = QStringLiteral("员工奖惩管理");
    m.windowSize = {782, 500};
    m.table = QStringLiteral("t_QCrec");
    m.deleteTable = QStringLiteral("t_QCrec");
    m.dateCaption = QStringLiteral("奖惩日期：");
    m.dateColumn = QStringLiteral("F_QCdate");
    m.layoutKey = QStringLiteral("qcinfoman");
    m.templateName = QStringLiteral("frQCinfoMan");
    m.exportTitle = QStringLiteral("员工奖惩记录资料");
    m.rangeWord = QStringLiteral("奖惩");
    m.order = QStringLiteral("F_ID");
    m.queryTypes = {none(),
                    typed("员工编号", "F_code", M::Prefix),
                    typed("员工姓名", "F_name", M::Contains),
                    typed("部    门", "F_dept", M::Subtree, true),
                    typed("奖惩内容", "F_memo1", M::Contains),
                    typed("奖惩原因", "F_memo2", M::Contains),
                    typed("批准部门", "F_PZdept", M::Prefix),
                    typed("备注信息", "F_memo3", M::Contains)};
    m.listTypes = {{QStringLiteral("奖惩项目"), QStringLiteral("F_QCitem")},
                   {QStringLiteral("奖惩类型"), QStringLiteral("F_QCtype")},
                   {QStringLiteral("批准人员"), QStringLiteral("F_PZemp")},
                   {QStringLiteral("员工姓名"), QStringLiteral("F_name")}};
    m.listToggleName.clear();   // the value list stays
    m.columns = gridColumns({{"F_code", "员工编号"}, {"F_name", "员工名称"}, {"F_dept", "部门"}, {"F_QCitem", "奖惩项目"},
                             {"F_QCtype", "奖惩类型"}, {"F_QCdate", "奖惩日期"}, {"F_Memo1", "奖惩描述"},
                             {"F_Memo2", "奖惩原因"}, {"F_PZdept", "批准部门"}, {"F_PZemp", "批准人员"},
                             {"F_Memo3", "备注信息"}, {"F_CXdate", "撤消日期"}, {"F_Memo4", "撤消原因"}}, ColumnWidth);
    m.deleteQuestion = QStringLiteral("真的要删除当前员工%1的奖惩记录吗？");
    m.deleteColumn = QStringLiteral("F_Name");

    m.editorClass = QStringLiteral("TfrmQCinfoEdit");
    m.editorCaption = QStringLiteral("员工奖惩记录编辑");
    m.addCaption = QStringLiteral("员工奖惩记录 - 新增");
    m.changeCaption = QStringLiteral("员工奖惩记录 - 修改");
    m.editorSize = {610, 418};
    m.fields = {f("奖惩日期：", "dtpQCdate", K::Date, "F_QCdate", ":QCdate"),
                d("奖惩项目：", "cbbQCitem", "F_QCitem", ":QCitem", "qcitem"),
                d("奖惩类型：", "cbbQCtype", "F_QCtype", ":QCtype", "qctype"),
                f("员工编号：", "cbeCode", K::EmpCode, "F_code", ":code"),
                e("员工名称：", "edtName", "F_name", ":name", "F_name"),
                e("部    门：", "edtDept", "F_dept", ":dept", "F_dept"),
                f("批准部门：", "cbePZdept", K::DeptPath, "F_PZdept", ":PZdept"),
                d("批准人员：", "cbbPZemp", "F_PZemp", ":PZemp", "pzemp"),
                f("撤消日期：", "dtpCXdate", K::OptDate, "F_CXdate", ":CXdate"),
                exact(f("奖惩内容：", "Memo1", K::Memo, "F_Memo1", ":Memo1")),
                exact(f("奖惩原因：", "Memo2", K::Memo, "F_Memo2", ":Memo2")),
                exact(f("备注信息：", "Memo3", K::Memo, "F_Memo3", ":Memo3")),
                exact(f("撤消理由：", "Memo4", K::Memo, "F_Memo4", ":Memo4"))};
    m.nameControl = QStringLiteral("edtName");
    m.firstControl = QStringLiteral("dtpQCdate");
    m.keepOnMiss = true;
    return m;
}

EventMember salaries()
{
    EventMember m;
    m.letter = QStringLiteral("TX");
    m.command = QStringLiteral("Action212");
    m.windowClass = QStringLiteral("TfrmTXinfoMan");
    m.caption = QStringLiteral("员工调薪管理");
    m.windowSize = {782, 500};
    m.table = QStringLiteral("t_TXrec");
    m.deleteTable = QStringLiteral("t_TXrec");
    m.variant = EventVariant::DropDown;
    m.dateCaption = QStringLiteral("调薪日期：");
    m.dateColumn = QStringLiteral("F_TXdate");
    m.layoutKey = QStringLiteral("txinfoman");
    m.templateName = QStringLiteral("frTXinfoMan");
    m.exportTitle = QStringLiteral("员工调薪记录资料");
    m.rangeWord = QStringLiteral("调薪");
    m.order = QStringLiteral("F_ID");
    m.queryTypes = {typed("员工编号", "F_code", M::Prefix),
                    typed("员工姓名", "F_name", M::Contains),
                    dict("部    门", "F_dept", M::Prefix, "dept"),
                    dict("调薪理由", "F_reason", M::Prefix, "txreason"),
                    typed("备    注", "F_memo1", M::Prefix),
                    dict("批准人员", "F_PZemp", M::Contains, "pzemp")};
    m.columns = gridColumns({{"F_code", "员工编号"}, {"F_name", "员工名称"}, {"F_dept", "部门"}, {"F_TXdate", "调薪日期"},
                             {"F_reason", "调薪理由"}, {"F_beginPrice", "调前薪资"}, {"F_endPrice", "调后薪资"},
                             {"F_memo1", "备注"}, {"F_PZemp", "批准人员"}}, ColumnWidth);
    m.deleteQuestion = QStringLiteral("真的要删除当前员工%1的调薪记录吗？");
    m.deleteColumn = QStringLiteral("F_Name");
    m.amountParams = {QStringLiteral(":beginPrice"), QStringLiteral(":endPrice")};
    m.negativeQuestion = QStringLiteral("调薪金额为负数，确定要保存吗？");

    m.editorClass = QStringLiteral("TfrmTXinfoEdit");
    m.editorCaption = QStringLiteral("员工调薪编辑");
    m.addCaption = QStringLiteral("员工调薪 - 新增");
    m.changeCaption = QStringLiteral("员工调薪 - 修改");
    m.editorSize = {610, 279};
    m.fields = {f("调薪日期：", "dtpTXdate", K::Date, "F_TXdate", ":TXdate"),
                d("调薪理由：", "cbbReason", "F_reason", ":reason", "txreason"),
                f("员工编号：", "cbeCode", K::EmpCode, "F_code", ":code"),
                e("员工名称：", "edtName", "F_name", ":name", "F_name"),
                e("部    门：", "edtDept", "F_dept", ":dept", "F_dept"),
                f("调前薪资：", "ceBeginPrice", K::Money, "F_beginPrice", ":beginPrice"),
                f("调后薪资：", "ceEndPrice", K::Money, "F_endPrice", ":endPrice"),
                d("批 准 人：", "cbbPZemp", "F_PZemp", ":PZemp", "pzemp"),
                f("备    注：", "Memo1", K::Memo, "F_memo1", ":Memo1")};
    m.nameControl = QStringLiteral("edtName");
    m.firstControl = QStringLiteral("dtpTXdate");
    return m;
}

EventMember residencePermits()
{
    EventMember m;
    m.letter = QStringLiteral("ZJZ");
    m.command = QStringLiteral("Action215");
    m.placeMode = 2;
    m.windowClass = QStringLiteral("TfrmZJZrecGL");
    m.caption = QStringLiteral("暂住证档案管理");
    m.windowSize = {782, 500};
    m.table = QStringLiteral("t_ZJZrec");
    m.deleteTable = QStringLiteral("T_ZJZrec");
    m.variant = EventVariant::DropDown;
    m.statusChoice = true;
    m.dateCaption = QStringLiteral("日    期：");
    m.dateColumn = QStringLiteral("ZJZ.F_Editdate");
    m.layoutKey = QStringLiteral("zjzrecgl");
    m.templateName = QStringLiteral("frZJZrecGL");
    m.exportTitle = QStringLiteral("暂住证档案统计表");
    m.alias = QStringLiteral("ZJZ");
    m.order = QStringLiteral("ZJZ.F_ID");
    m.queryTypes = {typed("员工编号", "ZJZ.F_code", M::Contains),
                    typed("员工姓名", "ZJZ.F_name", M::Contains),
                    items("性    别", "ZJZ.F_Sex", M::Prefix, {QStringLiteral("男"), QStringLiteral("女")}),
                    typed("公司编号", "ZJZ.F_GScode", M::Contains),
                    typed("公司名称", "ZJZ.F_GSname", M::Contains),
                    typed("籍    贯", "ZJZ.F_jiguan", M::Contains),
                    typed("现居住地", "ZJZ.F_address", M::Prefix),
                    items("是否有证", "ZJZ.F_IFyou", M::Prefix, {QStringLiteral("有证"), QStringLiteral("无")}),
                    typed("备    注", "ZJZ.F_memo1", M::Contains)};
    m.columns = gridColumns({{"F_Editdate", "日    期"}, {"F_code", "编号"}, {"F_name", "姓名"}, {"F_Sex", "性别"},
                             {"F_jiguan", "籍贯"}, {"F_address", "现居住地"}, {"F_beginDate", "录用日期"},
                             {"F_QZdate", "取证日期"}, {"F_DQdate", "到期日期"}, {"F_IFyou", "是否有证"},
                             {"F_memo1", "备注"}}, ColumnWidth);
    m.deleteQuestion = QStringLiteral("真的要删除当前员工%1的暂住证档案记录吗？");
    m.deleteColumn = QStringLiteral("F_Name");

    m.editorClass = QStringLiteral("TfrmZJZrecEdit");
    m.editorCaption = QStringLiteral("暂住证档案编辑");
    m.addCaption = QStringLiteral("暂件证档案 - 新增");
    m.changeCaption = QStringLiteral("暂件证档案 - 修改");
    m.editorSize = {617, 360};
    FieldSpec hired = e("录用时间：", "edtBeginDate", "F_beginDate", ":beginDate", "F_beginDate");
    hired.kind = K::TextDate;
    m.fields = {f("日    期：", "dtpEditDate", K::Date, "F_editDate", ":editDate"),
                f("员工编号：", "cbeCode", K::EmpCode, "F_code", ":code"),
                e("员工名称：", "edtName", "F_name", ":name", "F_name"),
                e("性    别：", "edtSex", "F_Sex", ":Sex", "F_sex"),
                tinted(f("公    司：", "edtGSname", K::Text, "F_GSname", ":GSname")),
                tinted(f("公司编号：", "edtGScode", K::Text, "F_GScode", ":GScode")),
                e("籍    贯：", "edtJiguan", "F_jiguan", ":jiguan", "F_jiguan"),
                hired,
                e("现居住地：", "edtAddress", "F_address", ":Address", "F_address"),
                f("取证时间：", "dtpQZdate", K::OptDate, "F_QZdate", ":QZdate"),
                f("到期时间：", "dtpDQdate", K::OptDate, "F_DQdate", ":DQdate"),
                check("有证否", "cbIFyou", "F_IFyou", ":IFyou", "有证", "无"),
                f("备    注：", "Memo1", K::Memo, "F_Memo1", ":Memo1")};
    m.nameControl = QStringLiteral("edtName");
    m.firstControl = QStringLiteral("dtpEditDate");
    m.enterLookup = false;
    m.idByCodeOnly = true;
    return m;
}

EventMember familyPlanning()
{
    EventMember m;
    m.letter = QStringLiteral("JSZ");
    m.command = QStringLiteral("Action216");
    m.placeMode = 2;
    m.windowClass = QStringLiteral("TfrmJSZrecGL");
    m.caption = QStringLiteral("计生证档案管理");
    m.windowSize = {782, 500};
    m.table = QStringLiteral("t_JSZrec");
    m.deleteTable = QStringLiteral("T_JSZrec");
    m.variant = EventVariant::DropDown;
    m.statusChoice = true;
    m.dateCaption = QStringLiteral("日    期：");
    m.dateColumn = QStringLiteral("JSZ.F_Editdate");
    m.layoutKey = QStringLiteral("jszrecgl");
    m.templateName = QStringLiteral("frJSZrecGL");
    m.exportTitle = QStringLiteral("计生证档案统计表");
    m.alias = QStringLiteral("JSZ");
    m.order = QStringLiteral("JSZ.F_ID");
    m.queryTypes = {typed("员工编号", "JSZ.F_code", M::Contains),
                    typed("员工姓名", "JSZ.F_name", M::Contains),
                    items("婚    否", "JSZ.F_IFhun", M::Prefix, {QStringLiteral("是"), QStringLiteral("否")}),
                    typed("籍    贯", "JSZ.F_jiguan", M::Contains),
                    typed("现居住地", "JSZ.F_address", M::Prefix),
                    items("是否有证", "JSZ.F_IFyou", M::Prefix, {QStringLiteral("有证"), QStringLiteral("无")}),
                    items("省内与否", "JSZ.F_IFnei", M::Contains, {QStringLiteral("省内"), QStringLiteral("省外")}),
                    typed("子女情况", "JSZ.F_memo1", M::Contains),
                    typed("节育措施", "JSZ.F_jieyu", M::Contains),
                    typed("备    注", "JSZ.F_memo2", M::Contains)};
    m.columns = gridColumns({{"F_editDate", "日    期"}, {"F_code", "编号"}, {"F_name", "姓名"}, {"F_IFhun", "婚否"},
                             {"F_jiguan", "籍贯"}, {"F_Address", "现居住地"}, {"F_beginDate", "录用日期"},
                             {"F_QZdate", "取证日期"}, {"F_DQdate", "到期日期"}, {"F_IFyou", "是否有证"},
                             {"F_IFnei", "省内与否"}, {"F_memo1", "子女情况"}, {"F_jieyu", "节育措施"},
                             {"F_memo2", "备注"}}, ColumnWidth);
    m.blankDateFields = {QStringLiteral("F_beginDate"), QStringLiteral("F_QZdate"), QStringLiteral("F_DQdate"),
                         QStringLiteral("F_JSdate1"), QStringLiteral("F_JSdate2")};
    m.deleteQuestion = QStringLiteral("真的要删除当前员工%1的计生证档案记录吗？");
    m.deleteColumn = QStringLiteral("F_Name");

    m.editorClass = QStringLiteral("TfrmJSZrecEdit");
    m.editorCaption = QStringLiteral("计生证档案编辑");
    m.addCaption = QStringLiteral("计生证档案 - 新增");
    m.changeCaption = QStringLiteral("计生证档案 - 修改");
    m.editorSize = {617, 408};
    FieldSpec hired = e("录用日期：", "edtBeginDate", "F_beginDate", ":beginDate", "F_beginDate");
    hired.kind = K::TextDate;
    m.fields = {f("日    期：", "dtpEditDate", K::Date, "F_editDate", ":editDate"),
                f("员工编号：", "cbeCode", K::EmpCode, "F_code", ":code"),
                e("员工名称：", "edtName", "F_name", ":name", "F_name"),
                e("婚    否：", "edtIFhun", "F_IFhun", ":IFhun", "F_IFhun"),
                e("籍    贯：", "edtJiguan", "F_jiguan", ":jiguan", "F_jiguan"),
                hired,
                e("现居住地：", "edtAddress", "F_Address", ":Address", "F_address"),
                f("取证时间：", "dtpQZdate", K::OptDate, "F_QZdate", ":QZdate"),
                f("到期时间：", "dtpDQdate", K::OptDate, "F_DQdate", ":DQdate"),
                check("省内与否", "cbIFnei", "F_IFnei", ":IFnei", "省内", "省外"),
                f("孕检时间一：", "dtpJSdate1", K::OptDate, "F_JSdate1", ":JSdate1"),
                f("孕检时间二：", "dtpJSdate2", K::OptDate, "F_JSdate2", ":JSdate2"),
                d("节育措施：", "cbbJieYu", "F_jieyu", ":jieYu", "jieyu"),
                f("子女情况：", "Memo1", K::Memo, "F_memo1", ":Memo1"),
                f("备    注：", "Memo2", K::Memo, "F_memo2", ":Memo2")};
    m.nameControl = QStringLiteral("edtName");
    m.firstControl = QStringLiteral("dtpEditDate");
    m.enterLookup = false;
    m.idByCodeOnly = true;
    m.pickForgetsId = true;
    return m;
}

} // namespace

namespace EventMembers {

const QVector<EventMember> &all()
{
    static const QVector<EventMember> members = {contracts(),  training(), appraisals(),        transfers(),
                                                 rewards(),    salaries(), residencePermits(),  familyPlanning()};
    return members;
}

const EventMember *find(const QString &name)
{
    for (const EventMember &m : all()) {
        if (m.letter.compare(name, Qt::CaseInsensitive) == 0 || m.windowClass.compare(name, Qt::CaseInsensitive) == 0
            || m.editorClass.compare(name, Qt::CaseInsensitive) == 0)
            return &m;
    }
    return nullptr;
}

} // namespace EventMembers
