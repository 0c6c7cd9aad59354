#pragma once

#include <QDate>
#include <QDialog>
#include <QRectF>
#include <QStringList>
#include <QVector>

class DataGrid;
class DateBox;
class QChart;
class QChartView;
class QGraphicsPathItem;
class QGraphicsSimpleTextItem;
class QGraphicsTextItem;
class QGroupBox;
class QLabel;
class QListWidget;
class QPieSeries;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QStatusBar;
class QTabWidget;
class TdmData;

// "员工统计分析": one statistic of cfg_stat over the current year or a chosen
// period, as a pie and as a two-column list. Nothing is computed until the
// user chooses a statistic or changes the period.
class TfrmCltStatCx : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCltStatCx(TdmData *dm, QWidget *parent = nullptr, const QDate &today = QDate::currentDate());

    static void ShowStat(TdmData *dm, QWidget *parent);

    QStringList statNames() const;
    QStandardItemModel *QryTable() const { return m_rows; }
    DataGrid *grid() const { return DBGridEh1; }
    QChart *chart() const { return m_chart; }
    QPieSeries *series() const { return m_series; }
    QChartView *chartView() const { return DBChart1; }
    // The texts passed as :fromDate and :toDate by the last computation.
    QString lastFromText() const { return m_lastFrom; }
    QString lastToText() const { return m_lastTo; }
    QString countText() const;
    // The text in the middle of the chart in place of a pie (before the first
    // statistic, or when the period has no data); empty while a pie shows.
    QString chartNotice() const;
    // The slice labels as drawn beside the pie, in the chart's coordinates.
    QStringList labelTexts() const;
    QVector<QRectF> labelRects() const;

    // Handlers.
    void FormShow();
    void ListBox1Click();
    void RadioGroup1Click();
    void dtpfromDateChange();
    void Button2Click();

private:
    void compute();
    void printChart();
    void showNotice(const QString &text);
    // Sets the slice labels beside the pie for the chart's present size.
    void layoutLabels();

    TdmData *m_dm;
    QDate m_today;
    QStandardItemModel *m_rows;
    QChart *m_chart;
    QPieSeries *m_series;
    QString m_lastFrom;
    QString m_lastTo;
    QStringList m_sliceTexts;
    QVector<QGraphicsSimpleTextItem *> m_labelItems;
    QGraphicsPathItem *m_leaders;
    QGraphicsTextItem *m_notice;

    QTabWidget *PageControl2;
    QListWidget *ListBox1;
    QGroupBox *RadioGroup1;
    QRadioButton *m_thisYear;
    QRadioButton *m_history;
    QWidget *pcsDate;
    DateBox *dtpFromDate;
    DateBox *dtpToDate;
    QPushButton *Button2;
    QTabWidget *PageControl1;
    QChartView *DBChart1;
    DataGrid *DBGridEh1;
    QStatusBar *StatusBar1;
    QLabel *m_panels[4];
};
