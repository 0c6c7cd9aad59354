// Every window the main window opens and places: it opens at least at its
// designed size, with room for everything on its first screen, and comes back
// at the size and place it had when it was last closed. With QARVEL_SHOTS set
// to a folder, a picture of each window is saved there.
#include "access/accesscommands.h"
#include "admin/dictionarycommands.h"
#include "admin/importcommands.h"
#include "admin/operlogcommands.h"
#include "admin/systemcommands.h"
#include "base/configini.h"
#include "db/tdmdata.h"
#include "events/eventcommands.h"
#include "messagespy.h"
#include "personnel/employeeeditorcommands.h"
#include "personnel/history/historycommands.h"
#include "personnel/tfrmmain.h"
#include "stats/querycommands.h"
#include "stats/remindercommands.h"
#include "testdatabase.h"
#include "widgets/dispformpos.h"
#include "widgets/modal.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace {

// Two departments and four employees: one resigned, one insured.
bool loadFixture(const TestDatabase &t)
{
    const QString root = QStringLiteral("\\\\总公司");
    if (!t.exec(QStringLiteral("insert into t_treecode(F_code,F_name,F_likecode,F_flag) values('001','总公司',:p,'dept')"),
                {{QStringLiteral(":p"), root}})
        || !t.exec(QStringLiteral("insert into t_treecode(F_code,F_name,F_likecode,F_flag) values('001001','财务部',:p,'dept')"),
                   {{QStringLiteral(":p"), root + QStringLiteral("\\财务部")}}))
        return false;
    const QList<std::tuple<const char *, const char *, bool, bool>> emps = {
        {"E01", "王明", false, true},
        {"E02", "李四", false, false},
        {"E03", "王五", false, false},
        {"E04", "赵六", true, false},
    };
    for (const auto &[code, name, resigned, insured] : emps) {
        if (!t.exec(QStringLiteral("insert into t_employee(F_code,F_name,F_dept,F_sex,F_useFlag,F_CBflag,F_SFZcode) "
                                   "values(:c,:n,:d,'男',:u,:b,'110101199001011237')"),
                    {{QStringLiteral(":c"), QString::fromLatin1(code)}, {QStringLiteral(":n"), QString::fromUtf8(name)},
                     {QStringLiteral(":d"), root + QStringLiteral("\\财务部")}, {QStringLiteral(":u"), resigned},
                     {QStringLiteral(":b"), insured ? QStringLiteral("是") : QStringLiteral("否")}}))
            return false;
    }
    return true;
}

// The program's main window with every feature plugged in, as at start-up.
struct Program {
    TestDatabase t;
    TdmData dm;
    std::unique_ptr<TFrmMain> main;
    Program()
    {
        if (!t.ok() || !loadFixture(t))
            return;
        main = std::make_unique<TFrmMain>(&dm);
        ConnectAccessCommands(main.get(), &dm);
        ConnectDictionaryCommands(main.get(), &dm);
        ConnectEmployeeEditorCommands(main.get(), &dm);
        ConnectHistoryCommands(main.get(), &dm);
        ConnectEventCommands(main.get(), &dm);
        ConnectQueryCommands(main.get(), &dm);
        ConnectReminderCommands(main.get(), &dm);
        ConnectSystemCommands(main.get(), &dm);
        ConnectImportCommands(main.get(), &dm);
        ConnectOperLogCommands(main.get(), &dm);
        main->show();
        main->FormShow();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    }
};

// Presses a control of a window by objectName: an action, a button, or a
// chooser box's button.
bool press(QWidget *window, const QString &name)
{
    if (auto *a = window->findChild<QAction *>(name)) {
        a->trigger();
        return true;
    }
    if (auto *b = window->findChild<QAbstractButton *>(name)) {
        b->click();
        return true;
    }
    if (QWidget *w = window->findChild<QWidget *>(name))
        return QMetaObject::invokeMethod(w, "chooseRequested");
    return false;
}

