// The query and statistics lists: the statement of every member as a table
// of cases on both engines, the windows' behaviour, and the resignation and
// insurance dialogs' write-back.
#include "admin/tfrmexportgzcode.h"
#include "base/apppaths.h"
#include "base/globals.h"
#include "base/nodate.h"
#include "db/databasecreator.h"
#include "db/schema.h"
#include "db/sqldialect.h"
#include "db/tdmdata.h"
#include "db/writetransaction.h"
#include "events/employeedetailsstore.h"
#include "grid/datagrid.h"
#include "grid/gridservices.h"
#include "grid/sqlpagemodel.h"
#include "messagespy.h"
#include "personnel/tfrmmain.h"
#include "report/reportpreview.h"
#include "rowtexts.h"
#include "stats/querycommands.h"
#include "stats/querylistpage.h"
#include "stats/querylists.h"
#include "stats/querylistwindow.h"
#include "stats/querystatement.h"
#include "testdatabase.h"
#include "widgets/datebox.h"
#include "widgets/desktop.h"
#include "widgets/modal.h"

#include <QAction>
#include <QBrush>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// Registering QueryConditions as a metatype lets the data functions use it as a QTest column type
// and pass whole condition sets per row.
Q_DECLARE_METATYPE(QueryConditions)

namespace {

// The fixture's events are dated around this day; init installs it as QueryStatement's today, so
// "this year" in these tests is 2026 unless a test sets its own provider.
const QDate Today(2026, 6, 15);
// Department paths start with two backslashes; each is doubled in the C++ literal.
const QString Root = QStringLiteral("\\\\总公司");
const QString Sales = Root + QStringLiteral("\\销售部");

// Wraps a UTF-8 literal as a QString variant, the form every text column and bound value in the
// fixtures takes.
QVariant text(const char *s)
{
    return QString::fromUtf8(s);
}

// Builds an insert whose column names are the map's keys and whose parameters are the same keys
// prefixed with a colon. Names, parameters and values are filled in one pass over the map, so the
// three stay in the same order.
bool insert(const TestDatabase &t, const QString &table, const QVariantMap &columns)
{
    QStringList names, params;
    QVariantMap values;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        names << it.key();
        params << u':' + it.key();
        values.insert(u':' + it.key(), it.value());
    }
    QString why;
    // On failure the table and the database's reason are logged and false is returned, so a
    // fixture loader can stop at the first bad insert.
    if (!t.exec(QStringLiteral("insert into %1(%2) values(%3)").arg(table, names.join(u','), params.join(u',')), values, &why)) {
        qWarning("%s: %s", qPrintable(table), qPrintable(why));
        return false;
    }
    return true;
}

qint64 idOf(const TestDatabase &t, const char *code)
{
    // The fixture's codes are unique, so this reads one employee's F_ID by code.
    return t.scalar(QStringLiteral("select F_ID from t_Employee where F_code = :c"), {{QStringLiteral(":c"), text(code)}})
        .toLongLong();
}

// Six employees (two resigned, one with a quote, % and _ in his name) and
// events of every kind around the turn of 2025/2026; "today" is 2026-06-15.
bool loadFixture(const TestDatabase &t)
{
    // hired is a QVariant so a row can leave the hiring date NULL (0201) or store the no-date
    // value (0301); cb and da go to F_CBflag and F_DAcode.
    struct Emp {
        const char *code, *name, *dept, *sex;
        bool resigned;
        QVariant hired;
        const char *cb, *da;
    };
    // F_useFlag true marks 0202 and 0302 as resigned. 0201's department begins with the same text
    // as 销售部 but is a sibling, not a subtree. 0301's name holds a quote, % and _ for the escaping
    // rows.
    const Emp emps[] = {
        {"0101", "王明", "\\\\总公司\\销售部", "男", false, QDate(2026, 3, 1), "是", "DA-01"},
        {"0102", "李明华", "\\\\总公司\\销售部\\一组", "女", false, QDate(2020, 1, 1), "是", "DA-02"},
        {"0201", "王五", "\\\\总公司\\销售部二组", "男", false, QVariant(), "否", "DA-03"},
        {"0202", "赵六", "\\\\总公司\\人事部", "女", true, QDate(2015, 5, 5), "是", "LZ-9"},
        {"0301", "O'Neil 50%_x", "\\\\总公司\\人事部", "男", false, NoDate, "是", "DA-05"},
        {"0302", "钱七", "\\\\总公司\\销售部", "男", true, QDate(2010, 1, 1), "否", "LZ-7"},
    };
    // Any failed insert stops the load at once, and the caller's QVERIFY then fails.
    for (const Emp &e : emps) {
        if (!insert(t, QStringLiteral("t_Employee"),
                    {{QStringLiteral("F_code"), text(e.code)}, {QStringLiteral("F_name"), text(e.name)},
                     {QStringLiteral("F_dept"), text(e.dept)}, {QStringLiteral("F_sex"), text(e.sex)},
                     {QStringLiteral("F_useFlag"), e.resigned}, {QStringLiteral("F_beginDate"), e.hired},
                     {QStringLiteral("F_CBflag"), text(e.cb)}, {QStringLiteral("F_DAcode"), text(e.da)}}))
            return false;
    }
    // Resignation details of the two who left.
    if (!t.exec(QStringLiteral("update t_Employee set F_LZtype = :t, F_LZdate = :d, F_jiguan = :j where F_code = '0202'"),
                {{QStringLiteral(":t"), text("辞职")}, {QStringLiteral(":d"), QDate(2025, 5, 5)}, {QStringLiteral(":j"), text("山东")}})
        || !t.exec(QStringLiteral("update t_Employee set F_LZtype = :t, F_LZdate = :d where F_code = '0302'"),
                   {{QStringLiteral(":t"), text("退休")}, {QStringLiteral(":d"), NoDate}}))
        return false;

    // Ids are read back after the inserts because the database assigns them; 0302 has no events
    // and needs none.
    const qint64 e1 = idOf(t, "0101"), e2 = idOf(t, "0102"), e3 = idOf(t, "0201"), e4 = idOf(t, "0202"), e5 = idOf(t, "0301");
    // ev takes the extra columns by value, adds the employee id and the named date column, and
    // inserts one event row.
    const auto ev = [&](const char *table, qint64 emp, const QString &dateColumn, const QDate &date, QVariantMap more) {
        more.insert(QStringLiteral("F_empID"), emp);
        more.insert(dateColumn, date);
        return insert(t, QString::fromLatin1(table), more);
    };
    const QString D = QStringLiteral("F_QCdate");
    // Rewards are dated 2026-02-01 (0101), 2026-07-01 (0102, after today but still this year),
    // 2025-12-31 (0201, one day before the year), a resigned employee's, 0301's on 2026-01-01, and
    // one for employee id 9999, which no employee has. The memos carry % and a quote for the
    // escaping rows.
    const bool qc = ev("t_QCrec", e1, D, QDate(2026, 2, 1),
                       {{"F_QCitem", text("嘉奖")}, {"F_QCtype", text("奖")}, {"F_PZdept", Sales}, {"F_Memo1", text("100%完成")}})
                    && ev("t_QCrec", e2, D, QDate(2026, 7, 1), {{"F_QCitem", text("记过")}, {"F_QCtype", text("罚")}, {"F_Memo1", text("迟到")}})
                    && ev("t_QCrec", e3, D, QDate(2025, 12, 31), {{"F_QCtype", text("奖")}, {"F_PZdept", Sales + QStringLiteral("二组")}})
                    && ev("t_QCrec", e4, D, QDate(2026, 3, 3), {{"F_QCtype", text("奖")}})
                    && ev("t_QCrec", e5, D, QDate(2026, 1, 1), {{"F_QCtype", text("奖励")}, {"F_Memo1", text("it's")}})
                    && ev("t_QCrec", 9999, D, QDate(2026, 4, 4), {{"F_QCtype", text("奖")}});
    const QString H = QStringLiteral("F_HTdate");
    // 0102's contract start is the no-date value, which noDateShowsBlank shows as an empty cell;
    // 0201's contract is from 2024, outside this year.
    const bool ht = ev("t_HTrec", e2, H, QDate(2026, 1, 5), {{"F_HTcode", text("HT-2")}, {"F_HTstatus", text("有效")}, {"F_beginDate", NoDate}})
                    && ev("t_HTrec", e1, H, QDate(2026, 5, 5), {{"F_HTcode", text("HT-1")}, {"F_HTstatus", text("终止")}})
                    && ev("t_HTrec", e3, H, QDate(2024, 5, 5), {{"F_HTcode", text("HT-3")}});
    const QString DD = QStringLiteral("F_DDdate");
    // Transfers fall on 2026-02-01 (0201), 2026-03-01 (0101) and 2026-04-01 (0102), which gives
    // their order by transfer date.
    const bool dd = ev("t_DDrec", e2, DD, QDate(2026, 4, 1), {{"F_NewDept", Sales + QStringLiteral("\\一组")}, {"F_OLDdept", Root}})
                    && ev("t_DDrec", e3, DD, QDate(2026, 2, 1), {{"F_NewDept", Sales + QStringLiteral("二组")}, {"F_OLDdept", Sales}})
                    && ev("t_DDrec", e1, DD, QDate(2026, 3, 1), {{"F_NewDept", Sales}, {"F_OLDdept", Root + QStringLiteral("\\人事部")}});
    const QString Z = QStringLiteral("F_editDate");
    // 山东济南 starts with 山东, but 河北山东 only contains it; the native-place prefix row tells them
    // apart.
    const bool zj = ev("t_ZJZrec", e1, Z, QDate(2026, 1, 2), {{"F_IFyou", text("有证")}, {"F_jiguan", text("山东济南")}})
                    && ev("t_ZJZrec", e2, Z, QDate(2026, 1, 3), {{"F_IFyou", text("无")}, {"F_jiguan", text("河北山东")}});
    const bool js = ev("t_JSZrec", e1, Z, QDate(2026, 2, 2), {{"F_IFnei", text("省内")}})
                    && ev("t_JSZrec", e2, Z, QDate(2026, 2, 3), {{"F_IFnei", text("省外")}});
    // Work-history records; the shared fixture's 0101 record plus a second in loadDetailFixture
    // make 0101 appear twice on page one.
    const bool gz = ev("t_gongzuoJL", e1, QStringLiteral("F_fromDate"), QDate(2001, 1, 1), {{"F_name", text("甲公司")}})
                    && ev("t_gongzuoJL", e2, QStringLiteral("F_fromDate"), QDate(2026, 1, 1), {{"F_name", text("乙公司")}})
                    && ev("t_gongzuoJL", e3, QStringLiteral("F_fromDate"), QDate(2026, 1, 1), {{"F_name", text("丙公司")}})
                    && ev("t_gongzuoJL", e5, QStringLiteral("F_fromDate"), QDate(2026, 1, 1), {{"F_name", text("丁公司")}});
    // Appraisals: 0102's is this year, 0101's is the no-date value and 0201's is in 3001, outside
    // the fixed history bounds.
    const bool kh = ev("t_KHrec", e2, QStringLiteral("F_KHdate"), QDate(2026, 2, 2), {{"F_KHtype", text("年度")}})
                    && ev("t_KHrec", e1, QStringLiteral("F_KHdate"), NoDate, {{"F_KHtype", text("季度")}})
                    && ev("t_KHrec", e3, QStringLiteral("F_KHdate"), QDate(3001, 1, 1), {{"F_KHtype", text("年度")}});
    // Each group short-circuits on its first failed insert, and the fixture loads only if every
    // group succeeded.
    return qc && ht && dd && zj && js && gz && kh;
}

