#include "personnel/tdlgempxz.h"

#include "base/showmess.h"
#include "db/sqldialect.h"
#include "db/tdmdata.h"
#include "grid/datagrid.h"
#include "grid/sqlpagemodel.h"
#include "personnel/tfrmempedit.h"
#include "widgets/codecombobox.h"
#include "widgets/dispformpos.h"
#include "widgets/dmwidgets.h"
#include "widgets/keyfilter.h"
#include "widgets/modal.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

TDLGempXZ::TDLGempXZ(TdmData *dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_qryTable(new SqlPageModel(this))
{
    setObjectName(QStringLiteral("DLGempXZ"));
    setWindowTitle(QStringLiteral("员工选择"));
    resize(660, 468);

    edtCode = new QLineEdit(this);
    edtCode->setObjectName(QStringLiteral("edtCode"));
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    cbbduty = new CodeComboBox(QStringLiteral("duty"), this);
    cbbduty->setObjectName(QStringLiteral("cbbduty"));
    cbbduty->setMinimumWidth(90);
    BitBtn3 = new QPushButton(QStringLiteral("查询"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setAutoDefault(false);
    auto *top = new QHBoxLayout;
    const std::pair<const char *, QWidget *> fields[] = {{"员工编号：", edtCode}, {"员工名称：", edtName}, {"职    务：", cbbduty}};
    for (const auto &[caption, box] : fields) {
        auto *label = new QLabel(QString::fromUtf8(caption), this);
        label->setBuddy(box);
        top->addWidget(label);
        top->addWidget(box, 1);
    }
    top->addWidget(BitBtn3);

    tvTree = new QTreeWidget(this);
    tvTree->setObjectName(QStringLiteral("tvTree"));
    tvTree->setHeaderHidden(true);
    tvTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setSourceModel(m_qryTable);
    DBGridEh1->setColumns(EmployeePickerQuery::columns());
    auto *split = new QSplitter(this);
    split->addWidget(tvTree);
    split->addWidget(DBGridEh1);
    split->setStretchFactor(1, 1);
    split->setSizes({160, 500});

    BitBtn4 = new QPushButton(QStringLiteral("新增员工"), this);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn4->setAutoDefault(false);
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(BitBtn4);
    bottom->addStretch(1);
    bottom->addWidget(BitBtn1);
    bottom->addWidget(BitBtn2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(split, 1);
    layout->addLayout(bottom);

    connect(edtCode, &QLineEdit::textChanged, this, &TDLGempXZ::BuildList);
    connect(edtName, &QLineEdit::textChanged, this, &TDLGempXZ::BuildList);
    connect(BitBtn3, &QPushButton::clicked, this, &TDLGempXZ::BuildList);
    connect(tvTree, &QTreeWidget::itemDoubleClicked, this, &TDLGempXZ::BuildList);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TDLGempXZ::BitBtn1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TDLGempXZ::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TDLGempXZ::BitBtn2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TDLGempXZ::BitBtn4Click);
}

QString TDLGempXZ::PickEmployee(TdmData *dm, QWidget *parent, const QString &current)
{
    TDLGempXZ dialog(dm, parent);
    dialog.prepare(current);
    DispFormPos(&dialog, 1);
    RunModal(&dialog);
    return dialog.result();
}

void TDLGempXZ::prepare(const QString &current)
{
    m_result = current;
    QTreeWidgetItem *root = m_dm ? LoadTreeCodes(m_dm, tvTree, QStringLiteral("部  门"), QStringLiteral("dept")) : nullptr;
    if (root) {
        root->setExpanded(true);
        // The root is selected at once, so that the list shows without a click.
        tvTree->setCurrentItem(root);
    }
    BuildList();
}

void TDLGempXZ::BuildList()
{
    QTreeWidgetItem *node = tvTree->currentItem();
    if (!node)
        return;
    EmployeePickerQuery::Filter f;
    f.code = edtCode->text();
    f.name = edtName->text();
    f.duty = cbbduty->currentText();
    if (node->parent())
        f.deptPath = NodeData(node).F_likecode;
    if (!m_qryTable->setQuery(EmployeePickerQuery::compose(SqlDialect::of(m_qryTable->database()), f)))
        ShowMess(TdmData::OpenFailedText, MessError);
}

void TDLGempXZ::BitBtn1Click()
{
    const int row = DBGridEh1->currentRow();
    if (m_qryTable->rowCount() > 0 && row >= 0)
        m_result = m_qryTable->value(row, QStringLiteral("F_code")).toString();
    accept();
}

void TDLGempXZ::BitBtn2Click()
{
    reject();
}

void TDLGempXZ::BitBtn4Click()
{
    TfrmEmpEdit editor(m_dm, this);
    editor.SetPickerMode(true);
    // After a save the editor brings the picker's list up to date, on the new employee.
    editor.setSource({[] { return qint64(0); }, {},
                      [this](qint64 id) {
                          if (!m_qryTable->refresh())
                              ShowMess(TdmData::OpenFailedText, MessError);
                          DBGridEh1->locate(QStringLiteral("F_ID"), id);
                      }});
    DispFormPos(&editor, 1);
    editor.OpenEmpEdit(0);
}
