#include "personnel/employeelistquery.h"

#include "base/typedtext.h"
#include "db/database.h"
#include "db/deptfilter.h"
#include "db/employeetally.h"
#include "db/likepattern.h"
#include "db/namesearchindex.h"
#include "db/retirementsql.h"
#include "db/schema.h"
#include "db/sqldialect.h"
#include "db/writetransaction.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace EmployeeListQuery {

namespace {

const char *const BaseWhere = " where (1=1) ";

// The stored columns and the statutory retirement date, computed for the
// rows read (a page at a time), never stored.
ListQuery base(const SqlDialect &dialect)
{
    ListQuery q;
    q.columns = listColumns() + QStringLiteral(", ") + RetirementSql::dateExpression(dialect) + QStringLiteral(" as F_txDate");
    q.from = QStringLiteral("t_Employee");
    q.where = QString::fromLatin1(BaseWhere);
    q.baseOrder = QStringLiteral("F_ID");
    q.key = QStringLiteral("F_ID");
    return q;
}

// Whether the employees the count statement counts are at least a fiftieth
// of the working employees (or of all): then a page of the list in key order
// is filled within a walk of some 50 × 256 rows, whatever the company's size.
// Only on SQLite, whose planner cannot know this from its statistics.
bool largeShare(const QString &countSql, const QVariantMap &values, bool includeResigned)
{
    QSqlDatabase db = QSqlDatabase::database(Database::ConnectionName, false);
    if (countSql.isEmpty() || !db.isOpen() || SqlDialect::of(db).engine() != DbEngine::Sqlite)
        return false;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("select (%1), (%2)").arg(countSql, EmployeeTally::countStatement(includeResigned))))
        return false;
    BindValues(q, values);
    if (!q.exec() || !q.next())
        return false;
    return q.value(0).toLongLong() * 50 >= q.value(1).toLongLong();
}

// An emptied search box keeps the rows whose column holds something.
QString notNullCondition(const QString &field)
{
    return QStringLiteral("and %1 is not null ").arg(field);
}

// A count of the list without the emptied box's condition, less the rows
// that condition drops: the running counts answer the first, and the rows
// without a value are found through the column's index where it has one.
QString lessTheEmpty(const QString &count, const ListQuery &q, const QString &field)
{
    QString where = q.where;
    where.replace(notNullCondition(field), QStringLiteral("and %1 is null ").arg(field));
    return QStringLiteral("select (%1) - (select count(*) from %2 %3)").arg(count, q.from, where);
}

// A contains-search; on the name it is a lookup among the name index's keys.
// Answers the name parameter when the index took the search.
// `mainList`: the main list's own statement, only ever read through its
// pieces: on PostgreSQL the keys may join the employees rather than filter
// them, and on SQLite a character found in many names walks the list when
// the search is its only filter (`alone`; beside a department the walk
// would cross the department's rows one by one).
QString addContains(const SqlDialect &dialect, ListQuery &q, const QString &field, const QString &typed,
                    std::optional<bool> resigned = std::nullopt, bool mainList = false, bool alone = false)
{
    if (typed.isEmpty()) {
        // What '%%' keeps, without testing a pattern on every row.
        q.where += notNullCondition(field);
        return {};
    }
    if (field.compare(QLatin1String("F_name"), Qt::CaseInsensitive) != 0 || !NameSearchIndex::answers(typed)) {
        q.andLike(field, LikePattern::contains(typed));
        return {};
    }
    const QString param = q.nextParam();
    if (mainList && dialect.engine() == DbEngine::PostgreSql && q.from == QLatin1String("t_Employee")) {
        q.from = NameSearchIndex::joinFrom(q.from, QStringLiteral("k"));
        q.where += QStringLiteral("and ") + NameSearchIndex::joinCondition(QStringLiteral("k"), typed, param, q.values, resigned) + u' ';
    } else if (mainList && alone && typed.size() == 1
               && largeShare(NameSearchIndex::countStatement(typed, param, resigned), {{param, typed}}, !resigned)) {
        // One character in many names (王, w): the list in key order, each row
        // looked up among the keys, rather than all their keys gathered first.
        q.where += QStringLiteral("and ") + NameSearchIndex::existsCondition(QStringLiteral("t_Employee.F_ID"), typed, param, q.values, resigned)
                   + u' ';
    } else {
        q.where += QStringLiteral("and ") + NameSearchIndex::containsCondition(QStringLiteral("F_ID"), typed, param, q.values, resigned) + u' ';
    }
    return param;
}