// Runs the composed ListQuery through its own SqlPageModel and returns each row's F_code in order;
// a failed statement returns one "<failed: …>" entry, so the comparison shows the database's error
// instead of an empty list.
QStringList codes(const ListQuery &q)
{
    SqlPageModel m;
    if (!m.setQuery(q))
        return {QStringLiteral("<failed: %1>").arg(m.lastError().text())};
    return RowTexts(m, {QStringLiteral("F_code")});
}

// Conditions with no field filled and today pinned to the fixture's day.
QueryConditions thisYear()
{
    QueryConditions c;
    c.today = Today;
    return c;
}

// Each date picker counts as ticked only when its date is valid, so history() with no arguments
// leaves both ends open.
QueryConditions history(QDate from = {}, QDate to = {})
{
    QueryConditions c = thisYear();
    c.history = true;
    c.fromTicked = from.isValid();
    c.from = from;
    c.toTicked = to.isValid();
    c.to = to;
    return c;
}

// Takes the conditions by value and returns the copy, so calls nest, as in with(with(history(),
// …), …); control is the condition field's objectName.
QueryConditions with(QueryConditions c, const char *control, const QString &value)
{
    c.texts.insert(QString::fromLatin1(control), value);
    return c;
}

// item is the index of the chosen button in the named radio group.
QueryConditions choose(QueryConditions c, const char *control, int item)
{
    c.choices.insert(QString::fromLatin1(control), item);
    return c;
}

// "pageN" picks detail page N counting from one, e.g. "page3" is detailPages().at(2); any other
// name is looked up as a list member.
const QueryLists::Member &memberNamed(const QString &name)
{
    if (name.startsWith(QStringLiteral("page")))
        return QueryLists::detailPages().at(name.mid(4).toInt() - 1);
    return *QueryLists::member(name);
}

// Finds a child by objectName or fails the test.
template<typename T>
T *child(QObject *parent, const char *name)
{
    // findChild searches recursively, so fields inside panels and tabs are found; a miss logs the
    // name before the caller uses the result.
    T *w = parent->findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qWarning("no child %s", name);
    return w;
}

QStringList gridCodes(QueryListPage *page)
{
    QStringList out;
    // Reads F_code from the page's own model, i.e. the rows the window actually loaded, unlike
    // codes(), which runs a statement on a fresh model.
    for (int r = 0; r < page->model()->rowCount(); ++r)
        out << page->model()->value(r, QStringLiteral("F_code")).toString();
    return out;
}

} // namespace

class TestQueries : public QObject
{
    Q_OBJECT
private slots:
    // Every test starts with today pinned to the fixture's day.
    void init() { QueryStatement::SetTodayProvider([] { return Today; }); }
    // Clearing the provider and the modal handler after each test keeps one test's overrides out
    // of the next.
    void cleanup()
    {
        QueryStatement::SetTodayProvider({});
        SetModalHandler({});
    }
    void statements_data();
    void statements();
    void memoDate_data();
    void memoDate();
    void emptyPeriodText_data();
    void emptyPeriodText();
    void emptyYearSaysSo();
    void employeeListsOpenListed();
    void membersHaveTheirNames();
    void eventListWindow();
    void keys();
    void noDateShowsBlank();
    void failedStatementLeavesTheListEmpty();
    void thisYearFollowsTheClock();
    void detailPagesKeepResultsButDisableButtons();
    void commandsOpenTheirWindows();
    void printsWithCompanyAndPeriod();
    void detailsWriteOnlyTheirColumns_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void detailsWriteOnlyTheirColumns();
    void resignedCardExportTakesEachRowsMobile();
    void resignationDialogFromTheList();
    void insuranceDialogFromTheList();
    void employeeListsTakeTheirRow_data();
    void employeeListsTakeTheirRow();
    void unpickedBoundsLeaveTheDateIndexOut();
    void detailPagesInCodeOrder_data();
    void detailPagesInCodeOrder();
    void detailIndexesAfterUpgrade_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void detailIndexesAfterUpgrade();
};

// Every case runs once per engine, and the engine label leads the row tag, so a failure names both
// the engine and the list.
void TestQueries::statements_data()
{
    QTest::addColumn<DbEngine>("engine");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QueryConditions>("conditions");
    QTest::addColumn<QStringList>("expected");
    TestDatabase::forEachEngine([&](const QString &label, DbEngine engine) {
        // labelText holds the Latin-1 bytes that tag points into for the rest of this engine's
        // rows.
        const QByteArray labelText = label.toLatin1();
        const char *tag = labelText.constData();
        const auto row = [&](const char *member, const char *name, const QueryConditions &c, const QStringList &expected) {
            QTest::addRow("%s %s %s", tag, member, name) << engine << QString::fromLatin1(member) << c << expected;
        };
        const char *QC = "TfrmQCdetailTJ";
        // Order: by the reward date; resigned employees and orphan events never listed.
        row(QC, "this year, nothing filled", thisYear(), {"0301", "0101", "0102"});
        // Without ticked pickers, history has no period limit, so 0201's reward of 2025-12-31
        // joins the list, first by date.
        row(QC, "history without pickers", history(), {"0201", "0301", "0101", "0102"});
        row(QC, "history from", history(QDate(2026, 1, 1)), {"0301", "0101", "0102"});
        // The to-bound is inclusive: 2025-12-31 keeps 0201's reward of that very day.
        row(QC, "history to", history({}, QDate(2025, 12, 31)), {"0201"});
        // Both pickers are ticked for 2030, but history is off, so they are ignored and the list
        // is this year's.
        QueryConditions ticked = history(QDate(2030, 1, 1), QDate(2030, 2, 1));
        ticked.history = false;
        row(QC, "ticked pickers ignored with this year", ticked, {"0301", "0101", "0102"});
        // A value of only blanks counts as nothing filled.
        row(QC, "blank field adds nothing", with(thisYear(), "edtName", QStringLiteral("   ")), {"0301", "0101", "0102"});
        row(QC, "name contains", with(thisYear(), "edtName", QStringLiteral("明")), {"0101", "0102"});
        // " 王 " is trimmed to 王, which matches 王五 (0201) and 王明 (0101); they come by reward date,
        // 2025-12-31 before 2026-02-01.
        row(QC, "value trimmed", with(history(), "edtName", QStringLiteral(" 王 ")), {"0201", "0101"});
        row(QC, "sex is a prefix", with(thisYear(), "cbbSex", QStringLiteral("男")), {"0301", "0101"});
        row(QC, "type is a prefix", with(thisYear(), "cbbQCtype", QStringLiteral("奖")), {"0301", "0101"});
        // 励 appears inside 奖励 but not at its start, so a prefix match finds nothing.
        row(QC, "type prefix, not contains", with(thisYear(), "cbbQCtype", QStringLiteral("励")), {});
        // A department path selects that department and everything under it (0102's 一组), but not
        // 销售部二组, whose path only begins with the same text.
        row(QC, "department subtree, not the sibling", with(history(), "cbeDept", Sales), {"0101", "0102"});
        row(QC, "department path with trailing separator", with(history(), "cbeDept", Sales + u'\\'), {"0101", "0102"});
        // Typed text that is not a full path is matched as contained text, so the sibling 销售部二组 is
        // found too.
        row(QC, "typed department text is contained", with(history(), "cbeDept", QStringLiteral("销售")), {"0201", "0101", "0102"});
        // The approving department is matched as a subtree on its own column: 0201's approver is
        // the sibling, so only 0101 remains.
        row(QC, "approving department subtree", with(history(), "cbePZdept", Sales), {"0101"});
        // % in the value is a literal character, not a wildcard: only 0101's memo "100%完成" holds
        // it.
        row(QC, "percent is text", with(thisYear(), "edtMemo1", QStringLiteral("%")), {"0101"});
        // The quote is bound as text, so it matches 0301's memo "it's" without breaking the
        // statement.
        row(QC, "quote is text", with(thisYear(), "edtMemo1", QStringLiteral("'")), {"0301"});
        // "%_" matches only 0301's name, so neither character acts as a LIKE wildcard.
        row(QC, "underscore is text", with(thisYear(), "edtName", QStringLiteral("%_")), {"0301"});
        // Lower-case "o'neil" finds O'Neil, so the name match ignores case and keeps the quote.
        row(QC, "quote in a name", with(thisYear(), "edtName", QStringLiteral("o'neil")), {"0301"});
        // Conditions combine with AND: 王 in Sales and below leaves only 0101, because 0201 is in
        // the sibling department.
        row(QC, "two conditions", with(with(history(), "edtName", QStringLiteral("王")), "cbeDept", Sales), {"0101"});
        // A name within a department is read from the name keys, which carry the department.
        row(QC, "name within a department and below", with(with(history(), "edtName", QStringLiteral("明")), "cbeDept", Sales),
            {"0101", "0102"});
        // Narrowed to 一组, 0101 in 销售部 itself drops out.
        row(QC, "name within a section only",
            with(with(history(), "edtName", QStringLiteral("明")), "cbeDept", Sales + QStringLiteral("\\一组")), {"0102"});
        row(QC, "name within a department, trailing separator",
            with(with(thisYear(), "edtName", QStringLiteral("明")), "cbeDept", Sales + u'\\'), {"0101", "0102"});
        // With typed department text, the name search uses containment as well, so 0201 in 销售部二组
        // matches.
        row(QC, "name within a department, typed text", with(with(history(), "edtName", QStringLiteral("王")), "cbeDept",
                                                              QStringLiteral("销售")), {"0201", "0101"});

        const char *HT = "TfrmHTdetailTJ";
        // This list runs by employee code, not by date: 0102's contract of 2026-01-05 comes after
        // 0101's of 2026-05-05.
        row(HT, "this year by employee code", thisYear(), {"0101", "0102"});
        // Status is a prefix: 有 matches 有效 but not 终止.
        row(HT, "status filters", with(thisYear(), "cbbHTstatus", QStringLiteral("有")), {"0102"});
        row(HT, "contract number contains", with(history(), "edtHTcode", QStringLiteral("-3")), {"0201"});

        const char *DD = "TfrmDDdetailTJ";
        row(DD, "this year by transfer date", thisYear(), {"0201", "0101", "0102"});
        // 0101's new department is Sales and 0102's is 一组 below it; 0201 moved to the sibling and
        // is left out.
        row(DD, "new department subtree", with(thisYear(), "cbeNewDept", Sales), {"0101", "0102"});
        // The root's subtree holds every old department, so all three transfers stay.
        row(DD, "old department subtree", with(thisYear(), "cbeOLDdept", Root), {"0201", "0101", "0102"});

        const char *ZJ = "TfrmZJZdetailTJ";
        row(ZJ, "all", thisYear(), {"0101", "0102"});
        // RadioGroup2 item 1 keeps the permit record marked 有证 (0101), item 2 the one marked 无
        // (0102).
        row(ZJ, "with permit", choose(thisYear(), "RadioGroup2", 1), {"0101"});
        row(ZJ, "without permit", choose(thisYear(), "RadioGroup2", 2), {"0102"});
        // 0102's 河北山东 contains 山东 but does not start with it.
        row(ZJ, "native place is a prefix", with(thisYear(), "edtJiguan", QStringLiteral("山东")), {"0101"});

        const char *JS = "TfrmJSZdetailTJ";
        row(JS, "all", thisYear(), {"0101", "0102"});
        row(JS, "in the province", choose(thisYear(), "RadioGroup2", 1), {"0101"});
        row(JS, "outside the province", choose(thisYear(), "RadioGroup2", 2), {"0102"});

        const char *BX = "TfrmBXdetailTJ";
        // Insured means F_CBflag 是: 0201 (否) is left out, and by default only working employees
        // show, listed by code.
        row(BX, "insured and working by default", thisYear(), {"0101", "0102", "0301"});
        // Item 1 lists the resigned insured: 0202 only, since 0302 is 否.
        row(BX, "insured and resigned", choose(thisYear(), "RadioGroup1", 1), {"0202"});
        row(BX, "insured, all", choose(thisYear(), "RadioGroup1", 2), {"0101", "0102", "0202", "0301"});
        // For the insured list the period filters the hiring date: 0102 hired exactly 2020-01-01
        // stays, and 0301's no-date value falls outside.
        row(BX, "hired from", history(QDate(2020, 1, 1)), {"0101", "0102"});
        // 明 is inside names but starts none of them, so the prefix match finds nothing.
        row(BX, "name is a prefix", with(thisYear(), "edtName", QStringLiteral("明")), {});
        row(BX, "department subtree", with(thisYear(), "cbeDept", Sales), {"0101", "0102"});

        const char *LZ = "TfrmLZdetailTJ";
        // The resigned list lists every resigned employee whatever the year: 0202 left in 2025 and
        // 0302's date is the no-date value.
        row(LZ, "every resigned employee", thisYear(), {"0202", "0302"});
        // A from-bound drops 0302's no-date value.
        row(LZ, "leaving date range drops no-date", history(QDate(2000, 1, 1)), {"0202"});
        row(LZ, "type is a prefix", with(thisYear(), "cbbLZtype", QStringLiteral("退")), {"0302"});
        // The field named edtMovePhone matches F_DAcode here: "-9" is found inside LZ-9.
        row(LZ, "file number field", with(thisYear(), "edtMovePhone", QStringLiteral("-9")), {"0202"});
        row(LZ, "department subtree", with(thisYear(), "cbeDept", Sales), {"0302"});
        // 东 is contained in 0202's native place 山东.
        row(LZ, "native place contains", with(thisYear(), "edtJiguan", QStringLiteral("东")), {"0202"});

        // Detail statistics: pages 1 and 2 take the period from the hiring date.
        row("page1", "hired this year", thisYear(), {"0101"});
        // The history bounds keep the no-date value (0301) but not a NULL date (0201).
        row("page1", "history: fixed bounds keep no-date, drop NULL", history(), {"0101", "0102", "0301"});
        // The no-date value passes a to-bound of 2021, as does 0102's 2020 hiring.
        row("page1", "history to", history({}, QDate(2021, 1, 1)), {"0102", "0301"});
        row("page1", "department on page one", with(history(), "cbeDept1", Sales), {"0101", "0102"});
        // Only 0102's appraisal of 2026-02-02 falls in 2026.
        row("page3", "appraisals this year", thisYear(), {"0102"});
        // 0101's no-date appraisal stays within the bounds and 0201's of 3001 does not.
        row("page3", "history: outside the fixed bounds dropped", history(), {"0101", "0102"});
        row("page3", "type is a prefix", with(history(), "cbbKHtype3", QStringLiteral("年")), {"0102"});
        // The fixture has no salary adjustments or training records, so these pages are empty.
        row("page4", "salary adjustments, none", thisYear(), {});
        row("page2", "training, none", history(), {});
    });
}

