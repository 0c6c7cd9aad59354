// The main window's employee list and its commands, driven through the
// handlers and controls, with messages and dialogs answered by the test.
#include "base/datachanges.h"
#include "db/tdmdata.h"
#include "db/writetransaction.h"
#include "events/employeedetailsstore.h"
#include "grid/datagrid.h"
#include "grid/gridprinter.h"
#include "grid/sqlpagemodel.h"
#include "messagespy.h"
#include "personnel/employeebrowser.h"
#include "personnel/mainactions.h"
#include "personnel/tdlgempcx.h"
#include "personnel/tfrmmain.h"
#include "personnel/transferstore.h"
#include "testdatabase.h"
#include "widgets/keyfilter.h"
#include "widgets/messagebox.h"
#include "widgets/modal.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTableWidget>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Departments 总公司 > 财务部 (> 会计组), 财务部二组, with one employee in each.
bool loadFixture(const TestDatabase &t)
{
    const QString root = QStringLiteral("\\\\总公司");
    const QList<std::tuple<const char *, const char *, QString>> depts = {
        {"001", "总公司", root},
        {"001001", "财务部", root + QStringLiteral("\\财务部")},
        {"001001001", "会计组", root + QStringLiteral("\\财务部\\会计组")},
        {"001002", "财务部二组", root + QStringLiteral("\\财务部二组")},
    };
    for (const auto &[code, name, path] : depts) {
        if (!t.exec(QStringLiteral("insert into t_treecode(F_code,F_name,F_likecode,F_flag) values(:c,:n,:p,'dept')"),
                    {{QStringLiteral(":c"), QString::fromLatin1(code)}, {QStringLiteral(":n"), QString::fromUtf8(name)}, {QStringLiteral(":p"), path}}))
            return false;
    }
    const QList<std::tuple<const char *, const char *, QString, bool>> emps = {
        {"E01", "王明", root + QStringLiteral("\\财务部"), false},
        {"E02", "李四", root + QStringLiteral("\\财务部\\会计组"), false},
        {"E03", "王五", root + QStringLiteral("\\财务部二组"), false},
        {"E04", "赵六", root, true},
    };
    for (const auto &[code, name, dept, resigned] : emps) {
        if (!t.exec(QStringLiteral("insert into t_employee(F_code,F_name,F_dept,F_sex,F_useFlag) values(:c,:n,:d,'男',:u)"),
                    {{QStringLiteral(":c"), QString::fromLatin1(code)}, {QStringLiteral(":n"), QString::fromUtf8(name)},
                     {QStringLiteral(":d"), dept}, {QStringLiteral(":u"), resigned}}))
            return false;
    }
    return true;
}

QStringList listedCodes(EmployeeBrowser *b)
{
    QStringList out;
    for (int r = 0; r < b->QryMain()->rowCount(); ++r)
        out << b->QryMain()->value(r, QStringLiteral("F_code")).toString();
    return out;
}

QTreeWidgetItem *findNode(QTreeWidget *tree, const QString &name)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

struct Fixture {
    TestDatabase t;
    TdmData dm;
    std::unique_ptr<TFrmMain> main;
    explicit Fixture(DbEngine engine = DbEngine::Sqlite) : t(engine)
    {
        if (!t.ok() || !loadFixture(t))
            return;
        main = std::make_unique<TFrmMain>(&dm);
        main->FormShow();
    }
    EmployeeBrowser *browser() const { return main->browser(); }
};

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void messageBoxDefault_data();
    void messageBoxDefault();
    void menusAndToolBar();
    void listFollowsTheControls_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void listFollowsTheControls();
    void typingIsGatheredLastTextWins();
    void typedTextLosesControlCharacters();
    void windowPlaceRemembered();
    void filtersFollowTheHighlight();
    void advancedSearch();
    void deleteEmployeeWithHistory();
    void listFollowsWritesElsewhere_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void listFollowsWritesElsewhere();
    void deleteFailureLeavesEverything();
    void copyOnEmptyList();
    void resignedRowsAreRed();
    void mainReports();
    void printListAsFilteredAndSorted();
};

