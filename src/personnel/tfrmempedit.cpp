#include "personnel/tfrmempedit.h"

#include "base/identitynumber.h"
#include "base/retirement.h"
#include "base/showmess.h"
#include "db/fieldcaptions.h"
#include "db/retirementsql.h"
#include "db/rowmerge.h"
#include "db/tdmdata.h"
#include "db/writetransaction.h"
#include "personnel/employeephoto.h"
#include "personnel/employeerecord.h"
#include "personnel/employeesave.h"
#include "personnel/moneyedit.h"
#include "personnel/tfrmimagedisp.h"
#include "widgets/chooseredit.h"
#include "widgets/codecombobox.h"
#include "widgets/columnlengths.h"
#include "widgets/datebox.h"
#include "widgets/keyfilter.h"
#include "widgets/modal.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Enter on a check box or an option button moves on like Tab, as in every
// other field (the shared key filter leaves buttons alone, where Enter presses them).
class EnterOnChoices : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                QCoreApplication::sendEvent(watched, &tab);
                return true;
            }
        }
        if (event->type() == QEvent::MouseButtonDblClick && watched->objectName() == QLatin1String("Image1")) {
            if (auto *editor = qobject_cast<TfrmEmpEdit *>(static_cast<QWidget *>(watched)->window()))
                editor->loadPhotoClick();
            return true;
        }
        return false;
    }
};

QString pick(QButtonGroup *group)
{
    return group->checkedButton() ? group->checkedButton()->text() : QString();
}

void choose(QButtonGroup *group, const QString &text)
{
    for (QAbstractButton *b : group->buttons()) {
        if (b->text() == text)
            b->setChecked(true);
    }
}

void setDateBox(DateBox *box, const QDate &date)
{
    box->setDate(date.isValid() ? date : QDate::currentDate());
    box->setChecked(date.isValid());
}

QDate dateOf(const DateBox *box)
{
    return box->isChecked() ? box->date() : QDate();
}

} // namespace

TfrmEmpEdit::TfrmEmpEdit(TdmData *dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmEmpEdit"));
    setWindowTitle(QStringLiteral("员工档案资料"));
    buildForm();
    LimitToColumns(this, QStringLiteral("t_Employee"),
                   {{"edtcode", "F_code"},           {"edtname", "F_name"},           {"cbeDept", "F_dept"},
                    {"cbbduty", "F_duty"},           {"cbbminzu", "F_minzu"},         {"cbbZZmianmao", "F_ZZmianmao"},
                    {"cbbXueliLB", "F_xueliLB"},     {"cbbXueli", "F_xueli"},         {"edtDAcode", "F_DAcode"},
                    {"cbbJishuZC", "F_jishuZC"},     {"edtXuexiao", "F_xuexiao"},     {"edtZhuanye", "F_zhuanye"},
                    {"edtjiguan", "F_jiguan"},       {"edthomephone", "F_homePhone"}, {"edtmovePhone", "F_movePhone"},
                    {"edtAddress", "F_address"},     {"edtSFZcode", "F_SFZcode"},     {"cbbLaiyuan", "F_laiyuan"},
                    {"cbbPYxingshi", "F_PYxingshi"}, {"edtGongziCode", "F_gongziCode"}, {"cbbLZtype", "F_LZtype"},
                    {"cbbHTqixian", "F_HTqixian"}});

    KeyFilter *keys = KeyFilter::install(this);
    keys->onSave([this] {
        if (Button1->isEnabled())
            Button1Click();
    });
    keys->onCancel([this] {
        if (Button2->isEnabled())
            Button2Click();
    });
    // Installed after the key filter, so it sees the keys first.
    auto *choices = new EnterOnChoices(this);
    for (QWidget *w : findChildren<QWidget *>()) {
        if (qobject_cast<QRadioButton *>(w) || qobject_cast<QCheckBox *>(w))
            w->installEventFilter(choices);
    }
    Image1->installEventFilter(choices);
    LoadFields(false);
}