void TestQueries::statements()
{
    QFETCH(QString, member);
    QFETCH(QueryConditions, conditions);
    QFETCH(QStringList, expected);
    // Each row opens a fresh database on the row's engine, so fixtures never build up across rows.
    OPEN_TEST_DATABASE(t);
    QVERIFY(loadFixture(t));
    // The member's statement is composed in the engine's own dialect and run on the fixture.
    QCOMPARE(codes(QueryStatement::compose(t.dialect(), memberNamed(member), conditions)), expected);
}

// Cases for the date line shown in the window's report.
void TestQueries::memoDate_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QueryConditions>("conditions");
    QTest::addColumn<QString>("expected");
    QTest::newRow("this year") << QStringLiteral("TfrmQCdetailTJ") << thisYear()
                               << QStringLiteral("奖惩日期：自 2026年01月01日 至 2026年12月31日");
    QueryConditions newYear = thisYear();
    newYear.today = QDate(2027, 1, 1);
    // today comes from the conditions, not the installed provider, which still says 2026, so this
    // row's year is 2027.
    QTest::newRow("the year of the query's day") << QStringLiteral("TfrmDDdetailTJ") << newYear
                                                 << QStringLiteral("调动日期：自 2027年01月01日 至 2027年12月31日");
    // Open ends are written as words rather than dates.
    QTest::newRow("history, no picker") << QStringLiteral("TfrmQCdetailTJ") << history()
                                        << QStringLiteral("奖惩日期：自 启用系统 至 当前日期");
    // The contract list labels its date differently from the reward list.
    QTest::newRow("history, from ticked") << QStringLiteral("TfrmHTdetailTJ") << history(QDate(2005, 3, 1))
                                          << QStringLiteral("日    期：自 2005年03月01日 至 当前日期");
    QTest::newRow("detail page") << QStringLiteral("page3") << history({}, QDate(2026, 2, 9))
                                 << QStringLiteral("日    期：自 启用系统 至 2026年02月09日");
}

void TestQueries::memoDate()
{
    QFETCH(QString, member);
    QFETCH(QueryConditions, conditions);
    QFETCH(QString, expected);
    QCOMPARE(QueryStatement::memoDate(memberNamed(member), conditions), expected);
}

// The hint shown over an empty list when the year has no records.
void TestQueries::emptyPeriodText_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QueryConditions>("conditions");
    QTest::addColumn<QString>("expected");
    // year is shown when nothing was filled in, yearSearched when some condition narrowed the
    // search.
    const QString year = QStringLiteral("本年没有记录，选择“历史”可查看全部");
    const QString yearSearched = QStringLiteral("本年没有符合条件的记录，选择“历史”可查看全部");
    QTest::newRow("this year") << QStringLiteral("TfrmQCdetailTJ") << thisYear() << year;
    // With history on, an empty result gets no hint at all.
    QTest::newRow("history") << QStringLiteral("TfrmQCdetailTJ") << history() << QString();
    QTest::newRow("history with a range") << QStringLiteral("TfrmDDdetailTJ") << history(QDate(2005, 3, 1)) << QString();
    QTest::newRow("a name") << QStringLiteral("TfrmQCdetailTJ") << with(thisYear(), "edtName", QStringLiteral("张"))
                            << yearSearched;
    // A field of only blanks is not a condition, so the plain hint is shown.
    QTest::newRow("blanks are no condition") << QStringLiteral("TfrmHTdetailTJ")
                                             << with(thisYear(), "edtCode", QStringLiteral("   ")) << year;
    QTest::newRow("有证 chosen") << QStringLiteral("TfrmZJZdetailTJ") << choose(thisYear(), "RadioGroup2", 1) << yearSearched;
    // Choosing item 0 (全部) is not a condition either.
    QTest::newRow("全部 is no condition") << QStringLiteral("TfrmJSZdetailTJ") << choose(thisYear(), "RadioGroup2", 0)
                                         << year;
    QTest::newRow("detail page") << QStringLiteral("page3") << thisYear() << year;
    // The employee lists have no period: nothing to say.
    QTest::newRow("resigned list") << QStringLiteral("TfrmLZdetailTJ") << thisYear() << QString();
    // Even with history and a range, the employee lists say nothing.
    QTest::newRow("insured list") << QStringLiteral("TfrmBXdetailTJ") << history(QDate(2005, 3, 1)) << QString();
}

void TestQueries::emptyPeriodText()
{
    QFETCH(QString, member);
    QFETCH(QueryConditions, conditions);
    QFETCH(QString, expected);
    QCOMPARE(QueryStatement::emptyPeriodText(memberNamed(member), conditions), expected);
}

// An empty year says so over the list; 历史 then finds the older records
// and an empty 历史 result says nothing.
void TestQueries::emptyYearSaysSo()
{
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY(loadFixture(t));
    // Moves every reward back to 2019, so this year is empty while history has records.
    QVERIFY_SQL(t, QStringLiteral("update t_QCrec set F_QCdate = '2019-05-01'"));
    TdmData dm;
    QueryListWindow w({*QueryLists::member(QStringLiteral("TfrmQCdetailTJ"))}, &dm);
    QueryListPage *page = w.currentPage();
    // Before the first query nothing has been searched, so no hint is shown.
    QCOMPARE(page->emptyListText(), QString());   // nothing asked yet
    w.tbQueryClick();
    // The record count shows zero once the query has run.
    QCOMPARE(child<QLabel>(&w, "StatusPanel3")->text(), QStringLiteral("记录数/0"));
    QCOMPARE(page->emptyListText(), QStringLiteral("本年没有记录，选择“历史”可查看全部"));
    page->setHistory(true);
    w.tbQueryClick();
    // 历史 reaches the 2019 records.
    QVERIFY(page->model()->rowCount() > 0);
    QCOMPARE(page->emptyListText(), QString());
    child<QLineEdit>(&w, "edtName")->setText(QStringLiteral("无此人"));
    w.tbQueryClick();
    QCOMPARE(page->model()->rowCount(), 0);
    // An empty history result leaves the hint empty, even though a condition was filled.
    QCOMPARE(page->emptyListText(), QString());
}

