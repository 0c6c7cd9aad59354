#include "admin/tfrmoperlog.h"

#include "base/showmess.h"
#include "db/tdmdata.h"
#include "grid/datagrid.h"
#include "grid/gridservices.h"
#include "grid/sqlpagemodel.h"
#include "widgets/datebox.h"
#include "widgets/dispformpos.h"
#include "widgets/modal.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

GridColumns logColumns()
{
    GridColumns columns = gridColumns({{"F_time", "时间"},
                                       {"F_operator", "操作员"},
                                       {"F_workstation", "工作站"},
                                       {"F_action", "操作"},
                                       {"F_tableName", "资料"},
                                       {"F_rowID", "记录号"},
                                       {"F_empCode", "员工编号"},
                                       {"F_empName", "员工姓名"},
                                       {"F_caption", "项目"},
                                       {"F_old", "原值"},
                                       {"F_new", "新值"}});
    // Wide enough for the time and the values; the codes and names as in the other lists.
    const QList<std::pair<const char *, int>> widths = {{"F_time", 130}, {"F_operator", 70}, {"F_workstation", 90},
                                                         {"F_action", 56}, {"F_tableName", 70}, {"F_rowID", 50},
                                                         {"F_caption", 90}, {"F_old", 170}, {"F_new", 170}};
    for (GridColumn &c : columns) {
        for (const auto &[field, width] : widths) {
            if (c.field == QLatin1String(field))
                c.width = width;
        }
    }
    return columns;
}

} // namespace

TfrmOperLog::TfrmOperLog(TdmData *dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_model(new SqlPageModel(this))
{
    setObjectName(QStringLiteral("TfrmOperLog"));
    setWindowTitle(QStringLiteral("操作日志"));
    m_model->setObjectName(QStringLiteral("QryLog"));
    if (dm)
        m_model->setDatabase(dm->ADOcnn());

    dtpFrom = new DateBox(this);
    dtpFrom->setObjectName(QStringLiteral("dtpFrom"));
    dtpTo = new DateBox(this);
    dtpTo->setObjectName(QStringLiteral("dtpTo"));
    // The last month unless asked otherwise: the trail only grows.
    dtpFrom->setDate(QDate::currentDate().addMonths(-1));
    dtpFrom->setChecked(true);
    dtpTo->setDate(QDate::currentDate());
    dtpTo->setChecked(false);
    cbbOperator = new QComboBox(this);
    cbbOperator->setObjectName(QStringLiteral("cbbOperator"));
    cbbOperator->setEditable(true);
    cbbOperator->setMinimumWidth(100);
    edtEmployee = new QLineEdit(this);
    edtEmployee->setObjectName(QStringLiteral("edtEmployee"));
    edtEmployee->setPlaceholderText(QStringLiteral("编号或姓名"));
    cbbTable = new QComboBox(this);
    cbbTable->setObjectName(QStringLiteral("cbbTable"));
    cbbTable->addItem(QStringLiteral("全部"), QString());
    for (const auto &[table, caption] : OperLogQuery::tables())
        cbbTable->addItem(caption, table);
    btnQuery = new QPushButton(QStringLiteral("查询"), this);
    btnQuery->setObjectName(QStringLiteral("btnQuery"));
    btnQuery->setDefault(true);
    btnExport = new QPushButton(QStringLiteral("导出"), this);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setSourceModel(m_model);
    DBGridEh1->setColumns(logColumns());
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));

    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("日期 自"), this));
    filters->addWidget(dtpFrom);
    filters->addWidget(new QLabel(QStringLiteral("至"), this));
    filters->addWidget(dtpTo);
    filters->addSpacing(8);
    filters->addWidget(new QLabel(QStringLiteral("操作员"), this));
    filters->addWidget(cbbOperator);
    filters->addWidget(new QLabel(QStringLiteral("员工"), this));
    filters->addWidget(edtEmployee);
    filters->addWidget(new QLabel(QStringLiteral("资料"), this));
    filters->addWidget(cbbTable);
    filters->addStretch(1);
    filters->addWidget(btnQuery);
    filters->addWidget(btnExport);
    filters->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(DBGridEh1, 1);
    layout->addWidget(lblCount);
    resize(1100, 600);

    connect(btnQuery, &QPushButton::clicked, this, &TfrmOperLog::btnQueryClick);
    connect(btnExport, &QPushButton::clicked, this, &TfrmOperLog::btnExportClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmOperLog::btnCloseClick);
    connect(edtEmployee, &QLineEdit::returnPressed, this, &TfrmOperLog::btnQueryClick);

    if (dm) {
        bool ok = false;
        const QStringList names = dm->ColumnValues(QStringLiteral("select F_Name from OperList order by F_Name"), {}, &ok);
        cbbOperator->addItem(QString());
        cbbOperator->addItems(names);
    }
}

void TfrmOperLog::ShowOperLog(TdmData *dm, QWidget *parent)
{
    TfrmOperLog window(dm, parent);
    DispFormPos(&window, 0);
    RunModal(&window);
}

void TfrmOperLog::ShowEmployeeLog(TdmData *dm, qint64 empId, const QString &code, const QString &name, QWidget *parent)
{
    if (empId <= 0) {
        ShowMess(QStringLiteral("请先选择员工！"), MessInfo);
        return;
    }
    TfrmOperLog window(dm, parent);
    window.setEmployee(empId, code, name);
    DispFormPos(&window, 0);
    RunModal(&window);
}

void TfrmOperLog::setEmployee(qint64 empId, const QString &code, const QString &name)
{
    m_empId = empId;
    setWindowTitle(QStringLiteral("操作日志 - %1 %2").arg(code, name).trimmed());
    // His whole history: no date range, no other employee.
    dtpFrom->setChecked(false);
    dtpTo->setChecked(false);
    edtEmployee->clear();
    edtEmployee->setEnabled(false);
}

OperLogQuery::Filter TfrmOperLog::filter() const
{
    OperLogQuery::Filter f;
    f.fromTicked = dtpFrom->isChecked();
    f.from = dtpFrom->date();
    f.toTicked = dtpTo->isChecked();
    f.to = dtpTo->date();
    f.operatorName = cbbOperator->currentText();
    f.employee = m_empId > 0 ? QString() : edtEmployee->text();
    f.table = cbbTable->currentData().toString();
    f.empId = m_empId;
    return f;
}

void TfrmOperLog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        btnQueryClick();
    }
}

void TfrmOperLog::btnQueryClick()
{
    if (!m_model->setQuery(OperLogQuery::compose(filter())))
        ShowMess(TdmData::OpenFailedText, MessError);
    showCount();
}

void TfrmOperLog::btnExportClick()
{
    if (m_model->rowCount() == 0) {
        ShowMess(QStringLiteral("没有记录可以导出！"), MessInfo);
        return;
    }
    ExportGridToExcel(DBGridEh1, QStringLiteral("操作日志"), true);
}

void TfrmOperLog::btnCloseClick()
{
    reject();
}

void TfrmOperLog::showCount()
{
    lblCount->setText(QStringLiteral("共 %1 条").arg(m_model->rowCount()));
}