void TfrmEmpEdit::buildForm()
{
    const auto line = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    const auto codeBox = [this](const char *name, const char *category) {
        auto *b = new CodeComboBox(QString::fromLatin1(category), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    const auto dateBox = [this](const char *name) {
        auto *d = new DateBox(this);
        d->setObjectName(QString::fromLatin1(name));
        return d;
    };
    const auto radios = [this](const char *name, const char *first, const char *second, QButtonGroup **group) {
        auto *box = new QWidget(this);
        box->setObjectName(QString::fromLatin1(name));
        auto *l = new QHBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        *group = new QButtonGroup(box);
        for (const char *caption : {first, second}) {
            auto *r = new QRadioButton(QString::fromUtf8(caption), box);
            r->setObjectName(QString::fromLatin1(name) + u'_' + QString::number((*group)->buttons().size()));
            (*group)->addButton(r);
            l->addWidget(r);
        }
        l->addStretch(1);
        return box;
    };

    edtcode = line("edtcode");
    edtname = line("edtname");
    RadioGroup1 = radios("RadioGroup1", "男", "女", &m_sex);
    RadioGroup2 = radios("RadioGroup2", "是", "否", &m_married);
    RadioGroup3 = radios("RadioGroup3", "是", "否", &m_insured);
    cbeDept = new DeptChooserEdit(this);
    cbeDept->setObjectName(QStringLiteral("cbeDept"));
    cbbduty = codeBox("cbbduty", "duty");
    cbbminzu = codeBox("cbbminzu", "minZu");
    cbbZZmianmao = codeBox("cbbZZmianmao", "zzmianmao");
    cbbXueliLB = codeBox("cbbXueliLB", "xueliLB");
    cbbXueli = codeBox("cbbXueli", "xueli");
    edtDAcode = line("edtDAcode");
    cbbJishuZC = codeBox("cbbJishuZC", "jishuZC");
    edtXuexiao = line("edtXuexiao");
    edtZhuanye = line("edtZhuanye");
    edtjiguan = line("edtjiguan");
    edthomephone = line("edthomephone");
    dtpbiYe = dateBox("dtpbiYe");
    edtmovePhone = line("edtmovePhone");
    edtAddress = line("edtAddress");
    dtpBirthday = dateBox("dtpBirthday");
    edtSFZcode = line("edtSFZcode");
    dtpBegin = dateBox("dtpBegin");
    cbbLaiyuan = codeBox("cbbLaiyuan", "laiyuan");
    cbbPYxingshi = new QComboBox(this);
    cbbPYxingshi->setObjectName(QStringLiteral("cbbPYxingshi"));
    cbbPYxingshi->setEditable(true);
    edtGongziCode = line("edtGongziCode");
    ceGongZi = new MoneyEdit(SalaryPattern, this);
    ceGongZi->setObjectName(QStringLiteral("ceGongZi"));
    cbUseFlag = new QCheckBox(QStringLiteral("离职否"), this);
    cbUseFlag->setObjectName(QStringLiteral("cbUseFlag"));
    cbbLZtype = codeBox("cbbLZtype", "lztype");
    // Until the box is first entered it offers the usual three.
    cbbLZtype->addItems({QStringLiteral("辞职"), QStringLiteral("辞退"), QStringLiteral("退休")});
    dtpLZdate = dateBox("dtpLZdate");
    edtLZmem = line("edtLZmem");
    dtpQDdate = dateBox("dtpQDdate");
    cbbHTqixian = new QComboBox(this);
    cbbHTqixian->setObjectName(QStringLiteral("cbbHTqixian"));
    cbbHTqixian->setEditable(true);
    cbbHTqixian->addItems({QStringLiteral("有"), QStringLiteral("无")});
    dtpEndDate = dateBox("dtpEndDate");
    cbbTXlb = new QComboBox(this);
    cbbTXlb->setObjectName(QStringLiteral("cbbTXlb"));
    cbbTXlb->addItems(StatutoryRetirement::categoryTexts());
    edtTXdate = line("edtTXdate");
    edtTXdate->setReadOnly(true);
    edtTXdate->setFocusPolicy(Qt::NoFocus);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    for (QPlainTextEdit *m : {Memo1, Memo2}) {
        m->setTabChangesFocus(true);
        m->setMinimumHeight(60);
        m->setMaximumHeight(80);
    }

    // The form: caption and box pairs, two a line, in the order of the record.
    struct Pair {
        const char *caption;   // nullptr: the box carries its own caption
        QWidget *box;
        bool leaving = false;
    };
    const QList<Pair> pairs = {
        {"编    号：", edtcode},        {"姓    名：", edtname},       {"性    别：", RadioGroup1},
        {"婚    否：", RadioGroup2},    {"参 保 否：", RadioGroup3},   {"部    门：", cbeDept},
        {"职    务：", cbbduty},        {"民    族：", cbbminzu},      {"政治面貌：", cbbZZmianmao},
        {"学历类别：", cbbXueliLB},     {"学    历：", cbbXueli},      {"档 案 号：", edtDAcode},
        {"技术职称：", cbbJishuZC},     {"毕业院校：", edtXuexiao},    {"专    业：", edtZhuanye},
        {"籍    贯：", edtjiguan},      {"联系电话：", edthomephone},  {"毕业时间：", dtpbiYe},
        {"手    机：", edtmovePhone},   {"现居住地：", edtAddress},    {"出生日期：", dtpBirthday},
        {"身份证号：", edtSFZcode},     {"退休类别：", cbbTXlb},       {"法定退休日期：", edtTXdate},
        {"录用日期：", dtpBegin},       {"录用来源：", cbbLaiyuan},
        {"聘用形式：", cbbPYxingshi},   {"工资卡号：", edtGongziCode}, {"基本工资：", ceGongZi},
        {nullptr, cbUseFlag},           {"离职方式：", cbbLZtype, true}, {"离职日期：", dtpLZdate, true},
        {"离职说明：", edtLZmem, true}, {"签订日期：", dtpQDdate},     {"合同期限：", cbbHTqixian},
        {"合同到期：", dtpEndDate},
    };
    auto *form = new QGridLayout;
    form->setHorizontalSpacing(6);
    form->setVerticalSpacing(4);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    form->setColumnMinimumWidth(2, 12);
    QList<QWidget *> order;
    for (int i = 0; i < pairs.size(); ++i) {
        const int row = i / 2;
        const int col = (i % 2) * 3;
        if (pairs[i].caption) {
            auto *label = new QLabel(QString::fromUtf8(pairs[i].caption), this);
            label->setBuddy(pairs[i].box);
            form->addWidget(label, row, col, Qt::AlignRight | Qt::AlignVCenter);
            if (pairs[i].leaving)
                m_leaving << label;
        }
        pairs[i].box->setMinimumWidth(190);
        form->addWidget(pairs[i].box, row, col + 1);
        if (pairs[i].leaving)
            m_leaving << pairs[i].box;
        if (auto *d = qobject_cast<DateBox *>(pairs[i].box))
            order << d->checkBox() << d->dateEdit();
        else if (pairs[i].box == RadioGroup1 || pairs[i].box == RadioGroup2 || pairs[i].box == RadioGroup3)
            order << pairs[i].box->findChildren<QRadioButton *>().first() << pairs[i].box->findChildren<QRadioButton *>().last();
        else
            order << pairs[i].box;
    }
    const int memoRow = (int(pairs.size()) + 1) / 2;
    auto *memo1Label = new QLabel(QStringLiteral("个人简历："), this);
    memo1Label->setBuddy(Memo1);
    auto *memo2Label = new QLabel(QStringLiteral("备    注："), this);
    memo2Label->setBuddy(Memo2);
    form->addWidget(memo1Label, memoRow, 0, Qt::AlignRight | Qt::AlignTop);
    form->addWidget(Memo1, memoRow, 1);
    form->addWidget(memo2Label, memoRow, 3, Qt::AlignRight | Qt::AlignTop);
    form->addWidget(Memo2, memoRow, 4);
    form->setColumnStretch(4, 1);
    form->setColumnStretch(3, 0);
    order << Memo1 << Memo2;

    // The photo at the top left, its two buttons under it.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(130, 160);
    Image1->setFrameShape(QFrame::Box);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setContextMenuPolicy(Qt::ActionsContextMenu);
    Image1->setToolTip(QStringLiteral("双击载入图片"));
    m_loadPhoto = new QPushButton(QStringLiteral("载入图片"), this);
    m_loadPhoto->setObjectName(QStringLiteral("btnLoadImage"));
    m_clearPhoto = new QPushButton(QStringLiteral("清空显示"), this);
    m_clearPhoto->setObjectName(QStringLiteral("btnClearImage"));
    for (QPushButton *b : {m_loadPhoto, m_clearPhoto})
        b->setAutoDefault(false);
    auto *loadAction = new QAction(QStringLiteral("载入图片"), Image1);
    auto *clearAction = new QAction(QStringLiteral("清空显示"), Image1);
    Image1->addActions({loadAction, clearAction});
    connect(loadAction, &QAction::triggered, this, &TfrmEmpEdit::loadPhotoClick);
    connect(clearAction, &QAction::triggered, this, &TfrmEmpEdit::clearPhotoClick);
    connect(m_loadPhoto, &QPushButton::clicked, this, &TfrmEmpEdit::loadPhotoClick);
    connect(m_clearPhoto, &QPushButton::clicked, this, &TfrmEmpEdit::clearPhotoClick);
    auto *photo = new QVBoxLayout;
    photo->addWidget(Image1);
    photo->addWidget(m_loadPhoto);
    photo->addWidget(m_clearPhoto);
    photo->addStretch(1);

    // The bottom bar: navigator, 连续新增, 确定, 取消.
    DBNavigator1 = new QWidget(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    auto *nav = new QHBoxLayout(DBNavigator1);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(1);
    const std::pair<const char *, const char *> moves[] = {{"nbFirst", "|◀"}, {"nbPrior", "◀"}, {"nbNext", "▶"}, {"nbLast", "▶|"}};
    const char *tips[] = {"第一个", "上一个", "下一个", "最后一个"};
    for (int m = 0; m < 4; ++m) {
        auto *b = new QToolButton(DBNavigator1);
        b->setObjectName(QString::fromLatin1(moves[m].first));
        b->setText(QString::fromUtf8(moves[m].second));
        b->setToolTip(QString::fromUtf8(tips[m]));
        b->setFocusPolicy(Qt::NoFocus);
        nav->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, m] { navigate(m); });
    }
    CheckBox1 = new QCheckBox(QStringLiteral("连续新增"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    Button1 = new QPushButton(QStringLiteral("确定(&O)"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("取消(&C)"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &TfrmEmpEdit::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmEmpEdit::Button2Click);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(DBNavigator1);
    bottom->addStretch(1);
    bottom->addWidget(CheckBox1);
    bottom->addSpacing(12);
    bottom->addWidget(Button1);
    bottom->addWidget(Button2);
    order << CheckBox1 << Button1 << Button2;

    auto *body = new QHBoxLayout;
    body->addLayout(photo);
    body->addSpacing(8);
    body->addLayout(form, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);

    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(edtSFZcode, &QLineEdit::textChanged, this, &TfrmEmpEdit::edtSFZcodeChange);
    connect(cbUseFlag, &QCheckBox::toggled, this, &TfrmEmpEdit::cbUseFlagClick);
    connect(m_sex, &QButtonGroup::buttonToggled, this, [this](QAbstractButton *, bool on) {
        if (on)
            cbbTXlbFollowSex();
    });
    connect(cbbTXlb, &QComboBox::currentIndexChanged, this, &TfrmEmpEdit::showRetirementDate);
    connect(dtpBirthday, &DateBox::changed, this, &TfrmEmpEdit::showRetirementDate);
    connect(edtSFZcode, &QLineEdit::editingFinished, this, &TfrmEmpEdit::edtSFZcodeExit);
}

int TfrmEmpEdit::OpenEmpEdit(int mode)
{
    prepare(mode);
    edtcode->setFocus();
    return RunModal(this);
}

void TfrmEmpEdit::prepare(int mode)
{
    switch (mode) {
    case 1:
        SetMode(true);
        LoadFields(true);
        break;
    case 2:
        SetMode(false);
        LoadFields(true);
        clearPersonalFields();
        break;
    default:
        SetMode(false);
        LoadFields(false);
        break;
    }
}

void TfrmEmpEdit::SetMode(bool edit)
{
    m_editMode = edit;
    CheckBox1->setVisible(!edit && !m_addFromPicker);
    DBNavigator1->setVisible(edit && !m_addFromPicker);
    setWindowTitle(edit ? QStringLiteral("员工档案资料 - 修改") : QStringLiteral("员工档案资料 - 新增"));
}

void TfrmEmpEdit::SetPickerMode(bool on)
{
    m_addFromPicker = on;
    if (on) {
        CheckBox1->hide();
        DBNavigator1->hide();
        LoadFields(false);
    }
}

qint64 TfrmEmpEdit::currentId() const
{
    return m_source.currentId ? m_source.currentId() : 0;
}

void TfrmEmpEdit::LoadFields(bool fromCurrent)
{
    std::optional<EmployeeRecord> r;
    if (fromCurrent && m_dm) {
        QString error;
        r = EmployeeRecord::read(m_dm->ADOcnn(), currentId(), &error);
        if (!r && !error.isEmpty())
            ShowMess(TdmData::OpenFailedText, MessError);
    }
    showRecord(r ? *r : EmployeeRecord(), r.has_value());
    m_loadedVersion = r ? r->version : 0;
    m_loadedValues = record().values();
}

void TfrmEmpEdit::showRecord(const EmployeeRecord &e, bool stored)
{
    m_loadedId = stored ? e.id : 0;
    const auto text = [&e](const char *column) { return e.text(QString::fromLatin1(column)); };
    const auto date = [&e](const char *column) { return e.date(QString::fromLatin1(column)); };

    edtcode->setText(text("F_code"));
    edtname->setText(text("F_name"));
    choose(m_sex, text("F_sex") == QStringLiteral("男") || !stored ? QStringLiteral("男") : QStringLiteral("女"));
    choose(m_married, text("F_IFhun") == QStringLiteral("是") ? QStringLiteral("是") : QStringLiteral("否"));
    choose(m_insured, text("F_CBflag") == QStringLiteral("是") ? QStringLiteral("是") : QStringLiteral("否"));
    cbeDept->setText(text("F_dept"));
    cbbduty->setCurrentText(text("F_duty"));
    cbbminzu->setCurrentText(text("F_minzu"));
    cbbZZmianmao->setCurrentText(text("F_ZZmianmao"));
    cbbXueliLB->setCurrentText(text("F_xueliLB"));
    cbbXueli->setCurrentText(text("F_xueli"));
    edtDAcode->setText(text("F_DAcode"));
    cbbJishuZC->setCurrentText(text("F_jishuZC"));
    edtXuexiao->setText(text("F_xuexiao"));
    edtZhuanye->setText(text("F_zhuanye"));
    edtjiguan->setText(text("F_jiguan"));
    edthomephone->setText(text("F_homePhone"));
    setDateBox(dtpbiYe, date("F_biyeDate"));
    edtmovePhone->setText(text("F_movePhone"));
    edtAddress->setText(text("F_address"));
    setDateBox(dtpBirthday, date("F_birthDay"));
    if (m_dm)
        m_womanDefault = int(RetirementSql::womanDefault(m_dm->ADOcnn()));
    {
        // A record without a category shows the one its sex gives.
        const std::optional<RetirementCategory> category = StatutoryRetirement::effectiveCategory(
            text("F_txlb"), pick(m_sex), RetirementCategory(m_womanDefault));
        cbbTXlb->setCurrentText(StatutoryRetirement::categoryText(category.value_or(RetirementCategory::Man)));
    }
    showRetirementDate();
    {
        // Loading a stored number must not fill the boxes from it.
        const QSignalBlocker quiet(edtSFZcode);
        edtSFZcode->setText(text("F_SFZcode"));
    }
    m_lastNumber = IdentityNumber::parse(text("F_SFZcode"));
    setDateBox(dtpBegin, date("F_beginDate"));
    cbbLaiyuan->setCurrentText(text("F_laiyuan"));
    cbbPYxingshi->setCurrentText(text("F_PYxingshi"));
    edtGongziCode->setText(text("F_gongziCode"));
    ceGongZi->setValue(e.salary());
    cbUseFlag->setChecked(e.useFlag());
    if (e.useFlag()) {
        cbbLZtype->setCurrentText(text("F_LZtype"));
        setDateBox(dtpLZdate, date("F_LZdate"));
        edtLZmem->setText(text("F_LZmem"));
    } else {
        cbbLZtype->setCurrentText(QString());
        setDateBox(dtpLZdate, QDate());
        edtLZmem->clear();
    }
    // Shown while the employee is resigned; cbUseFlagClick follows the box.
    showLeavingFields(e.useFlag());
    setDateBox(dtpQDdate, date("F_QDdate"));
    cbbHTqixian->setCurrentText(text("F_HTqixian"));
    setDateBox(dtpEndDate, date("F_endDate"));
    Memo1->setPlainText(text("F_mem1"));
    Memo2->setPlainText(text("F_mem2"));

    m_photoPath = e.imagePath();
    m_photoBytes = e.image();
    m_photo = EmployeePhoto::fromStored(m_photoBytes, m_photoPath);
    if (m_photo.isNull()) {
        m_photoPath.clear();
        m_photoBytes.clear();
    }
    showPhoto();
}

void TfrmEmpEdit::showLeavingFields(bool shown)
{
    for (QWidget *w : m_leaving)
        w->setVisible(shown);
}

void TfrmEmpEdit::cbUseFlagClick()
{
    showLeavingFields(cbUseFlag->isChecked());
}

void TfrmEmpEdit::clearPersonalFields()
{
    // Department, post, education, employment form and contract stay: the
    // usual reason to copy is a colleague of the same kind.
    edtcode->clear();
    edtname->clear();
    choose(m_sex, QStringLiteral("男"));
    {
        const QSignalBlocker quiet(edtSFZcode);
        edtSFZcode->clear();
    }
    m_lastNumber = IdentityNumber();
    setDateBox(dtpBirthday, QDate());
    edthomephone->clear();
    edtmovePhone->clear();
    edtGongziCode->clear();
    edtAddress->clear();
    Memo1->clear();
    Memo2->clear();
    clearPhotoClick();
    // A new employee has not left.
    cbUseFlag->setChecked(false);
    cbbLZtype->setCurrentText(QString());
    setDateBox(dtpLZdate, QDate());
    edtLZmem->clear();
}

void TfrmEmpEdit::showPhoto()
{
    if (m_photo.isNull()) {
        Image1->clear();
        return;
    }
    Image1->setPixmap(QPixmap::fromImage(m_photo.scaled(Image1->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

EmployeeRecord TfrmEmpEdit::record() const
{
    EmployeeRecord r;
    r.id = m_editMode && !m_addFromPicker ? m_loadedId : 0;
    r.version = m_loadedVersion;
    const auto set = [&r](const char *column, const QString &value) { r.setText(QString::fromLatin1(column), value); };
    const auto setDate = [&r](const char *column, const DateBox *box) { r.setDate(QString::fromLatin1(column), dateOf(box)); };
    set("F_code", edtcode->text());
    set("F_name", edtname->text());
    set("F_sex", pick(m_sex));
    set("F_IFhun", pick(m_married));
    set("F_CBflag", pick(m_insured));
    set("F_dept", cbeDept->text());
    set("F_duty", cbbduty->currentText());
    set("F_minzu", cbbminzu->currentText());
    set("F_ZZmianmao", cbbZZmianmao->currentText());
    set("F_xueliLB", cbbXueliLB->currentText());
    set("F_xueli", cbbXueli->currentText());
    set("F_DAcode", edtDAcode->text());
    set("F_jishuZC", cbbJishuZC->currentText());
    set("F_xuexiao", edtXuexiao->text());
    set("F_zhuanye", edtZhuanye->text());
    set("F_jiguan", edtjiguan->text());
    set("F_homePhone", edthomephone->text());
    setDate("F_biyeDate", dtpbiYe);
    set("F_movePhone", edtmovePhone->text());
    set("F_address", edtAddress->text());
    setDate("F_birthDay", dtpBirthday);
    set("F_txlb", cbbTXlb->currentText());
    // A readable 15-digit number is kept in its 18-character form.
    const IdentityNumber number = IdentityNumber::parse(edtSFZcode->text());
    set("F_SFZcode", number.isValid() && number.wasWidened() ? number.number() : edtSFZcode->text());
    setDate("F_beginDate", dtpBegin);
    set("F_laiyuan", cbbLaiyuan->currentText());
    set("F_PYxingshi", cbbPYxingshi->currentText());
    set("F_gongziCode", edtGongziCode->text());
    r.setSalary(ceGongZi->value());
    r.setUseFlag(cbUseFlag->isChecked());
    // A working employee has no leaving details, whatever the hidden boxes hold.
    const bool resigned = cbUseFlag->isChecked();
    set("F_LZtype", resigned ? cbbLZtype->currentText() : QString());
    r.setDate(QStringLiteral("F_LZdate"), resigned ? dateOf(dtpLZdate) : QDate());
    set("F_LZmem", resigned ? edtLZmem->text() : QString());
    setDate("F_QDdate", dtpQDdate);
    set("F_HTqixian", cbbHTqixian->currentText());
    setDate("F_endDate", dtpEndDate);
    set("F_mem1", Memo1->toPlainText());
    set("F_mem2", Memo2->toPlainText());
    const EmployeePhoto::Stored photo = EmployeePhoto::forStorage(m_photo, m_photoPath, m_photoBytes);
    r.setPhoto(photo.bytes, photo.fileName);
    return r;
}

void TfrmEmpEdit::Button1Click()
{
    if (!ceGongZi->isValid()) {
        ShowMess(ceGongZi->problem(QStringLiteral("基本工资")), MessInfo);
        ceGongZi->setFocus();
        return;
    }
    // The employee to change could not be read (another workstation deleted
    // him): saving would add him again instead of changing him.
    if (m_editMode && !m_addFromPicker && m_loadedId == 0) {
        ShowMess(EmployeeSave::FailedText, MessError);
        return;
    }
    const EmployeeSave::Result result = EmployeeSave::save(m_dm ? m_dm->ADOcnn() : QSqlDatabase(), record());
    switch (result.outcome) {
    case EmployeeSave::NameMissing:
    case EmployeeSave::NameRepeated:
        edtname->setFocus();
        return;
    case EmployeeSave::CodeRepeated:
        edtcode->setFocus();
        return;
    case EmployeeSave::IdentityDoubted:
        edtSFZcode->setFocus();
        return;
    case EmployeeSave::Failed:
        return;
    case EmployeeSave::Changed:
        reloadAfterConflict();
        return;
    case EmployeeSave::Saved:
        break;
    }
    m_loadedVersion = result.version;
    // The list it came from shows the saved employee as its current row (or
    // its first row, when its filter no longer holds him).
    if (m_source.saved)
        m_source.saved(result.id);
    if (!m_addFromPicker && !m_editMode && CheckBox1->isChecked()) {
        LoadFields(false);
        edtcode->setFocus();
        SetMode(false);
        return;
    }
    SetMode(false);
    accept();
}

void TfrmEmpEdit::reloadAfterConflict()
{
    if (!RowMerge::askReload())
        return;
    const QVariantMap typed = record().values();
    QString error;
    const std::optional<EmployeeRecord> stored = EmployeeRecord::read(m_dm->ADOcnn(), m_loadedId, &error);
    if (!stored) {
        ShowMess(error.isEmpty() ? WriteTransaction::RowGoneText : TdmData::OpenFailedText, MessError);
        return;
    }
    // Compared as the form shows them, so that what the form itself tidies
    // (a widened identity number, hidden leaving fields) is no change.
    showRecord(*stored, true);
    const QVariantMap storedValues = record().values();
    const RowMerge merge(m_loadedValues, typed, storedValues);
    EmployeeRecord shown = *stored;
    shown.setValues(merge.values());
    showRecord(shown, true);
    m_loadedVersion = stored->version;
    m_loadedValues = storedValues;
    QStringList captions;
    for (const EmployeeRecord::Field &f : EmployeeRecord::fields()) {
        if (merge.collided().contains(QString::fromLatin1(f.param)))
            captions << FieldCaption(QStringLiteral("t_Employee"), QString::fromLatin1(f.column));
    }
    RowMerge::tellCollided(captions);
}

void TfrmEmpEdit::Button2Click()
{
    reject();
}

void TfrmEmpEdit::navigate(int move)
{
    if (m_source.move && m_source.move(move))
        LoadFields(true);
}

void TfrmEmpEdit::loadPhotoClick()
{
    TfrmImageDisp viewer(this);
    if (!m_photoPath.trimmed().isEmpty())
        viewer.setPicture(m_photo, m_photoBytes);
    const QString chosen = viewer.ViewPhoto(m_photoPath);
    if (chosen == m_photoPath)
        return;
    if (chosen.isEmpty())
        clearPhotoClick();
    else
        setPhotoFile(chosen);
}

bool TfrmEmpEdit::setPhotoFile(const QString &path)
{
    QByteArray bytes;
    QString error;
    const QImage image = EmployeePhoto::readFile(path, &bytes, &error);
    if (image.isNull()) {
        ShowMess(error, MessError);
        return false;
    }
    m_photo = image;
    m_photoBytes = bytes;
    m_photoPath = path;
    showPhoto();
    return true;
}

void TfrmEmpEdit::clearPhotoClick()
{
    m_photoPath.clear();
    m_photo = QImage();
    m_photoBytes.clear();
    showPhoto();
}

void TfrmEmpEdit::edtSFZcodeChange()
{
    const QString typed = edtSFZcode->text().trimmed();
    // Only a whole 18-character number: a 15-digit one may be an 18-digit one
    // still being typed, and is read when the box is left.
    if (typed.size() != 18)
        return;
    const IdentityNumber number = IdentityNumber::parse(typed);
    if (!number.isValid())
        return;
    // A birth date and sex the operator set stay; those that came from the
    // number the box held before follow the new one.
    const bool birthFromNumber = !dtpBirthday->isChecked()
                                 || (m_lastNumber.birthDate().isValid() && dtpBirthday->date() == m_lastNumber.birthDate());
    const bool sexFromNumber = !dtpBirthday->isChecked()
                               || (!m_lastNumber.sexText().isEmpty() && pick(m_sex) == m_lastNumber.sexText());
    m_lastNumber = number;
    if (birthFromNumber) {
        dtpBirthday->setDate(number.birthDate());
        dtpBirthday->setChecked(true);
    }
    if (sexFromNumber)
        choose(m_sex, number.sexText());
}

void TfrmEmpEdit::edtSFZcodeExit()
{
    const IdentityNumber number = IdentityNumber::parse(edtSFZcode->text());
    if (!number.isValid() || !number.wasWidened())
        return;
    edtSFZcode->setText(number.number());   // fills the boxes as a typed 18-digit number does
}

void TfrmEmpEdit::cbbTXlbFollowSex()
{
    // A man is always 男职工; a woman keeps a women's category already chosen.
    const std::optional<RetirementCategory> now = StatutoryRetirement::categoryFromText(cbbTXlb->currentText());
    const QString sex = pick(m_sex);
    if (sex == QStringLiteral("女") && now && *now != RetirementCategory::Man)
        return;
    cbbTXlb->setCurrentText(StatutoryRetirement::categoryText(
        StatutoryRetirement::defaultFor(sex, RetirementCategory(m_womanDefault))));
}

void TfrmEmpEdit::showRetirementDate()
{
    const std::optional<RetirementCategory> category = StatutoryRetirement::categoryFromText(cbbTXlb->currentText());
    const QDate birth = dateOf(dtpBirthday);
    const QDate retires = category ? StatutoryRetirement::date(birth, *category) : QDate();
    edtTXdate->setText(retires.isValid() ? retires.toString(QStringLiteral("yyyy-MM-dd")) : QString());
    edtTXdate->setToolTip(StatutoryRetirement::ageText(category ? StatutoryRetirement::ageMonths(birth, *category)
                                                                : std::nullopt));
}