// The real box, through its exec(): Enter takes the default button, which is
// no for a question whose yes deletes or overwrites.
void TestMainWindow::messageBoxDefault_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("defaultButton");
    QTest::addColumn<int>("enterGives");
    QTest::newRow("question") << int(MessQuestion) << QStringLiteral("是(&Y)") << MessYes;
    QTest::newRow("question whose yes deletes") << int(MessQuestion | MessDefaultNo) << QStringLiteral("否(&N)") << MessNo;
    QTest::newRow("information") << int(MessInfo) << QStringLiteral("确定") << 0;
}

void TestMainWindow::messageBoxDefault()
{
    QFETCH(int, style);
    QFETCH(QString, defaultButton);
    QFETCH(int, enterGives);
    InstallMessageBoxHandler();
    const auto restore = qScopeGuard([] { SetMessageHandler({}); });
    QString seen;
    QTimer::singleShot(0, [&seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = box->defaultButton() ? box->defaultButton()->text() : QString();
        QTest::keyClick(box, Qt::Key_Return);
    });
    QCOMPARE(ShowMess(QStringLiteral("真的要删除当前行吗？"), style), enterGives);
    QCOMPARE(seen, defaultButton);
}

void TestMainWindow::menusAndToolBar()
{
    Fixture f;
    QVERIFY2(f.main, qPrintable(f.t.error()));
    MainActions *a = f.main->actions();
    const QStringList menus = {QStringLiteral("mnuFile"), QStringLiteral("mnuEdit"), QStringLiteral("mnuOutput"), QStringLiteral("mnuStat"),
                               QStringLiteral("mnuData"), QStringLiteral("mnuView"), QStringLiteral("mnuTools"), QStringLiteral("mnuHelp")};
    for (const QString &m : menus)
        QVERIFY2(a->menu(m), qPrintable(m));
    QCOMPARE(a->codedActions().size(), 41);
    // The operation log closes the 数据 menu; an employee's own changes are in the list's pop-up.
    QCOMPARE(a->menu(QStringLiteral("mnuData"))->actions().last()->objectName(), QStringLiteral("Action506"));
    QVERIFY(f.main->browser()->grid()->actions().contains(a->action(QStringLiteral("actEmpOperLog"))));
    QCOMPARE(a->action(QStringLiteral("Action204"))->text(), QStringLiteral("排序..."));
    QCOMPARE(a->menu(QStringLiteral("mnuEdit"))->actions().first()->objectName(), QStringLiteral("Action201"));
    QStringList toolbar;
    for (QAction *x : a->toolBar()->actions())
        toolbar << (x->isSeparator() ? QStringLiteral("|") : x->iconText());
    QCOMPARE(toolbar.join(u' '), QStringLiteral("重新登录 | 合同 调动 保险 暂住证 计生证 | 新增 复制 修改 删除 排序 | 关闭"));

    // A hidden command does nothing, whatever triggers it.
    MessageSpy spy;
    f.t.exec(QStringLiteral("delete from t_employee"));
    f.main->RefreshEmployees();
    QAction *copy = a->action(QStringLiteral("Action32"));
    copy->setVisible(false);
    copy->trigger();
    QVERIFY(spy.messages().isEmpty());
    copy->setVisible(true);
    copy->trigger();
    QCOMPARE(spy.last(), QStringLiteral("员工档案记录是空，不能复制！"));
}

