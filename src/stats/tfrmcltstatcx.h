#pragma once

#include <QDate>
#include <QDialog>
#include <QStringList>

class DataGrid;
class DateBox;
class QChart;
class QChartView;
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

    // Handlers.
    void FormShow();
    void ListBox1Click();
    void RadioGroup1Click();
    void dtpfromDateChange();
    void Button2Click();

private:
    void compute();
    void printChart();

    TdmData *m_dm;
    QDate m_today;
    QStandardItemModel *m_rows;
    QChart *m_chart;
    QPieSeries *m_series;
    QString m_lastFrom;
    QString m_lastTo;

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
