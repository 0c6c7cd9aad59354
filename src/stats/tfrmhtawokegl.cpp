#include "stats/tfrmhtawokegl.h"

#include "base/configini.h"
#include "base/globals.h"
#include "base/showmess.h"
#include "db/tdmdata.h"
#include "grid/datagrid.h"
#include "grid/gridlayout.h"
#include "grid/sqlpagemodel.h"
#include "report/showreport.h"
#include "stats/contractreminder.h"
#include "stats/reminderlayout.h"
#include "widgets/dispformpos.h"
#include "widgets/keyfilter.h"
#include "widgets/modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
const QString Section = QStringLiteral("set");

QDateEdit *datePicker(QWidget *parent, const char *name)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}
} // namespace

TfrmHTawokeGL::TfrmHTawokeGL(TdmData *dm, QWidget *parent, const QDate &today)
    : QDialog(parent)
    , m_dm(dm)
    , m_today(today)
    , m_qry(new SqlPageModel(this))
    , PageControl1(new QTabWidget(this))
    , cbbKind(new QComboBox(this))
    , lblFrom(new QLabel(QStringLiteral("合同到期日期：自"), this))
    , dtpFromDate(datePicker(this, "dtpFromDate"))
    , dtpToDate(datePicker(this, "dtpToDate"))
    , btSet(new QPushButton(QStringLiteral("报表设置"), this))
    , btPrint(new QPushButton(QStringLiteral("打印(&P)"), this))
    , Button2(new QPushButton(QStringLiteral("刷新"), this))
    , DBGridEh1(new DataGrid(this))
    , CheckBox1(new QCheckBox(QStringLiteral("启动时提醒"), this))
    , rseDays(new QSpinBox(this))
    , StatusBar1(new QStatusBar(this))
    , PopupMenu1(new QMenu(this))
{
    lblTo = new QLabel(QStringLiteral("至"), this);
    lblNote = new QLabel(ContractReminder::UnsignedNote, this);
    pnlDue = new QWidget(this);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setWordWrap(true);
    lblNote->hide();
    pnlDue->setObjectName(QStringLiteral("pnlDue"));
    pnlDue->hide();
    m_startup[0] = {StartupFlagKey, StartupDaysKey, DefaultStartupDays};
    m_startup[1] = {RetirementFlagKey, RetirementDaysKey, DefaultRetirementDays};
    m_startup[2] = {UnsignedFlagKey, QString(), 0};

    setObjectName(QStringLiteral("frmHTawokeGL"));
    setWindowTitle(QStringLiteral("员工合同到期提醒统计列表"));
    m_qry->setObjectName(QStringLiteral("QryTable"));
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    cbbKind->setObjectName(QStringLiteral("cbbKind"));
    btSet->setObjectName(QStringLiteral("btSet"));
    btPrint->setObjectName(QStringLiteral("btPrint"));
    Button2->setObjectName(QStringLiteral("Button2"));
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    rseDays->setObjectName(QStringLiteral("rseDays"));
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    for (QPushButton *b : {btSet, btPrint, Button2})
        b->setAutoDefault(false);

    for (const ContractReminder::KindInfo &k : ContractReminder::kinds())
        cbbKind->addItem(k.caption, int(k.kind));
    rseDays->setRange(1, 366);
    rseDays->setSuffix(QStringLiteral(" 天内到期"));

    auto *page = new QWidget(PageControl1);
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto *bar = new QHBoxLayout;
    bar->addWidget(cbbKind);
    bar->addWidget(lblFrom);
    bar->addWidget(dtpFromDate);
    bar->addWidget(lblTo);
    bar->addWidget(dtpToDate);
    bar->addStretch(1);
    bar->addWidget(btSet);
    bar->addWidget(btPrint);
    bar->addWidget(Button2);
    auto *startup = new QHBoxLayout;
    startup->addWidget(CheckBox1);
    startup->addWidget(rseDays);
    startup->addStretch(1);
    auto *pl = new QVBoxLayout(page);
    pl->setContentsMargins(4, 4, 4, 4);
    auto *due = new QHBoxLayout(pnlDue);
    due->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(pnlDue);
    pl->addLayout(bar);
    pl->addWidget(lblNote);
    pl->addWidget(DBGridEh1, 1);
    pl->addLayout(startup);
    PageControl1->addTab(page, QStringLiteral(" 员工合同到期提醒列表 "));
    PageControl1->setDocumentMode(true);

    const int widths[4] = {150, 150, 100, 50};
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(StatusBar1);
        m_panels[i]->setMinimumWidth(widths[i]);
        StatusBar1->addWidget(m_panels[i], i == 3 ? 1 : 0);
    }
    StatusBar1->setSizeGripEnabled(false);

    DBGridEh1->setSourceModel(m_qry);
    applyKindColumns();

    auto *n1 = PopupMenu1->addAction(QStringLiteral("显示字段列表"));
    auto *n2 = PopupMenu1->addAction(QStringLiteral("保存当前设置"));
    n1->setObjectName(QStringLiteral("N1"));
    n2->setObjectName(QStringLiteral("N2"));
    connect(n1, &QAction::triggered, this, &TfrmHTawokeGL::N1Click);
    connect(n2, &QAction::triggered, this, &TfrmHTawokeGL::N2Click);
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGridEh1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(DBGridEh1->viewport()->mapToGlobal(at)); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(StatusBar1);
    resize(782, 480);

    connect(dtpFromDate, &QDateEdit::dateChanged, this, &TfrmHTawokeGL::dtpToDateChange);
    connect(dtpToDate, &QDateEdit::dateChanged, this, &TfrmHTawokeGL::dtpToDateChange);
    connect(Button2, &QPushButton::clicked, this, &TfrmHTawokeGL::Button2Click);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfrmHTawokeGL::PageControl1Change);
    connect(cbbKind, &QComboBox::currentIndexChanged, this, &TfrmHTawokeGL::cbbKindChange);
    connect(btPrint, &QPushButton::clicked, this, &TfrmHTawokeGL::btPrintClick);
    connect(btSet, &QPushButton::clicked, this, &TfrmHTawokeGL::btSetClick);
    KeyFilter::install(this);
}