void TestMainWindow::listFollowsTheControls()
{
    QFETCH(DbEngine, engine);
    Fixture f(engine);
    QVERIFY2(f.main, qPrintable(f.t.error()));
    EmployeeBrowser *b = f.browser();
    QCOMPARE(listedCodes(b), (QStringList{"E01", "E02", "E03"}));
    QCOMPARE(b->countText(), QStringLiteral("员工总数：3个  "));

    auto *column = b->findChild<QComboBox *>(QStringLiteral("ComboBox1"));
    auto *value = b->findChild<QLineEdit *>(QStringLiteral("Edit1"));
    column->setCurrentIndex(2);   // 姓    名
    value->setText(QStringLiteral("王"));
    QTRY_COMPARE(listedCodes(b), (QStringList{"E01", "E03"}));
    QCOMPARE(b->countText(), QStringLiteral("员工总数：2个  "));

    auto *resigned = b->findChild<QCheckBox *>(QStringLiteral("CheckBox1"));
    resigned->setChecked(true);
    b->CheckBox1Click();
    value->clear();
    QTRY_COMPARE(listedCodes(b), (QStringList{"E01", "E02", "E03", "E04"}));

    // The department tree: a department and its sub-departments, not the sibling sharing its prefix.
    auto *tree = b->findChild<QTreeWidget *>(QStringLiteral("tvTree"));
    auto *pages = b->findChild<QTabWidget *>(QStringLiteral("RPChrm"));
    pages->setCurrentIndex(1);
    b->tvTreeDblClick(findNode(tree, QStringLiteral("财务部")));
    QCOMPARE(listedCodes(b), (QStringList{"E01", "E02"}));
    b->tvTreeDblClick(tree->topLevelItem(0));   // the root: every department
    QCOMPARE(listedCodes(b), (QStringList{"E01", "E02", "E03", "E04"}));

    // The item list: values of working employees, then a filter on one.
    pages->setCurrentIndex(0);
    auto *items = b->findChild<QTableWidget *>(QStringLiteral("vleList"));
    b->cbbListTypeChange(0);   // 性别
    QCOMPARE(items->item(0, 1)->text(), QStringLiteral("全部"));
    QCOMPARE(items->item(1, 1)->text(), QStringLiteral("男"));
    resigned->setChecked(false);
    b->vleListClick(1);
    QCOMPARE(listedCodes(b), (QStringList{"E01", "E02", "E03"}));
}

void TestMainWindow::typingIsGatheredLastTextWins()
{
    Fixture f;
    QVERIFY2(f.main, qPrintable(f.t.error()));
    EmployeeBrowser *b = f.browser();
    int refreshes = 0;
    connect(b, &EmployeeBrowser::listRefreshed, this, [&] { ++refreshes; });
    b->findChild<QComboBox *>(QStringLiteral("ComboBox1"))->setCurrentIndex(2);
    auto *value = b->findChild<QLineEdit *>(QStringLiteral("Edit1"));
    // Several keystrokes before the event loop runs again.
    value->insert(QStringLiteral("王"));
    value->insert(QStringLiteral("五"));
    QTRY_COMPARE(listedCodes(b), QStringList{"E03"});
    QCOMPARE(refreshes, 1);
}

void TestMainWindow::typedTextLosesControlCharacters()
{
    Fixture f;
    QVERIFY2(f.main, qPrintable(f.t.error()));
    EmployeeBrowser *b = f.browser();
    b->findChild<QComboBox *>(QStringLiteral("ComboBox1"))->setCurrentIndex(2);
    auto *value = b->findChild<QLineEdit *>(QStringLiteral("Edit1"));
    MessageSpy spy;
    value->insert(QStringLiteral("王") + QChar(0) + QChar(0x07) + QStringLiteral("五"));
    QCOMPARE(value->text(), QStringLiteral("王五"));
    QTRY_COMPARE(listedCodes(b), QStringList{"E03"});
    // A pasted block is cut at the search box's length.
    value->clear();
    value->insert(QString(5000, u'王'));
    QCOMPARE(value->text().size(), 100);
    QVERIFY(spy.messages().isEmpty());

    // Every single-line box of a window with the shared keys is cleaned too.
    QDialog dialog;
    auto *edit = new QLineEdit(&dialog);
    KeyFilter::install(&dialog);
    edit->insert(QStringLiteral("张") + QChar(0) + QStringLiteral("三\t四\r\n"));
    QCOMPARE(edit->text(), QStringLiteral("张三 四 "));
}