bool insideScrolledArea(QWidget *w, QWidget *window)
{
    for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(p); area && area->viewport()->isAncestorOf(w))
            return true;
    }
    return false;
}

// The inner parts of a composite control (a spin box's or combo box's line
// edit, a line edit's button, a list's scroll bars): their control answers for them.
bool innerPart(QWidget *w)
{
    QWidget *p = w->parentWidget();
    return w->objectName().startsWith(QLatin1String("qt_")) || qobject_cast<QAbstractSpinBox *>(p)
           || qobject_cast<QComboBox *>(p) || qobject_cast<QLineEdit *>(p)
           || (qobject_cast<QAbstractScrollArea *>(p) && w != static_cast<QAbstractScrollArea *>(p)->viewport());
}

// What a control needs so that nothing of it is cut off: its whole text for
// buttons and labels, the minimum of its layout for a box of controls, room
// for its text in an edit box; a list scrolls, but must be there at all.
QSize needOf(QWidget *w)
{
    if (qobject_cast<QToolBar *>(w))
        return w->sizeHint();   // else its last buttons move into the overflow menu
    // A box of controls answers through its controls: squeezed, they are too
    // small or cut off themselves.
    if (w->layout() || qobject_cast<QStackedWidget *>(w) || qobject_cast<QTabWidget *>(w) || qobject_cast<QSplitter *>(w)
        || w->metaObject() == &QWidget::staticMetaObject || w->metaObject() == &QFrame::staticMetaObject)
        return QSize();
    if (qobject_cast<QAbstractScrollArea *>(w))
        return QSize(32, 32).boundedTo(w->minimumSizeHint());
    if (auto *label = qobject_cast<QLabel *>(w); label && label->wordWrap())
        return QSize(label->minimumSizeHint().width(), label->heightForWidth(label->width()));
    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        const QMargins m = edit->textMargins();
        const int text = edit->fontMetrics().horizontalAdvance(edit->text()) + m.left() + m.right() + 8;
        return edit->minimumSizeHint().expandedTo(QSize(text, 0));
    }
    if (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w))
        return w->minimumSizeHint();
    return w->sizeHint();
}

// The controls of a window that have less room than they need, or that
// reach beyond the part of the window they sit in.
QStringList clippedControls(QWidget *window)
{
    QStringList out;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->isWindow() || !w->isVisibleTo(window) || insideScrolledArea(w, window) || innerPart(w))
            continue;
        const QSize need = needOf(w);
        QRect shown = w->rect();
        for (QWidget *p = w; p != window; p = p->parentWidget())
            shown &= p->parentWidget()->rect().translated(-w->mapTo(p->parentWidget(), QPoint(0, 0)));
        const QString what = QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
        if (need.isValid() && (need.width() > w->width() || need.height() > w->height()))
            out << QStringLiteral("%1 needs %2x%3, has %4x%5").arg(what).arg(need.width()).arg(need.height()).arg(w->width()).arg(w->height());
        else if (shown.size() != w->size())
            out << QStringLiteral("%1 shown %2x%3 of %4x%5").arg(what).arg(shown.width()).arg(shown.height()).arg(w->width()).arg(w->height());
    }
    return out;
}

struct WindowCase {
    const char *row;
    std::function<void(Program &)> open;   // from the main window
    QStringList presses;                   // in each window on the way, the control that opens the next
    QString window;                        // objectName of the window looked at
    QSize designed;                        // the size it is designed for
    std::function<void(QDialog *)> fill = {};   // typing done before it is looked at
};

std::function<void(Program &)> command(const char *name)
{
    return [name](Program &p) { p.main->findChild<QAction *>(QString::fromLatin1(name))->trigger(); };
}

std::function<void(Program &)> historyPage(int page)
{
    return [page](Program &p) {
        p.main->findChild<QTabWidget *>(QStringLiteral("rpcList"))->setCurrentIndex(page);
        p.main->findChild<QAction *>(QStringLiteral("Action21"))->trigger();
    };
}