// SQLite's statistics cannot tell how much of the company a subtree holds:
// with them it reads a department through its index and sorts it whole, a
// quarter of the company for a branch. A large department is walked in key
// order instead; a smaller one is found through the index.
bool walkDepartmentInKeyOrder(const SqlDialect &dialect, const QString &path)
{
    QVariantMap values;
    return largeShare(EmployeeTally::deptCountStatement(dialect, path, values, QStringLiteral(":dept")), values, false);
}

// A name typed with a department selected: the name keys carry each
// employee's working flag and department, so the rows and their count are one
// range of the keys' department index, and no employee's row is read to test
// them. False, composing nothing, for the root (every department).
bool composeNameInDepartment(const SqlDialect &dialect, ListQuery &q, const QString &typed, const QString &deptPath,
                             std::optional<bool> resigned)
{
    const QString param = q.nextParam();
    QVariantMap values{{param, typed}};
    const QString deptParam = param + QStringLiteral("_dept");
    if (!NameSearchIndex::bindDepartment(deptPath, deptParam, values))
        return false;
    if (dialect.engine() == DbEngine::PostgreSql) {
        // The department's keys in employee order drive the pages.
        q.from = NameSearchIndex::sortedJoinFrom(q.from, QStringLiteral("k"), typed, param, values, resigned, deptParam);
    } else {
        q.where += QStringLiteral("and ")
                   + NameSearchIndex::containsCondition(QStringLiteral("F_ID"), typed, param, values, resigned, deptParam) + u' ';
    }
    q.values.insert(values);
    q.countText = NameSearchIndex::countStatement(typed, param, resigned, deptParam);
    return true;
}

} // namespace

QString listColumns()
{
    QStringList names;
    for (const ColumnDef &c : Schema::table(QStringLiteral("t_Employee"))->columns) {
        if (c.type != ColType::Blob)
            names << c.name;
    }
    return names.join(QStringLiteral(", "));
}

GridColumns defaultColumns()
{
    static const std::pair<const char *, const char *> columns[] = {
        {"F_code", "员工编号"}, {"F_name", "员工名称"}, {"F_dept", "部门"}, {"F_sex", "性别"},
        {"F_duty", "职务"}, {"F_IFhun", "婚否"}, {"F_minzu", "民族"}, {"F_jiguan", "籍贯"},
        {"F_birthDay", "生日"}, {"F_xueli", "学历"}, {"F_xueliLB", "学历类别"}, {"F_DAcode", "档案号"},
        {"F_jishuZC", "技术职称"}, {"F_xuexiao", "学校"}, {"F_zhuanye", "专业"}, {"F_biyeDate", "毕业日期"},
        {"F_homePhone", "联系电话"}, {"F_movePhone", "手机"}, {"F_address", "现居住地"}, {"F_SFZcode", "身份证号"},
        {"F_beginDate", "录用日期"}, {"F_laiyuan", "录用来源"}, {"F_gongziCode", "工资卡号"}, {"F_mem1", "个人简历"},
        {"F_mem2", "备注"}, {"F_useFlag", "离职否"}, {"F_ZZmianmao", "政治面貌"}, {"F_PYxingshi", "聘用形式"},
        {"F_gongZI", "基本工资"}, {"F_QDdate", "签订日期"}, {"F_HTqixian", "合同期限"}, {"F_endDate", "合同到期时间"},
        {"F_CBflag", "参保否"},   {"F_txlb", "退休类别"},   {"F_txDate", "法定退休日期"},
    };
    GridColumns out;
    for (const auto &[field, caption] : columns) {
        GridColumn c;
        c.field = QString::fromLatin1(field);
        c.caption = QString::fromUtf8(caption);
        c.width = 80;
        // The retirement columns are there to be chosen, not shown at first.
        c.visible = c.field != QLatin1String("F_txlb") && c.field != QLatin1String("F_txDate");
        out << c;
    }
    return out;
}

