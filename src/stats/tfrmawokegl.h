#pragma once

#include <QDate>
#include <QDialog>
#include <functional>

class DataGrid;
class QCheckBox;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class SqlPageModel;
class TdmData;

// "员工生日提醒": the employees whose birthday falls in a chosen month (page
// 1) or within the next days (page 2). Opened modally from the main window,
// or popped up beside it at start-up. Its settings (the start-up tick and
// the number of days) are written to config.ini whenever it closes.
class TfrmAwokeGl : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAwokeGl(TdmData *dm, QWidget *parent = nullptr, const QDate &today = QDate::currentDate());

    // From the main window: built, run modally, destroyed.
    static void ShowAwoke(TdmData *dm, QWidget *parent, std::function<bool(qint64)> locate = {});
    // At start-up: shown beside the main window and on top of it, unless
    // this month's list is empty, when it is closed at once (null then).
    static TfrmAwokeGl *PopUp(TdmData *dm, QWidget *parent, const QDate &today = QDate::currentDate());

    // "定位到此会员": makes the row's employee current in the main list.
    void setLocator(std::function<bool(qint64)> locate) { m_locate = std::move(locate); }

    SqlPageModel *QryTable1() const { return m_qry1; }
    SqlPageModel *QryTable2() const { return m_qry2; }
    DataGrid *grid(int page) const;
    int currentPage() const;
    bool isRedRow(int page, int row) const;

    // Handlers.
    void FormShow();
    void btnREFClick();
    void btnPrintClick();
    void btnSETClick();
    void btnCloseClick();
    void FormClose();
    void N1Click();
    void N2Click();
    void N3Click();

    static inline const QString LayoutKey1 = QStringLiteral("awokegl1");
    static inline const QString LayoutKey2 = QStringLiteral("awokegl2");

protected:
    void done(int result) override;

private:
    void openLists();
    QString layoutKey() const;

    TdmData *m_dm;
    QDate m_today;
    std::function<bool(qint64)> m_locate;
    bool m_closed = false;
    SqlPageModel *m_qry1;
    SqlPageModel *m_qry2;

    QTabWidget *PageControl1;
    QSpinBox *rseDate1;
    QSpinBox *rseDate2;
    DataGrid *DBGridEh1;
    DataGrid *DBGridEh2;
    QCheckBox *CheckBox1;
    QPushButton *btnSET;
    QPushButton *btnREF;
    QPushButton *btnPrint;
    QPushButton *btnClose;
    QMenu *PopupMenu1;
};
