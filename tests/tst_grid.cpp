// The data grid and its tools: layouts in cfg_grid (load, save, replace), the
// column chooser, the sort dialog and its order text, the bulk-change dialog,
// and the grid over a paged list: footers, display patterns, blank dates, row
// colours, title-click sorting, the current row, selection.
#include "base/nodate.h"
#include "db/writetransaction.h"
#include "grid/datagrid.h"
#include "grid/gridlayout.h"
#include "grid/sqlpagemodel.h"
#include "grid/tdlgeditcurlist.h"
#include "grid/tfrmdispfieldxz.h"
#include "grid/tfrmrowarrangegl.h"
#include "messagespy.h"
#include "testdatabase.h"
#include "widgets/modal.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTest>

namespace {

// Expected text of each message a failed layout write reports through the message spy; it is
// compared whole, trailing space included, so `spy.texts()` must match it exactly once per failing
// column.
const QString FailText = QStringLiteral("操作失败，请检查数据连接... ");

// Sets only the field, caption and width, so every other member keeps GridColumn's defaults; the
// stored rows expected below show those defaults as visible, read-only, alignment code 0, no
// pattern and footer type 0.
GridColumn col(const QString &field, const QString &caption, int width = 80)
{
    GridColumn c;
    c.field = field;
    c.caption = caption;
    c.width = width;
    return c;
}

// Column fields in list order; the layout cases compare orders through it, since a grid's
// `columns()` come back in screen order.
QStringList fieldsOf(const GridColumns &columns)
{
    QStringList out;
    for (const GridColumn &c : columns)
        out << c.field;
    return out;
}

// A cfg_grid row; alignment and footer type as stored codes.
struct LayoutRow {
    QString key;
    QString field;
    QString caption;
    int order;
    int width = 80;
    bool visible = true;
    bool readOnly = true;
    int alignment = 0;
    QString pattern = {};
    QString footerValue = {};
    int footerType = 0;
};

// Writes rows one by one and stops at the first failing insert, leaving `why` with the engine's
// reason; rows written before the failure stay, since no transaction wraps them.
bool insertLayout(const TestDatabase &t, const QList<LayoutRow> &rows, QString *why)
{
    for (const LayoutRow &r : rows) {
        if (!t.exec(QStringLiteral("insert into cfg_grid(F_name,F_caption,F_fieldname,F_width,F_readOnly,F_Visible,F_Order,"
                                   "F_AlignMent,F_DisplayFormat,F_FooterValue,F_FooterType) "
                                   "values(:k,:c,:f,:w,:r,:v,:o,:a,:p,:fv,:ft)"),
                    {{QStringLiteral(":k"), r.key}, {QStringLiteral(":c"), r.caption}, {QStringLiteral(":f"), r.field},
                     {QStringLiteral(":w"), r.width}, {QStringLiteral(":r"), r.readOnly}, {QStringLiteral(":v"), r.visible},
                     {QStringLiteral(":o"), r.order}, {QStringLiteral(":a"), r.alignment}, {QStringLiteral(":p"), r.pattern},
                     {QStringLiteral(":fv"), r.footerValue}, {QStringLiteral(":ft"), r.footerType}},
                    why))
            return false;
    }
    return true;
}

// The stored rows of a key (any letter case), in F_Order order, as
// "field|caption|width|visible|readonly|order|align|pattern|footer|type".
QStringList storedLayout(const TestDatabase &t, const QString &key)
{
    // Filters on `F_name = :k` exactly, so callers pass the key as it was stored (for example
    // `key.toLower()` after a save); F_ID breaks ties between equal F_Order values so the result
    // is stable.
    QSqlQuery q(t.db());
    q.prepare(QStringLiteral("select F_fieldname,F_caption,F_width,F_Visible,F_readOnly,F_Order,F_AlignMent,F_DisplayFormat,"
                             "F_FooterValue,F_FooterType from cfg_grid where F_name = :k order by F_Order, F_ID"));
    q.bindValue(QStringLiteral(":k"), key);
    QStringList out;
    if (!q.exec()) {
        qWarning("%s", qPrintable(q.lastError().text()));
        return out;
    }
    while (q.next()) {
        QStringList parts;
        for (int i = 0; i < 10; ++i) {
            const QVariant v = q.value(i);
            // Columns 3 and 4 (F_Visible, F_readOnly) go through `toBool()` and `int`, so every
            // engine's boolean storage prints as 0 or 1 and the expected strings can be shared
            // across engines.
            parts << (i == 3 || i == 4 ? QString::number(int(v.toBool())) : v.toString());
        }
        out << parts.join(u'|');
    }
    return out;
}

// One t_employee row; only code and name need to be given, the rest default to zero pay, not
// resigned, a null birthday and an empty memo.
struct Employee {
    QString code;
    QString name;
    double pay = 0;
    bool resigned = false;
    QVariant birthDay = {};   // QDate or a null variant
    QString memo = {};
};

// All rows go in through one prepared statement inside `WriteTransaction::run`; the lambda returns
// false at the first failing row, and that result is what the helper returns.
bool insertEmployees(const TestDatabase &t, const QList<Employee> &people)
{
    return WriteTransaction::run(t.db(), [&](WriteTransaction &tx) {
        QSqlQuery q(tx.database());
        q.prepare(QStringLiteral("insert into t_employee(F_code,F_name,F_gongZI,F_useFlag,F_birthDay,F_mem1) "
                                 "values(:c,:n,:g,:u,:b,:m)"));
        for (const Employee &e : people) {
            q.bindValue(QStringLiteral(":c"), e.code);
            q.bindValue(QStringLiteral(":n"), e.name);
            q.bindValue(QStringLiteral(":g"), e.pay);
            q.bindValue(QStringLiteral(":u"), e.resigned);
            // A missing birthday is bound as a null typed as QDate rather than an invalid
            // QVariant, so the driver receives a date-typed null for every engine.
            q.bindValue(QStringLiteral(":b"), e.birthDay.isValid() ? e.birthDay : QVariant(QMetaType(QMetaType::QDate)));
            q.bindValue(QStringLiteral(":m"), e.memo);
            if (!tx.exec(q))
                return false;
        }
        return true;
    });
}

// Eight selected fields, in this order; `columnsFollowTheModel` counts them, and F_code sitting at
// index 1 and F_name at 2 is what its index checks expect.
ListQuery employeeList()
{
    ListQuery q;
    q.columns = QStringLiteral("F_ID, F_code, F_name, F_gongZI, F_useFlag, F_birthDay, F_beginDate, F_mem1");
    q.from = QStringLiteral("t_Employee");
    // The where clause is kept as its own member so a case can replace it whole, as
    // `currentRowNavigation` does with `(1=0)` and `columnsFollowTheModel` with a failing
    // condition.
    q.where = QStringLiteral(" where (1=1) ");
    return q;
}

// The texts a grid column shows, top to bottom.
QStringList shown(const DataGrid &grid, int column)
{
    // Reads the grid's own model, not the source model, so the texts reflect the grid's sorting,
    // patterns, blank dates and one-line memos.
    QStringList out;
    for (int r = 0; r < grid.rowCount(); ++r)
        out << grid.model()->index(r, column).data().toString();
    return out;
}

// Answers the modal dialogs for one test, then restores the previous answerer.
class DialogAnswer
{
public:
    // Installs the handler for every modal dialog opened while this object lives and keeps
    // whichever handler was there before.
    explicit DialogAnswer(ModalHandler h) : m_previous(SetModalHandler(std::move(h))) {}
    // Putting the earlier handler back on destruction stops one case's answers from leaking into
    // the next case or data row.
    ~DialogAnswer() { SetModalHandler(std::move(m_previous)); }

private:
    ModalHandler m_previous;
};

} // namespace

// Each slot is one Qt Test case; a slot with a matching `_data` slot runs once per data row, and
// most of those rows are per database engine.
class TestGrid : public QObject
{
    Q_OBJECT
private slots:
    // Layouts.
    void loadLeavesGridWithoutLayout_data();
    void loadLeavesGridWithoutLayout();
    // Adds only the engine column and one row per engine, so the case body runs against each
    // engine through `OPEN_TEST_DATABASE`.
    void loadAppliesRowsInOrder_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void loadAppliesRowsInOrder();
    void keysIgnoreCase_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void keysIgnoreCase();
    void saveWritesScreenOrder_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void saveWritesScreenOrder();
    void saveMakesMissingLayout_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void saveMakesMissingLayout();
    void saveReportsEachFailingColumn_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void saveReportsEachFailingColumn();
    void replaceIsAllOrNothing_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void replaceIsAllOrNothing();
    void chooserChangesOnlyTheScreen_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void chooserChangesOnlyTheScreen();

    // Sort dialog and bulk-change dialog.
    void sortOrderText_data();
    void sortOrderText();
    void sortDialog();
    void bulkChangeDialog_data();
    void bulkChangeDialog();

    // The grid over a list.
    void footers_data();
    void footers();
    void cellPatternsAndAlignment();
    void blankDates_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void blankDates();
    void rowColours();
    void memoOnOneLine();
    void departmentPathsKeepTheirEnd_data();
    void departmentPathsKeepTheirEnd();
    void identityNumbersAreNeverCut();
    void emptyTextOnlyWithoutRows();
    void titleClickSorts_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void titleClickSorts();
    void orderTextAppliesToList();
    void currentRowNavigation_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void currentRowNavigation();
    void selection();
    void columnsFollowTheModel();
    void movedColumnsSurviveRefresh();
    void inMemoryModel();
    void largeListStaysPaged();
};

// ---------------------------------------------------------------- layouts