void TfrmHTawokeGL::ShowHTawoke(TdmData *dm, QWidget *parent)
{
    TfrmHTawokeGL w(dm, parent);
    DispFormPos(&w, 0);
    w.FormShow();
    RunModal(&w);
}

TfrmHTawokeGL *TfrmHTawokeGL::PopUp(TdmData *dm, QWidget *parent, int days, const QDate &today)
{
    return PopUp(dm, parent, {{ContractReminder::AllDue, days}}, today);
}

TfrmHTawokeGL *TfrmHTawokeGL::PopUp(TdmData *dm, QWidget *parent, const QVector<DueList> &lists, const QDate &today)
{
    auto *w = new TfrmHTawokeGL(dm, parent, today);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setModal(false);
    w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    DispFormPos(w, 0);
    w->FormShow();
    // Each list is counted once; only those with rows get a line.
    const QSqlDatabase db = dm->ADOcnn();
    const SqlDialect &dialect = SqlDialect::of(db);
    for (const DueList &list : lists) {
        SqlPageModel counter;
        counter.setDatabase(db);
        if (!counter.setQuery(ContractReminder::list(list.kind, today, today.addDays(qMax(0, list.days)), dialect)))
            continue;
        if (counter.rowCount() > 0) {
            w->m_due << list;
            w->m_dueCounts << counter.rowCount();
        }
    }
    if (w->m_due.isEmpty()) {
        w->close();
        return nullptr;
    }
    auto *line = static_cast<QHBoxLayout *>(w->pnlDue->layout());
    for (int i = 0; i < w->m_due.size(); ++i) {
        const int k = w->m_due[i].kind;
        auto *b = new QPushButton(w->dueLines().at(i), w->pnlDue);
        b->setObjectName(QStringLiteral("btnDue%1").arg(k));
        b->setAutoDefault(false);
        b->setFlat(true);
        connect(b, &QPushButton::clicked, w, [w, k] { w->showDueList(k); });
        line->addWidget(b);
    }
    line->addStretch(1);
    w->pnlDue->show();
    w->showDueList(w->m_due.first().kind);
    w->show();
    w->raise();
    return w;
}

QStringList TfrmHTawokeGL::dueLines() const
{
    QStringList out;
    for (int i = 0; i < m_due.size(); ++i)
        out << QStringLiteral("%1（%2）").arg(ContractReminder::info(m_due[i].kind).caption).arg(m_dueCounts.value(i));
    return out;
}

void TfrmHTawokeGL::showDueList(int kind)
{
    for (const DueList &list : std::as_const(m_due)) {
        if (list.kind != kind)
            continue;
        m_quiet = true;
        setKind(kind);
        m_quiet = false;
        setRange(m_today, m_today.addDays(qMax(0, list.days)));
        return;
    }
}

int TfrmHTawokeGL::settingOf(int kind)
{
    switch (ContractReminder::info(kind).kind) {
    case ContractReminder::Retirement:
        return 1;
    case ContractReminder::Unsigned:
        return 2;
    default:
        return 0;
    }
}

void TfrmHTawokeGL::keepStartupControls()
{
    StartupSetting &s = m_startup[m_setting];
    s.flag = CheckBox1->isChecked();
    if (!s.daysKey.isEmpty())
        s.days = rseDays->value();
}

void TfrmHTawokeGL::showStartupControls()
{
    m_setting = settingOf(kind());
    const StartupSetting &s = m_startup[m_setting];
    CheckBox1->setChecked(s.flag);
    rseDays->setVisible(!s.daysKey.isEmpty());
    if (!s.daysKey.isEmpty())
        rseDays->setValue(s.days);
    rseDays->setSuffix(m_setting == 1 ? QStringLiteral(" 天内退休") : QStringLiteral(" 天内到期"));
}

QDate TfrmHTawokeGL::defaultToFor(int kind) const
{
    if (ContractReminder::info(kind).kind == ContractReminder::Retirement)
        return m_today.addDays(m_startup[1].days);
    return ContractReminder::defaultTo(m_today);
}

