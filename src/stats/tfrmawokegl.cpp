#include "stats/tfrmawokegl.h"

#include "base/configini.h"
#include "base/showmess.h"
#include "db/tdmdata.h"
#include "grid/datagrid.h"
#include "grid/gridlayout.h"
#include "grid/sqlpagemodel.h"
#include "report/showreport.h"
#include "stats/birthdayreminder.h"
#include "stats/reminderlayout.h"
#include "widgets/keyfilter.h"
#include "widgets/modal.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString Section = QStringLiteral("set");

GridColumns birthdayColumns(const QString &birthField)
{
    static const std::pair<const char *, const char *> cols[] = {
        {"F_code", "员工编号"},     {"F_name", "员工姓名"},      {"F_sex", "性别"},
        {"F_dept", "部门"},         {"", "出生日期"},            {"F_duty", "职务"},
        {"F_minZU", "民族"},        {"F_xueLi", "学历"},         {"F_jiguan", "籍贯"},
        {"F_address", "现居住地"},  {"F_PYxingshi", "聘用形式"}, {"F_SFZcode", "身份证号"},
        {"F_beginDate", "录用日期"}, {"F_num", "天数"},
    };
    GridColumns out;
    for (const auto &[field, caption] : cols) {
        GridColumn c;
        c.field = *field ? QString::fromLatin1(field) : birthField;
        c.caption = QString::fromUtf8(caption);
        out << c;
    }
    return out;
}

QSpinBox *daySpin(QWidget *parent, const char *name)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(1, 31);
    s->setMinimumWidth(60);
    return s;
}

} // namespace

TfrmAwokeGl::TfrmAwokeGl(TdmData *dm, QWidget *parent, const QDate &today)
    : QDialog(parent)
    , m_dm(dm)
    , m_today(today)
    , m_qry1(new SqlPageModel(this))
    , m_qry2(new SqlPageModel(this))
    , PageControl1(new QTabWidget(this))
    , DBGridEh1(new DataGrid(this))
    , DBGridEh2(new DataGrid(this))
    , CheckBox1(new QCheckBox(QStringLiteral("每次启动弹出提醒窗口"), this))
    , btnSET(new QPushButton(QStringLiteral("报表设置"), this))
    , btnREF(new QPushButton(QStringLiteral("刷新(&R)"), this))
    , btnPrint(new QPushButton(QStringLiteral("打印(&P)"), this))
    , btnClose(new QPushButton(QStringLiteral("关闭(&C)"), this))
    , PopupMenu1(new QMenu(this))
{
    setObjectName(QStringLiteral("frmAwokeGl"));
    setWindowTitle(QStringLiteral("员工生日提醒"));
    m_qry1->setObjectName(QStringLiteral("QryTable1"));
    m_qry2->setObjectName(QStringLiteral("QryTable2"));
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    btnSET->setObjectName(QStringLiteral("btnSET"));
    btnREF->setObjectName(QStringLiteral("btnREF"));
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    for (QPushButton *b : {btnSET, btnREF, btnPrint, btnClose})
        b->setAutoDefault(false);

    // Page 1: by month.
    auto *page1 = new QWidget(PageControl1);
    page1->setObjectName(QStringLiteral("TabSheet1"));
    rseDate1 = daySpin(page1, "rseDate1");
    auto *bar1 = new QHBoxLayout;
    bar1->addWidget(new QLabel(QStringLiteral("提醒的月份"), page1));
    bar1->addWidget(rseDate1);
    bar1->addStretch(1);
    auto *l1 = new QVBoxLayout(page1);
    l1->setContentsMargins(4, 4, 4, 4);
    l1->addLayout(bar1);
    l1->addWidget(DBGridEh1, 1);
    PageControl1->addTab(page1, QStringLiteral("生日提醒(按月)"));

    // Page 2: the next days.
    auto *page2 = new QWidget(PageControl1);
    page2->setObjectName(QStringLiteral("TabSheet2"));
    rseDate2 = daySpin(page2, "rseDate2");
    auto *bar2 = new QHBoxLayout;
    bar2->addWidget(new QLabel(QStringLiteral("提前"), page2));
    bar2->addWidget(rseDate2);
    bar2->addWidget(new QLabel(QStringLiteral("天提醒"), page2));
    bar2->addStretch(1);
    auto *l2 = new QVBoxLayout(page2);
    l2->setContentsMargins(4, 4, 4, 4);
    l2->addLayout(bar2);
    l2->addWidget(DBGridEh2, 1);
    PageControl1->addTab(page2, QStringLiteral("生日提醒(按日)"));

    DBGridEh1->setSourceModel(m_qry1);
    DBGridEh2->setSourceModel(m_qry2);
    DBGridEh1->setColumns(birthdayColumns(QStringLiteral("F_birthDay")));
    DBGridEh2->setColumns(birthdayColumns(QStringLiteral("F_birthday")));
    // Page 1 shows no-dates blank; page 2 shows dates as stored.
    DBGridEh1->setBlankDateFields({QStringLiteral("F_birthDay"), QStringLiteral("F_beginDate")});
    DBGridEh2->setBlankDateFields({});
    DBGridEh1->setRowColorRule([this](int row) { return isRedRow(0, row); });
    DBGridEh2->setRowColorRule([this](int row) { return isRedRow(1, row); });

    auto *n1 = PopupMenu1->addAction(QStringLiteral("显示字段列表"));
    auto *n2 = PopupMenu1->addAction(QStringLiteral("保存当前设置"));
    auto *n3 = PopupMenu1->addAction(QStringLiteral("定位到此会员"));
    n1->setObjectName(QStringLiteral("N1"));
    n2->setObjectName(QStringLiteral("N2"));
    n3->setObjectName(QStringLiteral("N3"));
    connect(n1, &QAction::triggered, this, &TfrmAwokeGl::N1Click);
    connect(n2, &QAction::triggered, this, &TfrmAwokeGl::N2Click);
    connect(n3, &QAction::triggered, this, &TfrmAwokeGl::N3Click);
    for (DataGrid *g : {DBGridEh1, DBGridEh2}) {
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(g, &QWidget::customContextMenuRequested, this,
                [this, g](const QPoint &at) { PopupMenu1->popup(g->viewport()->mapToGlobal(at)); });
        connect(g, &QAbstractItemView::doubleClicked, this, &TfrmAwokeGl::N3Click);
    }

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(CheckBox1);
    bottom->addStretch(1);
    for (QPushButton *b : {btnSET, btnREF, btnPrint, btnClose})
        bottom->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(bottom);
    resize(656, 449);

    connect(btnREF, &QPushButton::clicked, this, &TfrmAwokeGl::btnREFClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmAwokeGl::btnPrintClick);
    connect(btnSET, &QPushButton::clicked, this, &TfrmAwokeGl::btnSETClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmAwokeGl::btnCloseClick);
    KeyFilter::install(this);
}