const QList<WindowCase> &cases()
{
    static const QList<WindowCase> all = {
        {"company information", command("Action101"), {}, "FrmUserInfo", {480, 0}},
        {"password change", command("Action102"), {}, "frmModPass", {0, 0}},
        {"operators", command("Action103"), {}, "frmOperGl", {560, 360}},
        {"operator editor", command("Action103"), {"Button1"}, "FrmLimitGl", {0, 0}},
        {"option lists", command("Action104"), {}, "FrmCodeMan", {680, 520}},
        {"department tree", command("Action105"), {}, "FrmTreeCodeMan", {470, 460}},
        {"employee editor", command("Action201"), {}, "frmEmpEdit", {782, 543}},
        {"employee editor with an employee", command("Action202"), {}, "frmEmpEdit", {782, 543}},
        {"photo viewer", command("Action201"), {"btnLoadImage"}, "frmImageDisp", {790, 580}},
        {"contracts", command("Action207"), {}, "TfrmHTinfoMan", {782, 500}},
        {"contract editor", command("Action207"), {"tbNew"}, "TfrmHTinfoEdit", {669, 449}},
        {"training", command("Action208"), {}, "TfrmPXinfoMan", {782, 500}},
        {"training editor", command("Action208"), {"tbNew"}, "TfrmPXinfoEdit", {611, 289}},
        {"appraisals", command("Action209"), {}, "TfrmKHinfoMan", {782, 500}},
        {"appraisal editor", command("Action209"), {"tbNew"}, "TfrmKHinfoEdit", {610, 385}},
        {"transfers", command("Action210"), {}, "TfrmDDrecGL", {782, 500}},
        {"transfer editor", command("Action210"), {"tbNew"}, "TfrmDDrecEdit", {629, 407}},
        {"employee picker", command("Action210"), {"tbNew", "cbeCode"}, "DLGempXZ", {660, 468}},
        {"editor from the picker", command("Action210"), {"tbNew", "cbeCode", "BitBtn4"}, "frmEmpEdit", {782, 543}},
        {"department chooser", command("Action210"), {"tbNew", "cbeNewDept"}, "FrmTreeCodeMan", {470, 460}},
        {"rewards", command("Action211"), {}, "TfrmQCinfoMan", {782, 500}},
        {"reward editor", command("Action211"), {"tbNew"}, "TfrmQCinfoEdit", {610, 418}},
        {"salary changes", command("Action212"), {}, "TfrmTXinfoMan", {782, 500}},
        {"salary editor", command("Action212"), {"tbNew"}, "TfrmTXinfoEdit", {610, 279}},
        {"insured list", command("Action213"), {}, "TfrmBXdetailTJ", {1060, 680}},
        {"insurance dialog", command("Action213"), {"tbQuery+tbEdit"}, "DLGempBX", {671, 321}},
        {"resigned list", command("Action214"), {}, "TfrmLZdetailTJ", {1060, 680}},
        {"resignation dialog", command("Action214"), {"tbQuery+tbEdit"}, "DLGempLZ", {476, 289}},
        {"residence permits", command("Action215"), {}, "TfrmZJZrecGL", {782, 500}},
        {"residence permit editor", command("Action215"), {"tbNew"}, "TfrmZJZrecEdit", {617, 360}},
        {"family planning", command("Action216"), {}, "TfrmJSZrecGL", {782, 500}},
        {"family planning editor", command("Action216"), {"tbNew"}, "TfrmJSZrecEdit", {617, 408}},
        {"report manager", command("Action302"), {}, "TFrmReportGl", {380, 260}},
        {"salary-card export", command("Action305"), {}, "TfrmExportGZcode", {0, 0}},
        {"birthday reminder", command("Action401"), {}, "frmAwokeGl", {656, 449}},
        {"contract reminder", command("Action402"), {}, "frmHTawokeGL", {782, 480}},
        {"chart", command("Action403"), {}, "frmCltStatCx", {820, 560}},
        {"detail statistics", command("Action404"), {}, "TfrmEmpInfoDetailTJ", {1200, 680}},
        {"contract query", command("Action405"), {}, "TfrmHTdetailTJ", {1200, 680}},
        {"transfer query", command("Action406"), {}, "TfrmDDdetailTJ", {1200, 680}},
        {"reward query", command("Action407"), {}, "TfrmQCdetailTJ", {1200, 680}},
        {"residence permit query", command("Action408"), {}, "TfrmZJZdetailTJ", {1200, 680}},
        {"family planning query", command("Action409"), {}, "TfrmJSZdetailTJ", {1200, 680}},
        {"import", command("Action501"), {}, "TfrmExcelImport", {760, 560}},
        {"data clearing", command("Action502"), {}, "FrmDataClear", {0, 0}},
        {"backup and restore", command("Action503"), {}, "FrmDataBack", {0, 0}},
        {"operation log", command("Action506"), {}, "TfrmOperLog", {0, 0}},
        {"advanced search", [](Program &p) { p.main->findChild<QAbstractButton *>(QStringLiteral("SpeedButton2"))->click(); }, {}, "DlgEmpCX", {0, 0}},
        {"identity lookup", command("actIdLookup"), {}, "TFrmManOriginInfo", {520, 400}, [](QDialog *d) {
             d->findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
             QTest::keyClicks(d->findChild<QLineEdit *>(QStringLiteral("edtCode")), QStringLiteral("11010119900101123X"));
         }},
        {"about box", command("actAbout"), {}, "frmAboutInfo", {0, 0}},
        {"work history editor", historyPage(0), {}, "TfrmGongzuoEdit", {720, 400}},
        {"training history editor", historyPage(1), {}, "TfrmPeixunEdit", {720, 400}},
        {"transfer history editor", historyPage(2), {}, "TfrmDDrecEdit1", {720, 400}},
        {"appraisal history editor", historyPage(3), {}, "TfrmKaoHeEdit", {720, 400}},
        {"contract history editor", historyPage(4), {}, "TfrmHetongEdit", {720, 400}},
        {"salary history editor", historyPage(5), {}, "TfrmTiaoxinEdit", {720, 400}},
        {"reward history editor", historyPage(6), {}, "TfrmJiangchengEdit", {720, 400}},
    };
    return all;
}

