#include "stats/tfrmcltstatcx.h"

#include "base/globals.h"
#include "base/privatefiles.h"
#include "base/showmess.h"
#include "db/tdmdata.h"
#include "grid/datagrid.h"
#include "grid/gridservices.h"
#include "stats/statpie.h"
#include "stats/statquery.h"
#include "widgets/datebox.h"
#include "widgets/dispformpos.h"
#include "widgets/keyfilter.h"
#include "widgets/modal.h"

#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>
#include <QtMath>
#include <cmath>

namespace {
const QString ChartSuffix = QStringLiteral("/员工信息分析图表");

QString numberText(double value)
{
    return value == std::floor(value) && std::abs(value) < 1e15 ? QString::number(qint64(value))
                                                                : QString::number(value, 'f', 2);
}
} // namespace

TfrmCltStatCx::TfrmCltStatCx(TdmData *dm, QWidget *parent, const QDate &today)
    : QDialog(parent)
    , m_dm(dm)
    , m_today(today)
    , m_rows(new QStandardItemModel(0, 2, this))
    , m_chart(new QChart)
    , m_series(new QPieSeries)
    , m_leaders(new QGraphicsPathItem(m_chart))
    , m_notice(new QGraphicsTextItem(m_chart))
    , PageControl2(new QTabWidget(this))
    , ListBox1(new QListWidget(this))
    , RadioGroup1(new QGroupBox(this))
    , m_thisYear(new QRadioButton(QStringLiteral("本年"), RadioGroup1))
    , m_history(new QRadioButton(QStringLiteral("历史"), RadioGroup1))
    , pcsDate(new QWidget(this))
    , dtpFromDate(new DateBox(pcsDate))
    , dtpToDate(new DateBox(pcsDate))
    , Button2(new QPushButton(QStringLiteral("打印"), this))
    , PageControl1(new QTabWidget(this))
    , DBChart1(new QChartView(this))
    , DBGridEh1(new DataGrid(this))
    , StatusBar1(new QStatusBar(this))
{
    setObjectName(QStringLiteral("frmCltStatCx"));
    setWindowTitle(QStringLiteral("员工统计分析"));
    m_rows->setObjectName(QStringLiteral("QryTable"));
    m_rows->setHorizontalHeaderLabels({QStringLiteral("f_name"), QStringLiteral("f_num")});
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    m_thisYear->setObjectName(QStringLiteral("rbThisYear"));
    m_history->setObjectName(QStringLiteral("rbHistory"));
    pcsDate->setObjectName(QStringLiteral("pcsDate"));
    dtpFromDate->setObjectName(QStringLiteral("dtpFromDate"));
    dtpToDate->setObjectName(QStringLiteral("dtpToDate"));
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    DBChart1->setObjectName(QStringLiteral("DBChart1"));
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    // Left: the statistics.
    auto *listPage = new QWidget(PageControl2);
    auto *ll = new QVBoxLayout(listPage);
    ll->setContentsMargins(2, 2, 2, 2);
    ll->addWidget(ListBox1);
    ListBox1->setParent(listPage);
    PageControl2->addTab(listPage, QStringLiteral("统计方式"));
    PageControl2->setFixedWidth(150);

    // Right, top: heading, period, range, print.
    auto *heading = new QLabel(QStringLiteral("员工信息分析统计图表"), this);
    QFont hf = heading->font();
    hf.setPointSizeF(hf.pointSizeF() * 1.4);
    hf.setBold(true);
    heading->setFont(hf);
    auto *rl = new QHBoxLayout(RadioGroup1);
    rl->setContentsMargins(6, 2, 6, 2);
    rl->addWidget(m_thisYear);
    rl->addWidget(m_history);
    m_thisYear->setChecked(true);
    auto *dl = new QHBoxLayout(pcsDate);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->addWidget(new QLabel(QStringLiteral("录用日期：自"), pcsDate));
    dl->addWidget(dtpFromDate);
    dl->addWidget(new QLabel(QStringLiteral("至"), pcsDate));
    dl->addWidget(dtpToDate);
    pcsDate->setVisible(false);
    auto *top = new QHBoxLayout;
    top->addWidget(heading);
    top->addSpacing(12);
    top->addWidget(RadioGroup1);
    top->addWidget(pcsDate);
    top->addStretch(1);
    top->addWidget(Button2);

    // The pie: labels with their percentages, no zooming or panning.
    m_chart->addSeries(m_series);
    m_chart->legend()->setVisible(false);
    m_chart->setBackgroundRoundness(0);
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_series->setPieSize(0.62);
    // The slices' labels are set beside the pie by the window (layoutLabels):
    // the chart's own labels of many small slices fall on one another.
    m_leaders->setPen(QPen(palette().color(QPalette::Dark), 1));
    m_leaders->setZValue(5);
    m_notice->setZValue(5);
    m_notice->setDefaultTextColor(palette().color(QPalette::Disabled, QPalette::Text));
    QTextOption centred(Qt::AlignCenter);
    centred.setWrapMode(QTextOption::WordWrap);
    m_notice->document()->setDefaultTextOption(centred);
    QFont noticeFont = font();
    noticeFont.setPointSizeF(noticeFont.pointSizeF() * 1.3);
    m_notice->setFont(noticeFont);
    connect(m_chart, &QChart::plotAreaChanged, this, &TfrmCltStatCx::layoutLabels);
    showNotice(QStringLiteral("请在左边选择统计方式"));
    DBChart1->setChart(m_chart);
    DBChart1->setRenderHint(QPainter::Antialiasing);
    DBChart1->setRubberBand(QChartView::NoRubberBand);
    DBChart1->setInteractive(false);

    GridColumn name;
    name.field = QStringLiteral("f_name");
    name.width = 200;
    GridColumn num;
    num.field = QStringLiteral("f_num");
    num.caption = QStringLiteral("数量");
    num.alignment = GridColumn::Right;
    // The list adds up to what the pie counts.
    name.footerType = GridColumn::FixedText;
    name.footerValue = QStringLiteral("合计");
    num.footerType = GridColumn::Sum;
    DBGridEh1->setSourceModel(m_rows);
    DBGridEh1->setColumns({name, num});

    PageControl1->addTab(DBChart1, QStringLiteral(" 图解显示 "));
    PageControl1->addTab(DBGridEh1, QStringLiteral(" 列表显示 "));

    const int widths[4] = {120, 120, 150, 100};
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(StatusBar1);
        m_panels[i]->setMinimumWidth(widths[i]);
        StatusBar1->addWidget(m_panels[i], i == 3 ? 1 : 0);
    }
    StatusBar1->setSizeGripEnabled(false);

    auto *right = new QVBoxLayout;
    right->addLayout(top);
    right->addWidget(PageControl1, 1);
    auto *body = new QHBoxLayout;
    body->addWidget(PageControl2);
    body->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addLayout(body, 1);
    layout->addWidget(StatusBar1);
    resize(820, 560);

    connect(ListBox1, &QListWidget::itemClicked, this, &TfrmCltStatCx::ListBox1Click);
    connect(m_thisYear, &QRadioButton::clicked, this, &TfrmCltStatCx::RadioGroup1Click);
    connect(m_history, &QRadioButton::clicked, this, &TfrmCltStatCx::RadioGroup1Click);
    connect(dtpFromDate, &DateBox::changed, this, &TfrmCltStatCx::dtpfromDateChange);
    connect(dtpToDate, &DateBox::changed, this, &TfrmCltStatCx::dtpfromDateChange);
    connect(Button2, &QPushButton::clicked, this, &TfrmCltStatCx::Button2Click);
    KeyFilter::install(this);
}

