#include "personnel/tfrmmain.h"

#include "base/apppaths.h"
#include "base/datachanges.h"
#include "base/globals.h"
#include "base/showmess.h"
#include "db/audittrail.h"
#include "db/autobackup.h"
#include "db/compactdatabase.h"
#include "db/database.h"
#include "db/exclusivejob.h"
#include "db/tdmdata.h"
#include "grid/datagrid.h"
#include "grid/gridlayout.h"
#include "grid/gridservices.h"
#include "grid/sqlpagemodel.h"
#include "grid/tfrmrowarrangegl.h"
#include "personnel/employeebrowser.h"
#include "personnel/employeecommands.h"
#include "personnel/mainactions.h"
#include "report/showreport.h"
#include "report/tfrmreportgl.h"
#include "widgets/desktop.h"
#include "widgets/dispformpos.h"
#include "widgets/filedialogs.h"
#include "widgets/jobprogress.h"
#include "widgets/modal.h"
#include "widgets/workstationpanel.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace {
const QString ClockFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
}

TFrmMain::TFrmMain(TdmData *dm, QWidget *parent)
    : QMainWindow(parent)
    , m_dm(dm)
    , Timer1(new QTimer(this))
{
    setObjectName(QStringLiteral("FrmMain"));
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(12);
    setFont(f);
    resize(793, 567);   // the first start's size; later starts take the last one's
    if (QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    if (m_dm)
        restoreGeometry(QByteArray::fromBase64(m_dm->config().ReadString(QStringLiteral("FrmMain"), QStringLiteral("Geometry")).toLatin1()));

    buildMenus();
    buildBody();
    buildStatusBar();

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFrmMain::Timer1Timer);

    SetMainFormForPlacement(this);
}

void TFrmMain::buildMenus()
{
    m_actions = new MainActions(this);
    const auto on = [this](const char *name, void (TFrmMain::*handler)()) {
        m_actions->setHandler(QString::fromLatin1(name), [this, handler] { (this->*handler)(); });
    };
    on("actExit", &TFrmMain::closeMain);
    on("Action203", &TFrmMain::Action203Execute);
    on("Action32", &TFrmMain::Action32Execute);
    on("Action204", &TFrmMain::Action204Execute);
    on("Action205", &TFrmMain::Action205Execute);
    on("Action206", &TFrmMain::Action206Execute);
    on("Action301", &TFrmMain::Action301Execute);
    on("actPrintList", &TFrmMain::PrintListExecute);
    on("Action302", &TFrmMain::Action302Execute);
    on("Action303", &TFrmMain::Action303Execute);
    on("Action304", &TFrmMain::Action304Execute);
    on("actViewTree", &TFrmMain::ViewTreeExecute);
    on("actClose", &TFrmMain::closeMain);
    on("Action504", &TFrmMain::Action504Execute);
    on("Action505", &TFrmMain::Action505Execute);
    on("actViewToolBar", &TFrmMain::ViewToolBarExecute);
    on("actViewStatusBar", &TFrmMain::ViewStatusBarExecute);
    on("actCalculator", &TFrmMain::CalculatorExecute);
    on("actNotepad", &TFrmMain::NotepadExecute);
    on("actHelpFile", &TFrmMain::HelpFileExecute);
    on("actReadme", &TFrmMain::ReadmeExecute);
    on("actWhatsNew", &TFrmMain::WhatsNewExecute);
}

