/*
 * Builds the fixed catalogue of query lists: seven list windows and the four pages of the detail
 * statistics, each a Member carrying its SQL statement pieces, its condition fields, captions,
 * layout and template names and default grid columns. Small builders in the anonymous namespace
 * create a Field for one match kind, and wrappers taking the Field by value add a drop-down or
 * department picker, so they nest. Event lists select the shared employee columns plus their own,
 * all aliased, from their record table joined to t_Employee. members() and detailPages() each
 * build their vector once on first call and hand out references to it, and member() looks a window
 * up by name in members() only.
 */
#include "stats/querylists.h"

#include "db/schema.h"

namespace QueryLists {

namespace {

// Decodes the literal as UTF-8, so the Chinese captions and conditions in this file arrive intact;
// every text handed to a Member or Field passes through here.
QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// The base text field: every other text-field builder starts from it and then changes the match
// kind or adds options.
Field contains(const char *control, const char *caption, const char *column)
{
    Field f;
    f.control = S(control);
    f.caption = S(caption);
    f.column = S(column);
    f.match = Match::Contains;
    return f;
}

// The employee's name box: the column is "e.F_name", the key beside it "e.F_ID".
Field employeeName(const char *control, const char *caption)
{
    // The column stays "e.F_name" from contains(); only the match kind changes, so the condition
    // goes through the name matching instead of a plain substring test.
    Field f = contains(control, caption, "e.F_name");
    f.match = Match::Name;
    return f;
}

// Same as contains() but the column must begin with the text.
Field prefix(const char *control, const char *caption, const char *column)
{
    Field f = contains(control, caption, column);
    f.match = Match::Prefix;
    return f;
}

// Takes the Field by value and returns the changed copy, so it wraps another builder, as in
// dict(prefix(...), "httype"); a dict always makes the input an editable drop-down.
Field dict(Field f, const char *category)
{
    f.dict = S(category);
    f.comboBox = true;
    return f;
}

// Same wrapping pattern as dict(), with fixed entries instead of an option list.
Field items(Field f, QStringList entries)
{
    f.items = std::move(entries);
    f.comboBox = true;
    return f;
}

// Marks the field for the department-path chooser; the match kind set by the wrapped builder is
// kept.
Field dept(Field f)
{
    f.deptPicker = true;
    return f;
}

// A Prefix-matched drop-down under the fixed caption; with withItems false the drop-down is still
// made but has no entries (the third detail page asks for that).
Field sex(const char *control, const char *column, bool withItems = true)
{
    Field f = prefix(control, "性    别：", column);
    f.comboBox = true;
    if (withItems)
        f.items = QStringList{S("男"), S("女")};
    return f;
}

// A radio group with no column: labels and where are paired by index, and preset is the index of
// the item checked at first. A where entry of "and ..." is appended to the statement, an empty one
// adds nothing.
Field choice(const char *control, const char *caption, QStringList labels, QStringList where, int preset = 0)
{
    Field f;
    f.control = S(control);
    f.caption = S(caption);
    f.match = Match::Choice;
    f.items = std::move(labels);
    f.choiceWhere = std::move(where);
    f.choiceDefault = preset;
    return f;
}

// The five employee fields the event lists share, suffixed for the pages of the detail statistics.
QVector<Field> employeeFields(const QString &suffix = QString(), bool sexItems = true)
{
    // Appends the suffix to each control name, e.g. suffix "1" gives "edtDAcode1" and "cbbSex1".
    // The byte arrays are held in named locals so their constData() pointers stay valid while the
    // builders below copy them.
    const auto n = [&](const char *name) { return (S(name) + suffix).toUtf8(); };
    const QByteArray da = n("edtDAcode"), code = n("edtCode"), name = n("edtName"), dp = n("cbeDept"), sx = n("cbbSex");
    return {
        contains(da.constData(), "档 案 号：", "e.F_DAcode"),
        contains(code.constData(), "编    号：", "e.F_code"),
        employeeName(name.constData(), "姓    名："),
        dept(contains(dp.constData(), "部    门：", "e.F_dept")),
        sex(sx.constData(), "e.F_sex", sexItems),
    };
}

GridColumns employeeColumns()
{
    // The grid's titles for the eleven employee columns, in the same order as EmployeeCols.
    return gridColumns({{"F_code", "编号"}, {"F_name", "姓名"}, {"F_sex", "性别"}, {"F_dept", "部门"}, {"F_duty", "职务"},
                 {"F_xueLI", "学历"}, {"F_xueliLB", "学历类别"}, {"F_jishuZC", "技术职称"}, {"F_DAcode", "档案号"},
                 {"F_SFZcode", "身份证号"}, {"F_ZZmianmao", "政治面貌"}});
}

// The employee columns every event list except the transfer list puts ahead of its own record
// columns.
const char *const EmployeeCols =
    "e.F_code,e.F_name,e.F_sex,e.F_dept,e.F_duty,e.F_xueLI,e.F_xueliLB,e.F_jishuZC,e.F_DAcode,e.F_SFZcode,e.F_ZZmianmao";

// Every result column gets its name as an alias: a title-click sort orders
// by that name, and SQLite resolves a bare name in ORDER BY against the
// joined tables (both have F_code) unless it is an alias.
QString aliased(const QString &columns)
{
    // Splits on commas, so a column expression containing a comma would be split wrongly; every
    // list in this file uses plain names.
    QStringList out;
    for (QString c : columns.split(u',')) {
        c = c.trimmed();
        // An expression that already has " as " keeps its own alias, e.g. "gz.F_name as gz_name";
        // otherwise "e.F_code" becomes "e.F_code as F_code". A name without a dot gives indexOf
        // -1, so mid(0) takes the whole name.
        if (!c.contains(QStringLiteral(" as "), Qt::CaseInsensitive))
            c += QStringLiteral(" as ") + c.mid(c.indexOf(u'.') + 1);
        out << c;
    }
    return out.join(u',');
}

QString eventColumns(const char *own)
{
    // Joins the employee columns and the record's own columns into one list and aliases all of
    // them.
    return aliased(S(EmployeeCols) + u',' + S(own));
}

QString eventFrom(const char *table, const char *alias)
{
    // E.g. ("t_HTrec", "ht") gives "t_HTrec as ht left join t_Employee as e on ht.F_empID =
    // e.F_ID"; the record alias must match the prefix used in the list's columns and fields.
    return QStringLiteral("%1 as %2 left join t_Employee as e on %2.F_empID = e.F_ID").arg(S(table), S(alias));
}

// Opens the where clause, so conditions appended later start with "and"; the surrounding spaces
// let it sit between the from text and those conditions. A record with no matching employee has a
// null flag and fails this test.
const QString WorkingOnly = QStringLiteral(" where (e.F_useFlag = false) ");

// A detail page's join the other way round: working employees in code order
// (flag, code and hiring date from one narrow index), each probing his
// records by F_empID. Only employees who have records and are working are
// listed either way, so the rows are the same.
QString codeOrderFrom(const char *table, const char *alias)
{
    // Forces SQLite to scan t_Employee through the named index first, since a cross join keeps the
    // tables in the written order; the alias must match the one eventFrom() gives the same table.
    return QStringLiteral("t_Employee as e indexed by ix_employee_flag_code_begin cross join %1 as %2 on %2.F_empID = e.F_ID")
        .arg(S(table), S(alias));
}

// Every column of t_Employee but the photo: the employee lists never read pictures.
QString employeeTableColumns()
{
    // Keeps schema column order and drops every Blob column.
    QStringList names;
    for (const ColumnDef &c : Schema::table(QStringLiteral("t_Employee"))->columns) {
        if (c.type != ColType::Blob)
            names << c.name;
    }
    return names.join(u',');
}

// The order of the appends below is the order members() returns: contract, transfer, reward,
// residence permit, family-planning permit, insurance, resignation.
QVector<Member> buildMembers()
{
    QVector<Member> all;
    // Item 0 (全部) is paired with an empty condition in both radio groups that use it, so the
    // default filters nothing.
    const QStringList yesNo3 = {S("全部"), S("有"), S("无")};

    Member ht;
    ht.name = S("TfrmHTdetailTJ");
    ht.caption = S("员工合同档案查询统计列表");
    ht.action = S("Action405");
    ht.columns = eventColumns("ht.F_HTdate,ht.F_HTtype,ht.F_HTcode,ht.F_HTname,ht.F_beginDate,ht.F_endDate,"
                              "ht.F_YFamount,ht.F_memo1,ht.F_HTstatus,ht.F_PZemp,ht.F_memo2");
    ht.from = eventFrom("t_HTrec", "ht");
    ht.where = WorkingOnly;
    // The key follows baseOrder in the order by clause, so rows with equal codes still come back
    // in a fixed order.
    ht.baseOrder = S("e.F_code");
    ht.key = S("ht.F_ID");
    ht.period = Period::YearOrOpen;
    ht.periodColumn = S("ht.F_HTdate");
    ht.rangeCaption = S("合同日期：自");
    ht.memoLead = S("日    期：自 ");
    ht.layoutKey = S("HTdetailTJ");
    ht.templateName = S("frHTdetailTJ");
    ht.exportTitle = S("员工合同档案查询统计列表");
    ht.fields = employeeFields();
    ht.fields << dict(prefix("cbbHTtype", "合同类型：", "ht.F_HTtype"), "httype")
              << contains("edtHTcode", "合同编号：", "ht.F_HTcode")
              << contains("edtHTname", "合同名称：", "ht.F_HTname")
              << contains("edtMemo1", "合同主要内容：", "ht.F_memo1")
              << dict(prefix("cbbPZemp", "批 准 人：", "ht.F_PZemp"), "pzemp")
              << dict(prefix("cbbHTstatus", "合同状态：", "ht.F_HTstatus"), "htstatus");
    ht.defaultColumns = employeeColumns()
                        + gridColumns({{"F_HTdate", "合同日期"}, {"F_HTtype", "合同类型"}, {"F_HTcode", "合同编号"},
                                {"F_HTname", "合同名称"}, {"F_beginDate", "合同开始日期"}, {"F_endDate", "合同截止日期"},
                                {"F_YFamount", "月份"}, {"F_memo1", "合同主要内容概述"}, {"F_HTstatus", "合同状态"},
                                {"F_PZemp", "批准人"}, {"F_memo2", "备注"}});
    // These columns show empty when they hold no date.
    ht.blankDateFields = QStringList{S("F_beginDate"), S("F_endDate")};
    all << ht;

    Member dd;
    dd.name = S("TfrmDDdetailTJ");
    dd.caption = S("员工调动查询统计列表");
    dd.action = S("Action406");
    // The transfer list shows the file number and department of the transfer, not the employee's.
    dd.columns = aliased(S("e.F_code,e.F_name,e.F_sex,e.F_xueLI,e.F_xueliLB,e.F_jishuZC,e.F_SFZcode,e.F_ZZmianmao,"
                           "dd.F_OLDdept,dd.F_OLDduty,dd.F_oldDAcode,dd.F_DDdate,dd.F_NewDept,dd.F_NewDuty,dd.F_memo1,"
                           "dd.F_PZemp,dd.F_memo2,dd.F_DAcode"));
    dd.from = eventFrom("t_DDrec", "dd");
    dd.where = WorkingOnly;
    dd.baseOrder = S("dd.F_DDdate");
    dd.key = S("dd.F_ID");
    dd.period = Period::YearOrOpen;
    dd.periodColumn = S("dd.F_DDdate");
    dd.rangeCaption = S("调动日期：自");
    dd.memoLead = S("调动日期：自 ");
    dd.layoutKey = S("DDdetailTJ");
    dd.templateName = S("frDDdetailTJ");
    dd.exportTitle = S("员工调动查询统计列表");
    // Written out instead of employeeFields(), because the employee's file number and department
    // are not filter fields here; the fields list order is the order their conditions are
    // appended.
    dd.fields = {
        dict(contains("cbbXueLi", "学    历：", "e.F_xueLi"), "xueli"),
        contains("edtCode", "编    号：", "e.F_code"),
        employeeName("edtName", "姓    名："),
        dict(contains("cbbJishuZC", "技术职称：", "e.F_jishuZC"), "jishuZC"),
        sex("cbbSex", "e.F_sex"),
        contains("edtOldDAcode", "原档案号：", "dd.F_OldDAcode"),
        dict(prefix("cbbOLDduty", "原 职 务：", "dd.F_OLDduty"), "duty"),
        dept(contains("cbeOLDdept", "原 部 门：", "dd.F_OLDdept")),
        contains("edtDAcode", "新档案号：", "dd.F_DAcode"),
        dict(prefix("cbbNewDuty", "新 职 务：", "dd.F_Newduty"), "duty"),
        dept(contains("cbeNewDept", "新 部 门：", "dd.F_NewDept")),
        contains("edtMemo1", "调动原因：", "dd.F_memo1"),
        dict(prefix("cbbPZemp", "批 准 人：", "dd.F_PZemp"), "pzemp"),
    };
    dd.defaultColumns = gridColumns({{"F_code", "编号"}, {"F_name", "姓名"}, {"F_sex", "性别"}, {"F_xueLI", "学历"},
                              {"F_xueliLB", "学历类别"}, {"F_jishuZC", "技术职称"}, {"F_SFZcode", "身份证号"},
                              {"F_ZZmianmao", "政治面貌"}, {"F_OLDdept", "原部门"}, {"F_OLDduty", "原职务"},
                              {"F_oldDAcode", "原档案号"}, {"F_DDdate", "调动日期"}, {"F_NewDept", "新部门"},
                              {"F_NewDuty", "新职务"}, {"F_DAcode", "新档案号"}, {"F_memo1", "调动原因"},
                              {"F_PZemp", "批准人"}, {"F_memo2", "备注"}});
    all << dd;

    Member qc;
    qc.name = S("TfrmQCdetailTJ");
    qc.caption = S("员工奖惩记录查询统计列表");
    qc.action = S("Action407");
    qc.columns = eventColumns("qc.F_QCdate,qc.F_QCitem,qc.F_QCtype,qc.F_memo1,qc.F_memo2,qc.F_PZdept,qc.F_PZemp,"
                              "qc.F_memo3,qc.F_CXdate,qc.F_memo4");
    qc.from = eventFrom("t_QCrec", "qc");
    qc.where = WorkingOnly;
    qc.baseOrder = S("qc.F_QCdate");
    qc.key = S("qc.F_ID");
    qc.period = Period::YearOrOpen;
    qc.periodColumn = S("qc.F_QCdate");
    qc.rangeCaption = S("奖惩日期：自");
    qc.memoLead = S("奖惩日期：自 ");
    qc.layoutKey = S("QCdetailTJ");
    qc.templateName = S("frQCdetailTJ");
    qc.exportTitle = S("员工奖惩记录查询统计列表");
    qc.fields = employeeFields();
    qc.fields << dict(prefix("cbbQCitem", "奖惩项目：", "qc.F_QCitem"), "qcitem")
              << dict(prefix("cbbQCtype", "奖惩类型：", "qc.F_QCtype"), "qctype")
              << dept(contains("cbePZdept", "奖惩部门：", "qc.F_PZdept"))
              << dict(prefix("cbbPZemp", "批 准 人：", "qc.F_PZemp"), "pzemp")
              << contains("edtMemo1", "奖惩内容：", "qc.F_memo1")
              << contains("edtMemo2", "奖惩原因：", "qc.F_memo2");
    qc.defaultColumns = employeeColumns()
                        + gridColumns({{"F_QCdate", "奖惩日期"}, {"F_QCitem", "奖惩项目"}, {"F_QCtype", "奖惩类型"},
                                {"F_memo1", "奖惩内容"}, {"F_memo2", "奖惩原因"}, {"F_PZdept", "奖惩部门"},
                                {"F_PZemp", "批准人"}, {"F_memo3", "备注"}, {"F_CXdate", "撤消日期"},
                                {"F_memo4", "撤消原因"}});
    qc.blankDateFields = QStringList{S("F_CXdate")};
    all << qc;

    Member zj;
    zj.name = S("TfrmZJZdetailTJ");
    zj.caption = S("员工暂住证查询统计列表");
    zj.action = S("Action408");
    zj.columns = eventColumns("zj.F_editDate,zj.F_jiguan,zj.F_beginDate,zj.F_address,zj.F_QZdate,zj.F_DQdate,"
                              "zj.F_IFyou,zj.F_memo1");
    zj.from = eventFrom("t_ZJZrec", "zj");
    zj.where = WorkingOnly;
    zj.baseOrder = S("e.F_code");
    zj.key = S("zj.F_ID");
    zj.period = Period::YearOrOpen;
    zj.periodColumn = S("zj.F_editDate");
    zj.rangeCaption = S("办证日期：自");
    zj.memoLead = S("办证日期：自 ");
    zj.layoutKey = S("ZJZdetailTJ");
    zj.templateName = S("frZJZdetailTJ");
    zj.exportTitle = S("员工暂住证查询统计列表");
    zj.fields = employeeFields();
    zj.fields << prefix("edtJiguan", "籍    贯：", "zj.F_jiguan")
              << contains("edtAddress", "现居住地：", "zj.F_address")
              << contains("edtMemo1", "备    注：", "zj.F_memo1")
              << choice("RadioGroup2", "有证否", yesNo3,
                        {QString(), S("and zj.F_IFyou = '有证' "), S("and zj.F_IFyou = '无' ")});
    zj.defaultColumns = employeeColumns()
                        + gridColumns({{"F_editDate", "办证日期"}, {"F_jiguan", "籍贯"}, {"F_address", "现居住地"},
                                {"F_QZdate", "取证时间"}, {"F_DQdate", "到期时间"}, {"F_IFyou", "有证否"},
                                {"F_memo1", "备注"}});
    zj.blankDateFields = QStringList{S("F_beginDate"), S("F_QZdate"), S("F_DQdate")};
    all << zj;

    Member js;
    js.name = S("TfrmJSZdetailTJ");
    js.caption = S("员工计生证查询统计列表");
    js.action = S("Action409");
    js.columns = eventColumns("js.F_editDate,js.F_IFhun,js.F_jiguan,js.F_beginDate,js.F_address,js.F_QZdate,"
                              "js.F_DQdate,js.F_IFnei,js.F_memo1,js.F_jieYU,js.F_memo2,js.F_JSdate1,js.F_JSdate2");
    js.from = eventFrom("t_JSZrec", "js");
    js.where = WorkingOnly;
    js.baseOrder = S("js.F_editDate");
    js.key = S("js.F_ID");
    js.period = Period::YearOrOpen;
    js.periodColumn = S("js.F_editDate");
    js.rangeCaption = S("办证日期：自");
    js.memoLead = S("办证日期：自 ");
    js.layoutKey = S("JSZdetailTJ");
    js.templateName = S("frJSZdetailTJ");
    js.exportTitle = S("员工计生证查询统计列表");
    js.fields = employeeFields();
    js.fields << prefix("edtJiguan", "籍    贯：", "js.F_jiguan")
              << contains("edtAddress", "现居住地：", "js.F_address")
              << contains("edtMemo1", "子女情况：", "js.F_memo1")
              << items(contains("cbbJieYU", "节育措施：", "js.F_jieYU"),
                       {S("上环"), S("结扎"), S("药物"), S("其他")})
              << items(contains("cbbIFhun", "婚    否：", "js.F_IFhun"), {S("已婚"), S("未婚"), S("离异")})
              << contains("edtMemo2", "备    注：", "js.F_memo2")
              << choice("RadioGroup2", "省内与否", yesNo3,
                        {QString(), S("and js.F_IFnei = '省内' "), S("and js.F_IFnei = '省外' ")});
    js.defaultColumns = employeeColumns()
                        + gridColumns({{"F_editDate", "办证日期"}, {"F_IFhun", "婚否"}, {"F_jiguan", "籍贯"},
                                {"F_address", "现居住地"}, {"F_QZdate", "取证时间"}, {"F_DQdate", "到期时间"},
                                {"F_IFnei", "省内与否"}, {"F_memo1", "子女情况"}, {"F_jieYU", "节育措施"},
                                {"F_memo2", "备注"}, {"F_JSdate1", "孕检时间一"}, {"F_JSdate2", "孕检时间二"}});
    js.blankDateFields = QStringList{S("F_QZdate"), S("F_DQdate"), S("F_JSdate1"), S("F_JSdate2")};
    all << js;

    // An employee list: t_Employee alone, without alias, so its columns and fields use unqualified
    // names.
    Member bx;
    bx.name = S("TfrmBXdetailTJ");
    bx.caption = S("员工保险管理");
    bx.action = S("Action213");
    bx.placement = 2;
    bx.employeeList = true;
    bx.editor = Editor::Insurance;
    bx.rowColorField = S("F_useFlag");   // the resigned stand out
    bx.columns = employeeTableColumns();
    bx.from = S("t_Employee");
    // Lists only employees whose F_CBflag is '是'.
    bx.where = S(" where F_CBflag = '是' ");
    bx.baseOrder = S("F_code");
    bx.key = S("F_ID");
    // Period::None: no 本年/历史 choice, only the optional range over periodColumn (the hiring date
    // here).
    bx.period = Period::None;
    bx.periodColumn = S("F_beginDate");
    bx.rangeCaption = S("录用日期：");
    bx.memoLead = S("保险");
    bx.layoutKey = S("bxdetailtj");
    bx.templateName = S("frBXdetailTj");
    bx.exportTitle = S("员工保险统计列表");
    bx.fromName = S("dtpFromDate");
    bx.toName = S("dtpToDate");
    bx.fields = {
        prefix("edtName", "员工姓名：", "F_name"),
        dept(contains("cbeDept", "部    门：", "F_dept")),
        contains("edtSFZcode", "身份证号：", "F_SFZcode"),
        contains("edtYibaoCode", "医保卡号：", "F_yibaoCode"),
        contains("edtYangbaoCode", "养保卡号：", "F_yangbaoCode"),
        contains("edtMemo1", "备    注：", "F_bxMem"),
        choice("RadioGroup1", "", {S("正常"), S("离职"), S("全部")},
               {S("and F_useFlag = false "), S("and F_useFlag = true "), QString()}),
    };
    bx.defaultColumns = gridColumns({{"F_code", "员工编号"}, {"F_name", "员工姓名"}, {"F_dept", "部    门"},
                              {"F_SFZcode", "身份证号"}, {"F_yangbaoCode", "养保卡号"}, {"F_yibaoCode", "医保卡号"},
                              {"F_bxBeginDate", "保险开始日期"}, {"F_bxEndDate", "保险截止日期"}, {"F_bxMem", "备    注"}});
    bx.blankDateFields = QStringList{S("F_bxBeginDate"), S("F_bxEndDate"), S("F_endDate")};
    all << bx;

    // Copying bx carries over the placement, employee-list mode, columns, table, order, key,
    // period kind and picker names; only what differs is set below.
    Member lz = bx;
    lz.name = S("TfrmLZdetailTJ");
    lz.caption = S("员工离职管理");
    lz.action = S("Action214");
    lz.editor = Editor::Resignation;
    // Every row here has F_useFlag true, so colouring by that flag would mark every row; clearing
    // it leaves rows uncoloured.
    lz.rowColorField.clear();
    lz.exportCodesItem = true;
    // Replaces the insurance condition entirely: every resigned employee, insured or not.
    lz.where = S(" where (F_useFlag = true) ");
    lz.periodColumn = S("F_LZdate");
    lz.rangeCaption = S("离职日期：");
    lz.memoLead = S("离职");
    lz.layoutKey = S("lzdetailtj");
    lz.templateName = S("frLZdetailTj");
    lz.exportTitle = S("员工离职统计列表");
    // A new fields list replaces the insurance one, so no 正常/离职 radio group is shown; the fixed
    // where already picks the resigned.
    lz.fields = {
        dept(prefix("cbeDept", "部    门：", "F_dept")),
        prefix("edtName", "员工姓名：", "F_Name"),
        contains("edtMovePhone", "档 案 号：", "F_DAcode"),
        contains("edtSFZcode", "身份证号：", "F_SFZcode"),
        contains("edtJiguan", "籍    贯：", "F_jiguan"),
        items(prefix("cbbLZtype", "离职类型：", "F_LZtype"), {S("辞职"), S("辞退"), S("退休")}),
        contains("edtLZmem", "离职原因：", "F_LZmem"),
    };
    lz.defaultColumns = gridColumns({{"F_code", "员工编号"}, {"F_name", "员工姓名"}, {"F_dept", "部门"}, {"F_DAcode", "档案号"},
                              {"F_SFZcode", "身份证号"}, {"F_jiguan", "籍贯"}, {"F_Address", "现居住地"},
                              {"F_LZtype", "离职类型"}, {"F_LZdate", "离职日期"}, {"F_LZmem", "离职原因"}});
    lz.blankDateFields = QStringList{S("F_LZdate")};
    all << lz;
    return all;
}

// Returns the four detail pages in tab order: work history, training, appraisal, salary change.
QVector<Member> buildDetailPages()
{
    QVector<Member> pages;
    // What the four pages share; the names of a page's layout, template and
    // controls follow its number.
    const auto page = [](int no) {
        Member m;
        m.name = DetailName;
        m.caption = DetailCaption;
        m.action = S("Action404");
        m.where = WorkingOnly;
        m.baseOrder = S("e.F_code");
        // 本年, or 历史 between the ticked dates, with the fixed far dates standing in for unticked
        // ones.
        m.period = Period::YearOrFixed;
        m.memoLead = S("日    期：自 ");
        m.layoutKey = QStringLiteral("empInfoDetailTJ%1").arg(no);
        m.templateName = QStringLiteral("frEmpInfoDetailTJ%1").arg(no);
        m.radioName = QStringLiteral("RadioGroup%1").arg(no);
        m.panelName = QStringLiteral("pCSdate%1").arg(no);
        m.fromName = no == 1 ? S("dtpFromdate1") : QStringLiteral("dtpFromDate%1").arg(no);
        m.toName = no == 1 ? S("dtpTodate1") : QStringLiteral("dtpToDate%1").arg(no);
        m.gridName = QStringLiteral("DBGridEh%1").arg(no);
        return m;
    };

    Member gz = page(1);
    gz.pageCaption = S("工作经历列表");
    // The record's F_name, F_type and F_duty get their own aliases because the employee columns
    // already bring F_name and F_duty under those names.
    gz.columns = eventColumns("gz.F_fromDate,gz.F_toDate,gz.F_name as gz_name,gz.F_hangYE,gz.F_type as gz_Type,"
                              "gz.F_duty as gz_duty,gz.F_mem");
    gz.from = eventFrom("t_gongzuoJL", "gz");
    // The same rows as the from text, read through the employee code index; each detail page sets
    // both.
    gz.codeOrderFrom = codeOrderFrom("t_gongzuoJL", "gz");
    gz.key = S("gz.F_ID");
    // Work history and training filter their period on the employee's hiring date, not on a date
    // of the record; appraisal and salary change use their own record dates.
    gz.periodColumn = S("e.F_beginDate");
    gz.rangeCaption = S("录用日期：自");
    gz.exportTitle = S("员工工作经历统计列表");
    gz.fields = employeeFields(S("1"));
    gz.fields << dict(prefix("cbbXueLI1", "学    历：", "e.F_xueLI"), "xueli")
              << dict(prefix("cbbHangYE1", "所在行业：", "gz.F_hangYE"), "hangye")
              << dict(prefix("cbbGZtype1", "工作性质：", "gz.F_type"), "gstype");
    gz.defaultColumns = employeeColumns()
                        + gridColumns({{"F_fromDate", "开始日期"}, {"F_toDate", "截止日期"}, {"gz_name", "所在单位名称"},
                                {"F_hangYE", "所在行业"}, {"gz_Type", "工作性质"}, {"gz_duty", "所担任职务"},
                                {"F_mem", "备注"}});
    gz.blankDateFields = QStringList{S("F_fromDate"), S("F_toDate")};
    pages << gz;

    Member px = page(2);
    px.pageCaption = S("培训记录列表");
    px.columns = eventColumns("px.F_fromDate,px.F_toDate,px.F_name as px_name,px.F_address as px_address,px.F_keCheng,"
                              "px.F_zhengShu,px.F_mem");
    px.from = eventFrom("t_PXrec", "px");
    px.codeOrderFrom = codeOrderFrom("t_PXrec", "px");
    px.key = S("px.F_ID");
    px.periodColumn = S("e.F_beginDate");
    px.rangeCaption = S("培训日期：自");
    px.exportTitle = S("员工培训记录统计列表");
    px.fields = employeeFields(S("2"));
    px.fields << contains("edtPXname2", "培训机构：", "px.F_name")
              << contains("edtPXaddress2", "培训地址：", "px.F_address")
              << dict(prefix("cbbKecheng2", "培训项目：", "px.F_Kecheng"), "kecheng")
              << dict(prefix("cbbZhengShu2", "获得证书：", "px.F_ZhengShu"), "zhengshu");
    px.defaultColumns = employeeColumns()
                        + gridColumns({{"F_fromDate", "培训开始日期"}, {"F_toDate", "培训截止日期"}, {"px_name", "培训机构"},
                                {"px_address", "培训地点"}, {"F_keCheng", "培训项目"}, {"F_zhengShu", "获得证书"},
                                {"F_mem", "详细描述"}});
    px.blankDateFields = QStringList{S("F_fromDate"), S("F_toDate")};
    pages << px;

    Member kh = page(3);
    kh.pageCaption = S("考评记录列表");
    kh.columns = eventColumns("kh.F_KHdate,kh.F_KHtype,kh.F_KHqixian,kh.F_KHcj,kh.F_KHdj,kh.F_memo1,kh.F_PJemp,"
                              "kh.F_memo2,kh.F_KHtime");
    kh.from = eventFrom("t_KHrec", "kh");
    kh.codeOrderFrom = codeOrderFrom("t_KHrec", "kh");
    kh.key = S("kh.F_ID");
    kh.periodColumn = S("kh.F_KHdate");
    kh.rangeCaption = S("考评日期：自");
    kh.exportTitle = S("员工考评记录统计列表");
    // The sex drop-down on this page has no fixed entries.
    kh.fields = employeeFields(S("3"), false);
    kh.fields << dict(prefix("cbbKHtype3", "考评类型：", "kh.F_KHtype"), "khtype")
              << dict(prefix("cbbKHqixian3", "考评期限：", "kh.F_KHqixian"), "khqixian")
              << dict(prefix("cbbKHdj3", "考评等级：", "kh.F_KHdj"), "khdj")
              << dict(prefix("cbbPJemp3", "评价人员：", "kh.F_PJemp"), "pzemp");
    kh.defaultColumns = employeeColumns()
                        + gridColumns({{"F_KHdate", "考评日期"}, {"F_KHtype", "考评类型"}, {"F_KHqixian", "考核期限"},
                                {"F_KHcj", "考核成绩"}, {"F_KHdj", "考核等级"}, {"F_memo1", "考核评价"},
                                {"F_PJemp", "评价人员"}, {"F_KHtime", "考评时间"}, {"F_memo2", "备注"}});
    kh.blankDateFields = QStringList{S("F_KHdate")};
    pages << kh;

    Member tx = page(4);
    tx.pageCaption = S("调薪记录列表");
    tx.columns = eventColumns("tx.F_TXdate,tx.F_reason,tx.F_beginPrice,tx.F_endPrice,tx.F_PZemp,tx.F_memo1");
    tx.from = eventFrom("t_TXrec", "tx");
    tx.codeOrderFrom = codeOrderFrom("t_TXrec", "tx");
    tx.key = S("tx.F_ID");
    tx.periodColumn = S("tx.F_TXdate");
    tx.rangeCaption = S("调薪日期：自");
    tx.exportTitle = S("员工调薪记录统计列表");
    tx.fields = employeeFields(S("4"));
    tx.fields << dict(prefix("cbbReason4", "调薪理由：", "tx.F_reason"), "txreason")
              << dict(prefix("cbbPZemp4", "批 准 人：", "tx.F_PZemp"), "pzemp")
              << contains("edtMemo14", "备    注：", "tx.F_memo1");
    tx.defaultColumns = employeeColumns()
                        + gridColumns({{"F_TXdate", "调薪日期"}, {"F_reason", "调薪理由"}, {"F_beginPrice", "调前薪资"},
                                {"F_endPrice", "调后薪资"}, {"F_PZemp", "批准人"}, {"F_memo1", "备注"}});
    tx.blankDateFields = QStringList{S("F_TXdate")};
    pages << tx;
    return pages;
}

} // namespace

const QVector<Member> &members()
{
    // A function-local static: built on the first call only, then the same vector is returned, so
    // references and pointers into it stay valid for the rest of the run.
    static const QVector<Member> all = buildMembers();
    return all;
}

const Member *member(const QString &name)
{
    // A linear scan over the seven windows; the detail pages are not searched, so DetailName gives
    // nullptr here.
    for (const Member &m : members()) {
        if (m.name == name)
            return &m;
    }
    // An unknown name yields nullptr, which callers must check before use.
    return nullptr;
}

const QVector<Member> &detailPages()
{
    // Built once on the first call, like members().
    static const QVector<Member> pages = buildDetailPages();
    return pages;
}

} // namespace QueryLists