void TfrmCltStatCx::ShowStat(TdmData *dm, QWidget *parent)
{
    TfrmCltStatCx w(dm, parent);
    DispFormPos(&w, 0);
    w.FormShow();
    RunModal(&w);
}

QStringList TfrmCltStatCx::statNames() const
{
    QStringList out;
    for (int i = 0; i < ListBox1->count(); ++i)
        out << ListBox1->item(i)->text();
    return out;
}

QString TfrmCltStatCx::countText() const
{
    return m_panels[2]->text();
}

void TfrmCltStatCx::FormShow()
{
    ListBox1->clear();
    QSqlQuery q(m_dm->ADOcnn());
    if (m_dm->OpenQuery(q, QStringLiteral("select F_name from cfg_stat order by F_ID"))) {
        while (q.next())
            ListBox1->addItem(q.value(0).toString());
    }
    q.finish();
    if (ListBox1->count() > 0)
        ListBox1->setCurrentRow(0);
    m_panels[3]->setText(PublisherCaption + u' ');
    const QSignalBlocker b1(dtpFromDate);
    const QSignalBlocker b2(dtpToDate);
    dtpFromDate->setDate(QDate(m_today.year(), m_today.month(), 1));
    dtpFromDate->setChecked(true);
    dtpToDate->setDate(m_today);
    dtpToDate->setChecked(true);
    m_panels[2]->setText(QStringLiteral("员工总数：") + m_dm->GetSingleText(QStringLiteral("select count(*) from t_employee ")));
}