// The resigned and insured lists show their employees without a 查询.
void TestQueries::employeeListsOpenListed()
{
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY(loadFixture(t));
    TdmData dm;
    QueryListWindow lz({*QueryLists::member(QStringLiteral("TfrmLZdetailTJ"))}, &dm);
    // Opening the resigned list already fills it, with no 查询 pressed, and the count panel shows
    // two.
    QCOMPARE(gridCodes(lz.currentPage()), (QStringList{"0202", "0302"}));
    QCOMPARE(child<QLabel>(&lz, "StatusPanel3")->text(), QStringLiteral("记录数/2"));
    // The insured list also fills on opening, with its default of insured working employees.
    QueryListWindow bx({*QueryLists::member(QStringLiteral("TfrmBXdetailTJ"))}, &dm);
    QCOMPARE(gridCodes(bx.currentPage()), (QStringList{"0101", "0102", "0301"}));
    // The event lists still wait for 查询.
    QueryListWindow qc({*QueryLists::member(QStringLiteral("TfrmQCdetailTJ"))}, &dm);
    // The reward list stays empty until 查询 is pressed.
    QCOMPARE(qc.currentPage()->model()->rowCount(), 0);
    QVERIFY(!qc.currentPage()->queried());
}

void TestQueries::membersHaveTheirNames()
{
    // Every condition field, picker, grid and button is found by its name, and
    // each window shows its conditions unclipped in one screen of 1280x800.
    TestDatabase t;
    // Each member gets a window of its own, and the four detail pages share one more window.
    QVERIFY2(t.ok(), qPrintable(t.error()));
    TdmData dm;
    QVector<QVector<QueryLists::Member>> windows;
    for (const QueryLists::Member &m : QueryLists::members())
        windows << QVector<QueryLists::Member>{m};
    windows << QueryLists::detailPages();
    for (const auto &pages : windows) {
        QueryListWindow w(pages, &dm);
        // The window takes its first page's name as objectName.
        QCOMPARE(w.objectName(), pages.first().name);
        w.show();
        // Size is measured after show, once the layouts have settled.
        QVERIFY(w.width() <= 1280 && w.height() <= 800);
        for (int p = 0; p < w.pageCount(); ++p) {
            QueryListPage *page = w.page(p);
            // Only the detail window has tabs; switching to the page makes its fields visible for
            // the checks below.
            if (auto *tabs = w.findChild<QTabWidget *>(QStringLiteral("PageControl1")))
                tabs->setCurrentIndex(p);
            QVERIFY(page->findChild<DataGrid *>(pages.at(p).gridName));
            QVERIFY(page->findChild<DateBox *>(pages.at(p).fromName));
            QVERIFY(page->findChild<DateBox *>(pages.at(p).toName));
            for (const QueryLists::Field &f : pages.at(p).fields) {
                QWidget *input = page->findChild<QWidget *>(f.control);
                QVERIFY2(input, qPrintable(f.control));
                QVERIFY2(input->isVisible(), qPrintable(f.control));
                // A field narrower than its minimum size hint would show clipped.
                QVERIFY2(input->width() >= input->minimumSizeHint().width(), qPrintable(f.control));
            }
            // Each visible label in the condition panel must have room for its whole text.
            for (QLabel *label : page->conditionPanel()->findChildren<QLabel *>()) {
                if (label->isVisible())
                    QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
            }
        }
        // Every window has the same toolbar buttons, found by name.
        for (const char *b : {"tbQuery", "tbFirst", "tbPrior", "tbNext", "tbLast", "tbPrint", "tbSet", "tbExpert", "tbExit"})
            QVERIFY(w.findChild<QToolButton *>(QString::fromLatin1(b)));
        // The edit button exists only on employee lists.
        QCOMPARE(bool(w.findChild<QToolButton *>(QStringLiteral("tbEdit"))), pages.first().employeeList);
        // QARVEL_SHOTS=<folder> keeps a picture of each window for a look.
        if (const QString shots = qEnvironmentVariable("QARVEL_SHOTS"); !shots.isEmpty())
            w.grab().save(shots + u'/' + w.objectName() + QStringLiteral(".png"));
    }
}

void TestQueries::eventListWindow()
{
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY(loadFixture(t));
    TdmData dm;
    QueryListWindow w({*QueryLists::member(QStringLiteral("TfrmQCdetailTJ"))}, &dm);
    QueryListPage *page = w.currentPage();
    auto *tbFirst = child<QToolButton>(&w, "tbFirst");
    auto *tbPrior = child<QToolButton>(&w, "tbPrior");
    auto *tbNext = child<QToolButton>(&w, "tbNext");
    auto *tbLast = child<QToolButton>(&w, "tbLast");
    auto *tbPrint = child<QToolButton>(&w, "tbPrint");
    auto *count = child<QLabel>(&w, "StatusPanel3");

    // Opening runs no query.
    QCOMPARE(page->model()->rowCount(), 0);
    // Opening runs no query, so navigation and print are disabled and the count panel is empty.
    QVERIFY(!tbFirst->isEnabled() && !tbPrint->isEnabled());
    QCOMPARE(count->text(), QString());
    // The status panel's text ends in two blanks.
    QVERIFY(child<QLabel>(&w, "StatusPanel4")->text().endsWith(QStringLiteral("  ")));

    // 历史 shows the range panel; back to 本年 hides it and ignores ticked pickers.
    w.show();
    // The date-range panel appears only under history.
    auto *range = child<QWidget>(&w, "pCSdate");
    QVERIFY(!range->isVisible());
    page->setHistory(true);
    QVERIFY(range->isVisible());
    // Setting the date and then ticking the picker gives a to-bound of 2025-12-31, so only 0201's
    // reward of that day is listed.
    child<DateBox>(&w, "dtpTodate")->setDate(QDate(2025, 12, 31));
    child<DateBox>(&w, "dtpTodate")->setChecked(true);
    w.tbQueryClick();
    QCOMPARE(gridCodes(page), QStringList{"0201"});
    // Back on this year the picker stays ticked but is ignored, so the next query lists the 2026
    // rewards.
    page->setHistory(false);
    QVERIFY(!range->isVisible());
    w.tbQueryClick();
    QCOMPARE(gridCodes(page), (QStringList{"0301", "0101", "0102"}));
    QCOMPARE(count->text(), QStringLiteral("记录数/3"));
    // A list with rows enables navigation and print.
    QVERIFY(tbFirst->isEnabled() && tbPrint->isEnabled());

    // Navigation: reaching an end disables its buttons only on the next press.
    DataGrid *grid = page->grid();
    // Jumping to the last row disables Last and Next at once.
    w.tbLastClick();
    QCOMPARE(grid->currentRow(), 2);
    QVERIFY(!tbLast->isEnabled() && !tbNext->isEnabled() && tbFirst->isEnabled());
    // Two presses reach row 0, but Prior stays enabled until it is pressed once more.
    w.tbPriorClick();
    w.tbPriorClick();
    QCOMPARE(grid->currentRow(), 0);
    QVERIFY(tbPrior->isEnabled());
    w.tbPriorClick();
    QVERIFY(!tbPrior->isEnabled() && !tbFirst->isEnabled() && tbNext->isEnabled());

    // A memo title changes the marker, not the order; other titles sort.
    grid->titleClick(grid->columnIndexOfField(QStringLiteral("F_memo1")));
    // Clicking the memo title keeps the date order.
    QCOMPARE(gridCodes(page), (QStringList{"0301", "0101", "0102"}));
    grid->titleClick(grid->columnIndexOfField(QStringLiteral("F_code")));
    // Clicking the code title sorts by code: 0101, 0102, 0301.
    QCOMPARE(gridCodes(page), (QStringList{"0101", "0102", "0301"}));

    // No match: the count says 0.
    child<QLineEdit>(&w, "edtName")->setText(QStringLiteral("无此人"));
    // A filled-in name that matches nobody leaves the count at zero.
    w.tbQueryClick();
    QCOMPARE(count->text(), QStringLiteral("记录数/0"));

    // The report variables.
    QCOMPARE(w.ReportGetValue(QStringLiteral("memoDate")), QStringLiteral("奖惩日期：自 2026年01月01日 至 2026年12月31日"));
    // The report asks the window for named values; a name it does not know gives an empty text.
    QVERIFY(w.ReportGetValue(QStringLiteral("other")).isEmpty());
}

void TestQueries::noDateShowsBlank()
{
    // A contract start stored as the no-date value shows an empty cell; the
    // list itself keeps the stored value for export and reports.
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY(loadFixture(t));
    TdmData dm;
    QueryListWindow w({*QueryLists::member(QStringLiteral("TfrmHTdetailTJ"))}, &dm);
    w.tbQueryClick();
    QueryListPage *page = w.currentPage();
    // Row 1 is 0102, whose contract start is the no-date value.
    QCOMPARE(gridCodes(page), (QStringList{"0101", "0102"}));
    DataGrid *grid = page->grid();
    const int column = grid->columnIndexOfField(QStringLiteral("F_beginDate"));
    QVERIFY(column >= 0);
    // The grid cell for that value is empty…
    QCOMPARE(grid->model()->index(1, column).data().toString(), QString());
    // …while the model still holds the value, which DateText turns into NoDateText.
    QCOMPARE(DateText(page->model()->value(1, QStringLiteral("F_beginDate"))), NoDateText);
    const int htDate = grid->columnIndexOfField(QStringLiteral("F_HTdate"));
    // Real dates are displayed in ISO form.
    QCOMPARE(grid->model()->index(1, htDate).data().toString(), QStringLiteral("2026-01-05"));
}