// The refresh filters on what is highlighted now (arrow keys move it), not on
// what was double-clicked or clicked before.
void TestMainWindow::filtersFollowTheHighlight()
{
    Fixture f;
    QVERIFY2(f.main, qPrintable(f.t.error()));
    EmployeeBrowser *b = f.browser();
    auto *tree = b->findChild<QTreeWidget *>(QStringLiteral("tvTree"));
    auto *pages = b->findChild<QTabWidget *>(QStringLiteral("RPChrm"));
    pages->setCurrentIndex(1);
    b->tvTreeDblClick(findNode(tree, QStringLiteral("财务部二组")));
    QCOMPARE(listedCodes(b), QStringList{"E03"});
    tree->expandAll();
    tree->setFocus();
    tree->setCurrentItem(findNode(tree, QStringLiteral("会计组")));
    QTest::keyClick(tree, Qt::Key_Up);   // to 财务部
    QCOMPARE(tree->currentItem()->text(0), QStringLiteral("财务部"));
    b->BitBtn1Click();
    QCOMPARE(listedCodes(b), (QStringList{"E01", "E02"}));

    pages->setCurrentIndex(0);
    auto *items = b->findChild<QTableWidget *>(QStringLiteral("vleList"));
    b->cbbListTypeChange(0);   // 性别: 全部, 男
    QCOMPARE(listedCodes(b), (QStringList{"E01", "E02", "E03"}));
    f.t.exec(QStringLiteral("update t_employee set F_sex = '女' where F_code = 'E02'"));
    b->cbbListTypeChange(0);   // 全部, 男, 女
    items->setFocus();
    int female = 1;
    while (female < items->rowCount() && items->item(female, 1)->text() != QStringLiteral("女"))
        ++female;
    for (int i = 0; i < female; ++i)
        QTest::keyClick(items, Qt::Key_Down);
    QCOMPARE(items->item(items->currentRow(), 1)->text(), QStringLiteral("女"));
    QCOMPARE(listedCodes(b), QStringList{"E02"});
    b->BitBtn1Click();
    QCOMPARE(listedCodes(b), QStringList{"E02"});
}

void TestMainWindow::windowPlaceRemembered()
{
    Fixture f;
    QVERIFY2(f.main, qPrintable(f.t.error()));
    QCOMPARE(f.main->size(), QSize(793, 567));   // the first start
    f.main->show();
    f.main->setGeometry(40, 50, 901, 611);
    QTRY_COMPARE(f.main->size(), QSize(901, 611));
    MessageSpy spy;
    spy.answer(MessYes);
    QVERIFY(f.main->close());

    auto again = std::make_unique<TFrmMain>(&f.dm);
    QCOMPARE(again->size(), QSize(901, 611));
    QCOMPARE(again->geometry().topLeft(), QPoint(40, 50));
    again->show();
    again->showMaximized();
    QTRY_VERIFY(again->isMaximized());
    spy.answer(MessYes);
    QVERIFY(again->close());

    TFrmMain third(&f.dm);
    QVERIFY(third.windowState().testFlag(Qt::WindowMaximized));
}

void TestMainWindow::advancedSearch()
{
    Fixture f;
    QVERIFY2(f.main, qPrintable(f.t.error()));
    EmployeeBrowser *b = f.browser();
    auto *button = b->findChild<QToolButton *>(QStringLiteral("SpeedButton2"));

    // Cancelled: the button comes up again and the list stays.
    const ModalHandler previous = SetModalHandler([](QDialog *d) {
        static_cast<TDlgEmpCX *>(d)->Button2Click();
        return 0;
    });
    button->setChecked(true);
    b->SpeedButton2Click();
    QVERIFY(!button->isChecked());
    QCOMPARE(listedCodes(b).size(), 3);

    SetModalHandler([](QDialog *d) {
        d->findChild<QLineEdit *>(QStringLiteral("edtname"))->setText(QStringLiteral("王"));
        static_cast<TDlgEmpCX *>(d)->Button1Click();
        return 1;
    });
    button->setChecked(true);
    b->SpeedButton2Click();
    QVERIFY(button->isChecked());
    QCOMPARE(listedCodes(b), (QStringList{"E01", "E03"}));
    QCOMPARE(f.main->panelText(2), QStringLiteral("员工总数：2"));
    SetModalHandler(previous);

    // Any ordinary refresh replaces the result; the button stays down.
    b->BitBtn1Click();
    QCOMPARE(listedCodes(b).size(), 3);
    QVERIFY(button->isChecked());
}