void TfrmAwokeGl::ShowAwoke(TdmData *dm, QWidget *parent, std::function<bool(qint64)> locate)
{
    TfrmAwokeGl w(dm, parent);
    w.setLocator(std::move(locate));
    w.FormShow();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        w.move(screen->availableGeometry().center() - w.rect().center());
    RunModal(&w);
}

TfrmAwokeGl *TfrmAwokeGl::PopUp(TdmData *dm, QWidget *parent, const QDate &today)
{
    auto *w = new TfrmAwokeGl(dm, parent, today);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setModal(false);
    w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        w->move(screen->availableGeometry().center() - w->rect().center());
    w->FormShow();
    w->show();
    if (w->m_qry1->rowCount() == 0) {
        w->close();   // runs FormClose too
        return nullptr;
    }
    w->raise();
    return w;
}

DataGrid *TfrmAwokeGl::grid(int page) const
{
    return page == 0 ? DBGridEh1 : DBGridEh2;
}

int TfrmAwokeGl::currentPage() const
{
    return PageControl1->currentIndex();
}

bool TfrmAwokeGl::isRedRow(int page, int row) const
{
    const SqlPageModel *m = page == 0 ? m_qry1 : m_qry2;
    const QVariant num = m->value(row, QStringLiteral("F_num"));
    return !num.isNull() && num.toInt() == 0;
}

QString TfrmAwokeGl::layoutKey() const
{
    return currentPage() == 0 ? LayoutKey1 : LayoutKey2;
}

void TfrmAwokeGl::FormShow()
{
    ConfigIni &ini = m_dm->config();
    CheckBox1->setChecked(ini.ReadBool(Section, QStringLiteral("awokeflag"), false));
    rseDate1->setValue(m_today.month());
    rseDate2->setValue(qBound(1, ini.ReadInteger(Section, QStringLiteral("awokeday2"), 0), 31));
    openLists();
    LoadGridLayout(DBGridEh1, LayoutKey1);
    LoadGridLayout(DBGridEh2, LayoutKey2);
    PageControl1->setCurrentIndex(0);
}

void TfrmAwokeGl::openLists()
{
    const SqlDialect &dialect = m_dm->dialect();
    if (!m_qry1->setQuery(BirthdayReminder::monthList(rseDate1->value(), m_today, dialect)))
        ShowMess(TdmData::OpenFailedText, MessError);
    if (!m_qry2->setQuery(BirthdayReminder::dayList(rseDate2->value(), m_today, dialect)))
        ShowMess(TdmData::OpenFailedText, MessError);
}

void TfrmAwokeGl::btnREFClick()
{
    openLists();
}

void TfrmAwokeGl::btnPrintClick()
{
    DataGrid *g = grid(currentPage());
    if (g->rowCount() == 0)
        return;
    ShowReport(currentPage() == 0 ? QStringLiteral("frAwokeFx1") : QStringLiteral("frAwokeFx2"), ListReportData(g), this);
}

void TfrmAwokeGl::btnSETClick()
{
    DesignReport(currentPage() == 0 ? QStringLiteral("frAwokeFx1") : QStringLiteral("frAwokeFx2"),
                 ListReportData(grid(currentPage())), this);
}

void TfrmAwokeGl::btnCloseClick()
{
    close();
    if (!m_closed)   // never shown (a test), close() does nothing then
        done(QDialog::Rejected);
}

void TfrmAwokeGl::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TfrmAwokeGl::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    ConfigIni &ini = m_dm->config();
    ini.WriteBool(Section, QStringLiteral("awokeflag"), CheckBox1->isChecked());
    ini.WriteInteger(Section, QStringLiteral("awokeday1"), rseDate1->value());
    ini.WriteInteger(Section, QStringLiteral("awokeday2"), rseDate2->value());
}

void TfrmAwokeGl::N1Click()
{
    ChooseGridColumns(grid(currentPage()));
}

void TfrmAwokeGl::N2Click()
{
    AskSaveGridLayout(grid(currentPage()), layoutKey());
}

void TfrmAwokeGl::N3Click()
{
    DataGrid *g = grid(currentPage());
    const int row = g->currentRow();
    if (row < 0 || !m_locate)
        return;
    const qint64 id = (currentPage() == 0 ? m_qry1 : m_qry2)->value(row, QStringLiteral("F_ID")).toLongLong();
    if (!m_locate(id))
        ShowMess(QStringLiteral("员工列表的当前条件下没有此员工！"), MessInfo);
}