void TestQueries::keys()
{
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY(loadFixture(t));
    TdmData dm;
    QueryListWindow w({*QueryLists::member(QStringLiteral("TfrmQCdetailTJ"))}, &dm);
    w.show();
    // Key clicks reach shortcuts only in an active window with a focused field.
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto *name = child<QLineEdit>(&w, "edtName");
    name->setFocus();
    QTRY_VERIFY(name->hasFocus());

    // End before a query: its button is disabled, nothing moves.
    QTest::keyClick(name, Qt::Key_End);
    // End before any query moves nothing: the grid has no current row.
    QCOMPARE(w.currentPage()->grid()->currentRow(), -1);
    // Enter walks to the next field without querying; Ctrl+Q queries.
    QTest::keyClick(name, Qt::Key_Return);
    // Return moves focus to the next condition field and does not query.
    QCOMPARE(QApplication::focusWidget(), child<QWidget>(&w, "cbeDept"));
    QCOMPARE(w.currentPage()->model()->rowCount(), 0);
    // Ctrl+Q from a condition field runs the query: this year's three rewards.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(w.currentPage()->model()->rowCount(), 3);
    // End and Home walk the list from a condition field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    // End and Home move the grid's current row while focus stays in the field.
    QCOMPARE(w.currentPage()->grid()->currentRow(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    QCOMPARE(w.currentPage()->grid()->currentRow(), 0);
    // At the first row, First is disabled.
    QVERIFY(!child<QToolButton>(&w, "tbFirst")->isEnabled());
    // Esc closes.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Escape closes the window: it is no longer visible.
    QVERIFY(!w.isVisible());
}

void TestQueries::failedStatementLeavesTheListEmpty()
{
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY(loadFixture(t));
    // Dropping the reward table makes the list's statement fail.
    QVERIFY_SQL(t, QStringLiteral("drop table t_QCrec"));
    TdmData dm;
    MessageSpy spy;
    QueryListWindow w({*QueryLists::member(QStringLiteral("TfrmQCdetailTJ"))}, &dm);
    w.tbQueryClick();
    // The failure is reported as TdmData::OpenFailedText in the error style.
    QCOMPARE(spy.last(), TdmData::OpenFailedText);
    QCOMPARE(spy.lastStyle(), int(MessError));
    // The list ends empty with a count of zero, and the navigation buttons remain enabled.
    QCOMPARE(w.currentPage()->model()->rowCount(), 0);
    QCOMPARE(child<QLabel>(&w, "StatusPanel3")->text(), QStringLiteral("记录数/0"));
    QVERIFY(child<QToolButton>(&w, "tbFirst")->isEnabled());
}

void TestQueries::thisYearFollowsTheClock()
{
    // A window left open over New Year's night queries the new year.
    TestDatabase t;
    // The provider captures now by reference, so changing now changes what the next 查询 sees as
    // today.
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY(loadFixture(t));
    TdmData dm;
    QDate now(2025, 12, 31);
    QueryStatement::SetTodayProvider([&now] { return now; });
    QueryListWindow w({*QueryLists::member(QStringLiteral("TfrmQCdetailTJ"))}, &dm);
    w.tbQueryClick();
    // On 2025-12-31 this year is 2025, and only 0201's reward is in it.
    QCOMPARE(gridCodes(w.currentPage()), QStringList{"0201"});
    now = QDate(2026, 1, 1);
    w.tbQueryClick();
    // The same window queried on 2026-01-01 lists that year's rewards, and the date line follows.
    QCOMPARE(gridCodes(w.currentPage()), (QStringList{"0301", "0101", "0102"}));
    QCOMPARE(w.ReportGetValue(QStringLiteral("memoDate")), QStringLiteral("奖惩日期：自 2026年01月01日 至 2026年12月31日"));
}

void TestQueries::detailPagesKeepResultsButDisableButtons()
{
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY(loadFixture(t));
    TdmData dm;
    QueryListWindow w(QueryLists::detailPages(), &dm);
    // The four detail pages share one window under this name.
    QCOMPARE(w.objectName(), QStringLiteral("TfrmEmpInfoDetailTJ"));
    auto *tabs = child<QTabWidget>(&w, "PageControl1");
    auto *tbPrint = child<QToolButton>(&w, "tbPrint");
    QCOMPARE(tabs->count(), 4);
    QCOMPARE(tabs->tabText(3), QStringLiteral("调薪记录列表"));
    // The query runs on the current tab, page one, which holds 0101 hired this year.
    w.tbQueryClick();
    QCOMPARE(gridCodes(w.page(0)), QStringList{"0101"});
    QVERIFY(tbPrint->isEnabled());
    tabs->setCurrentIndex(1);
    // Switching tabs disables print, even on returning to page one, but the page keeps its rows.
    QVERIFY(!tbPrint->isEnabled());
    tabs->setCurrentIndex(0);
    QVERIFY(!tbPrint->isEnabled());
    QCOMPARE(gridCodes(w.page(0)), QStringList{"0101"});

    // Page 3's own choices make its date text.
    tabs->setCurrentIndex(2);
    // Page 3 has its own history switch, and its date line follows that page's choices.
    w.page(2)->setHistory(true);
    w.tbQueryClick();
    QCOMPARE(gridCodes(w.page(2)), (QStringList{"0101", "0102"}));
    QCOMPARE(w.ReportGetValue(QStringLiteral("memoDate")), QStringLiteral("日    期：自 启用系统 至 当前日期"));
    // The appraisal page's sex box offers nothing but takes typed text.
    auto *sex3 = child<QComboBox>(&w, "cbbSex3");
    // Page 3's sex box has no items and is editable; page 1's offers two.
    QCOMPARE(sex3->count(), 0);
    QVERIFY(sex3->isEditable());
    QCOMPARE(child<QComboBox>(&w, "cbbSex1")->count(), 2);
}

void TestQueries::commandsOpenTheirWindows()
{
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    TdmData dm;
    TFrmMain main(&dm);
    // Connects the query commands to the main window so each action opens its list.
    ConnectQueryCommands(&main, &dm);
    QStringList opened;
    // Records each dialog's name and title and rejects it, so no window stays open.
    SetModalHandler([&opened](QDialog *d) {
        opened << d->objectName() + u'/' + d->windowTitle();
        return int(QDialog::Rejected);
    });
    // Each action must exist and be enabled before it is triggered.
    for (const char *a : {"Action404", "Action405", "Action406", "Action407", "Action408", "Action409", "Action213", "Action214"}) {
        QAction *action = main.command(QString::fromLatin1(a));
        QVERIFY(action && action->isEnabled());
        action->trigger();
    }
    // The dialogs come in the same order as the actions, one per action.
    QCOMPARE(opened, (QStringList{"TfrmEmpInfoDetailTJ/员工信息明细统计", "TfrmHTdetailTJ/员工合同档案查询统计列表",
                                  "TfrmDDdetailTJ/员工调动查询统计列表", "TfrmQCdetailTJ/员工奖惩记录查询统计列表",
                                  "TfrmZJZdetailTJ/员工暂住证查询统计列表", "TfrmJSZdetailTJ/员工计生证查询统计列表",
                                  "TfrmBXdetailTJ/员工保险管理", "TfrmLZdetailTJ/员工离职管理"}));
}

void TestQueries::printsWithCompanyAndPeriod()
{
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY(loadFixture(t));
    TdmData dm;
    // Points the program directory at the source resources for the print run; the last line of the
    // test clears it again.
    AppPaths::setProgramDir(QStringLiteral(QARVEL_SOURCE_RESOURCES));
    // The company name printed in the report heading.
    CurrentCompany = QStringLiteral("测试公司");
    QTemporaryDir out;
    // printed presses print with a handler that exports any report preview as text to a temporary
    // file and reads it back; if no preview opens, the text stays empty.
    const auto printed = [&](QueryListWindow &w) {
        QString text;
        SetModalHandler([&](QDialog *d) {
            if (auto *preview = qobject_cast<ReportPreview *>(d)) {
                const QString file = out.filePath(QStringLiteral("r.txt"));
                if (preview->exportText(file)) {
                    QFile f(file);
                    if (f.open(QIODevice::ReadOnly))
                        text = QString::fromUtf8(f.readAll());
                }
            }
            return int(QDialog::Accepted);
        });
        w.tbPrintClick();
        return text;
    };

    QueryListWindow qc({*QueryLists::member(QStringLiteral("TfrmQCdetailTJ"))}, &dm);
    // Nothing has been queried, so print produces no preview.
    QCOMPARE(printed(qc), QString());   // nothing queried: nothing printed
    qc.tbQueryClick();
    QString text = printed(qc);
    QVERIFY2(text.contains(QStringLiteral("测试公司")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("奖惩日期：自 2026年01月01日 至 2026年12月31日")));
    QVERIFY(text.contains(QStringLiteral("嘉奖")));

    QueryListWindow lz({*QueryLists::member(QStringLiteral("TfrmLZdetailTJ"))}, &dm);
    lz.tbQueryClick();
    text = printed(lz);
    // The resigned list's date line has a different upper bound wording.
    QVERIFY(text.contains(QStringLiteral("离职日期：自 启用系统 至 记帐最后一天")));
    QVERIFY(text.contains(QStringLiteral("赵六")));

    // The resigned list's pop-up exports its rows as the card list of resigned employees.
    QAction *n4 = lz.findChild<QAction *>(QStringLiteral("N4"));
    QVERIFY(n4);
    QCOMPARE(n4->text(), QStringLiteral("导出员工档案号"));
    QString exportTitle;
    // SetModalHandler returns the handler it replaces, which is put back right after the export
    // dialog opens.
    const ModalHandler before = SetModalHandler([&](QDialog *d) {
        exportTitle = d->windowTitle();
        return 0;
    });
    n4->trigger();
    SetModalHandler(before);
    // The pop-up's export opens a dialog with its own title.
    QCOMPARE(exportTitle, QStringLiteral("导出离职员工的档案卡号"));

    QueryListWindow detail(QueryLists::detailPages(), &dm);
    // Page 3 with history on, queried from its own tab.
    detail.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(2);
    detail.page(2)->setHistory(true);
    detail.tbQueryClick();
    text = printed(detail);
    // HTML folds the blanks of "日    期"; the range itself is whole.
    QVERIFY2(text.contains(QStringLiteral("期：自 启用系统 至 当前日期")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("年度")));
    // Clears the program directory set at the start of the test.
    AppPaths::setProgramDir(QString());
}

void TestQueries::detailsWriteOnlyTheirColumns()
{
    using namespace EmployeeDetailsStore;
    OPEN_TEST_DATABASE(t);
    QVERIFY(loadFixture(t));
    const qint64 id = idOf(t, "0202");
    // Reads the employee's 15 columns as strings, with dates formatted by DateText so the no-date
    // value compares as NoDateText; an employee that is no longer there gives an empty list.
    const auto row = [&](qint64 who) {
        QSqlQuery q(t.db());
        q.prepare(QStringLiteral("select F_code,F_name,F_dept,F_useFlag,F_CBflag,F_beginDate,F_LZtype,F_LZdate,F_LZmem,"
                                 "F_DAcode,F_bxBeginDate,F_bxEndDate,F_bxMem,F_yangbaoCode,F_yibaoCode from t_Employee where F_ID = :id"));
        q.bindValue(QStringLiteral(":id"), who);
        QStringList out;
        if (q.exec() && q.next()) {
            for (int i = 0; i < 15; ++i)
                out << (q.value(i).metaType().id() == QMetaType::QDate ? DateText(q.value(i)) : q.value(i).toString());
        }
        return out;
    };
    // 0101's row is kept to prove saves to 0202 never touch another employee.
    const QStringList before = row(id);
    const QStringList other = row(idOf(t, "0101"));
    // Each save is of the row as the list last read it.
    const auto version = [&] {
        return t.scalar(QStringLiteral("select F_version from t_Employee where F_ID = :id"), {{QStringLiteral(":id"), id}}).toLongLong();
    };

    QString why;
    // The resignation input trims the remark and the file number ("  回老家 " → "回老家", " A-1 " →
    // "A-1") and keeps the no-date value for the date; only columns 6 to 9 change.
    QCOMPARE(save(t.db(), id, version(), resignationFromInput(QStringLiteral("调走"), NoDate, QStringLiteral("  回老家 "), QStringLiteral(" A-1 ")), &why),
             Outcome::Written);
    QStringList expected = before;
    expected[6] = QStringLiteral("调走");
    expected[7] = NoDateText;
    expected[8] = QStringLiteral("回老家");
    expected[9] = QStringLiteral("A-1");
    QCOMPARE(row(id), expected);

    // The insurance input trims the memo but stores the two insurance codes as typed, blanks
    // included (" Y1 ", "B2 ").
    QCOMPARE(save(t.db(), id, version(), insuranceFromInput(QDate(2026, 1, 1), NoDate, QStringLiteral(" 备注 "), QStringLiteral(" Y1 "), QStringLiteral("B2 ")), &why),
             Outcome::Written);
    expected[10] = QStringLiteral("2026-01-01");
    expected[11] = NoDateText;
    expected[12] = QStringLiteral("备注");
    expected[13] = QStringLiteral(" Y1 ");
    expected[14] = QStringLiteral("B2 ");
    QCOMPARE(row(id), expected);
    // The other employee's row is unchanged after both saves.
    QCOMPARE(row(idOf(t, "0101")), other);

    // A file number longer than its 50 characters is refused whole.
    QCOMPARE(save(t.db(), id, version(), resignationFromInput(QStringLiteral("辞退"), QDate(2026, 2, 2), QString(), QString(51, u'x')), &why),
             Outcome::Refused);
    // The 51-character file number leaves the row as it was, and failureText names the field and
    // its limit of 50.
    QCOMPARE(row(id), expected);
    QCOMPARE(failureText(Outcome::Refused, why), QStringLiteral("“档案号”太长，最多可输入50个字。"));

    // Deleted meanwhile on another workstation.
    QVERIFY_SQL(t, QStringLiteral("delete from t_Employee where F_code = '0202'"));
    // Once the row is deleted, the save reports Gone, and the other employee's row is still
    // intact.
    QCOMPARE(save(t.db(), id, 3, insuranceFromInput(NoDate, NoDate, QString(), QString(), QString())), Outcome::Gone);
    QCOMPARE(row(idOf(t, "0101")), other);
}

// 导出员工档案号 writes each listed row's own mobile: codes repeat or are
// empty, so looking the number up by code would give one number to several.
void TestQueries::resignedCardExportTakesEachRowsMobile()
{
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    struct Emp {
        const char *code, *name, *mobile;
        bool resigned;
    };
    // 0500 belongs to a working employee and to two resigned ones; two resigned employees have no
    // code, and one of those has no mobile.
    const Emp emps[] = {
        {"0500", "在职甲", "13000000000", false}, {"0500", "离职乙", "13100000001", true},
        {"0500", "离职丙", "13200000002", true},  {"", "离职丁", "13300000003", true},
        {"", "离职戊", "", true},
    };
    for (const Emp &e : emps) {
        QVERIFY(insert(t, QStringLiteral("t_Employee"),
                       {{QStringLiteral("F_code"), text(e.code)}, {QStringLiteral("F_name"), text(e.name)},
                        {QStringLiteral("F_movePhone"), text(e.mobile)}, {QStringLiteral("F_useFlag"), e.resigned},
                        {QStringLiteral("F_LZdate"), QDate(2026, 1, 10)}}));
    }
    QTemporaryDir exports;
    // Exports go to a temporary folder, and opening the file is only recorded.
    SetExportFolder(exports.path());
    QStringList opened;
    Desktop::setOpenHandler([&](const QString &path) {
        opened << path;
        return true;
    });
    TdmData dm;
    QueryListWindow lz({*QueryLists::member(QStringLiteral("TfrmLZdetailTJ"))}, &dm);
    lz.tbQueryClick();
    // Only the four resigned employees are listed.
    QCOMPARE(lz.currentPage()->model()->rowCount(), 4);
    MessageSpy spy;
    // Drives the export dialog: the list on screen, file name lz, then its button. Any other
    // dialog is dismissed.
    SetModalHandler([](QDialog *d) {
        auto *w = qobject_cast<TfrmExportGZcode *>(d);
        if (!w)
            return 0;
        w->setAllEmployees(false);   // the list on screen
        w->findChild<QLineEdit *>(QStringLiteral("edtFilename"))->setText(QStringLiteral("lz"));
        w->Button1Click();
        return 0;
    });
    lz.findChild<QAction *>(QStringLiteral("N4"))->trigger();
    SetModalHandler({});
    Desktop::setOpenHandler({});
    SetExportFolder(QString());
    // The export shows no message and opens exactly the file it wrote.
    QCOMPARE(spy.texts(), QStringList());
    QCOMPARE(opened, QStringList{exports.filePath(QStringLiteral("lz.txt"))});
    QFile file(exports.filePath(QStringLiteral("lz.txt")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringDecoder gbk("GBK");
    // The file is GBK text with CRLF line ends; each line is a name, four blanks and that row's
    // mobile.
    QStringList lines = QString(gbk.decode(file.readAll())).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    lines.sort();   // rows of one code come in no fixed order
    QStringList expected{QStringLiteral("离职乙    13100000001"), QStringLiteral("离职丙    13200000002"),
                         QStringLiteral("离职丁    13300000003"), QStringLiteral("离职戊    ")};
    expected.sort();
    QCOMPARE(lines, expected);
}

void TestQueries::resignationDialogFromTheList()
{
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY(loadFixture(t));
    TdmData dm;
    MessageSpy spy;
    QueryListWindow w({*QueryLists::member(QStringLiteral("TfrmLZdetailTJ"))}, &dm);
    QueryListPage *page = w.currentPage();

    // Nothing listed: a message and no dialog.
    child<QLineEdit>(&w, "edtName")->setText(QStringLiteral("无此人"));
    // A name that matches nobody leaves the list empty.
    w.tbQueryClick();
    // Clearing the name lets the next query list everyone again.
    child<QLineEdit>(&w, "edtName")->clear();
    int dialogs = 0;
    SetModalHandler([&dialogs](QDialog *) { ++dialogs; return int(QDialog::Rejected); });
    // With no row to edit, the edit button shows an info message and opens no dialog.
    w.tbEditClick();
    QCOMPARE(dialogs, 0);
    QCOMPARE(spy.lastStyle(), int(MessInfo));

    w.tbQueryClick();
    QCOMPARE(gridCodes(page), (QStringList{"0202", "0302"}));
    // Row 1 is 0302, whose leaving date is the no-date value.
    page->grid()->setCurrentRow(1);   // 钱七, leaving date never given

    // Cancel changes nothing.
    w.tbEditClick();
    // The dialog opens and is rejected, so the stored type stays 退休.
    QCOMPARE(dialogs, 1);
    QCOMPARE(t.scalar(QStringLiteral("select F_LZtype from t_Employee where F_code = '0302'")).toString(), QStringLiteral("退休"));

    bool loadedUnticked = false;
    SetModalHandler([&](QDialog *d) {
        auto *date = child<DateBox>(d, "dtpLZdate");
        // A no-date leaving date loads as an unticked picker showing today's date.
        loadedUnticked = !date->isChecked() && date->date() == QDate::currentDate();
        if (const QString shots = qEnvironmentVariable("QARVEL_SHOTS"); !shots.isEmpty())
            d->grab().save(shots + QStringLiteral("/TDLGempLZ.png"));
        child<QComboBox>(d, "cbbLZtype")->setEditText(QStringLiteral("合同到期"));
        child<QPlainTextEdit>(d, "edtLZmem")->setPlainText(QStringLiteral("  到期不续  "));
        child<QLineEdit>(d, "edtDAcode")->setText(QStringLiteral("NEW-1"));
        return int(QDialog::Accepted);
    });
    w.tbEditClick();
    QVERIFY(loadedUnticked);
    // The new type is stored, and the remark is stored trimmed.
    QCOMPARE(t.column(QStringLiteral("select F_LZtype from t_Employee where F_code = '0302'")), QStringList{"合同到期"});
    QCOMPARE(t.column(QStringLiteral("select F_LZmem from t_Employee where F_code = '0302'")), QStringList{"到期不续"});
    // Editing the resignation leaves the employee resigned.
    QCOMPARE(t.scalar(QStringLiteral("select F_useFlag from t_Employee where F_code = '0302'")).toBool(), true);
    // The list shows the new values on the same employee, the date cell blank.
    QCOMPARE(page->grid()->currentRow(), 1);
    QCOMPARE(page->model()->value(1, QStringLiteral("F_DAcode")).toString(), QStringLiteral("NEW-1"));
    QVERIFY(IsNoDate(page->model()->value(1, QStringLiteral("F_LZdate"))));

    // A refused write is reported and changes nothing. (The box takes only the
    // column's 50 characters; its limit is lifted to reach the engine's refusal.)
    int limit = 0;
    SetModalHandler([&](QDialog *d) {
        limit = child<QLineEdit>(d, "edtDAcode")->maxLength();
        child<QLineEdit>(d, "edtDAcode")->setMaxLength(32767);
        child<QLineEdit>(d, "edtDAcode")->setText(QString(60, u'x'));
        child<QComboBox>(d, "cbbLZtype")->setEditText(QStringLiteral("辞退"));
        return int(QDialog::Accepted);
    });
    w.tbEditClick();
    QCOMPARE(limit, 50);
    // The write is refused with the length message in the error style, and the earlier type
    // remains.
    QCOMPARE(spy.lastStyle(), int(MessError));
    QCOMPARE(spy.last(), QStringLiteral("“档案号”太长，最多可输入50个字。"));
    QCOMPARE(t.column(QStringLiteral("select F_LZtype from t_Employee where F_code = '0302'")), QStringList{"合同到期"});
}

void TestQueries::insuranceDialogFromTheList()
{
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY(loadFixture(t));
    // Gives 0102 a stored insurance start and medical insurance code for the dialog to load.
    QVERIFY_SQL(t, QStringLiteral("update t_Employee set F_bxBeginDate = '2024-02-03', F_yibaoCode = 'Y-0' where F_code = '0102'"));
    TdmData dm;
    MessageSpy spy;
    QueryListWindow w({*QueryLists::member(QStringLiteral("TfrmBXdetailTJ"))}, &dm);
    QueryListPage *page = w.currentPage();
    w.tbQueryClick();
    QCOMPARE(gridCodes(page), (QStringList{"0101", "0102", "0301"}));
    page->grid()->setCurrentRow(1);

    QString loaded;
    // Collects, joined by |, the code, the medical code, the start date or "-", whether the end
    // picker is ticked and the hiring date shown, plus "|ro" if the code box is read-only.
    SetModalHandler([&](QDialog *d) {
        auto *begin = child<DateBox>(d, "dtpBXbeginDate");
        loaded = child<QLineEdit>(d, "edtCode")->text() + u'|' + child<QLineEdit>(d, "edtYibaoCode")->text() + u'|'
                 + (begin->isChecked() ? begin->date().toString(Qt::ISODate) : QStringLiteral("-")) + u'|'
                 + (child<DateBox>(d, "dtpBXEndDate")->isChecked() ? QStringLiteral("ticked") : QStringLiteral("-")) + u'|'
                 + child<QLineEdit>(d, "edtBeginDate")->text();
        loaded += child<QLineEdit>(d, "edtCode")->isReadOnly() ? QStringLiteral("|ro") : QString();
        if (const QString shots = qEnvironmentVariable("QARVEL_SHOTS"); !shots.isEmpty())
            d->grab().save(shots + QStringLiteral("/TDLGempBX.png"));
        // Unticking the start saves it as the no-date value; the pension code is typed with
        // blanks, which are kept.
        begin->setChecked(false);
        child<QLineEdit>(d, "edtYangBaoCode")->setText(QStringLiteral(" YB 1 "));
        child<QPlainTextEdit>(d, "edtBXmem")->setPlainText(QStringLiteral(" 已续保 "));
        return int(QDialog::Accepted);
    });
    w.tbEditClick();
    // The dialog loads 0102's stored values, shows its hiring date and keeps the code read-only.
    QCOMPARE(loaded, QStringLiteral("0102|Y-0|2024-02-03|-|2020-01-01|ro"));
    QCOMPARE(t.column(QStringLiteral("select F_yangbaoCode from t_Employee where F_code = '0102'")), QStringList{" YB 1 "});
    QCOMPARE(t.column(QStringLiteral("select F_bxMem from t_Employee where F_code = '0102'")), QStringList{"已续保"});
    QCOMPARE(DateText(t.scalar(QStringLiteral("select F_bxBeginDate from t_Employee where F_code = '0102'"))), NoDateText);
    // Saving the insurance details leaves the insured flag as it was.
    QCOMPARE(t.column(QStringLiteral("select F_CBflag from t_Employee where F_code = '0102'")), QStringList{"是"});
    QCOMPARE(page->grid()->currentRow(), 1);
    // A successful save shows no message and keeps row 1 selected.
    QVERIFY(spy.messages().isEmpty());

    // 全部: the resigned employee's row is drawn red.
    child<QRadioButton>(&w, "RadioGroup1_2")->setChecked(true);
    // RadioGroup1_2 is 全部, which adds the resigned 0202.
    w.tbQueryClick();
    QCOMPARE(gridCodes(page), (QStringList{"0101", "0102", "0202", "0301"}));
    // Row 2, 0202, is drawn red; a working employee's row has no foreground colour set.
    QCOMPARE(page->grid()->model()->index(2, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    QVERIFY(!page->grid()->model()->index(1, 0).data(Qt::ForegroundRole).isValid());
    page->grid()->setCurrentRow(1);

    // The row was deleted by another workstation after the list was read.
    QVERIFY_SQL(t, QStringLiteral("delete from t_Employee where F_code = '0102'"));
    // Deleted after the list was read: accepting the dialog reports an error mentioning 已被删除.
    SetModalHandler([](QDialog *) { return int(QDialog::Accepted); });
    w.tbEditClick();
    QCOMPARE(spy.lastStyle(), int(MessError));
    QVERIFY(spy.last().contains(QStringLiteral("已被删除")));
    // Five of the six fixture employees remain, so nothing was re-inserted.
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_Employee")).toInt(), 5);
}

void TestQueries::employeeListsTakeTheirRow_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("dialog");      // what 修改 opens
    QTest::addColumn<bool>("exportCodes");    // the pop-up's 导出员工档案号
    QTest::addColumn<bool>("resignedRed");    // resigned employees' rows drawn red
    QTest::newRow("insured") << QStringLiteral("TfrmBXdetailTJ") << QStringLiteral("DLGempBX") << false << true;
    QTest::newRow("resigned") << QStringLiteral("TfrmLZdetailTJ") << QStringLiteral("DLGempLZ") << true << false;
}

// The two employee lists differ in their editor, their pop-up and their row
// colour; each comes from the list's row, so the same row under another
// name behaves the same.
void TestQueries::employeeListsTakeTheirRow()
{
    QFETCH(QString, member);
    QFETCH(QString, dialog);
    QFETCH(bool, exportCodes);
    QFETCH(bool, resignedRed);
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY(loadFixture(t));
    TdmData dm;
    MessageSpy spy;
    // A copy under a new name and action shows that the editor, the pop-up and the colour follow
    // the row's data, not the member's name.
    QueryLists::Member renamed = *QueryLists::member(member);
    renamed.name = QStringLiteral("TfrmNEWdetailTJ");
    renamed.action = QStringLiteral("Action499");
    QueryListWindow w({renamed}, &dm);
    // The N4 export action exists only on the resigned list.
    QCOMPARE(bool(w.findChild<QAction *>(QStringLiteral("N4"))), exportCodes);

    // Only the insured list has RadioGroup1_2; choosing 全部 brings resigned employees into it.
    if (auto *all = w.findChild<QRadioButton *>(QStringLiteral("RadioGroup1_2")))
        all->setChecked(true);
    w.tbQueryClick();
    QueryListPage *page = w.currentPage();
    bool red = false;
    // red is set if any resigned employee's row is drawn red.
    for (int r = 0; r < page->model()->rowCount(); ++r) {
        if (page->model()->value(r, QStringLiteral("F_useFlag")).toBool())
            red = red || page->grid()->model()->index(r, 0).data(Qt::ForegroundRole).value<QBrush>().color() == QColor(Qt::red);
    }
    QCOMPARE(red, resignedRed);

    QVERIFY(page->model()->rowCount() > 0);
    page->grid()->setCurrentRow(0);
    QString opened;
    SetModalHandler([&opened](QDialog *d) {
        opened = d->objectName();
        return int(QDialog::Rejected);
    });
    // The edit button on row 0 opens the dialog belonging to the row.
    w.tbEditClick();
    QCOMPARE(opened, dialog);
}

// 历史 with an unticked picker keeps its fixed bound, but on SQLite the bound
// must not lead the plan: it holds every record, and walking the date's
// index for it reads every employee's row. A ticked picker may use it.
void TestQueries::unpickedBoundsLeaveTheDateIndexOut()
{
    TestDatabase t(DbEngine::Sqlite);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY(loadFixture(t));
    // analyze gives SQLite's planner statistics, so the plan reflects the real choice.
    QVERIFY_SQL(t, QStringLiteral("analyze"));
    // Column 3 of SQLite's query plan output is each step's description.
    const auto plan = [&](const ListQuery &q) {
        QSqlQuery p(t.db());
        p.prepare(QStringLiteral("explain query plan ") + q.countStatement());
        BindValues(p, q.values);
        QStringList steps;
        if (p.exec()) {
            while (p.next())
                steps << p.value(3).toString();
        }
        return steps.join(u';');
    };
    const QueryLists::Member &hired = memberNamed(QStringLiteral("page1"));
    const ListQuery open = QueryStatement::compose(t.dialect(), hired, history());
    // With history and no ticked picker, both hiring-date bounds are written with a unary plus,
    // which keeps SQLite from using the date index for them.
    QVERIFY2(open.where.contains(QStringLiteral("+e.F_beginDate >=")) && open.where.contains(QStringLiteral("+e.F_beginDate <=")),
             qPrintable(open.where));
    // The plan for the count therefore must not use ix_employee_begindate.
    QVERIFY2(!plan(open).contains(QStringLiteral("ix_employee_begindate")), qPrintable(plan(open)));
    const ListQuery ticked = QueryStatement::compose(t.dialect(), hired, history(QDate(2020, 1, 1)));
    // A ticked from-picker gives a bare bound the index may use, while the unticked to-bound keeps
    // its plus.
    QVERIFY2(ticked.where.contains(QStringLiteral("and e.F_beginDate >=")) && ticked.where.contains(QStringLiteral("+e.F_beginDate <=")),
             qPrintable(ticked.where));
    const ListQuery year = QueryStatement::compose(t.dialect(), hired, thisYear());
    // This year's bounds carry no plus at all.
    QVERIFY2(!year.where.contains(u'+'), qPrintable(year.where));
    // PostgreSQL has no unary plus for dates, and its planner reads the bounds' share itself.
    const ListQuery pg = QueryStatement::compose(SqlDialect::forEngine(DbEngine::PostgreSql), hired, history());
    // The PostgreSQL dialect never adds the plus.
    QVERIFY2(!pg.where.contains(u'+'), qPrintable(pg.where));
}

namespace {

// The shared fixture and more records: an employee's second record, records
// of a resigned employee and of one who is gone, records without a date or
// with the no-date value, and two employees whose codes differ only in case
// (equal in the list's order, so their records follow the record key).
bool loadDetailFixture(const TestDatabase &t)
{
    if (!loadFixture(t))
        return false;
    // k1 is hired in 2026 and K1 in 2019; they are inserted in this order, so k1 gets the lower
    // record key.
    for (const auto &[code, hired] : {std::pair{"k1", QDate(2026, 1, 10)}, std::pair{"K1", QDate(2019, 1, 1)}}) {
        if (!insert(t, QStringLiteral("t_Employee"),
                    {{QStringLiteral("F_code"), text(code)}, {QStringLiteral("F_name"), text(code)},
                     {QStringLiteral("F_useFlag"), false}, {QStringLiteral("F_beginDate"), hired}}))
            return false;
    }
    // k1 and K1 are each found by code and hiring date together, so the lookup does not depend on
    // how the engine compares case.
    const qint64 e0101 = idOf(t, "0101"), e0102 = idOf(t, "0102"), e0202 = idOf(t, "0202"), e0301 = idOf(t, "0301"),
                 lower = t.scalar(QStringLiteral("select F_ID from t_Employee where F_code = 'k1' and F_beginDate > '2020-01-01'")).toLongLong(),
                 upper = t.scalar(QStringLiteral("select F_ID from t_Employee where F_code = 'K1' and F_beginDate < '2020-01-01'")).toLongLong();
    const qint64 gone = 9999;
    // A null dateColumn leaves the record's date NULL.
    const auto rec = [&](const char *table, qint64 emp, const char *dateColumn, const QVariant &date) {
        QVariantMap row{{QStringLiteral("F_empID"), emp}};
        if (dateColumn)
            row.insert(QString::fromLatin1(dateColumn), date);
        return insert(t, QString::fromLatin1(table), row);
    };
    // Both case-differing employees must have been found before any of their records are added.
    return lower > 0 && upper > 0
           // work history: the lower-case code's record before the upper-case one's
           && rec("t_gongzuoJL", e0202, nullptr, {}) && rec("t_gongzuoJL", gone, nullptr, {})
           && rec("t_gongzuoJL", lower, nullptr, {}) && rec("t_gongzuoJL", upper, nullptr, {})
           && rec("t_gongzuoJL", e0101, nullptr, {})
           && rec("t_PXrec", e0102, nullptr, {}) && rec("t_PXrec", e0202, nullptr, {}) && rec("t_PXrec", gone, nullptr, {})
           && rec("t_PXrec", upper, nullptr, {})
           && rec("t_KHrec", e0202, "F_KHdate", QDate(2026, 3, 3)) && rec("t_KHrec", gone, "F_KHdate", QDate(2026, 3, 3))
           && rec("t_KHrec", lower, "F_KHdate", QVariant()) && rec("t_KHrec", upper, "F_KHdate", QDate(2026, 5, 5))
           && rec("t_KHrec", e0101, "F_KHdate", QDate(2026, 4, 4))
           && rec("t_TXrec", e0301, "F_TXdate", QDate(2026, 1, 1)) && rec("t_TXrec", e0202, "F_TXdate", QDate(2026, 1, 1))
           && rec("t_TXrec", gone, "F_TXdate", QDate(2026, 1, 1)) && rec("t_TXrec", e0102, "F_TXdate", NoDate)
           && rec("t_TXrec", lower, "F_TXdate", QDate(2025, 12, 31));
}

// Same plan reading as in unpickedBoundsLeaveTheDateIndexOut; a statement that fails to prepare
// returns its error as the only step, so the assertion shows it.
QStringList planSteps(const TestDatabase &t, const QString &sql, const QVariantMap &values)
{
    QSqlQuery p(t.db());
    if (!p.prepare(QStringLiteral("explain query plan ") + sql))
        return {p.lastError().text()};
    BindValues(p, values);
    QStringList steps;
    if (p.exec()) {
        while (p.next())
            steps << p.value(3).toString();
    }
    return steps;
}

} // namespace

void TestQueries::detailPagesInCodeOrder_data()
{
    QTest::addColumn<DbEngine>("engine");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QueryConditions>("conditions");
    QTest::addColumn<QStringList>("expected");
    TestDatabase::forEachEngine([&](const QString &label, DbEngine engine) {
        const QByteArray labelText = label.toLatin1();
        const auto row = [&](const char *member, const char *name, const QueryConditions &c, const QStringList &expected) {
            QTest::addRow("%s %s %s", labelText.constData(), member, name) << engine << QString::fromLatin1(member) << c << expected;
        };
        // Hiring dates: 0101 2026, 0102 2020-01-01, 0201 none, 0301 the no-date value, k1 2026, K1 2019.
        row("page1", "this year", thisYear(), {"0101", "0101", "k1"});
        // Open history drops 0202 (resigned), the record of the missing employee and 0201's NULL
        // hiring date, and keeps 0301's no-date value; k1 comes before K1 by record key.
        row("page1", "history, open", history(), {"0101", "0101", "0102", "0301", "k1", "K1"});
        // A from-bound of 2020 drops 0301's no-date value and K1, hired in 2019.
        row("page1", "history from", history(QDate(2020, 1, 1)), {"0101", "0101", "0102", "k1"});
        row("page1", "history to", history({}, QDate(2019, 12, 31)), {"0301", "K1"});
        // "k" matches both k1 and K1, so the code field ignores case.
        row("page1", "a field filled", with(history(), "edtCode1", QStringLiteral("k")), {"k1", "K1"});
        row("page2", "this year, none", thisYear(), {});
        // Training records are periodized by hiring date: 0102 (2020) and K1 (2019) fall outside
        // this year but inside history.
        row("page2", "history, open", history(), {"0102", "K1"});
        // Appraisal dates: 0101 no-date and 2026-04-04, 0102 2026-02-02, 0201 3001, k1 none, K1 2026-05-05.
        row("page3", "this year", thisYear(), {"0101", "0102", "K1"});
        // 0101 appears twice, for its no-date and 2026-04-04 appraisals; 0201's 3001 date and k1's
        // NULL date are dropped.
        row("page3", "history, open", history(), {"0101", "0101", "0102", "K1"});
        row("page3", "history to", history({}, QDate(2026, 3, 1)), {"0101", "0102"});
        row("page3", "history from", history(QDate(2026, 3, 1)), {"0101", "K1"});
        // Adjustments: 0301 2026-01-01, 0102 the no-date value, k1 2025-12-31.
        row("page4", "this year", thisYear(), {"0301"});
        // 0102's no-date adjustment is listed under open history; 0202's is dropped because 0202
        // has resigned.
        row("page4", "history, open", history(), {"0102", "0301", "k1"});
        row("page4", "history from", history(QDate(2025, 12, 31)), {"0301", "k1"});
    });
}

// With nothing filled in, SQLite reads a detail page from the working
// employees in code order: the same rows in the same order as the records'
// own join (resigned and missing employees, dates outside the bounds and
// NULL dates left out; equal codes by record key), the same count, and
// neither a sort of every record nor a record's row read for the count.
void TestQueries::detailPagesInCodeOrder()
{
    QFETCH(QString, member);
    QFETCH(QueryConditions, conditions);
    QFETCH(QStringList, expected);
    OPEN_TEST_DATABASE(t);
    QVERIFY(loadDetailFixture(t));
    QVERIFY_SQL(t, QStringLiteral("analyze"));
    const QueryLists::Member &m = memberNamed(member);
    // q is the page's statement as composed for these conditions.
    const ListQuery q = QueryStatement::compose(t.dialect(), m, conditions);
    QCOMPARE(codes(q), expected);
    // records runs the same conditions over the member's own record join, with no count text, as
    // the reference order.
    ListQuery records = q;
    records.from = m.from;
    records.countText.clear();
    QCOMPARE(codes(records), expected);

    const bool filled = !conditions.texts.isEmpty();
    // The code-order walk is used exactly on SQLite with no field filled.
    QCOMPARE(q.from == m.codeOrderFrom, engine == DbEngine::Sqlite && !filled);
    // The checks below apply only to the walk.
    if (q.from != m.codeOrderFrom)
        return;

    // A title click sorts the walk's rows as it sorted the records' join.
    const auto sorted = [](const ListQuery &list) {
        // Sorting both lists by name, descending, must give the same rows.
        SqlPageModel model;
        if (!model.setQuery(list) || !model.sortByField(QStringLiteral("F_name"), Qt::DescendingOrder))
            return QStringList{QStringLiteral("<failed: %1>").arg(model.lastError().text())};
        return RowTexts(model, {QStringLiteral("F_code"), QStringLiteral("F_name")});
    };
    QCOMPARE(sorted(q), sorted(records));
    // A first page of 256 rows, in the base order plus the key, must read
    // ix_employee_flag_code_begin and need no temporary sort.
    const QStringList page = planSteps(t, q.selectText() + QStringLiteral(" order by ") + q.baseOrder + QStringLiteral(", ") + q.key
                                              + QStringLiteral(" limit 256"), q.values);
    QVERIFY2(page.join(u';').contains(QStringLiteral("ix_employee_flag_code_begin")), qPrintable(page.join(u';')));
    QVERIFY2(!page.contains(QStringLiteral("USE TEMP B-TREE FOR ORDER BY")), qPrintable(page.join(u';')));
    // Every step of the count must use a covering index or a Bloom filter.
    const QStringList count = planSteps(t, q.countStatement(), q.values);
    for (const QString &step : count)
        QVERIFY2(step.contains(QStringLiteral("COVERING INDEX")) || step.contains(QStringLiteral("BLOOM")), qPrintable(count.join(u';')));
}

// A version 9 database gains the detail statistics' and the chart's indexes through the upgrade.
void TestQueries::detailIndexesAfterUpgrade()
{
    OPEN_TEST_DATABASE(t);
    const QStringList names{"ix_employee_flag_code_begin", "ix_employee_flag_begin_xueli", "ix_khrec_emp_date", "ix_txrec_emp_date"};
    // The index catalogue query differs between SQLite and PostgreSQL.
    const QString count = (engine == DbEngine::Sqlite ? QStringLiteral("select count(*) from sqlite_master where type = 'index' and name in ")
                                                      : QStringLiteral("select count(*) from pg_indexes where indexname in "))
                          + QStringLiteral("('%1')").arg(names.join(QStringLiteral("','")));
    // A new database already has all four indexes.
    QCOMPARE(t.scalar(count).toInt(), names.size());
    for (const QString &name : names)
        QVERIFY_SQL(t, QStringLiteral("drop index ") + name);
    // After the indexes are dropped and the stored version is set to 9, upgrade from version 9
    // must recreate them and store the current schema version.
    QVERIFY_SQL(t, QStringLiteral("update cfg_schema set F_version = 9"));
    QString why;
    QVERIFY2(DatabaseCreator::upgrade(t.db(), 9, &why), qPrintable(why));
    QCOMPARE(t.scalar(count).toInt(), names.size());
    QCOMPARE(DatabaseCreator::storedVersion(t.db()), Schema::CurrentVersion);
}

// QTEST_MAIN creates the application object that these windows need.
QTEST_MAIN(TestQueries)
#include "tst_queries.moc"