void TfrmCltStatCx::ListBox1Click()
{
    compute();
}

void TfrmCltStatCx::RadioGroup1Click()
{
    pcsDate->setVisible(m_history->isChecked());
    compute();
}

void TfrmCltStatCx::dtpfromDateChange()
{
    compute();
}

void TfrmCltStatCx::compute()
{
    QListWidgetItem *item = ListBox1->currentItem();
    if (!item)
        return;
    const auto [from, to] = StatQuery::period(m_thisYear->isChecked(), m_today, dtpFromDate->isChecked(),
                                              dtpFromDate->date(), dtpToDate->isChecked(), dtpToDate->date());
    m_lastFrom = from;
    m_lastTo = to;
    const QString name = item->text();
    const QString sql = m_dm->GetSingleText(
        QStringLiteral("select F_SQLtext from cfg_stat where F_name = :name and F_name <> '' "),
        {{QStringLiteral(":name"), name}});

    GridColumns columns = DBGridEh1->columns();
    if (!columns.isEmpty()) {
        columns[0].caption = name;
        DBGridEh1->setColumns(columns);
    }

    m_rows->removeRows(0, m_rows->rowCount());
    const StatQuery::Result result = StatQuery::run(m_dm->ADOcnn(), sql, from, to);
    if (!result.ok()) {
        // The chart keeps the previous statistic; the list stays empty.
        ShowMess(StatQuery::failureText(name, result), MessError);
        return;
    }

    for (const StatQuery::Row &r : result.rows) {
        auto *label = new QStandardItem(r.name);
        auto *value = new QStandardItem;
        value->setData(r.num, Qt::EditRole);
        m_rows->appendRow({label, value});
    }

    // The largest rows with their labels, the rest as 其他; the status line
    // gives the total the pie shares out.
    const StatPie::Folded folded = StatPie::fold(result.rows);
    m_series->clear();
    m_sliceTexts.clear();
    m_chart->setTitle(name + ChartSuffix);
    m_panels[2]->setText(QStringLiteral("合计：") + numberText(folded.total));
    if (folded.slices.isEmpty()) {
        // An empty period says so, rather than leaving a blank box or the last pie.
        showNotice(m_thisYear->isChecked() ? QStringLiteral("没有数据\n本年没有记录，选择“历史”可查看全部")
                                           : QStringLiteral("没有数据"));
        return;
    }
    showNotice(QString());
    QStringList names;
    for (const StatPie::Slice &slice : folded.slices)
        names << (slice.other ? QString() : slice.label);
    names = StatPie::shortLabels(names);
    for (qsizetype i = 0; i < folded.slices.size(); ++i) {
        const StatPie::Slice &slice = folded.slices.at(i);
        const QString label = slice.other ? QStringLiteral("%1（%2项）").arg(slice.label).arg(slice.rows) : names.at(i);
        const QString text = QStringLiteral("%1 %2%").arg(label).arg(slice.value / folded.total * 100, 0, 'f', 1);
        QPieSlice *pie = m_series->append(text, slice.value);
        pie->setLabelVisible(false);
        m_sliceTexts << text;
    }
    layoutLabels();
}

void TfrmCltStatCx::showNotice(const QString &text)
{
    m_notice->setPlainText(text);
    m_notice->setVisible(!text.isEmpty());
    DBGridEh1->setEmptyText(QString(text).replace(u'\n', QStringLiteral("，")));
    layoutLabels();
}

QString TfrmCltStatCx::chartNotice() const
{
    return m_notice->isVisible() ? m_notice->toPlainText() : QString();
}

QStringList TfrmCltStatCx::labelTexts() const
{
    QStringList out;
    for (const QGraphicsSimpleTextItem *item : m_labelItems)
        out << item->text();
    return out;
}