void TFrmMain::buildBody()
{
    m_body = new QSplitter(Qt::Vertical, this);
    m_body->setObjectName(QStringLiteral("Splitter2"));
    m_browser = new EmployeeBrowser(m_dm, m_body);
    m_body->addWidget(m_browser);
    setCentralWidget(m_body);

    connect(m_browser, &EmployeeBrowser::editRequested, this, [this] { action(QStringLiteral("Action202"))->trigger(); });
    connect(m_browser, &EmployeeBrowser::leftPaneToggled, this, [this] { action(QStringLiteral("actViewTree"))->trigger(); });
    connect(m_browser, &EmployeeBrowser::advancedCount, this, [this](const QString &text) { m_panels[2]->setText(text); });
    // Whatever window changed employees, the list shows what the database holds.
    connect(DataChanges::instance(), &DataChanges::changed, m_browser, [this](int what, qint64 current) {
        if (m_dm && m_dm->ADOcnn().isOpen())
            m_browser->reloadAfterChange(what, current);
    });

    // The employee grid's pop-up menu.
    DataGrid *grid = m_browser->grid();
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (const char *name : {"Action201", "Action202", "Action203", "-", "Action204", "Action205", "Action206",
                             "Action305", "actChangeDept", "actEmpOperLog"}) {
        if (qstrcmp(name, "-") == 0) {
            auto *separator = new QAction(grid);
            separator->setSeparator(true);
            grid->addAction(separator);
        } else {
            grid->addAction(action(QString::fromLatin1(name)));
        }
    }

    // The department tree is filled when the window is made.
    m_browser->LoadDepartments();
}

void TFrmMain::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(true);
    const int widths[] = {60, 80, 100, 140};
    for (int i = 0; i < 5; ++i) {
        auto *panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        if (i < 4) {
            panel->setMinimumWidth(widths[i]);
            bar->addWidget(panel);
        } else {
            panel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            bar->addWidget(panel, 1);
        }
        m_panels << panel;
    }
    m_panels[0]->setText(QStringLiteral(" 当前用户"));
    m_panels[2]->setText(QStringLiteral(" 当前日期时间"));
    m_panels[4]->setText(PublisherCaption + u' ');
    m_workstations = new WorkstationPanel(Database::ConnectionName, bar);
    bar->addPermanentWidget(m_workstations);
}

QString TFrmMain::panelText(int panel) const
{
    return panel >= 0 && panel < m_panels.size() ? m_panels[panel]->text() : QString();
}

void TFrmMain::setOperatorPanel(const QString &name)
{
    m_panels[1]->setText(u' ' + name);
    if (m_dm && m_dm->ADOcnn().isOpen())
        m_workstations->setOperator(name);
}

QAction *TFrmMain::action(const QString &objectName) const
{
    return m_actions->action(objectName);
}

void TFrmMain::closeMain()
{
    close();
}

void TFrmMain::ViewToolBarExecute()
{
    m_actions->toolBar()->setVisible(action(QStringLiteral("actViewToolBar"))->isChecked());
}

void TFrmMain::ViewStatusBarExecute()
{
    statusBar()->setVisible(action(QStringLiteral("actViewStatusBar"))->isChecked());
}

void TFrmMain::CalculatorExecute()
{
    if (!Desktop::startFirst(Desktop::calculators()))
        ShowMess(QStringLiteral("没有找到计算器程序，请先安装一个计算器（例如 gnome-calculator）。"), MessError);
}

void TFrmMain::NotepadExecute()
{
    if (!Desktop::startFirst(Desktop::textEditors()))
        ShowMess(QStringLiteral("没有找到文本编辑程序，请先安装一个文本编辑器（例如 gedit）。"), MessError);
}

void TFrmMain::openProgramFile(const QString &name)
{
    const QString path = AppPaths::resourceDir() + name;
    if (!QFileInfo::exists(path))
        ShowMess(QStringLiteral("文件 %1 不存在。").arg(path), MessError);
    else if (!Desktop::open(path))
        ShowMess(QStringLiteral("没有可以打开 %1 的程序。").arg(path), MessError);
}

void TFrmMain::HelpFileExecute()
{
    openProgramFile(QStringLiteral("help/index.html"));
}

void TFrmMain::ReadmeExecute()
{
    openProgramFile(QStringLiteral("readme.txt"));
}

void TFrmMain::WhatsNewExecute()
{
    openProgramFile(QStringLiteral("whatisnew.txt"));
}