// Runs a case: every window on the way is shown; the one looked at is
// measured (and grabbed) by `look` before it goes.
void openCase(Program &p, const WindowCase &c, const std::function<void(QDialog *)> &look, QStringList *opened)
{
    int depth = 0;
    const ModalHandler previous = SetModalHandler([&](QDialog *d) {
        const int at = depth++;
        *opened << d->objectName();
        d->show();
        if (QTest::qWaitForWindowExposed(d)) {
            QApplication::processEvents();
            if (at == c.presses.size() && d->objectName() == c.window) {
                if (c.fill)
                    c.fill(d);
                look(d);
            } else if (at < c.presses.size()) {
                for (const QString &name : c.presses.at(at).split(u'+')) {
                    if (!press(d, name))
                        *opened << QStringLiteral("(no control %1)").arg(name);
                }
            }
        }
        d->hide();
        --depth;
        return int(QDialog::Rejected);
    });
    c.open(p);
    SetModalHandler(previous);
}

} // namespace

class TestWindowSizes : public QObject
{
    Q_OBJECT
private slots:
    void opensWithRoomForItsControls_data();
    void opensWithRoomForItsControls();
    void remembersItsSizeAndPlace_data();
    void remembersItsSizeAndPlace();
};

void TestWindowSizes::opensWithRoomForItsControls_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < cases().size(); ++i)
        QTest::newRow(cases().at(i).row) << i;
}