void TestGrid::loadLeavesGridWithoutLayout_data()
{
    // The engine column comes first because `forEachEngine` rows stream the engine before the
    // layout rows.
    TestDatabase::addEngineColumn();
    QTest::addColumn<QList<LayoutRow>>("rows");
    // Three stored states that must all count as "no layout": no rows at all, rows only under
    // another key, and rows under the right key whose field names are all empty.
    const QList<QPair<QString, QList<LayoutRow>>> cases = {
        {QStringLiteral("no rows"), {}},
        {QStringLiteral("another key"), {{QStringLiteral("detail1"), QStringLiteral("F_code"), QStringLiteral("编号"), 0}}},
        {QStringLiteral("empty field names"), {{QStringLiteral("empmain"), QString(""), QStringLiteral("甲"), 0},
                                               {QStringLiteral("empmain"), QString(""), QStringLiteral("乙"), 1}}},
    };
    // Every case is repeated per engine; the row tag joins engine and case name so failures name
    // both.
    TestDatabase::forEachEngine([&](const QString &engine, DbEngine e) {
        for (const auto &[name, rows] : cases) {
            const QString tag = engine + QStringLiteral(": ") + name;
            QTest::newRow(qPrintable(tag)) << e << rows;
        }
    });
}

void TestGrid::loadLeavesGridWithoutLayout()
{
    OPEN_TEST_DATABASE(t);
    QFETCH(QList<LayoutRow>, rows);
    QString why;
    QVERIFY2(insertLayout(t, rows, &why), qPrintable(why));

    MessageSpy spy;
    const GridColumns builtIn = {col(QStringLiteral("F_code"), QStringLiteral("员工编号")),
                                 col(QStringLiteral("F_name"), QStringLiteral("员工名称"), 120)};
    GridColumns columns = builtIn;
    // Load returns false and must leave the passed columns untouched, including the 120 width
    // given to the second built-in column.
    QVERIFY(!LoadGridLayout(columns, QStringLiteral("empmain"), t.db()));
    QCOMPARE(fieldsOf(columns), fieldsOf(builtIn));
    QCOMPARE(columns.at(1).width, 120);

    DataGrid grid;
    grid.setColumns(builtIn);
    // The grid overload reads through the grid's own connection and must likewise keep the columns
    // the window set.
    QVERIFY(!LoadGridLayout(&grid, QStringLiteral("empmain")));
    QCOMPARE(fieldsOf(grid.columns()), fieldsOf(builtIn));
    QCOMPARE(grid.columns().at(1).caption, QStringLiteral("员工名称"));
    // A missing layout is not an error: nothing may be shown to the operator.
    QVERIFY(spy.messages().isEmpty());
}

