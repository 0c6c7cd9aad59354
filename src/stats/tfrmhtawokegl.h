#pragma once

#include <QDate>
#include <QDialog>
#include <QVector>

class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class SqlPageModel;
class TdmData;

// "员工合同到期提醒统计列表": what expires between two dates (today to one
// month ahead at opening): first everything at once, each row saying what
// expires, then by kind the newest contract of each employee in the contract
// files, residence permits or family-planning certificates. Opened modally
// from the main window; popped up at start-up when so configured, for the
// configured number of days.
class TfrmHTawokeGL : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmHTawokeGL(TdmData *dm, QWidget *parent = nullptr, const QDate &today = QDate::currentDate());

    static void ShowHTawoke(TdmData *dm, QWidget *parent);
    // At start-up: everything expiring within the configured days (the first
    // view), beside the main window; closed at once (null) when there is nothing.
    static TfrmHTawokeGL *PopUp(TdmData *dm, QWidget *parent, int days, const QDate &today = QDate::currentDate());
    // The start-up lists: each list (a kind and its days from today) that has
    // rows gets a line of its own at the top, the first of them showing;
    // closed at once (null) when none has rows.
    struct DueList {
        int kind;
        int days;
    };
    static TfrmHTawokeGL *PopUp(TdmData *dm, QWidget *parent, const QVector<DueList> &lists,
                                const QDate &today = QDate::currentDate());
    // The captions of the start-up lines shown, with their counts ("退休提醒（2）").
    QStringList dueLines() const;
    void showDueList(int kind);

    // The start-up settings in config.ini, section "set".
    static inline const QString StartupFlagKey = QStringLiteral("awokeHTflag");
    static inline const QString StartupDaysKey = QStringLiteral("awokeHTday");
    static constexpr int DefaultStartupDays = 30;
    // 退休提醒 and 未签劳动合同 at start-up, and the retirement list's days.
    static inline const QString RetirementFlagKey = QStringLiteral("awokeTXflag");
    static inline const QString RetirementDaysKey = QStringLiteral("awokeTXday");
    static constexpr int DefaultRetirementDays = 90;
    static inline const QString UnsignedFlagKey = QStringLiteral("awokeWQflag");

    SqlPageModel *QryTable() const { return m_qry; }
    DataGrid *grid() const { return DBGridEh1; }
    int kind() const;
    void setKind(int kind);
    void setRange(const QDate &from, const QDate &to);
    QString countText() const;
    QString memoDate() const;

    // Handlers.
    void FormShow();
    void dtpToDateChange();
    void Button2Click();
    void PageControl1Change();
    void cbbKindChange();
    void btPrintClick();
    void btSetClick();
    void N1Click();
    void N2Click();
    void FormClose();

protected:
    void done(int result) override;

private:
    // The start-up settings the check box and day box stand for: the
    // expiry lists share one, the two labour-law lists have their own.
    struct StartupSetting {
        QString flagKey;
        QString daysKey;   // empty: no days
        int defaultDays = 0;
        bool flag = false;
        int days = 0;
    };
    static int settingOf(int kind);
    void keepStartupControls();
    void showStartupControls();
    QDate defaultToFor(int kind) const;

    void openList();
    void applyKindColumns();
    void loadFirstViewLayout();

    TdmData *m_dm;
    QDate m_today;
    SqlPageModel *m_qry;
    bool m_closed = false;
    bool m_quiet = false;   // setting both dates at once runs the query once
    StartupSetting m_startup[3];
    int m_setting = 0;
    QVector<DueList> m_due;   // the start-up lines shown
    QVector<int> m_dueCounts;

    QTabWidget *PageControl1;
    QComboBox *cbbKind;
    QLabel *lblFrom;
    QDateEdit *dtpFromDate;
    QDateEdit *dtpToDate;
    QLabel *lblTo;
    QLabel *lblNote;
    QWidget *pnlDue;
    QPushButton *btSet;
    QPushButton *btPrint;
    QPushButton *Button2;
    DataGrid *DBGridEh1;
    QCheckBox *CheckBox1;
    QSpinBox *rseDays;
    QStatusBar *StatusBar1;
    QLabel *m_panels[4];
    QMenu *PopupMenu1;
};