QStringList blankDateFields()
{
    return {QStringLiteral("F_birthDay"), QStringLiteral("F_biyeDate"), QStringLiteral("F_beginDate"),
            QStringLiteral("F_QDdate"), QStringLiteral("F_endDate")};
}

const QVector<SearchColumn> &searchColumns()
{
    static const QVector<SearchColumn> columns = {
        {"---未选择---", ""},     {"编    号", "f_code"},     {"姓    名", "f_name"},       {"档 案 号", "f_DAcode"},
        {"毕业院校", "F_xuexiao"}, {"专    业", "F_zhuanYe"},  {"籍    贯", "f_jiguan"},     {"联系电话", "f_HomePhone"},
        {"手    机", "f_movePhone"}, {"现居住地", "f_address"}, {"身份证号", "f_SFZcode"},  {"工资卡号", "F_gongziCode"},
        {"个人简历", "F_mem1"},    {"备    注", "F_mem2"},
    };
    return columns;
}

const QVector<ItemKind> &itemKinds()
{
    static const QVector<ItemKind> kinds = {
        {"性    别", "F_sex"},       {"婚    否", "F_IFhun"},   {"职    务", "F_duty"},      {"民    族", "F_minZu"},
        {"政治面貌", "F_ZZmianmao"}, {"学历类别", "F_xueliLB"}, {"学    历", "F_xueLI"},     {"技术职称", "F_jishuZC"},
        {"录用来源", "F_laiyuan"},   {"聘用形式", "F_PYxingshi"}, {"合同期限", "F_HTqixian"},
    };
    return kinds;
}

QString itemValuesSql(int kind)
{
    // From the running counts: every working employee's values, without reading them.
    return EmployeeTally::itemValuesSql(QString::fromLatin1(itemKinds().value(kind, itemKinds().first()).field));
}

ListQuery compose(const SqlDialect &dialect, const Filter &f)
{
    ListQuery q = base(dialect);
    const std::optional<bool> resigned = f.includeResigned ? std::nullopt : std::optional<bool>(false);
    QString nameParam;
    const bool searched = f.searchColumn > 0 && f.searchColumn < searchColumns().size();
    const QString searchField = searched ? QString::fromLatin1(searchColumns().at(f.searchColumn).field) : QString();
    const QString typed = TypedText::singleLine(f.searchText).trimmed();
    // An emptied box narrows the list only by the rows without a value: the
    // list is read and counted as an unsearched one.
    const bool emptied = searched && typed.isEmpty();
    if (searched && f.leftPage == 1 && searchField.compare(QLatin1String("F_name"), Qt::CaseInsensitive) == 0
        && NameSearchIndex::answers(typed) && composeNameInDepartment(dialect, q, typed, f.deptPath, resigned))
        return q;
    if (searched) {
        // Whether the item list or the tree narrows the list too.
        QVariantMap scratch;
        const bool alone = f.leftPage == 0 ? f.itemValue.isEmpty() || f.itemKind < 0 || f.itemKind >= itemKinds().size()
                                           : DeptSubtreeCondition(dialect, QStringLiteral("F_dept"), f.deptPath, scratch).isEmpty();
        // An empty value still keeps only the rows whose column holds something.
        nameParam = addContains(dialect, q, searchField, typed, resigned, true, alone);
    }
    if (!f.includeResigned)
        q.where += QStringLiteral("and F_Useflag = false ");
    const qsizetype conditions = q.values.size();
    QString itemParam, deptParam;
    if (f.leftPage == 0) {
        if (!f.itemValue.isEmpty() && f.itemKind >= 0 && f.itemKind < itemKinds().size()) {
            itemParam = q.nextParam();
            q.andCompare(QString::fromLatin1(itemKinds().at(f.itemKind).field), "=", f.itemValue);
        }
    } else {
        deptParam = q.nextParam();
        // A unary plus keeps the column's collation and keeps its indexes out of the plan.
        const bool walk = (!searched || emptied) && !f.includeResigned && walkDepartmentInKeyOrder(dialect, f.deptPath);
        q.where += DeptSubtreeCondition(dialect, walk ? QStringLiteral("+F_dept") : QStringLiteral("F_dept"), f.deptPath,
                                        q.values, deptParam)
                       .mid(1);
    }
    // Counts that an index or the running counts answer without reading a row.
    if (!nameParam.isEmpty() && q.values.size() == conditions)
        q.countText = NameSearchIndex::countStatement(q.values.value(nameParam).toString(), nameParam, resigned);
    else if ((!searched || emptied) && q.values.isEmpty())
        q.countText = EmployeeTally::countStatement(f.includeResigned);
    else if ((!searched || emptied) && !f.includeResigned && !itemParam.isEmpty() && q.values.size() == 1)
        q.countText = EmployeeTally::itemCountStatement(QString::fromLatin1(itemKinds().at(f.itemKind).field), itemParam);
    else if ((!searched || emptied) && !f.includeResigned && !deptParam.isEmpty() && q.values.size() == 2)
        q.countText = EmployeeTally::deptCountStatement(dialect, f.deptPath, q.values, deptParam);
    if (emptied && !q.countText.isEmpty())
        q.countText = lessTheEmpty(q.countText, q, searchField);
    return q;
}