void TestGrid::loadAppliesRowsInOrder()
{
    OPEN_TEST_DATABASE(t);
    // Stored out of order; one row with an empty field name in between.
    const QString key = QStringLiteral("detail5");
    // Positional fields follow LayoutRow's order: key, field, caption, order, width, visible,
    // read-only, alignment code, pattern, footer value, footer type code.
    LayoutRow pay{key, QStringLiteral("F_gongZI"), QStringLiteral("基本工资"), 2, 95, true, true, 2, QStringLiteral("#,##0.00"), QString(""), 2};
    LayoutRow code{key, QStringLiteral("F_code"), QStringLiteral("员工编号"), 0, 70, true, false, 1, QString(""), QStringLiteral("合计"), 1};
    // A blank field name with order 1 sits between the others; the load must skip it, not turn it
    // into a column.
    LayoutRow blank{key, QString(""), QStringLiteral("空"), 1};
    LayoutRow name{key, QStringLiteral("F_name"), QStringLiteral("员工名称"), 1, 110, false, true, 0, QString(""), QString(""), 0};
    // Alignment code 7 and footer type code 9 have no meaning assigned; they check the fallback
    // for unknown codes.
    LayoutRow odd{key, QStringLiteral("F_dept"), QStringLiteral("部门"), 3, 60, true, true, 7, QString(""), QStringLiteral("x"), 9};
    QString why;
    QVERIFY2(insertLayout(t, {pay, code, blank, name, odd}, &why), qPrintable(why));

    MessageSpy spy;
    // The single F_mem1 column must be replaced, not merged: after the load only the four stored
    // fields remain.
    GridColumns columns = {col(QStringLiteral("F_mem1"), QStringLiteral("个人简历"))};
    // Key spelled in upper case while the rows were stored as "detail5", so the lookup has to
    // ignore letter case.
    QVERIFY(LoadGridLayout(columns, QStringLiteral("DETAIL5"), t.db()));
    QVERIFY(spy.messages().isEmpty());
    // Rows were inserted as pay (2), code (0), blank, name (1), dept (3); the result follows
    // F_Order, giving code, name, pay, dept.
    QCOMPARE(fieldsOf(columns), (QStringList{QStringLiteral("F_code"), QStringLiteral("F_name"), QStringLiteral("F_gongZI"), QStringLiteral("F_dept")}));

    const GridColumn &c0 = columns.at(0);
    QCOMPARE(c0.caption, QStringLiteral("员工编号"));
    QCOMPARE(c0.width, 70);
    QVERIFY(c0.visible);
    QVERIFY(!c0.readOnly);
    // Stored code 1 reads as Center and footer code 1 as FixedText; the next checks show code 0 as
    // Left / NoFooter and code 2 as Right / Sum.
    QCOMPARE(c0.alignment, int(GridColumn::Center));
    QCOMPARE(c0.footerType, int(GridColumn::FixedText));
    QCOMPARE(c0.footerValue, QStringLiteral("合计"));

    QVERIFY(!columns.at(1).visible);
    QCOMPARE(columns.at(1).alignment, int(GridColumn::Left));
    QCOMPARE(columns.at(1).footerType, int(GridColumn::NoFooter));

    QCOMPARE(columns.at(2).displayFormat, QStringLiteral("#,##0.00"));
    QCOMPARE(columns.at(2).alignment, int(GridColumn::Right));
    QCOMPARE(columns.at(2).footerType, int(GridColumn::Sum));

    // Unknown codes: the column's default alignment, no footer.
    QCOMPARE(columns.at(3).alignment, int(GridColumn::DefaultAlign));
    QCOMPARE(columns.at(3).footerType, int(GridColumn::NoFooter));

    // On a grid: the same columns, titles centred, the hidden one hidden, widths applied.
    DataGrid grid;
    QVERIFY(LoadGridLayout(&grid, key));
    // After a load the grid reports columns of its own rather than ones derived from its model's
    // fields.
    QVERIFY(grid.hasOwnColumns());
    QCOMPARE(fieldsOf(grid.columns()), fieldsOf(columns));
    QVERIFY(grid.isColumnHidden(1));
    QCOMPARE(grid.columnWidth(2), 95);
    QCOMPARE(grid.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("员工编号"));
    // Header titles are centred whatever the column's own alignment; the pay column itself is
    // right-aligned.
    QCOMPARE(grid.model()->headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    QCOMPARE(grid.columns().at(1).width, 110);   // a hidden column keeps its width for the next save
}

void TestGrid::keysIgnoreCase()
{
    OPEN_TEST_DATABASE(t);
    // Written by one window as "HTawokeGL", read by another as "htAwokeGL".
    QString why;
    // Rows are written under mixed-case "HTawokeGL" and read back under "htAwokeGL".
    QVERIFY2(insertLayout(t, {{QStringLiteral("HTawokeGL"), QStringLiteral("F_code"), QStringLiteral("编号"), 0},
                              {QStringLiteral("HTawokeGL"), QStringLiteral("F_name"), QStringLiteral("姓名"), 1}},
                          &why),
             qPrintable(why));
    GridColumns columns;
    QVERIFY(LoadGridLayout(columns, QStringLiteral("htAwokeGL"), t.db()));
    QCOMPARE(columns.size(), 2);

    columns[0].caption = QStringLiteral("员工编号");
    MessageSpy spy;
    // Saving under a differently cased key must update the existing two rows in place.
    QVERIFY(SaveGridLayout(columns, QStringLiteral("htAwokeGL"), t.db()));
    QVERIFY(spy.messages().isEmpty());
    // Only two rows exist in the table, so any insert instead of an update would show as a higher
    // count.
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from cfg_grid")).toInt(), 2);   // the same rows, none added
    QCOMPARE(t.scalar(QStringLiteral("select F_caption from cfg_grid where F_fieldname = 'F_code'")).toString(), QStringLiteral("员工编号"));

    // Replacing under yet another spelling removes the old rows and writes the key in lower case.
    QVERIFY(ReplaceGridLayout(columns, QStringLiteral("HTAWOKEGL"), t.db()));
    QCOMPARE(t.column(QStringLiteral("select F_name from cfg_grid order by F_Order")),
             (QStringList{QStringLiteral("htawokegl"), QStringLiteral("htawokegl")}));
    QVERIFY(spy.messages().isEmpty());
}

void TestGrid::saveWritesScreenOrder()
{
    OPEN_TEST_DATABASE(t);
    const QString key = QStringLiteral("empmain");
    QString why;
    // The fourth row belongs to "detail1"; the save of "empmain" must not touch it.
    QVERIFY2(insertLayout(t, {{key, QStringLiteral("F_code"), QStringLiteral("员工编号"), 0},
                              {key, QStringLiteral("F_name"), QStringLiteral("员工名称"), 1},
                              {key, QStringLiteral("F_gongZI"), QStringLiteral("基本工资"), 2},
                              {QStringLiteral("detail1"), QStringLiteral("F_name"), QStringLiteral("公司名称"), 0}},
                          &why),
             qPrintable(why));

    DataGrid grid;
    QVERIFY(LoadGridLayout(&grid, key));
    // The operator drags 基本工资 to the front and widens 员工名称; the window
    // itself adds a column that has no row of its own.
    GridColumns cols = grid.columns();
    // The window edits by index in load order: 0 is F_code, 1 F_name, 2 F_gongZI, and F_dept is
    // appended as index 3 with no stored row.
    cols[0].alignment = GridColumn::Right;
    cols[0].readOnly = false;
    cols[1].caption = QStringLiteral("员工's 名称");
    cols[1].alignment = GridColumn::Center;
    cols[2].alignment = GridColumn::DefaultAlign;
    // The pattern contains quote characters, checking that it is written literally rather than
    // spliced into SQL text.
    cols[2].displayFormat = QStringLiteral("'￥'#,##0.00");
    cols[2].footerType = GridColumn::Sum;
    cols << col(QStringLiteral("F_dept"), QStringLiteral("部门"));
    grid.setColumns(cols);
    // Moves the pay column to the front; screen order becomes pay, code, name, dept.
    grid.horizontalHeader()->moveSection(2, 0);
    // `setColumnWidth` takes the model index (1 is F_name), while `setColumnVisible` below takes
    // the screen position; here position 3 and model index 3 are both F_dept.
    grid.setColumnWidth(1, 133);
    grid.setColumnVisible(3, false);   // F_dept (now last on screen)

    MessageSpy spy;
    // Mixed-case key again; the save must find the rows stored as "empmain".
    QVERIFY(SaveGridLayout(&grid, QStringLiteral("EmpMain")));
    QVERIFY2(spy.messages().isEmpty(), qPrintable(spy.last()));
    // Rows come back with F_Order following the screen: pay 0, code 1, name 2; code holds
    // alignment 2 (Right) and read-only 0; name holds width 133 and alignment 1 (Center); pay's
    // DefaultAlign is stored as 0 with footer type 2 (Sum).
    QCOMPARE(storedLayout(t, key),
             (QStringList{QStringLiteral("F_gongZI|基本工资|80|1|1|0|0|'￥'#,##0.00||2"),
                          QStringLiteral("F_code|员工编号|80|1|0|1|2|||0"),
                          QStringLiteral("F_name|员工's 名称|133|1|1|2|1|||0")}));
    // The column without a row was skipped, and another key was not touched.
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from cfg_grid")).toInt(), 4);
    QCOMPARE(storedLayout(t, QStringLiteral("detail1")), QStringList{QStringLiteral("F_name|公司名称|80|1|1|0|0|||0")});

    // Read back, the grid comes in the order it was saved.
    DataGrid again;
    QVERIFY(LoadGridLayout(&again, key));
    QCOMPARE(fieldsOf(again.columns()), (QStringList{QStringLiteral("F_gongZI"), QStringLiteral("F_code"), QStringLiteral("F_name")}));
    QCOMPARE(again.columns().at(2).caption, QStringLiteral("员工's 名称"));
}

// A new database has no layout rows: saving makes them, and a grid made
// afterwards (the window opened again) shows what was saved.
void TestGrid::saveMakesMissingLayout()
{
    OPEN_TEST_DATABASE(t);
    const QString key = QStringLiteral("EmpMain");
    // Empties cfg_grid so the save finds no rows to update and has to insert them.
    QVERIFY_SQL(t, QStringLiteral("delete from cfg_grid"));
    DataGrid grid;
    GridColumns cols{col(QStringLiteral("F_code"), QStringLiteral("员工编号")), col(QStringLiteral("F_name"), QStringLiteral("姓名")),
                     col(QStringLiteral("F_gongZI"), QStringLiteral("基本工资"))};
    cols[1].alignment = GridColumn::Right;
    grid.setColumns(cols);
    // Screen order becomes pay, code, name; width 121 goes to model index 0 (F_code) and hiding
    // screen position 2 hides F_name.
    grid.horizontalHeader()->moveSection(2, 0);
    grid.setColumnWidth(0, 121);
    grid.setColumnVisible(2, false);   // 姓名, last on screen

    MessageSpy spy;
    QVERIFY(SaveGridLayout(&grid, key));
    QVERIFY2(spy.messages().isEmpty(), qPrintable(spy.last()));
    // Rows are stored under the lower-cased key. Name has alignment code 2 from Right and visible
    // 0, code has width 121, and pay's default alignment is stored as 0.
    QCOMPARE(storedLayout(t, key.toLower()),
             (QStringList{QStringLiteral("F_gongZI|基本工资|80|1|1|0|0|||0"), QStringLiteral("F_code|员工编号|121|1|1|1|0|||0"),
                          QStringLiteral("F_name|姓名|80|0|1|2|2|||0")}));

    DataGrid again;
    QVERIFY(LoadGridLayout(&again, key));
    const GridColumns loaded = again.columns();
    QCOMPARE(fieldsOf(loaded), (QStringList{QStringLiteral("F_gongZI"), QStringLiteral("F_code"), QStringLiteral("F_name")}));
    QCOMPARE(loaded.at(1).width, 121);
    QVERIFY(loaded.at(0).visible && loaded.at(1).visible && !loaded.at(2).visible);
    // A stored 0 loads as Left, so DefaultAlign does not survive a save and load round trip.
    QCOMPARE(loaded.at(0).alignment, int(GridColumn::Left));
    QCOMPARE(loaded.at(2).alignment, int(GridColumn::Right));
    QCOMPARE(again.columnWidth(1), 121);
    QVERIFY(again.isColumnHidden(2));

    // Saved again, the rows are updated, not added to.
    QVERIFY(SaveGridLayout(&again, key));
    // The second save finds the three rows just written and updates them, so the count stays 3.
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from cfg_grid")).toInt(), 3);
}

void TestGrid::saveReportsEachFailingColumn()
{
    OPEN_TEST_DATABASE(t);
    const QString key = QStringLiteral("detail2");
    QString why;
    QVERIFY2(insertLayout(t, {{key, QStringLiteral("F_fromDate"), QStringLiteral("开始日期"), 0},
                              {key, QStringLiteral("F_toDate"), QStringLiteral("截止日期"), 1},
                              {key, QStringLiteral("F_name"), QStringLiteral("培训机构"), 2}},
                          &why),
             qPrintable(why));
    GridColumns cols;
    QVERIFY(LoadGridLayout(cols, key, t.db()));
    // Titles longer than the column allows fail; the rest is still written.
    cols[0].caption = QString(101, u'长');
    cols[1].caption = QStringLiteral("结束日期");
    cols[1].width = 66;
    cols[2].caption = QString(120, u'x');

    MessageSpy spy;
    // The save goes on past a failing column and reports false once all are tried.
    QVERIFY(!SaveGridLayout(cols, key, t.db()));
    // One error message per failed column: two failures give two identical texts, the last shown
    // in the error style.
    QCOMPARE(spy.texts(), (QStringList{FailText, FailText}));
    QCOMPARE(spy.lastStyle(), int(MessError));
    // Failed columns keep their old stored caption and width; only the middle row changed, to 结束日期
    // and 66.
    QCOMPARE(storedLayout(t, key),
             (QStringList{QStringLiteral("F_fromDate|开始日期|80|1|1|0|0|||0"),
                          QStringLiteral("F_toDate|结束日期|66|1|1|1|0|||0"),
                          QStringLiteral("F_name|培训机构|80|1|1|2|0|||0")}));
}

void TestGrid::replaceIsAllOrNothing()
{
    OPEN_TEST_DATABASE(t);
    const QString key = QStringLiteral("pxinfoman");
    QString why;
    // The old row is stored as "PXinfoMan"; replacing under "pxinfoman" must still remove it.
    QVERIFY2(insertLayout(t, {{QStringLiteral("PXinfoMan"), QStringLiteral("F_old"), QStringLiteral("旧"), 0}}, &why), qPrintable(why));

    GridColumns cols = {col(QStringLiteral("F_code"), QStringLiteral("员工's编号"), 70), col(QStringLiteral("F_name"), QStringLiteral("姓名"))};
    cols[0].alignment = GridColumn::Center;
    cols[0].visible = false;
    cols[1].footerType = GridColumn::FixedText;
    cols[1].footerValue = QStringLiteral("合计：");
    cols[1].displayFormat = QStringLiteral("0.00");

    MessageSpy spy;
    QVERIFY(ReplaceGridLayout(cols, key, t.db()));
    QVERIFY(spy.messages().isEmpty());
    // Code is stored hidden (0) with alignment 1 from Center and its apostrophe intact; name is
    // stored with pattern 0.00, footer text 合计： and footer type 1 from FixedText.
    QCOMPARE(storedLayout(t, key), (QStringList{QStringLiteral("F_code|员工's编号|70|0|1|0|1|||0"),
                                                QStringLiteral("F_name|姓名|80|1|1|1|0|0.00|合计：|1")}));
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from cfg_grid")).toInt(), 2);   // the old spelling's row went too

    // A failing insert keeps the layout that was there.
    const QStringList before = storedLayout(t, key);
    GridColumns bad = cols;
    // The third column's 101-character caption makes its insert fail after the delete and the
    // first two inserts.
    bad << col(QStringLiteral("F_dept"), QString(101, u'部'));
    QVERIFY(!ReplaceGridLayout(bad, key, t.db()));
    QCOMPARE(spy.texts(), QStringList{FailText});
    // The stored rows equal the earlier snapshot, so the delete and the two good inserts were
    // undone together with the failing one.
    QCOMPARE(storedLayout(t, key), before);
}

void TestGrid::chooserChangesOnlyTheScreen()
{
    OPEN_TEST_DATABASE(t);
    const QString key = QStringLiteral("ddrecgl");
    QString why;
    // The dept row is stored hidden (visible false, width 80), so the chooser starts with two of
    // three columns checked.
    QVERIFY2(insertLayout(t, {{key, QStringLiteral("F_code"), QStringLiteral("员工编号"), 0},
                              {key, QStringLiteral("F_name"), QStringLiteral("员工名称"), 1},
                              {key, QStringLiteral("F_dept"), QStringLiteral("部门"), 2, 80, false}},
                          &why),
             qPrintable(why));

    QStringList listed;
    QList<bool> checked;
    bool pressOk = true;
    // Answers only TFrmDispFieldXZ and rejects anything else; it records the listed captions and
    // check marks before flipping 员工名称 off and 部门 on, then presses OK or Cancel per `pressOk`.
    DialogAnswer answer([&](QDialog *d) {
        auto *dlg = qobject_cast<TFrmDispFieldXZ *>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        auto *list = dlg->findChild<QListWidget *>(QStringLiteral("CheckListBox1"));
        listed.clear();
        checked.clear();
        for (int i = 0; i < list->count(); ++i) {
            listed << list->item(i)->text();
            checked << (list->item(i)->checkState() == Qt::Checked);
        }
        // Hide 员工名称, show 部门.
        list->item(1)->setCheckState(Qt::Unchecked);
        list->item(2)->setCheckState(Qt::Checked);
        if (pressOk)
            dlg->btnOkClick();
        else
            dlg->btnCancelClick();
        return dlg->result();
    });

    {
        DataGrid grid;
        QVERIFY(LoadGridLayout(&grid, key));
        pressOk = false;
        // Cancel returns an empty list and must leave visibility exactly as loaded.
        QVERIFY(TFrmDispFieldXZ::ShowColumnList(&grid).isEmpty());
        QVERIFY(!grid.isColumnHidden(1));
        QVERIFY(grid.isColumnHidden(2));

        pressOk = true;
        // OK returns one "1" or "0" per column in list order, here code shown, name hidden, dept
        // shown, and applies it to the grid.
        QCOMPARE(TFrmDispFieldXZ::ShowColumnList(&grid), (QStringList{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1")}));
        QCOMPARE(listed, (QStringList{QStringLiteral("员工编号"), QStringLiteral("员工名称"), QStringLiteral("部门")}));
        // The hidden dept column is listed too, unchecked, so the operator can bring it back.
        QCOMPARE(checked, (QList<bool>{true, true, false}));
        QVERIFY(grid.isColumnHidden(1));
        QVERIFY(!grid.isColumnHidden(2));
    }
    // Closed without saving: the next opening has the stored layout again.
    {
        DataGrid grid;
        QVERIFY(LoadGridLayout(&grid, key));
        QVERIFY(!grid.isColumnHidden(1));
        QVERIFY(grid.isColumnHidden(2));
        // Goes through the same dialog handler, so it flips name off and dept on before the save.
        ChooseGridColumns(&grid);
        MessageSpy spy;
        QVERIFY(SaveGridLayout(&grid, key));
    }
    {
        DataGrid grid;
        QVERIFY(LoadGridLayout(&grid, key));
        QVERIFY(grid.isColumnHidden(1));
        QVERIFY(!grid.isColumnHidden(2));
        // The hidden name column keeps its stored width 80 through chooser and save.
        QCOMPARE(grid.columns().at(1).width, 80);
    }
}

// ---------------------------------------------------------------- dialogs

void TestGrid::sortOrderText_data()
{
    // `SortRow` holds a title, a direction text and, optionally, a column index; rows without an
    // index are matched to a column by title.
    QTest::addColumn<QVector<SortRow>>("rows");
    QTest::addColumn<QString>("expected");
    // Only the dialog's own AscText and DescText add a term; "ASC" or " 升序" in the direction cell
    // add nothing.
    const QString asc = TfrmRowArrangeGl::AscText;
    const QString desc = TfrmRowArrangeGl::DescText;
    QTest::newRow("nothing marked") << QVector<SortRow>{{QStringLiteral("员工编号"), QString()}, {QStringLiteral("员工名称"), QString()}} << QString();
    QTest::newRow("no rows") << QVector<SortRow>{} << QString();
    QTest::newRow("one ascending") << QVector<SortRow>{{QStringLiteral("员工编号"), asc}} << QStringLiteral("f_code ASC,");
    QTest::newRow("row order is priority")
        << QVector<SortRow>{{QStringLiteral("基本工资"), desc}, {QStringLiteral("员工编号"), QString()}, {QStringLiteral("员工名称"), asc}}
        << QStringLiteral("f_gongzi DESC,f_name ASC,");
    QTest::newRow("hidden column counts") << QVector<SortRow>{{QStringLiteral("备注"), desc}} << QStringLiteral("f_mem2 DESC,");
    QTest::newRow("other texts add nothing") << QVector<SortRow>{{QStringLiteral("员工编号"), QStringLiteral("ASC")}, {QStringLiteral("员工名称"), QStringLiteral(" 升序")}} << QString();
    // A title matching no column is skipped and the remaining rows still apply.
    QTest::newRow("unknown title") << QVector<SortRow>{{QStringLiteral("无此列"), asc}, {QStringLiteral("员工编号"), desc}} << QStringLiteral("f_code DESC,");
    // Two columns titled alike: the row knows its own column.
    QTest::newRow("same title, own column") << QVector<SortRow>{{QStringLiteral("日期"), asc, 5}, {QStringLiteral("日期"), desc, 4}}
                                            << QStringLiteral("f_enddate ASC,f_begindate DESC,");
    QTest::newRow("same title, by title") << QVector<SortRow>{{QStringLiteral("日期"), asc}} << QStringLiteral("f_begindate ASC,");
}

void TestGrid::sortOrderText()
{
    QFETCH(QVector<SortRow>, rows);
    QFETCH(QString, expected);
    GridColumns cols = {col(QStringLiteral("F_code"), QStringLiteral("员工编号")), col(QStringLiteral("F_name"), QStringLiteral("员工名称")),
                        col(QStringLiteral("F_gongZI"), QStringLiteral("基本工资")), col(QStringLiteral("F_mem2"), QStringLiteral("备注")),
                        col(QStringLiteral("F_beginDate"), QStringLiteral("日期")), col(QStringLiteral("F_endDate"), QStringLiteral("日期"))};
    // F_mem2 is hidden, yet the hidden-column case expects its term, so visibility does not filter
    // sort terms.
    cols[3].visible = false;
    QCOMPARE(SortOrderText(rows, cols), expected);
}

void TestGrid::sortDialog()
{
    GridColumns cols = {col(QStringLiteral("F_code"), QStringLiteral("员工编号")), col(QStringLiteral("F_name"), QStringLiteral("员工名称")),
                        col(QStringLiteral("F_mem1"), QStringLiteral("个人简历"))};
    cols[2].visible = false;

    TfrmRowArrangeGl dlg;
    QCOMPARE(dlg.windowTitle(), QStringLiteral("排序对话框"));
    QCOMPARE(dlg.findChild<QLabel *>(QStringLiteral("Label1"))->text(),
             QStringLiteral("提示：双击空白处切换排序方式（升降无），单击上下移动键调整优先顺序"));
    dlg.setColumns(cols);
    auto *table = dlg.findChild<QTableWidget *>(QStringLiteral("sgFields"));
    // All three columns are offered, hidden 个人简历 included, each starting with an empty direction
    // cell.
    QCOMPARE(table->rowCount(), 3);   // hidden columns are offered too
    QCOMPARE(table->item(2, 0)->text(), QStringLiteral("个人简历"));
    QCOMPARE(table->item(0, 1)->text(), QString());

    // Double-click cycles: none -> 升序 -> 降序 -> none.
    QStringList seen;
    // Four double-clicks on row 1 walk 升序, 降序, empty and back to 升序, leaving 员工名称 ascending.
    for (int i = 0; i < 4; ++i) {
        emit table->cellDoubleClicked(1, 0);
        seen << table->item(1, 1)->text();
    }
    QCOMPARE(seen, (QStringList{QStringLiteral("升序"), QStringLiteral("降序"), QString(), QStringLiteral("升序")}));

    // 上移 on the first row and 下移 on the last do nothing; otherwise the row moves with the selection.
    dlg.setCurrentRow(0);
    // Up on the first row and down on the last row change nothing, not even the selected row.
    dlg.btnUpClick();
    QCOMPARE(dlg.currentRow(), 0);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("员工编号"));
    dlg.setCurrentRow(2);
    dlg.btnDownClick();
    QCOMPARE(dlg.currentRow(), 2);
    // Row 2 (个人简历) is set descending; two moves up carry it to row 0, pushing 员工编号 to row 1 and
    // 员工名称, still ascending, to row 2.
    dlg.setDirection(2, TfrmRowArrangeGl::DescText);
    dlg.btnUpClick();
    dlg.btnUpClick();
    QCOMPARE(dlg.currentRow(), 0);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("个人简历"));
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("降序"));   // the direction moves with its title
    QCOMPARE(table->item(2, 0)->text(), QStringLiteral("员工名称"));
    QCOMPARE(table->item(2, 1)->text(), QStringLiteral("升序"));
    // One move down swaps 个人简历 back to row 1 and 员工编号, unmarked, to row 0.
    dlg.btnDownClick();
    QCOMPARE(dlg.currentRow(), 1);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("员工编号"));

    dlg.btnOkClick();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // Rows are now code (unmarked), memo (descending), name (ascending), so the text lists only
    // memo then name.
    QCOMPARE(dlg.orderText(), QStringLiteral("f_mem1 DESC,f_name ASC,"));

    // Through GetSortOrder: 确定 hands out the text, 取消 an empty one.
    DataGrid grid;
    grid.setColumns(cols);
    bool pressOk = true;
    // Marks row 0 ascending in whatever sort dialog opens, then presses OK or Cancel per
    // `pressOk`.
    DialogAnswer answer([&](QDialog *d) {
        auto *sort = qobject_cast<TfrmRowArrangeGl *>(d);
        sort->setDirection(0, TfrmRowArrangeGl::AscText);
        if (pressOk)
            sort->btnOkClick();
        else
            sort->btnCancelClick();
        return sort->result();
    });
    // A non-empty start value shows that GetSortOrder overwrites the output in both outcomes.
    QString order = QStringLiteral("stale");
    QVERIFY(TfrmRowArrangeGl::GetSortOrder(&grid, order));
    QCOMPARE(order, QStringLiteral("f_code ASC,"));
    pressOk = false;
    // Cancel returns false and clears the text to empty instead of keeping the previous order.
    QVERIFY(!TfrmRowArrangeGl::GetSortOrder(&grid, order));
    QCOMPARE(order, QString());
}