void TFrmMain::Action504Execute()
{
    const DbSettings settings = m_dm ? m_dm->settings() : DbSettings();
    // Little to gain costs as much time as much: the operator decides.
    const CompactionGain gain = EstimateCompactionGain(settings);
    if (gain.little()
        && ShowMess(QStringLiteral("数据库文件中可回收的空间只有约 %1 MB（%2%），压缩后文件几乎不会变小，"
                                   "却要花较长时间。\n仍要压缩修复数据吗？")
                        .arg(QString::number(double(gain.freeBytes) / (1024 * 1024), 'f', 1))
                        .arg(gain.percent()),
                    MessQuestion)
               != MessYes)
        return;
    if (!MayStartExclusiveJob(settings, QStringLiteral("压缩修复数据")))
        return;
    // The connection is closed for the compaction and opened again after it.
    if (m_dm)
        m_dm->CloseConnection();
    else
        Database::close(Database::ConnectionName);
    QString why;
    bool ok = false;
    const bool ranToItsEnd = JobProgress::run(this, QStringLiteral("压缩修复数据"),
                                              [&](JobControl &job) { ok = CompactDatabase(settings, &why, &job); });
    const Database::Result reopened = Database::open(settings, false);
    if (m_dm)
        m_dm->DbReady = reopened.ok();
    if (ok)
        ShowMess(QStringLiteral("压缩数据库成功！"), MessInfo);
    else if (!ranToItsEnd)
        ShowMess(QStringLiteral("压缩已取消，数据库没有任何改动。"), MessInfo);
    else
        ShowMess(QStringLiteral("压缩数据库失败！"), MessError);
    if (!reopened.ok())
        ShowMess(reopened.message, MessError);
}

bool TFrmMain::autoBackupRunning() const
{
    return m_autoBackup && m_autoBackup->isRunning();
}

void TFrmMain::startAutoBackup()
{
    // The questions about the folder come first, on this thread; the copy then
    // runs in the background on a connection of its own, with a bar in the
    // status bar, while the operator works.
    const QString folder = m_dm->GetSingleText(QStringLiteral("select f_BakPath from sysInfo"));
    QString target;
    if (AutoBackup::prepare(folder, QDate::currentDate(), &target) != AutoBackup::Outcome::Made)
        return;
    if (!m_autoBackup)
        m_autoBackup = new JobProgress(this);
    const AutoBackup::Source source = AutoBackup::Source::of(m_dm->ADOcnn());
    auto made = std::make_shared<bool>(false);
    m_autoBackup->start(
        statusBar(), QStringLiteral("正在自动备份…"),
        [source, target, made](JobControl &job) { *made = AutoBackup::copy(source, target, nullptr, &job); },
        [this, made, target](bool cancelled) {
            if (*made && m_dm)
                AuditTrail::event(m_dm->ADOcnn(), AuditTrail::Backup, QStringLiteral("自动备份：") + QDir::toNativeSeparators(target));
            if (!*made && !cancelled)
                ShowMess(QStringLiteral("数据备份失败！"), MessError);
        });
}

void TFrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrmMain::FormShow()
{
    // Dates are formatted explicitly as yyyy-MM-dd everywhere; the default
    // locale only decides the words of the platform's own controls.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));

    setWindowTitle(ProductTitle + ProductVersion);
    setOperatorPanel(CurrentOperator);
    Timer1Timer();
    Timer1->start();

    // The layout first, then one reading of the list: filling the item list
    // opens the list with its "全部" row.
    LoadGridLayout(m_browser->grid(), QStringLiteral("empmain"));
    m_browser->FillItemList(EmployeeListQuery::itemValuesSql(0), 0);

    // The list is there before the automatic backup starts, which then runs
    // in the background; a failed backup gives its message and nothing else.
    AutoBackupMode = m_dm ? m_dm->config().ReadInteger(QStringLiteral("config"), QStringLiteral("ibak"), 0) : 0;
    if (m_dm && AutoBackup::ShouldAutoBackup(AutoBackupMode, QDate::currentDate()))
        startAutoBackup();

    BirthdayReminderOnStart = m_dm && m_dm->config().ReadBool(QStringLiteral("set"), QStringLiteral("awokeflag"), false);
    for (const auto &callback : std::as_const(m_firstShown))
        callback();
}