int TfrmHTawokeGL::kind() const
{
    return cbbKind->currentData().toInt();
}

void TfrmHTawokeGL::setKind(int kind)
{
    cbbKind->setCurrentIndex(qBound(0, kind, cbbKind->count() - 1));
}

void TfrmHTawokeGL::setRange(const QDate &from, const QDate &to)
{
    m_quiet = true;
    dtpFromDate->setDate(from);
    dtpToDate->setDate(to);
    m_quiet = false;
    openList();
}

QString TfrmHTawokeGL::countText() const
{
    return m_panels[2]->text();
}

QString TfrmHTawokeGL::memoDate() const
{
    return TdmData::DateRangeCaption(true, dtpFromDate->date(), true, dtpToDate->date(),
                                     ContractReminder::info(kind()).memoPrefix);
}

void TfrmHTawokeGL::FormShow()
{
    ConfigIni &ini = m_dm->config();
    for (StartupSetting &s : m_startup) {
        s.flag = ini.ReadBool(Section, s.flagKey, false);
        if (!s.daysKey.isEmpty()) {
            const int days = ini.ReadInteger(Section, s.daysKey, s.defaultDays);
            s.days = days < 1 ? s.defaultDays : days;
        }
    }
    showStartupControls();
    m_panels[3]->setText(PublisherCaption + u' ');
    m_quiet = true;
    dtpFromDate->setDate(m_today);
    dtpToDate->setDate(defaultToFor(kind()));
    m_quiet = false;
    loadFirstViewLayout();
    openList();
}

void TfrmHTawokeGL::loadFirstViewLayout()
{
    if (kind() != ContractReminder::AllDue)
        return;
    // Loaded as "htAwokeGL", saved as "HTawokeGL": one key either way.
    LoadGridLayout(DBGridEh1, QStringLiteral("htAwokeGL"));
    DBGridEh1->setColumns(ContractReminder::withItemColumn(ContractReminder::AllDue, DBGridEh1->columns()));
}

void TfrmHTawokeGL::applyKindColumns()
{
    const int k = kind();
    lblFrom->setText(ContractReminder::info(k).rangeCaption);
    // 未签劳动合同 is as of one day, with what the law says beside it.
    const bool unsignedList = ContractReminder::info(k).kind == ContractReminder::Unsigned;
    lblTo->setVisible(!unsignedList);
    dtpToDate->setVisible(!unsignedList);
    lblNote->setVisible(unsignedList);
    DBGridEh1->setColumns(ContractReminder::defaultColumns(k));
    DBGridEh1->setBlankDateFields(ContractReminder::blankDateFields(k));
    if (k != ContractReminder::AllDue)
        LoadGridLayout(DBGridEh1, ContractReminder::info(k).layoutKey);
}

void TfrmHTawokeGL::openList()
{
    if (m_quiet)
        return;
    if (!m_qry->setQuery(ContractReminder::list(kind(), dtpFromDate->date(), dtpToDate->date(),
                                                 SqlDialect::of(m_dm->ADOcnn()))))
        ShowMess(TdmData::OpenFailedText, MessError);
    m_panels[2]->setText(QStringLiteral("记录数：") + QString::number(m_qry->rowCount()));
}

void TfrmHTawokeGL::dtpToDateChange()
{
    openList();
}

void TfrmHTawokeGL::Button2Click()
{
    openList();
}

void TfrmHTawokeGL::PageControl1Change()
{
    openList();
}

void TfrmHTawokeGL::cbbKindChange()
{
    keepStartupControls();
    const bool wasRetirement = m_setting == 1;
    showStartupControls();
    // The retirement list looks further ahead than the expiry lists.
    if (wasRetirement != (m_setting == 1)) {
        const bool quiet = m_quiet;
        m_quiet = true;
        dtpFromDate->setDate(m_today);
        dtpToDate->setDate(defaultToFor(kind()));
        m_quiet = quiet;
    }
    applyKindColumns();
    loadFirstViewLayout();
    openList();
}

void TfrmHTawokeGL::btPrintClick()
{
    ShowReport(ContractReminder::info(kind()).reportName, ListReportData(DBGridEh1, memoDate()), this);
}

void TfrmHTawokeGL::btSetClick()
{
    DesignReport(ContractReminder::info(kind()).reportName, ListReportData(DBGridEh1, memoDate()), this);
}

void TfrmHTawokeGL::N1Click()
{
    ChooseGridColumns(DBGridEh1);
}

void TfrmHTawokeGL::N2Click()
{
    AskSaveGridLayout(DBGridEh1, ContractReminder::info(kind()).layoutKey);
}

void TfrmHTawokeGL::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TfrmHTawokeGL::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    keepStartupControls();
    ConfigIni &ini = m_dm->config();
    for (const StartupSetting &s : m_startup) {
        ini.WriteBool(Section, s.flagKey, s.flag);
        if (!s.daysKey.isEmpty())
            ini.WriteInteger(Section, s.daysKey, s.days);
    }
}