void TestGrid::bulkChangeDialog_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pressOk");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ok") << QStringLiteral("财务部") << true << QStringLiteral("财务部");
    // An apostrophe comes back unchanged; the dialog only hands back text and builds no SQL.
    QTest::newRow("ok with an apostrophe") << QStringLiteral("O'Brien") << true << QStringLiteral("O'Brien");
    QTest::newRow("ok with nothing typed") << QString() << true << QString();
    // Cancel returns false and empties the value even though text was typed.
    QTest::newRow("cancel") << QStringLiteral("财务部") << false << QString();
}

void TestGrid::bulkChangeDialog()
{
    QFETCH(QString, typed);
    QFETCH(bool, pressOk);
    QFETCH(QString, expected);
    QString caption, label, field;
    // Records the title, label and field name the dialog was opened with, types the row's text,
    // then presses OK or Cancel.
    DialogAnswer answer([&](QDialog *d) {
        auto *dlg = qobject_cast<TDLGeditCurList *>(d);
        caption = dlg->windowTitle();
        label = dlg->findChild<QLabel *>(QStringLiteral("Label1"))->text();
        field = dlg->fieldName();
        dlg->findChild<QLineEdit *>(QStringLiteral("edtCurValue"))->setText(typed);
        if (pressOk)
            dlg->btnOkClick();
        else
            dlg->btnCancelClick();
        return dlg->result();
    });
    QString value = QStringLiteral("stale");
    // The return value equals whether OK was pressed, and `value` is overwritten both times (the
    // "stale" start never survives).
    QCOMPARE(TDLGeditCurList::GetColumnValue(QStringLiteral("F_dept"), value), pressOk);
    QCOMPARE(value, expected);
    QCOMPARE(caption, QStringLiteral("批量修改当前列"));
    QCOMPARE(label, QStringLiteral("请输入要填写的字段值："));
    QCOMPARE(field, QStringLiteral("F_dept"));
}