EmployeeBrowser *TFrmMain::browser() const
{
    return m_browser;
}

void TFrmMain::RefreshEmployees()
{
    m_browser->RefreshEmployees();
}

void TFrmMain::ViewTreeExecute()
{
    m_browser->leftPane()->setVisible(action(QStringLiteral("actViewTree"))->isChecked());
}

void TFrmMain::Action203Execute()
{
    if (m_browser->QryMain()->rowCount() == 0)
        return;
    const QString question = QStringLiteral("删除当前员工，将删除当前员工所有相关资料，\n真的要删除当前员工")
                             + m_browser->currentValue(QStringLiteral("F_name")).toString() + QStringLiteral("吗？");
    if (ShowMess(question, MessQuestion | MessDefaultNo) == MessNo)
        return;
    if (!EmployeeCommands::DeleteEmployee(m_dm ? m_dm->ADOcnn() : QSqlDatabase(), m_browser->currentEmployeeId())) {
        ShowMess(QStringLiteral("操作失败，请检查连接..."), MessError);
        return;
    }
    m_browser->RefreshEmployees();
}

void TFrmMain::Action32Execute()
{
    if (m_browser->QryMain()->rowCount() == 0) {
        ShowMess(QStringLiteral("员工档案记录是空，不能复制！"), MessInfo);
        return;
    }
    if (m_openEmployeeEditor)
        m_openEmployeeEditor(2);
}

void TFrmMain::Action204Execute()
{
    QString order;
    TfrmRowArrangeGl::GetSortOrder(m_browser->grid(), order);
    // Cancel gives an empty order too, which returns the list to its own order.
    m_browser->grid()->setOrderText(order);
}

void TFrmMain::Action205Execute()
{
    ChooseGridColumns(m_browser->grid());
}

void TFrmMain::Action301Execute()
{
    ExportGridToExcel(m_browser->grid(), QStringLiteral("员工档案"), true);
}

void TFrmMain::PrintListExecute()
{
    // The list as it is filtered and sorted, with the columns the grid shows.
    if (m_browser->QryMain()->rowCount() == 0) {
        ShowMess(QStringLiteral("员工列表是空的，没有可以打印的内容。"), MessInfo);
        return;
    }
    // Shrunk to the page width where that leaves it readable, else on further pages.
    PreviewGrid(m_browser->grid(), QStringLiteral("员工档案列表"), 1, QString(), CurrentCompany);
}

namespace {

// What the main window's reports read: the employee list as on screen, with
// the photo (which the list itself never reads), and the current employee's
// seven history lists as the history area holds them. The models live as
// long as the data.
struct MainReportLists {
    std::vector<std::unique_ptr<SqlPageModel>> models;
    ReportData data;

    MainReportLists(const EmployeeBrowser *browser, const MainHub::HistoryLists &historyLists)
    {
        auto employees = std::make_unique<SqlPageModel>();
        ListQuery list = browser->QryMain()->query();
        list.columns += QStringLiteral(", F_EmpImage");
        employees->setQuery(list);
        employees->setOrderText(browser->QryMain()->orderText());
        const ReportDataSource main =
            ReportDataSource::fromPageModel(ReportData::MainSource, employees.get(), browser->grid()->currentRow());
        models.push_back(std::move(employees));

        QVector<ReportDataSource> history;
        if (historyLists) {
            int page = 0;
            for (const SqlPageModel *model : historyLists())
                history << ReportDataSource::fromPageModel(ReportData::detailSource(page++), model);
        }
        data = ReportData::forMainWindow(main, history);
    }
};

} // namespace