void TestMainWindow::deleteEmployeeWithHistory()
{
    Fixture f;
    QVERIFY2(f.main, qPrintable(f.t.error()));
    const qint64 id = f.t.scalar(QStringLiteral("select F_ID from t_employee where F_code = 'E01'")).toLongLong();
    const QVariantMap emp{{QStringLiteral(":id"), id}};
    const QStringList history = {QStringLiteral("t_gongzuoJL"), QStringLiteral("t_PXrec"), QStringLiteral("t_DDrec"), QStringLiteral("t_KHrec"),
                                 QStringLiteral("t_HTrec"), QStringLiteral("t_TXrec"), QStringLiteral("t_QCrec"),
                                 QStringLiteral("t_ZJZrec"), QStringLiteral("t_JSZrec")};
    for (const QString &table : history)
        QVERIFY(f.t.exec(QStringLiteral("insert into %1(F_empID) values(:id)").arg(table), emp));

    EmployeeBrowser *b = f.browser();
    QVERIFY(b->grid()->locate(QStringLiteral("F_code"), QStringLiteral("E01")));
    MessageSpy spy;
    spy.answer(MessNo);
    f.main->Action203Execute();
    QCOMPARE(spy.last(), QStringLiteral("删除当前员工，将删除当前员工所有相关资料，\n真的要删除当前员工王明吗？"));
    QVERIFY(spy.lastDefaultsToNo());
    QCOMPARE(f.t.scalar(QStringLiteral("select count(*) from t_employee where F_ID = :id"), emp).toInt(), 1);

    spy.answer(MessYes);
    f.main->Action203Execute();
    QCOMPARE(f.t.scalar(QStringLiteral("select count(*) from t_employee where F_ID = :id"), emp).toInt(), 0);
    for (const QString &table : history) {
        const int left = f.t.scalar(QStringLiteral("select count(*) from %1 where F_empID = :id").arg(table), emp).toInt();
        QCOMPARE(left, table.contains(QLatin1String("ZJZ")) || table.contains(QLatin1String("JSZ")) ? 1 : 0);
    }
    QCOMPARE(listedCodes(b), (QStringList{"E02", "E03"}));
}

// A transfer, a new employee saved by an editor, a resignation and a changed
// tree, written by other windows: the list, its item list and the tree show
// them at once, with the filter and the current employee kept.
void TestMainWindow::listFollowsWritesElsewhere()
{
    QFETCH(DbEngine, engine);
    Fixture f(engine);
    QVERIFY2(f.main, qPrintable(f.t.error()));
    EmployeeBrowser *b = f.browser();
    auto *items = b->findChild<QTableWidget *>(QStringLiteral("vleList"));
    auto *tree = b->findChild<QTreeWidget *>(QStringLiteral("tvTree"));
    const auto itemValues = [items] {
        QStringList out;
        for (int r = 0; r < items->rowCount(); ++r)
            out << items->item(r, 1)->text();
        return out;
    };
    b->cbbListTypeChange(0);   // 性别
    QCOMPARE(itemValues(), (QStringList{"全部", "男"}));
    items->setCurrentCell(1, 1);   // 男
    QCOMPARE(listedCodes(b), (QStringList{"E01", "E02", "E03"}));
    QVERIFY(b->grid()->locate(QStringLiteral("F_code"), QStringLiteral("E02")));
    const qint64 li = b->currentEmployeeId();

    TransferRecord move;
    move.empId = li;
    move.code = QStringLiteral("E02");
    move.name = QStringLiteral("李四");
    move.date = QDate(2026, 3, 1);
    move.newDept = QStringLiteral("\\\\总公司\\财务部二组");
    move.newDuty = QStringLiteral("组长");
    QString why;
    QVERIFY2(TransferStore::save(f.t.db(), move, &why) > 0, qPrintable(why));
    QCOMPARE(f.t.scalar(QStringLiteral("select F_dept from t_employee where F_ID = :id"), {{QStringLiteral(":id"), li}}).toString(),
             move.newDept);
    QCOMPARE(b->currentEmployeeId(), li);
    QCOMPARE(b->currentValue(QStringLiteral("F_dept")).toString(), move.newDept);
    QCOMPARE(b->currentValue(QStringLiteral("F_duty")).toString(), QStringLiteral("组长"));
    QCOMPARE(items->item(items->currentRow(), 1)->text(), QStringLiteral("男"));

    // Two women, as the editor saves them: the item list offers 女, the 男 filter stays.
    QVERIFY(f.t.exec(QStringLiteral("insert into t_employee(F_code,F_name,F_sex,F_useFlag) values('E05','周丽','女',false)")));
    QVERIFY(f.t.exec(QStringLiteral("insert into t_employee(F_code,F_name,F_sex,F_useFlag) values('E06','吴芳','女',false)")));
    DataChanges::announce(DataChanges::Employees);
    QStringList values = itemValues();
    std::sort(values.begin() + 1, values.end());
    QCOMPARE(values, (QStringList{"全部", "女", "男"}));
    QCOMPARE(items->item(items->currentRow(), 1)->text(), QStringLiteral("男"));
    QCOMPARE(listedCodes(b), (QStringList{"E01", "E02", "E03"}));
    QCOMPARE(b->currentEmployeeId(), li);

    // Resigned in the resignation dialog: gone from the list of working employees.
    QVERIFY(f.t.exec(QStringLiteral("update t_employee set F_useFlag = true where F_ID = :id"), {{QStringLiteral(":id"), li}}));
    QCOMPARE(EmployeeDetailsStore::save(f.t.db(), li, f.t.scalar(QStringLiteral("select F_version from t_employee where F_ID = :id"), {{QStringLiteral(":id"), li}}).toLongLong(),
                                        EmployeeDetailsStore::Resignation{QStringLiteral("辞职"), QDate(2026, 4, 1), {}, {}}),
             EmployeeDetailsStore::Outcome::Written);
    QCOMPARE(listedCodes(b), (QStringList{"E01", "E03"}));
    QVERIFY(b->currentEmployeeId() > 0);

    // A restore or a clearing changes the tree: it is read again, the chosen department kept.
    auto *pages = b->findChild<QTabWidget *>(QStringLiteral("RPChrm"));
    pages->setCurrentIndex(1);
    b->tvTreeDblClick(findNode(tree, QStringLiteral("财务部二组")));
    QCOMPARE(listedCodes(b), QStringList{"E03"});
    QVERIFY(f.t.exec(QStringLiteral("insert into t_treecode(F_code,F_name,F_likecode,F_flag) "
                                    "values('001003','人力资源部','\\\\总公司\\人力资源部','dept')")));
    DataChanges::announce(DataChanges::Employees | DataChanges::Departments);
    QVERIFY(findNode(tree, QStringLiteral("人力资源部")));
    QCOMPARE(tree->currentItem()->text(0), QStringLiteral("财务部二组"));
    QCOMPARE(listedCodes(b), QStringList{"E03"});
}

