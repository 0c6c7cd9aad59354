#include "admin/tfrmmanorigininfo.h"

#include "admin/originlookup.h"
#include "base/showmess.h"
#include "db/tdmdata.h"
#include "widgets/dispformpos.h"
#include "widgets/modal.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

TFrmManOriginInfo::TFrmManOriginInfo(TdmData *dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TFrmManOriginInfo"));
    setWindowTitle(QStringLiteral("身份查询"));
    resize(520, 400);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    edtCode = new QLineEdit(this);
    edtCode->setObjectName(QStringLiteral("edtCode"));
    BitBtn1 = new QPushButton(QStringLiteral("搜索"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    m_tabs->setDocumentMode(true);
    m_grid = new QTableWidget(0, 4, m_tabs);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("区号"), QStringLiteral("邮编"), QStringLiteral("县市"), QStringLiteral("省份")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    Memo1 = new QPlainTextEdit(m_tabs);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo2 = new QPlainTextEdit(m_tabs);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setReadOnly(true);
    m_tabs->addTab(m_grid, QStringLiteral("邮政编码"));
    m_tabs->addTab(Memo1, QStringLiteral("身份证号"));
    m_tabs->addTab(Memo2, QStringLiteral("手机位置"));

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    status->addWidget(new QLabel(QStringLiteral(" 身份查询"), status));
    m_count = new QLabel(status);
    m_count->setObjectName(QStringLiteral("lblCount"));
    status->addWidget(m_count, 1);

    auto *top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(edtCode, 1);
    top->addWidget(BitBtn1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(status);

    connect(BitBtn1, &QPushButton::clicked, this, &TFrmManOriginInfo::BitBtn1Click);
    connect(edtCode, &QLineEdit::returnPressed, this, &TFrmManOriginInfo::BitBtn1Click);
    connect(m_tabs, &QTabWidget::currentChanged, this, &TFrmManOriginInfo::tabChange);
    tabChange(0);
}

void TFrmManOriginInfo::ShowLookup(TdmData *dm, QWidget *parent)
{
    TFrmManOriginInfo window(dm, parent);
    DispFormPos(&window, 0);
    RunModal(&window);
}

void TFrmManOriginInfo::setTab(int tab)
{
    m_tabs->setCurrentIndex(tab);
}

void TFrmManOriginInfo::tabChange(int tab)
{
    static const QStringList prompts = {QStringLiteral("请输入邮政编码："), QStringLiteral("请输入身份证号："),
                                        QStringLiteral("请输入手机卡号：")};
    Label1->setText(prompts.value(tab));
}

void TFrmManOriginInfo::BitBtn1Click()
{
    switch (m_tabs->currentIndex()) {
    case 0:
        lookupPostcode();
        break;
    case 1:
        lookupIdentity();
        break;
    default:
        lookupMobile();
        break;
    }
}

void TFrmManOriginInfo::lookupPostcode()
{
    const QString t = edtCode->text().trimmed();
    if (t.isEmpty()) {
        ShowMess(QStringLiteral("请输入要查询的邮政编码！!"), MessInfo);
        edtCode->setFocus();
        return;
    }
    QSqlQuery &q = m_dm->QryPub();
    m_grid->setRowCount(0);
    const bool opened = m_dm->OpenQuery(
        q,
        QStringLiteral("select F_AreaCode, F_PostCode, F_County, F_Province from PostCode where ((F_AreaCode = :t1) "
                       "or (F_PostCode = :t2) or (F_County = :t3) or (F_Province = :t4)) order by F_AreaCode"),
        {{QStringLiteral(":t1"), t}, {QStringLiteral(":t2"), t}, {QStringLiteral(":t3"), t}, {QStringLiteral(":t4"), t}});
    int rows = 0;
    while (opened && q.next()) {
        m_grid->insertRow(rows);
        for (int c = 0; c < 4; ++c)
            m_grid->setItem(rows, c, new QTableWidgetItem(q.value(c).toString()));
        ++rows;
    }
    m_count->setText(QStringLiteral("记录数：%1条").arg(rows));
    if (opened && rows == 0)
        ShowMess(QStringLiteral("该地区不存在！"), MessInfo);
}

void TFrmManOriginInfo::lookupIdentity()
{
    const OriginAnswer a = OriginLookup::identity(edtCode->text(), [this](const QString &code) {
        return m_dm->GetSingleText(QStringLiteral("select F_County from EmpCard where F_Code = :code"),
                                   {{QStringLiteral(":code"), code}});
    });
    Memo1->setPlainText(a.lines.join(u'\n'));
    if (!a.message.isEmpty()) {
        ShowMess(a.message, a.style);
        edtCode->setFocus();
        if (a.selectInput)
            edtCode->selectAll();
    }
}

void TFrmManOriginInfo::lookupMobile()
{
    const OriginAnswer a = OriginLookup::mobile(edtCode->text(), [this](int prefix) {
        QSqlQuery &q = m_dm->QryPub();
        QStringList block;
        if (m_dm->OpenQuery(q,
                            QStringLiteral("select F_Area, F_City, F_AreaCode, F_HandCard from HandCard "
                                           "where F_Bcode <= :p1 and F_Ecode >= :p2 order by F_Bcode"),
                            {{QStringLiteral(":p1"), prefix}, {QStringLiteral(":p2"), prefix}})
            && q.next()) {
            for (int c = 0; c < 4; ++c)
                block << q.value(c).toString();
        }
        return block;
    });
    Memo2->setPlainText(a.lines.join(u'\n'));
    if (!a.message.isEmpty()) {
        ShowMess(a.message, a.style);
        edtCode->setFocus();
        if (a.selectInput)
            edtCode->selectAll();
    }
}