// ---------------------------------------------------------------- the grid

void TestGrid::footers_data()
{
    TestDatabase::addEngineColumn();
    QTest::addColumn<int>("footerType");
    QTest::addColumn<QString>("footerValue");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    struct Case { const char *name; int type; QString value, pattern, expected; };
    // Pays 1234.5, -34.25 and 2000 over 300 rows (100 each): the sum of every row, not of a page.
    const Case cases[] = {
        {"fixed text", GridColumn::FixedText, QStringLiteral("合计："), QString(), QStringLiteral("合计：")},
        {"fixed text ignores the pattern", GridColumn::FixedText, QStringLiteral("合计"), QStringLiteral("#,##0.00"), QStringLiteral("合计")},
        {"sum, plain", GridColumn::Sum, QString(), QString(), QStringLiteral("320025")},
        {"sum, #,##0.00", GridColumn::Sum, QString(), QStringLiteral("#,##0.00"), QStringLiteral("320,025.00")},
        {"sum, currency", GridColumn::Sum, QString(), QStringLiteral("￥,0.00##;-￥,0.00##"), QStringLiteral("￥320,025.00")},
        {"sum, 0", GridColumn::Sum, QString(), QStringLiteral("0"), QStringLiteral("320025")},
        {"no footer", GridColumn::NoFooter, QStringLiteral("合计"), QString(), QString()},
    };
    TestDatabase::forEachEngine([&](const QString &engine, DbEngine e) {
        for (const Case &c : cases) {
            const QString tag = engine + QStringLiteral(": ") + QString::fromUtf8(c.name);
            QTest::newRow(qPrintable(tag)) << e << c.type << c.value << c.pattern << c.expected;
        }
    });
}

void TestGrid::footers()
{
    OPEN_TEST_DATABASE(t);
    QFETCH(int, footerType);
    QFETCH(QString, footerValue);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);

    QList<Employee> people;
    // Rows cycle through the three pays, 100 rows each: 100 × (1234.5 − 34.25 + 2000) = 320025.
    const double pays[] = {1234.5, -34.25, 2000};
    for (int i = 0; i < 300; ++i)
        people.append({QStringLiteral("E%1").arg(i, 3, 10, QChar(u'0')), QStringLiteral("员工"), pays[i % 3]});
    QVERIFY(insertEmployees(t, people));

    SqlPageModel model;
    QVERIFY2(model.setQuery(employeeList()), qPrintable(model.lastError().text()));
    DataGrid grid;
    grid.setSourceModel(&model);
    GridColumn pay = col(QStringLiteral("F_gongZI"), QStringLiteral("基本工资"));
    pay.footerType = footerType;
    pay.footerValue = footerValue;
    pay.displayFormat = pattern;
    grid.setColumns({col(QStringLiteral("F_code"), QStringLiteral("员工编号")), pay});

    // The sum case expects 320025 as plain text with no pattern, "320,025.00" under #,##0.00, and
    // the currency pattern's positive part for a positive total.
    QCOMPARE(grid.footerText(1), expected);
    // A column without footer settings shows an empty footer even while another column has one.
    QCOMPARE(grid.footerText(0), QString());
    QCOMPARE(grid.hasFooter(), footerType != GridColumn::NoFooter);
    // With 300 rows only one page is cached, so the total must come from a query on the engine
    // rather than from reading every page.
    QCOMPARE(model.cachedPageCount(), 1);   // summed by the engine, not by reading the rows

    // Shown, the footer strip sits between the rows and the bottom, as wide as the rows.
    grid.resize(400, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    if (grid.hasFooter()) {
        const QRect footer = grid.footerRect();
        QVERIFY(footer.height() >= grid.fontMetrics().height());
        // The strip starts on the pixel row right after the viewport ends and shares its right
        // edge, and it is at least one text line high.
        QCOMPARE(footer.top(), grid.viewport()->geometry().bottom() + 1);
        QCOMPARE(footer.right(), grid.viewport()->geometry().right());
    } else {
        QVERIFY(grid.footerRect().isEmpty());
    }
}

void TestGrid::cellPatternsAndAlignment()
{
    // An in-memory list is enough to show how columns dress their cells.
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY(insertEmployees(t, {{QStringLiteral("A1"), QStringLiteral("张三"), 1234.56}, {QStringLiteral("A2"), QStringLiteral("李四"), -5}}));
    SqlPageModel model;
    QVERIFY(model.setQuery(employeeList()));
    DataGrid grid;
    grid.setSourceModel(&model);

    struct Case { QString pattern; int alignment; QStringList texts; Qt::Alignment cell; };
    const Case cases[] = {
        {QString(), GridColumn::DefaultAlign, {QStringLiteral("1234.56"), QStringLiteral("-5")}, Qt::AlignRight},
        {QStringLiteral("#,##0.00"), GridColumn::Left, {QStringLiteral("1,234.56"), QStringLiteral("-5.00")}, Qt::AlignLeft},
        {QStringLiteral("￥,0.00##;-￥,0.00##"), GridColumn::Center, {QStringLiteral("￥1,234.56"), QStringLiteral("-￥5.00")}, Qt::AlignHCenter},
        {QStringLiteral("0"), GridColumn::Right, {QStringLiteral("1235"), QStringLiteral("-5")}, Qt::AlignRight},
    };
    for (const Case &c : cases) {
        GridColumn pay = col(QStringLiteral("F_gongZI"), QStringLiteral("基本工资"));
        pay.displayFormat = c.pattern;
        pay.alignment = c.alignment;
        pay.footerType = GridColumn::Sum;
        GridColumn name = col(QStringLiteral("F_name"), QStringLiteral("员工名称"));
        // Columns are set again for every case on the same grid, so each case also checks that a
        // second `setColumns` replaces the earlier pattern and alignment.
        grid.setColumns({name, pay});
        QCOMPARE(shown(grid, 1), c.texts);
        const QModelIndex cell = grid.model()->index(0, 1);
        QCOMPARE(Qt::Alignment(cell.data(Qt::TextAlignmentRole).toInt()), c.cell | Qt::AlignVCenter);
        // The footer uses the same horizontal alignment as the cells below it, always with
        // vertical centring.
        QCOMPARE(grid.footerAlignment(1), c.cell | Qt::AlignVCenter);
        QCOMPARE(Qt::Alignment(grid.model()->index(0, 0).data(Qt::TextAlignmentRole).toInt()), Qt::AlignLeft | Qt::AlignVCenter);
        // Columns made by `col` are read-only, so the grid model offers no editing on them.
        QVERIFY(!(grid.model()->flags(cell) & Qt::ItemIsEditable));
        // EditRole still gives the stored number, not the patterned text, for every pattern case.
        QCOMPARE(cell.data(Qt::EditRole).toDouble(), 1234.56);   // the value itself, for export and editors
    }
}