void TestMainWindow::deleteFailureLeavesEverything()
{
    Fixture f;
    QVERIFY2(f.main, qPrintable(f.t.error()));
    const qint64 id = f.t.scalar(QStringLiteral("select F_ID from t_employee where F_code = 'E01'")).toLongLong();
    const QVariantMap emp{{QStringLiteral(":id"), id}};
    QVERIFY(f.t.exec(QStringLiteral("insert into t_gongzuoJL(F_empID) values(:id)"), emp));
    QVERIFY(f.t.exec(QStringLiteral("insert into t_KHrec(F_empID) values(:id)"), emp));
    // The fourth delete of the eight fails.
    QVERIFY_SQL(f.t, QStringLiteral("create trigger no_delete before delete on t_KHrec begin select raise(abort, 'refused'); end"));

    QVERIFY(f.browser()->grid()->locate(QStringLiteral("F_code"), QStringLiteral("E01")));
    MessageSpy spy;
    spy.answer(MessYes);
    f.main->Action203Execute();
    QCOMPARE(spy.last(), QStringLiteral("操作失败，请检查连接..."));
    QCOMPARE(spy.lastStyle(), int(MessError));
    QCOMPARE(f.t.scalar(QStringLiteral("select count(*) from t_employee where F_ID = :id"), emp).toInt(), 1);
    QCOMPARE(f.t.scalar(QStringLiteral("select count(*) from t_gongzuoJL where F_empID = :id"), emp).toInt(), 1);
}

void TestMainWindow::copyOnEmptyList()
{
    Fixture f;
    QVERIFY2(f.main, qPrintable(f.t.error()));
    f.t.exec(QStringLiteral("delete from t_employee"));
    f.main->RefreshEmployees();
    MessageSpy spy;
    f.main->Action203Execute();   // nothing to delete: no question
    QVERIFY(spy.messages().isEmpty());
    f.main->Action32Execute();
    QCOMPARE(spy.last(), QStringLiteral("员工档案记录是空，不能复制！"));
    QCOMPARE(spy.lastStyle(), int(MessInfo));
    QCOMPARE(f.browser()->countText(), QStringLiteral("员工总数：0个  "));
}

