#include "admin/tfrmuserinfo.h"

#include "admin/companyinfo.h"
#include "admin/databackup.h"
#include "base/apppaths.h"
#include "base/showmess.h"
#include "db/fieldcaptions.h"
#include "db/rowmerge.h"
#include "db/tdmdata.h"
#include "db/writetransaction.h"
#include "widgets/columnlengths.h"
#include "widgets/desktop.h"
#include "widgets/keyfilter.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLineEdit *lineEdit(const char *name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QPushButton *button(const char *name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFrmUserInfo::TFrmUserInfo(TdmData *dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , PageControl1(new QTabWidget(this))
{
    setObjectName(QStringLiteral("FrmUserInfo"));
    setWindowTitle(QStringLiteral("公司信息"));
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    auto *main = new QWidget(PageControl1);
    main->setObjectName(QStringLiteral("TabSheet1"));
    edtCode = lineEdit("edtCode", main);
    edtName = lineEdit("edtName", main);
    edtManager = lineEdit("edtManager", main);
    edtPhone = lineEdit("edtPhone", main);
    edtMovePhone = lineEdit("edtMovePhone", main);
    edtHomepage = lineEdit("edtHomepage", main);
    edtEmail = lineEdit("edtEmail", main);
    edtBakPath = lineEdit("edtBakPath", main);
    SpeedButton1 = new QToolButton(main);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setToolTip(QStringLiteral("程序目录下的 back 文件夹"));
    for (QLineEdit *e : {edtHomepage, edtEmail}) {
        e->setCursor(Qt::PointingHandCursor);
        e->installEventFilter(this);
    }
    edtHomepage->setToolTip(QStringLiteral("双击打开主页"));
    edtEmail->setToolTip(QStringLiteral("双击发送邮件"));

    auto *bakRow = new QHBoxLayout;
    bakRow->addWidget(edtBakPath, 1);
    bakRow->addWidget(SpeedButton1);

    auto *form = new QFormLayout(main);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(QStringLiteral("公司名称："), edtCode);
    form->addRow(QStringLiteral("联系地址："), edtName);
    form->addRow(QStringLiteral("负责人："), edtManager);
    form->addRow(QStringLiteral("联系电话："), edtPhone);
    form->addRow(QStringLiteral("手机："), edtMovePhone);
    form->addRow(QStringLiteral("主页："), edtHomepage);
    form->addRow(QStringLiteral("电子邮箱："), edtEmail);
    form->addRow(QStringLiteral("数据备份路径："), bakRow);

    auto *other = new QWidget(PageControl1);
    other->setObjectName(QStringLiteral("TabSheet2"));
    edtEnroler = lineEdit("edtEnroler", other);
    Mem = new QPlainTextEdit(other);
    Mem->setObjectName(QStringLiteral("Mem"));
    auto *otherForm = new QFormLayout(other);
    otherForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    otherForm->addRow(QStringLiteral("注册法人："), edtEnroler);
    otherForm->addRow(QStringLiteral("公司简介："), Mem);

    PageControl1->addTab(main, QStringLiteral("主要资料"));
    PageControl1->addTab(other, QStringLiteral("其他资料"));

    BitBtn3 = button("BitBtn3", QStringLiteral("修改"), this);
    BitBtn1 = button("BitBtn1", QStringLiteral("重填"), this);
    BitBtn2 = button("BitBtn2", QStringLiteral("保存"), this);
    BitBtn4 = button("BitBtn4", QStringLiteral("关闭"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {BitBtn3, BitBtn1, BitBtn2, BitBtn4})
        buttons->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    resize(480, sizeHint().height());

    setTabOrder(edtCode, edtName);
    setTabOrder(edtName, edtManager);
    setTabOrder(edtManager, edtPhone);
    setTabOrder(edtPhone, edtMovePhone);
    setTabOrder(edtMovePhone, edtHomepage);
    setTabOrder(edtHomepage, edtEmail);
    setTabOrder(edtEmail, edtBakPath);
    setTabOrder(edtBakPath, SpeedButton1);

    connect(BitBtn3, &QPushButton::clicked, this, &TFrmUserInfo::BitBtn3Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmUserInfo::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmUserInfo::BitBtn2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmUserInfo::SpeedButton1Click);
    KeyFilter::install(this)->onSave([this] { BitBtn2Click(); });
    // The backup folder is left out: a picked path is never cut short.
    LimitToColumns(this, QStringLiteral("SysInfo"),
                   {{"edtCode", "F_Code"}, {"edtName", "F_Name"}, {"edtManager", "F_Manager"}, {"edtPhone", "F_Phone"},
                    {"edtMovePhone", "F_HandPhone"}, {"edtHomepage", "F_Homepage"}, {"edtEmail", "F_Email"},
                    {"edtEnroler", "F_Enroler"}});

    FormShow();
}

QList<QLineEdit *> TFrmUserInfo::edits() const
{
    return {edtCode, edtName, edtManager, edtPhone, edtMovePhone, edtHomepage, edtEmail, edtBakPath, edtEnroler};
}

void TFrmUserInfo::FormShow()
{
    CompanyInfo info;
    if (!CompanyInfo::load(m_dm->ADOcnn(), &info)) {
        ShowMess(TdmData::OpenFailedText, MessError);
        return;
    }
    m_loaded = info;
    showInfo(info);
}

void TFrmUserInfo::showInfo(const CompanyInfo &info)
{
    edtCode->setText(info.code);
    edtName->setText(info.name);
    edtManager->setText(info.manager);
    edtPhone->setText(info.phone);
    edtMovePhone->setText(info.handPhone);
    edtHomepage->setText(info.homepage);
    edtEmail->setText(info.email);
    edtBakPath->setText(info.bakPath);
    edtEnroler->setText(info.enroler);
    Mem->setPlainText(info.mem);
}

void TFrmUserInfo::BitBtn3Click()
{
    FormShow();
}

void TFrmUserInfo::BitBtn1Click()
{
    for (QLineEdit *e : edits())
        e->clear();
    Mem->clear();
}

void TFrmUserInfo::BitBtn2Click()
{
    if (!DataBackup::EnsureFolder(edtBakPath->text().trimmed(), false)) {
        edtBakPath->setFocus();
        return;
    }
    CompanyInfo info = typed();
    QString why;
    if (!info.save(m_dm->ADOcnn(), &why)) {
        if (why != WriteTransaction::RowChangedText) {
            ShowMess(TdmData::FailedText, MessError);
            return;
        }
        // Another workstation saved the company meanwhile.
        CompanyInfo stored;
        if (!RowMerge::askReload())
            return;
        if (!CompanyInfo::load(m_dm->ADOcnn(), &stored)) {
            ShowMess(TdmData::OpenFailedText, MessError);
            return;
        }
        const RowMerge merge(m_loaded.fields(), info.fields(), stored.fields());
        m_loaded = stored;
        stored.setFields(merge.values());
        showInfo(stored);
        QStringList captions;
        for (const QString &column : merge.collided())
            captions << FieldCaption(QStringLiteral("SysInfo"), column);
        RowMerge::tellCollided(captions);
        return;
    }
    CompanyInfo::load(m_dm->ADOcnn(), &m_loaded);
    // A save that says nothing leaves the operator wondering whether it took.
    ShowMess(QStringLiteral("公司信息保存成功！"), MessInfo);
}

CompanyInfo TFrmUserInfo::typed() const
{
    CompanyInfo info = m_loaded;
    info.code = edtCode->text();
    info.name = edtName->text();
    info.manager = edtManager->text();
    info.phone = edtPhone->text();
    info.handPhone = edtMovePhone->text();
    info.homepage = edtHomepage->text();
    info.email = edtEmail->text();
    info.bakPath = edtBakPath->text();
    info.enroler = edtEnroler->text();
    info.mem = Mem->toPlainText();
    return info;
}

void TFrmUserInfo::SpeedButton1Click()
{
    if (edtBakPath->text().trimmed().isEmpty())
        edtBakPath->setText(AppPaths::programDir() + QStringLiteral("back"));
}

void TFrmUserInfo::edtHomepageDblClick()
{
    const QString url = CompanyInfo::homepageUrl(edtHomepage->text());
    if (!url.isEmpty())
        Desktop::open(url);
}

void TFrmUserInfo::edtEmailDblClick()
{
    const QString url = CompanyInfo::mailUrl(edtEmail->text());
    if (!url.isEmpty())
        Desktop::open(url);
}

bool TFrmUserInfo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == edtHomepage)
            edtHomepageDblClick();
        else if (watched == edtEmail)
            edtEmailDblClick();
    }
    return QDialog::eventFilter(watched, event);
}