void TestWindowSizes::opensWithRoomForItsControls()
{
    QFETCH(int, index);
    const WindowCase &c = cases().at(index);
    Program p;
    QVERIFY(p.main);
    MessageSpy spy;
    QSize size;
    QStringList clipped;
    QStringList opened;
    openCase(p, c, [&](QDialog *d) {
        size = d->size();
        clipped = clippedControls(d);
        if (!qEnvironmentVariableIsEmpty("QARVEL_SHOTS"))
            d->grab().save(QDir(qEnvironmentVariable("QARVEL_SHOTS")).filePath(c.window + QStringLiteral(".png")));
    }, &opened);
    QVERIFY2(size.isValid(), qPrintable(QStringLiteral("not opened; the way went through ") + opened.join(u',')));
    QVERIFY2(size.width() >= c.designed.width() && size.height() >= c.designed.height(),
             qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("\n"))));
}

void TestWindowSizes::remembersItsSizeAndPlace_data()
{
    QTest::addColumn<int>("index");
    for (const char *row : {"contract query", "resigned list", "identity lookup", "chart", "transfer editor",
                            "employee picker", "photo viewer", "work history editor"}) {
        for (int i = 0; i < cases().size(); ++i) {
            if (qstrcmp(cases().at(i).row, row) == 0)
                QTest::newRow(row) << i;
        }
    }
}

// Closed at another size and place, a window comes back there; from a size
// smaller than its designed one (another screen, an older build) it grows.
void TestWindowSizes::remembersItsSizeAndPlace()
{
    QFETCH(int, index);
    const WindowCase &c = cases().at(index);
    Program p;
    QVERIFY(p.main);
    MessageSpy spy;
    QStringList opened;
    QRect left;
    bool fixed = false;
    openCase(p, c, [&](QDialog *d) {
        fixed = d->minimumSize() == d->maximumSize();
        const QRect area = d->screen()->availableGeometry();
        d->setGeometry(QRect(area.topLeft() + QPoint(41, 43), (d->size() + QSize(40, 24)).boundedTo(area.size() - QSize(60, 60))));
        left = d->geometry();
    }, &opened);
    QVERIFY2(left.isValid(), qPrintable(opened.join(u',')));
    ConfigIni ini(p.dm.config().fileName());
    QVERIFY2(!ini.ReadString(c.window, QStringLiteral("Geometry")).isEmpty(), qPrintable(ini.fileName()));

    QRect back;
    openCase(p, c, [&](QDialog *d) { back = d->geometry(); }, &opened);
    if (fixed)
        QCOMPARE(back.topLeft(), left.topLeft());   // a window of fixed size keeps its size
    else
        QCOMPARE(back, left);

    // A remembered size far too small.
    QWidget small;
    small.setObjectName(c.window);
    small.setGeometry(left.x(), left.y(), 120, 90);
    p.dm.config().WriteString(PlaceSection(&small), QStringLiteral("Geometry"), QString::fromLatin1(small.saveGeometry().toBase64()));
    QSize grown;
    QStringList clipped;
    openCase(p, c, [&](QDialog *d) {
        grown = d->size();
        clipped = clippedControls(d);
    }, &opened);
    QVERIFY2(grown.width() >= c.designed.width() && grown.height() >= c.designed.height(),
             qPrintable(QStringLiteral("%1x%2").arg(grown.width()).arg(grown.height())));
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("\n"))));
}

// The windows are measured on a laptop's screen of 1366 x 768, not on the
// offscreen platform's own 800 x 600, which is smaller than many of them.
int main(int argc, char **argv)
{
    QTemporaryDir dir;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && dir.isValid()) {
        QFile screens(dir.filePath(QStringLiteral("screens.json")));
        if (screens.open(QIODevice::WriteOnly)
            && screens.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768,
                                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") > 0) {
            screens.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
        }
    }
    QApplication app(argc, argv);
    TestWindowSizes test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_windowsizes.moc"