QVector<QRectF> TfrmCltStatCx::labelRects() const
{
    QVector<QRectF> out;
    for (const QGraphicsSimpleTextItem *item : m_labelItems)
        out << item->mapRectToParent(item->boundingRect());
    return out;
}

void TfrmCltStatCx::layoutLabels()
{
    qDeleteAll(m_labelItems);
    m_labelItems.clear();
    QPainterPath leaders;
    const QRectF plot = m_chart->plotArea();
    const QRectF whole(QPointF(0, 0), m_chart->size());
    if (m_notice->isVisible()) {
        const QRectF box = plot.isValid() && !plot.isEmpty() ? plot : whole;
        m_notice->setTextWidth(box.width());
        m_notice->setPos(box.left(), box.center().y() - m_notice->boundingRect().height() / 2);
    }
    const QList<QPieSlice *> slices = m_series->slices();
    if (slices.isEmpty() || plot.isEmpty() || slices.size() != m_sliceTexts.size()) {
        m_leaders->setPath(leaders);
        return;
    }

    const QPointF centre(plot.left() + plot.width() * m_series->horizontalPosition(),
                         plot.top() + plot.height() * m_series->verticalPosition());
    const qreal radius = std::min(plot.width(), plot.height()) / 2 * m_series->pieSize();
    const QRectF bounds(whole.left() + 4, plot.top(), whole.width() - 8, whole.bottom() - 4 - plot.top());
    const QFont font = m_chart->font();
    const QFontMetricsF metrics(font);
    const qreal span = m_series->pieEndAngle() - m_series->pieStartAngle();
    const double sum = m_series->sum();
    QVector<qreal> mids;
    QVector<QSizeF> sizes;
    QStringList texts;
    qreal start = m_series->pieStartAngle();
    for (qsizetype i = 0; i < slices.size(); ++i) {
        const qreal angle = sum > 0 ? slices.at(i)->value() / sum * span : 0;
        const qreal mid = start + angle / 2;
        start += angle;
        const bool right = std::sin(qDegreesToRadians(mid)) >= 0;
        const qreal room = right ? bounds.right() - (centre.x() + StatPie::labelOffset(radius))
                                 : centre.x() - StatPie::labelOffset(radius) - bounds.left();
        const QString text = metrics.elidedText(m_sliceTexts.at(i), Qt::ElideMiddle, std::max<qreal>(room - 2, 0));
        mids << mid;
        sizes << QSizeF(metrics.horizontalAdvance(text) + 1, metrics.height());
        texts << text;
    }
    const QVector<StatPie::Label> placed = StatPie::placeLabels(centre, radius, mids, sizes, bounds);
    for (qsizetype i = 0; i < placed.size(); ++i) {
        const StatPie::Label &l = placed.at(i);
        if (l.rect.isNull() || texts.at(i).isEmpty())
            continue;
        auto *item = new QGraphicsSimpleTextItem(texts.at(i), m_chart);
        item->setFont(font);
        item->setZValue(5);
        item->setPos(l.rect.topLeft());
        m_labelItems << item;
        leaders.moveTo(l.rim);
        leaders.lineTo(l.elbow);
        leaders.lineTo(l.right ? l.rect.left() - 2 : l.rect.right() + 2, l.rect.center().y());
    }
    m_leaders->setPath(leaders);
}

void TfrmCltStatCx::Button2Click()
{
    if (PageControl1->currentWidget() == DBChart1)
        printChart();
    else
        PreviewGrid(DBGridEh1, m_chart->title(), 1, QStringLiteral("date"), QString());
}

void TfrmCltStatCx::printChart()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("ChartPreview"));
    preview.setWindowTitle(QStringLiteral("打印预览"));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *p) {
        // The chart as laid out on screen, scaled to the page.
        const QRectF source(m_chart->pos(), m_chart->size());
        if (p->outputFormat() == QPrinter::PdfFormat && !p->outputFileName().isEmpty())
            PrivateFiles::prepare(p->outputFileName());   // printed to a file: the owner's only
        QPainter painter(p);
        const QRectF page = painter.viewport();
        QSizeF size = source.size();
        size.scale(page.size(), Qt::KeepAspectRatio);
        painter.setRenderHint(QPainter::Antialiasing);
        m_chart->scene()->render(&painter, QRectF(page.topLeft(), size), source);
    });
    RunModal(&preview);
}