void TestGrid::blankDates()
{
    OPEN_TEST_DATABASE(t);
    // Row 2 stores NoDate and row 5 a null. Rows 3 and 4 sit one day apart, so the blank-date
    // boundary shows in the output.
    QVERIFY(insertEmployees(t, {{QStringLiteral("A1"), QStringLiteral("甲"), 0, false, QDate(1985, 3, 9)},
                                {QStringLiteral("A2"), QStringLiteral("乙"), 0, false, NoDate},
                                {QStringLiteral("A3"), QStringLiteral("丙"), 0, false, QDate(1901, 8, 13)},
                                {QStringLiteral("A4"), QStringLiteral("丁"), 0, false, QDate(1901, 8, 14)},
                                {QStringLiteral("A5"), QStringLiteral("戊"), 0, false, QVariant()}}));
    // Copies every birthday into F_beginDate, so the two columns hold the same values and differ
    // only in whether blanking applies.
    QVERIFY(t.exec(QStringLiteral("update t_employee set F_beginDate = F_birthDay")));
    SqlPageModel model;
    QVERIFY(model.setQuery(employeeList()));
    DataGrid grid;
    grid.setSourceModel(&model);
    grid.setColumns({col(QStringLiteral("F_birthDay"), QStringLiteral("生日")), col(QStringLiteral("F_beginDate"), QStringLiteral("录用日期"))});
    // Lower-case name while the column's field is F_birthDay, so the field match ignores letter
    // case.
    grid.setBlankDateFields({QStringLiteral("f_birthday")});   // any letter case

    // NoDate, 1901-08-13 and the null show empty, while 1901-08-14 shows, so the boundary falls
    // between those two days.
    QCOMPARE(shown(grid, 0), (QStringList{QStringLiteral("1985-03-09"), QString(), QString(), QStringLiteral("1901-08-14"), QString()}));
    // A column the window does not name shows the stored date.
    QCOMPARE(shown(grid, 1), (QStringList{QStringLiteral("1985-03-09"), QStringLiteral("1900-08-14"), QStringLiteral("1901-08-13"),
                                          QStringLiteral("1901-08-14"), QString()}));
}

void TestGrid::rowColours()
{
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY(insertEmployees(t, {{QStringLiteral("A1"), QStringLiteral("在职"), 0, false},
                                {QStringLiteral("A2"), QStringLiteral("离职"), 0, true},
                                {QStringLiteral("A3"), QStringLiteral("在职"), 0, false}}));
    SqlPageModel model;
    QVERIFY(model.setQuery(employeeList()));
    DataGrid grid;
    grid.setSourceModel(&model);
    grid.setColumns({col(QStringLiteral("F_code"), QStringLiteral("员工编号")), col(QStringLiteral("F_name"), QStringLiteral("员工名称"))});
    // Before a rule is set no row gets a foreground colour.
    QVERIFY(!grid.model()->index(1, 0).data(Qt::ForegroundRole).isValid());

    // The rule receives the source row and reads F_useFlag through the model; only row 1 (A2) is
    // flagged.
    grid.setRowColorRule([&model](int row) { return model.value(row, QStringLiteral("F_useFlag")).toBool(); });
    const QColor face = grid.palette().color(QPalette::Button);
    for (int c = 0; c < 2; ++c) {
        QCOMPARE(grid.model()->index(1, c).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
        // A flagged row is drawn red on the palette's button colour in every column; the other
        // rows get neither role.
        QCOMPARE(grid.model()->index(1, c).data(Qt::BackgroundRole).value<QBrush>().color(), face);
        QVERIFY(!grid.model()->index(0, c).data(Qt::ForegroundRole).isValid());
        QVERIFY(!grid.model()->index(2, c).data(Qt::BackgroundRole).isValid());
    }
}

void TestGrid::memoOnOneLine()
{
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    Employee e{QStringLiteral("A1"), QStringLiteral("甲")};
    // A CRLF, a lone LF and a tab are mixed to show how each becomes a space on screen.
    e.memo = QStringLiteral("1998 入职\r\n2003 升任经理\n\t2010 离职");
    QVERIFY(insertEmployees(t, {e}));
    SqlPageModel model;
    QVERIFY(model.setQuery(employeeList()));
    DataGrid grid;
    grid.setSourceModel(&model);
    grid.setColumns({col(QStringLiteral("F_mem1"), QStringLiteral("个人简历"))});
    const QModelIndex cell = grid.model()->index(0, 0);
    // The CRLF becomes one space, while the LF and the tab each become one, giving two spaces
    // before 2010.
    QCOMPARE(cell.data().toString(), QStringLiteral("1998 入职 2003 升任经理  2010 离职"));
    QCOMPARE(cell.data(Qt::ToolTipRole).toString(), e.memo);
    // Tooltip and EditRole keep the memo with its original line breaks and tab.
    QCOMPARE(cell.data(Qt::EditRole).toString(), e.memo);
    QVERIFY(!grid.wordWrap());
    QCOMPARE(grid.textElideMode(), Qt::ElideRight);
}

void TestGrid::departmentPathsKeepTheirEnd_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("path");

    // In C++ this is two leading backslashes and one between each level; the memo row below has a
    // single inner backslash.
    const QString path = QStringLiteral("\\\\华北分公司\\销售部\\北京办事处");
    QTest::newRow("employee department") << "F_dept" << path << true;
    QTest::newRow("new department, other case") << "f_newdept" << path << true;
    QTest::newRow("old department") << "F_OLDdept" << path << true;
    QTest::newRow("training department") << "F_EmpDept" << path << true;
    QTest::newRow("approving department") << "F_PZdept" << path << true;
    // A department field elides from the left even when the value has no backslash at all.
    QTest::newRow("department typed without path") << "F_dept" << QStringLiteral("人力资源部") << true;
    // A statistic's label column: known only by its text.
    QTest::newRow("path in another column") << "f_name" << path << true;
    QTest::newRow("plain text") << "f_name" << QStringLiteral("本科") << false;
    QTest::newRow("memo") << "F_memo1" << QStringLiteral("调往\\北京") << false;
}

// A cut path keeps the unit at its end and shows the whole path on hover;
// other text is cut on the right as before.
void TestGrid::departmentPathsKeepTheirEnd()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(bool, path);
    QStandardItemModel rows(1, 2);
    // The header labels act as field names, which the grid matches against the column fields
    // case-insensitively ("f_newdept" and others).
    rows.setHorizontalHeaderLabels({QStringLiteral("F_code"), field});
    rows.setItem(0, 0, new QStandardItem(QStringLiteral("E1")));
    rows.setItem(0, 1, new QStandardItem(value));
    DataGrid grid;
    grid.setSourceModel(&rows);
    grid.setColumns({col(QStringLiteral("F_code"), QStringLiteral("员工编号")), col(field, QStringLiteral("部门"))});
    const QModelIndex cell = grid.model()->index(0, 1);
    QCOMPARE(cell.data().toString(), value);
    // Only path cells get left elision and a tooltip with the full value; the code column keeps
    // right elision throughout.
    QCOMPARE(grid.cellElideMode(cell), path ? Qt::ElideLeft : Qt::ElideRight);
    QCOMPARE(cell.data(Qt::ToolTipRole).toString(), path ? value : QString());
    QCOMPARE(grid.cellElideMode(grid.model()->index(0, 0)), Qt::ElideRight);
}

// An 18-digit identity number shows whole at any stored width, also in a
// grid that shows a model's own fields; the saved width follows.
void TestGrid::identityNumbersAreNeverCut()
{
    const QString number = QStringLiteral("11010519491231002X");
    QStandardItemModel rows(1, 2);
    rows.setHorizontalHeaderLabels({QStringLiteral("F_code"), QStringLiteral("F_SFZcode")});
    rows.setItem(0, 0, new QStandardItem(QStringLiteral("E1")));
    rows.setItem(0, 1, new QStandardItem(number));
    DataGrid grid;
    grid.setSourceModel(&rows);
    // Needed width is the text advance plus 8 pixels of margin; the grid must reach at least that.
    const int needed = grid.fontMetrics().horizontalAdvance(number) + 8;
    // Even before any columns are set, the model-derived identity column is widened beyond its
    // default.
    QVERIFY(grid.columnWidth(1) >= needed);   // no columns of its own: 80 by default
    // The narrow widths 40 and 80 must be raised for the identity column while the code column
    // keeps exactly the stored value.
    for (int stored : {40, 80, 100}) {
        grid.setColumns({col(QStringLiteral("F_code"), QStringLiteral("编号"), stored),
                         col(QStringLiteral("f_sfzcode"), QStringLiteral("身份证号"), stored)});
        QCOMPARE(grid.columnWidth(0), stored);
        QVERIFY2(grid.columnWidth(1) >= needed, qPrintable(QString::number(grid.columnWidth(1))));
        // The raised width is written back into the column, so a later save stores what the screen
        // shows.
        QCOMPARE(grid.columns().at(1).width, grid.columnWidth(1));
    }
    GridColumn wide = col(QStringLiteral("F_SFZcode"), QStringLiteral("身份证号"), 300);
    grid.setColumns({wide});
    // A width above the needed minimum is kept as given, not reduced.
    QCOMPARE(grid.columnWidth(0), 300);
    // Hidden stays hidden.
    wide.visible = false;
    grid.setColumns({col(QStringLiteral("F_code"), QStringLiteral("编号")), wide});
    QVERIFY(grid.isColumnHidden(1));
}