void TestMainWindow::resignedRowsAreRed()
{
    Fixture f;
    QVERIFY2(f.main, qPrintable(f.t.error()));
    EmployeeBrowser *b = f.browser();
    b->findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(true);
    b->CheckBox1Click();
    QVERIFY(b->grid()->locate(QStringLiteral("F_code"), QStringLiteral("E04")));
    const int row = b->grid()->currentRow();
    const QModelIndex cell = b->grid()->model()->index(row, 0);
    QCOMPARE(cell.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    const QModelIndex other = b->grid()->model()->index(row == 0 ? 1 : 0, 0);
    QVERIFY(other.data(Qt::ForegroundRole).value<QBrush>().color() != QColor(Qt::red));
}

void TestMainWindow::mainReports()
{
    Fixture f;
    QVERIFY2(f.main, qPrintable(f.t.error()));
    const qint64 id = f.t.scalar(QStringLiteral("select F_ID from t_employee where F_code = 'E01'")).toLongLong();
    QVERIFY(f.t.exec(QStringLiteral("insert into t_gongzuoJL(F_empID,F_name) values(:id,'前一家公司')"), {{QStringLiteral(":id"), id}}));
    QVERIFY(f.browser()->grid()->locate(QStringLiteral("F_code"), QStringLiteral("E01")));

    QStringList shown;
    const ModalHandler previous = SetModalHandler([&](QDialog *d) {
        shown << QString::fromLatin1(d->metaObject()->className());
        return 0;
    });
    MessageSpy spy;
    f.main->Action303Execute();
    f.main->Action304Execute();
    QCOMPARE(shown.size(), 2);
    QVERIFY2(spy.messages().isEmpty(), qPrintable(spy.texts().join(u'|')));

    // An empty list prints nothing at all.
    shown.clear();
    f.t.exec(QStringLiteral("delete from t_employee"));
    f.main->RefreshEmployees();
    f.main->Action303Execute();
    f.main->Action304Execute();
    QVERIFY(shown.isEmpty());
    SetModalHandler(previous);
}

void TestMainWindow::printListAsFilteredAndSorted()
{
    Fixture f;
    QVERIFY2(f.main, qPrintable(f.t.error()));
    MainActions *a = f.main->actions();
    QAction *print = a->action(QStringLiteral("actPrintList"));
    QVERIFY(print);
    QCOMPARE(print->text(), QStringLiteral("打印员工列表"));
    QVERIFY(a->menu(QStringLiteral("mnuOutput"))->actions().contains(print));
    QVERIFY(std::find(MainActions::followers().cbegin(), MainActions::followers().cend(),
                      std::pair<QString, QString>(QStringLiteral("actPrintList"), QStringLiteral("Action301")))
            != MainActions::followers().cend());

    // The list as filtered and sorted: two employees, by code descending.
    f.browser()->grid()->setOrderText(QStringLiteral("F_code desc"));
    QStringList firstCodes;
    int pages = 0;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    const ModalHandler previous = SetModalHandler([&](QDialog *d) {
        auto *preview = qobject_cast<QPrintPreviewDialog *>(d);
        if (auto *widget = preview ? preview->findChild<QPrintPreviewWidget *>() : nullptr) {
            widget->updatePreview();
            pages = widget->pageCount();
            orientation = preview->printer()->pageLayout().orientation();
            GridPrinter same(f.browser()->grid()->sourceModel(), f.browser()->grid()->columns());
            same.paginate(preview->printer());
            for (const auto &item : same.pageItems(0)) {
                if (item.kind == GridPrinter::Item::Cell && item.text.startsWith(u'E'))
                    firstCodes << item.text;
            }
        }
        return 0;
    });
    print->trigger();
    SetModalHandler(previous);
    QVERIFY(pages >= 1);   // columns beyond the page continue on further pages
    QCOMPARE(orientation, QPageLayout::Landscape);
    QCOMPARE(firstCodes, (QStringList{QStringLiteral("E03"), QStringLiteral("E02"), QStringLiteral("E01")}));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