ListQuery compose(const SqlDialect &dialect, const Conditions &c)
{
    ListQuery q = base(dialect);
    const auto prefix = [&](const char *field, const QString &value) {
        if (!value.trimmed().isEmpty())
            q.andLike(QString::fromLatin1(field), LikePattern::startsWith(value.trimmed()));
    };
    const std::optional<bool> resigned = c.use == 1 ? std::optional<bool>(false) : c.use == 2 ? std::optional<bool>(true) : std::nullopt;
    const auto contains = [&](const char *field, const QString &value) {
        if (!value.trimmed().isEmpty())
            addContains(dialect, q, QString::fromLatin1(field), value.trimmed(), resigned);
    };
    const auto equal = [&](const char *field, const QString &value) {
        if (!value.trimmed().isEmpty())
            q.andCompare(QString::fromLatin1(field), "=", value.trimmed());
    };
    prefix("F_code", c.code);
    contains("F_name", c.name);
    if (!c.dept.trimmed().isEmpty())
        q.where += DeptSubtreeCondition(dialect, QStringLiteral("F_dept"), c.dept.trimmed(), q.values, q.nextParam()).mid(1);
    equal("F_duty", c.duty);
    equal("F_sex", c.sex);
    equal("F_IFhun", c.ifHun);
    equal("F_minzu", c.minzu);
    equal("F_xueliLB", c.xueliLB);
    equal("F_xueli", c.xueli);
    equal("F_jishuZC", c.jishuZC);
    contains("F_zhuanye", c.zhuanye);
    contains("F_xuexiao", c.xuexiao);
    contains("F_homePhone", c.homePhone);
    contains("F_jiguan", c.jiguan);
    equal("F_laiyuan", c.laiyuan);
    contains("F_Address", c.address);
    contains("F_SFZcode", c.sfzCode);
    if (c.use == 1)
        q.where += QStringLiteral("and F_useFlag = false ");
    else if (c.use == 2)
        q.where += QStringLiteral("and F_useFlag = true ");
    if (c.graduationRange) {
        if (c.graduationFromTicked)
            q.andCompare(QStringLiteral("F_biyedate"), ">=", c.graduationFrom);
        if (c.graduationToTicked)
            q.andCompare(QStringLiteral("F_biyedate"), "<=", c.graduationTo);
    }
    if (c.hireRange) {
        if (c.hireFromTicked)
            q.andCompare(QStringLiteral("F_beginDate"), ">=", c.hireFrom);
        if (c.hireToTicked)
            q.andCompare(QStringLiteral("F_beginDate"), "<=", c.hireTo);
    }
    return q;
}

QString statementText(const ListQuery &q)
{
    return QStringLiteral("select * from t_employee") + q.where + QStringLiteral("order by ") + q.baseOrder;
}

} // namespace EmployeeListQuery