void TFrmMain::Action302Execute()
{
    const MainReportLists lists(m_browser, m_historyLists);
    TFrmReportGl window(lists.data, this);
    DispFormPos(&window, 0);
    RunModal(&window);
}

void TFrmMain::Action303Execute()
{
    if (m_browser->QryMain()->rowCount() == 0)
        return;
    const MainReportLists lists(m_browser, m_historyLists);
    ShowMainReport(this, QStringLiteral("frEmpXianqing"), lists.data);
}

void TFrmMain::Action304Execute()
{
    if (m_browser->QryMain()->rowCount() == 0)
        return;
    ShowMainReport(this, QStringLiteral("frEmpList"), MainReportData(m_browser->grid(), {}));
}

void TFrmMain::Action206Execute()
{
    if (ShowMess(QStringLiteral("真的要保存当前网格设置吗？"), MessQuestion | MessDefaultNo) == MessYes)
        SaveGridLayout(m_browser->grid(), QStringLiteral("empmain"));
}

void TFrmMain::Timer1Timer()
{
    m_panels[3]->setText(u' ' + QDateTime::currentDateTime().toString(ClockFormat));
}

bool TFrmMain::FormCloseQuery()
{
    return ShowMess(QStringLiteral("真的要退出“") + ProductTitle + QStringLiteral("”软件吗？"), MessQuestion) == MessYes;
}

void TFrmMain::closeEvent(QCloseEvent *event)
{
    if (FormCloseQuery()) {
        // A backup stopped halfway leaves no file: the next start makes it.
        if (m_autoBackup)
            m_autoBackup->cancelAndWait();
        if (m_dm)
            m_dm->config().WriteString(QStringLiteral("FrmMain"), QStringLiteral("Geometry"), QString::fromLatin1(saveGeometry().toBase64()));
        event->accept();
    } else
        event->ignore();
}

void TFrmMain::Action505Execute()
{
    // Takes effect at the next start; the open connection stays as it is.
    const QString picked = PickOpenFile(this, TdmData::PickCaption, AppPaths::programDir(), TdmData::PickFilter);
    if (!picked.isEmpty() && m_dm)
        TdmData::StorePickedFolder(m_dm->config(), picked);
}

void TFrmMain::setHandler(const QString &objectName, std::function<void()> handler)
{
    m_actions->setHandler(objectName, std::move(handler));
}

DataGrid *TFrmMain::employeeGrid() const
{
    return m_browser->grid();
}

int TFrmMain::employeeCount() const
{
    return m_browser->QryMain()->rowCount();
}

qint64 TFrmMain::currentEmployeeId() const
{
    return m_browser->currentEmployeeId();
}

QVariant TFrmMain::currentEmployeeValue(const QString &field) const
{
    return m_browser->currentValue(field);
}

QList<qint64> TFrmMain::selectedEmployeeIds() const
{
    QList<qint64> ids;
    const SqlPageModel *model = m_browser->QryMain();
    for (int row : m_browser->grid()->selectedRows())
        ids << model->value(row, QStringLiteral("F_ID")).toLongLong();
    return ids;
}

bool TFrmMain::locateEmployee(qint64 id)
{
    return id > 0 && m_browser->grid()->locate(QStringLiteral("F_ID"), id);
}

bool TFrmMain::moveEmployee(Move move)
{
    DataGrid *grid = m_browser->grid();
    switch (move) {
    case First:
        return grid->first();
    case Prior:
        return grid->prior();
    case Next:
        return grid->next();
    case Last:
        return grid->last();
    }
    return false;
}

void TFrmMain::onCurrentEmployeeChanged(QObject *context, std::function<void()> callback)
{
    connect(m_browser, &EmployeeBrowser::currentEmployeeChanged, context, [callback = std::move(callback)] { callback(); });
}

void TFrmMain::reloadDepartments()
{
    m_browser->LoadDepartments();
}

void TFrmMain::setHistoryArea(QWidget *area)
{
    delete m_historyArea;
    m_historyArea = area;
    if (area)
        m_body->addWidget(area);
}