void TestGrid::emptyTextOnlyWithoutRows()
{
    QStandardItemModel rows(0, 1);
    rows.setHorizontalHeaderLabels({QStringLiteral("F_code")});
    DataGrid grid;
    grid.setSourceModel(&rows);
    grid.resize(300, 200);
    // With no text set there is nothing to show, even with zero rows.
    QVERIFY(!grid.emptyTextShown());   // no text set
    grid.setEmptyText(QStringLiteral("本月没有记录"));
    QVERIFY(grid.emptyTextShown());
    // Snapshot with the text drawn; clearing the text and grabbing again must give a different
    // image.
    const QImage blank = grid.grab().toImage();
    grid.setEmptyText(QString());
    QVERIFY(grid.grab().toImage() != blank);   // the text was drawn
    grid.setEmptyText(QStringLiteral("本月没有记录"));
    // Adding a source row hides the text but keeps it stored for when the list empties again.
    rows.appendRow(new QStandardItem(QStringLiteral("E1")));
    QVERIFY(!grid.emptyTextShown());
    QCOMPARE(grid.emptyText(), QStringLiteral("本月没有记录"));
}

void TestGrid::titleClickSorts()
{
    OPEN_TEST_DATABASE(t);
    // Codes C, A, B carry names n2, n3, n1 and memos b, c, a, so each column sorts the rows into a
    // different order.
    QVERIFY(insertEmployees(t, {{QStringLiteral("C"), QStringLiteral("n2"), 0, false, QVariant(), QStringLiteral("b")},
                                {QStringLiteral("A"), QStringLiteral("n3"), 0, false, QVariant(), QStringLiteral("c")},
                                {QStringLiteral("B"), QStringLiteral("n1"), 0, false, QVariant(), QStringLiteral("a")}}));
    SqlPageModel model;
    QVERIFY(model.setQuery(employeeList()));
    DataGrid grid;
    // The tester is attached before the source model is set, so the source change and each later
    // sort are checked for consistent model signals.
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    grid.setSourceModel(&model);
    grid.setColumns({col(QStringLiteral("F_code"), QStringLiteral("员工编号")), col(QStringLiteral("F_name"), QStringLiteral("员工名称")),
                     col(QStringLiteral("F_mem1"), QStringLiteral("个人简历"))});
    const QHeaderView *header = grid.horizontalHeader();
    const QStringList stored = {QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")};
    QCOMPARE(shown(grid, 0), stored);
    QCOMPARE(grid.sortColumn(), -1);

    struct Step { int column; QStringList codes; Qt::SortOrder marker; };
    // A first click on a column sorts ascending and each repeat click flips the direction. By name
    // n1, n2, n3 gives B, C, A, and descending gives A, C, B.
    const Step steps[] = {
        {0, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, Qt::AscendingOrder},
        {0, {QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")}, Qt::DescendingOrder},
        {0, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, Qt::AscendingOrder},
        {1, {QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}, Qt::AscendingOrder},
        // The memo column changes its marker but not the order.
        {2, {QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}, Qt::AscendingOrder},
        {2, {QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}, Qt::DescendingOrder},
        {1, {QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}, Qt::AscendingOrder},
        {1, {QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B")}, Qt::DescendingOrder},
    };
    for (const Step &s : steps) {
        grid.titleClick(s.column);
        QCOMPARE(shown(grid, 0), s.codes);
        QCOMPARE(grid.sortColumn(), s.column);
        QCOMPARE(grid.sortOrder(), s.marker);
        QVERIFY(header->isSortIndicatorShown());
        QCOMPARE(header->sortIndicatorSection(), s.column);
        QCOMPARE(header->sortIndicatorOrder(), s.marker);
    }

    // The window reads its list again in its own order: the marker goes.
    QVERIFY(model.setOrderText(QString()));
    QCOMPARE(shown(grid, 0), stored);
    QCOMPARE(grid.sortColumn(), -1);
    QVERIFY(!header->isSortIndicatorShown());

    // The exempt text is the caller's: with none, memo columns sort too.
    grid.setSortExemptText(QString());
    grid.titleClick(2);
    QCOMPARE(shown(grid, 0), (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}));
    // With "CODE" as the exempt text the code column gets the marker and column but keeps the
    // order B, C, A.
    grid.setSortExemptText(QStringLiteral("CODE"));
    grid.titleClick(0);
    QCOMPARE(shown(grid, 0), (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}));
    QCOMPARE(grid.sortColumn(), 0);
}

void TestGrid::orderTextAppliesToList()
{
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    // Rows are B(x,2), A(y,1), C(x,1), D(y,2), so name and pay both matter to the order.
    QVERIFY(insertEmployees(t, {{QStringLiteral("B"), QStringLiteral("x"), 2}, {QStringLiteral("A"), QStringLiteral("y"), 1},
                                {QStringLiteral("C"), QStringLiteral("x"), 1}, {QStringLiteral("D"), QStringLiteral("y"), 2}}));
    SqlPageModel model;
    QVERIFY(model.setQuery(employeeList()));
    DataGrid grid;
    grid.setSourceModel(&model);
    grid.setColumns({col(QStringLiteral("F_code"), QStringLiteral("员工编号")), col(QStringLiteral("F_name"), QStringLiteral("员工名称")),
                     col(QStringLiteral("F_gongZI"), QStringLiteral("基本工资"))});
    grid.titleClick(0);
    // Names y before x, then pay ascending within each: A(1), D(2), C(1), B(2). The order text
    // replaces the earlier title-click sort, whose column resets to −1.
    QVERIFY(grid.setOrderText(QStringLiteral("f_name DESC,f_gongzi ASC,")));
    QCOMPARE(shown(grid, 0), (QStringList{QStringLiteral("A"), QStringLiteral("D"), QStringLiteral("C"), QStringLiteral("B")}));
    QCOMPARE(grid.sortColumn(), -1);
    // Nothing marked in the dialog: the statement's own order again.
    QVERIFY(grid.setOrderText(QString()));
    // An empty order text goes back to insertion order B, A, C, D.
    QCOMPARE(shown(grid, 0), (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")}));
}

void TestGrid::currentRowNavigation()
{
    OPEN_TEST_DATABASE(t);
    QList<Employee> people;
    for (int i = 0; i < 600; ++i)
        people.append({QStringLiteral("E%1").arg(i, 3, 10, QChar(u'0')), (i == 420 || i == 500) ? QStringLiteral("王芳") : QStringLiteral("某")});
    QVERIFY(insertEmployees(t, people));
    SqlPageModel model;
    QVERIFY(model.setQuery(employeeList()));
    DataGrid grid;
    // The spy is connected before the source model is set, so it sees the change to row 0 that a
    // new list makes.
    QSignalSpy changed(&grid, &DataGrid::currentRowChanged);
    grid.setSourceModel(&model);
    grid.setColumns({col(QStringLiteral("F_code"), QStringLiteral("员工编号")), col(QStringLiteral("F_name"), QStringLiteral("员工名称"))});
    grid.resize(300, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    // A new list starts on its first row.
    QCOMPARE(grid.currentRow(), 0);
    QCOMPARE(changed.last().at(0).toInt(), 0);
    changed.clear();

    // `prior` on row 0 and `next` on row 599 return false, emit nothing and keep the row.
    QVERIFY(!grid.prior());
    QCOMPARE(grid.currentRow(), 0);
    QVERIFY(grid.next());
    QVERIFY(grid.next());
    QCOMPARE(grid.currentRow(), 2);
    QVERIFY(grid.prior());
    QCOMPARE(grid.currentRow(), 1);
    QVERIFY(grid.last());
    QCOMPARE(grid.currentRow(), 599);
    QVERIFY(!grid.next());
    QCOMPARE(grid.currentRow(), 599);
    QVERIFY(grid.first());
    QCOMPARE(grid.currentRow(), 0);
    QList<int> rows;
    for (const auto &args : changed)
        rows << args.at(0).toInt();
    // Only moves that succeeded emitted the signal: 1, 2, 1, 599, 0.
    QCOMPARE(rows, (QList<int>{1, 2, 1, 599, 0}));

    // Locate: the first row in list order, made current and visible; none found keeps the row.
    QVERIFY(grid.locate(QStringLiteral("F_name"), QStringLiteral("王芳")));
    QCOMPARE(grid.currentRow(), 420);
    QVERIFY(grid.viewport()->rect().intersects(grid.visualRect(grid.model()->index(420, 0))));
    grid.titleClick(0);
    // Descending by code puts E599 at row 0, so E500 lands at row 99 and E420 at row 179; locate
    // returns the first match in that order, row 99.
    grid.titleClick(0);   // descending: E599 first
    QVERIFY(grid.locate(QStringLiteral("f_name"), QStringLiteral("王芳")));
    QCOMPARE(grid.currentRow(), 99);
    QCOMPARE(grid.model()->index(99, 0).data().toString(), QStringLiteral("E500"));
    QVERIFY(!grid.locate(QStringLiteral("F_name"), QStringLiteral("无此人")));
    QCOMPARE(grid.currentRow(), 99);
    // An unknown field returns false like a missing value; the current row is not moved.
    QVERIFY(!grid.locate(QStringLiteral("F_nosuchfield"), QStringLiteral("x")));

    // An empty list has no current row, and says so.
    changed.clear();
    ListQuery none = employeeList();
    none.where = QStringLiteral(" where (1=0) ");
    QVERIFY(model.setQuery(none));
    // An empty result gives current row −1, announced by the signal, and every navigation call
    // fails.
    QCOMPARE(grid.currentRow(), -1);
    QCOMPARE(changed.last().at(0).toInt(), -1);
    QVERIFY(!grid.first() && !grid.last() && !grid.next() && !grid.prior());
}

void TestGrid::selection()
{
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QList<Employee> people;
    for (int i = 0; i < 6; ++i)
        people.append({QStringLiteral("E%1").arg(i), QStringLiteral("某")});
    QVERIFY(insertEmployees(t, people));
    SqlPageModel model;
    QVERIFY(model.setQuery(employeeList()));
    DataGrid grid;
    grid.setSourceModel(&model);
    grid.setColumns({col(QStringLiteral("F_code"), QStringLiteral("员工编号")), col(QStringLiteral("F_name"), QStringLiteral("员工名称"))});
    QCOMPARE(grid.selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(grid.selectionMode(), QAbstractItemView::ExtendedSelection);

    grid.selectionModel()->clearSelection();
    QVERIFY(grid.selectedRows().isEmpty());
    // Ctrl-clicks on a cell select the whole row; a shift range adds rows.
    grid.selectionModel()->select(grid.model()->index(4, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Rows 1 to 2 are selected as a range, and row 2 is selected again; the result lists each row
    // once, in ascending order.
    grid.selectionModel()->select(QItemSelection(grid.model()->index(1, 0), grid.model()->index(2, 0)),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid.selectionModel()->select(grid.model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(grid.selectedRows(), (QList<int>{1, 2, 4}));
    QVERIFY(grid.selectionModel()->isSelected(grid.model()->index(4, 0)));

    grid.selectAll();
    QCOMPARE(grid.selectedRows().size(), 6);
    // Moving the current row selects that row alone.
    grid.setCurrentRow(3);
    QCOMPARE(grid.selectedRows(), QList<int>{3});
}

void TestGrid::columnsFollowTheModel()
{
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY(insertEmployees(t, {{QStringLiteral("A1"), QStringLiteral("甲"), 10}}));
    SqlPageModel model;
    DataGrid grid;
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    grid.setSourceModel(&model);
    // Before any query the source has no fields, so the grid shows no columns.
    QCOMPARE(grid.model()->columnCount(), 0);

    // Without a layout: one column per field, titled with its name.
    QVERIFY(model.setQuery(employeeList()));
    QCOMPARE(fieldsOf(grid.columns()).size(), 8);
    QVERIFY(!grid.hasOwnColumns());
    QCOMPARE(grid.columns().at(1).caption, QStringLiteral("F_code"));
    // F_name is the third selected field, index 2, found from lower-case "f_name".
    QCOMPARE(grid.columnIndexOfField(QStringLiteral("f_name")), 2);

    // A column whose field the statement does not select stays, empty.
    grid.setColumns({col(QStringLiteral("F_name"), QStringLiteral("员工名称")), col(QStringLiteral("F_dept"), QStringLiteral("部门"))});
    QCOMPARE(grid.model()->columnCount(), 2);
    QCOMPARE(grid.model()->index(0, 0).data().toString(), QStringLiteral("甲"));
    QCOMPARE(grid.model()->index(0, 1).data().toString(), QString());
    QCOMPARE(grid.columnIndexOfField(QStringLiteral("F_DEPT")), 1);
    QCOMPARE(grid.columnIndexOfField(QStringLiteral("F_code")), -1);

    // A failing statement leaves an empty list, with the grid's columns.
    ListQuery broken = employeeList();
    broken.where = QStringLiteral(" where F_nosuch = 1 ");
    // The failing statement keeps the grid's two columns with no rows, and the footer stays empty
    // instead of showing an old value.
    QVERIFY(!model.setQuery(broken));
    QCOMPARE(grid.rowCount(), 0);
    QCOMPARE(grid.model()->columnCount(), 2);
    QCOMPARE(grid.footerText(0), QString());
}

void TestGrid::movedColumnsSurviveRefresh()
{
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY(insertEmployees(t, {{QStringLiteral("A1"), QStringLiteral("甲"), 10}, {QStringLiteral("A2"), QStringLiteral("乙"), 20}}));
    SqlPageModel model;
    QVERIFY(model.setQuery(employeeList()));
    DataGrid grid;
    grid.setSourceModel(&model);
    grid.setColumns({col(QStringLiteral("F_code"), QStringLiteral("员工编号")), col(QStringLiteral("F_name"), QStringLiteral("员工名称")),
                     col(QStringLiteral("F_gongZI"), QStringLiteral("基本工资"))});
    // Screen order becomes name, pay, code; the width then goes to model index 1 (F_name) and the
    // hiding to screen position 0, again F_name.
    grid.horizontalHeader()->moveSection(0, 2);   // 员工编号 dragged to the end
    grid.setColumnWidth(1, 150);
    grid.setColumnVisible(0, false);              // 员工名称, first on screen now
    const QStringList onScreen = {QStringLiteral("F_name"), QStringLiteral("F_gongZI"), QStringLiteral("F_code")};
    QCOMPARE(fieldsOf(grid.columns()), onScreen);

    grid.setCurrentRow(1);
    // Row 1 is made current first, so the reset to row 0 after the refresh is observable.
    QVERIFY(model.refresh());   // the window reads the list again
    QCOMPARE(fieldsOf(grid.columns()), onScreen);
    QCOMPARE(grid.columns().at(0).width, 150);
    QVERIFY(!grid.columns().at(0).visible);
    QCOMPARE(grid.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("员工名称"));
    // Data follows the screen column: position 2 is F_code, A2 in row 1.
    QCOMPARE(grid.model()->index(1, 2).data().toString(), QStringLiteral("A2"));
    QCOMPARE(grid.currentRow(), 0);   // a list read again starts on its first row
}

void TestGrid::inMemoryModel()
{
    // The import preview: an editable in-memory list through the same grid.
    QStandardItemModel rows(3, 2);
    rows.setHorizontalHeaderLabels({QStringLiteral("F_code"), QStringLiteral("F_dept")});
    for (int r = 0; r < 3; ++r) {
        rows.setItem(r, 0, new QStandardItem(QStringLiteral("E%1").arg(r)));
        rows.setItem(r, 1, new QStandardItem(QString::number(r * 10)));
    }
    DataGrid grid;
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    grid.setSourceModel(&rows);
    GridColumn code = col(QStringLiteral("F_code"), QStringLiteral("员工编号"));
    GridColumn dept = col(QStringLiteral("F_dept"), QStringLiteral("部门"));
    // Only F_dept is editable; the code column keeps col's read-only default.
    dept.readOnly = false;
    dept.footerType = GridColumn::Sum;
    grid.setColumns({code, dept});

    QVERIFY(!(grid.model()->flags(grid.model()->index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(grid.model()->flags(grid.model()->index(0, 1)) & Qt::ItemIsEditable);
    QVERIFY(!grid.model()->setData(grid.model()->index(0, 0), QStringLiteral("X")));
    // Edits pass through to the source item, and the footer sum updates from 0, 10, 20 to 0 + 10 +
    // 5 = 15.
    QVERIFY(grid.model()->setData(grid.model()->index(2, 1), QStringLiteral("5")));
    QCOMPARE(rows.item(2, 1)->text(), QStringLiteral("5"));
    QCOMPARE(grid.footerText(1), QStringLiteral("15"));

    QVERIFY(grid.locate(QStringLiteral("f_code"), QStringLiteral("E1")));
    QCOMPARE(grid.currentRow(), 1);
    // Two clicks sort codes descending, as E2, E1, E0.
    grid.titleClick(0);
    grid.titleClick(0);
    QCOMPARE(shown(grid, 0), (QStringList{QStringLiteral("E2"), QStringLiteral("E1"), QStringLiteral("E0")}));
    // Clicking a title makes that column current, so the current field is F_code.
    QCOMPARE(grid.currentField(), QStringLiteral("F_code"));

    // A row inserted in the source appears without any call on the grid; "N" comes first both at
    // source row 0 and in descending code order.
    rows.insertRow(0, {new QStandardItem(QStringLiteral("N")), new QStandardItem(QStringLiteral("1"))});
    QCOMPARE(grid.rowCount(), 4);
    QCOMPARE(grid.model()->index(0, 0).data().toString(), QStringLiteral("N"));
}

void TestGrid::largeListStaysPaged()
{
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QList<Employee> people;
    // Codes are padded to five digits so text order matches row order across 5000 rows.
    for (int i = 0; i < 5000; ++i)
        people.append({QStringLiteral("E%1").arg(i, 5, 10, QChar(u'0')), QStringLiteral("某"), 1.5});
    QVERIFY(insertEmployees(t, people));
    SqlPageModel model;
    QVERIFY(model.setQuery(employeeList()));
    DataGrid grid;
    grid.setSourceModel(&model);
    GridColumn pay = col(QStringLiteral("F_gongZI"), QStringLiteral("基本工资"));
    pay.footerType = GridColumn::Sum;
    pay.displayFormat = QStringLiteral("#,##0.00");
    grid.setColumns({col(QStringLiteral("F_code"), QStringLiteral("员工编号")), pay});
    grid.resize(400, 400);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Jumping to the last row, sorting descending and selecting all must not read every page: the
    // assertions below allow at most three cached pages.
    grid.last();
    QCoreApplication::processEvents();
    grid.titleClick(0);
    grid.titleClick(0);
    grid.selectAll();
    // Selection counts all 5000 rows, not only those loaded.
    QCOMPARE(grid.selectedRows().size(), 5000);
    QCoreApplication::processEvents();
    // 5000 × 1.5 = 7500, shown through #,##0.00 as "7,500.00".
    QCOMPARE(grid.footerText(1), QStringLiteral("7,500.00"));
    QVERIFY2(model.cachedPageCount() <= 3, qPrintable(QString::number(model.cachedPageCount())));
    // Fixed row heights let the view place rows without measuring unloaded ones.
    QCOMPARE(grid.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
}

QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
