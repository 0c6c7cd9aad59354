#include "admin/tfrmaboutinfo.h"

#include "base/globals.h"
#include "widgets/desktop.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The banner: the publisher's name on a band of colour.
QPixmap banner()
{
    QPixmap pixmap(460, 72);
    QPainter p(&pixmap);
    QLinearGradient band(0, 0, pixmap.width(), 0);
    band.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    band.setColorAt(1, QColor(0x5b, 0x9b, 0xd5));
    p.fillRect(pixmap.rect(), band);
    QFont font = p.font();
    font.setPixelSize(28);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(pixmap.rect().adjusted(20, 0, -20, 0), Qt::AlignVCenter | Qt::AlignLeft, PublisherCaption);
    return pixmap;
}

QLabel *link(const char *name, const QString &caption, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("%1<a href=\"#\">%2</a>").arg(caption, text.toHtmlEscaped()), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    label->setOpenExternalLinks(false);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

} // namespace

TfrmAboutInfo::TfrmAboutInfo(QWidget *parent)
    : QDialog(parent)
    , imgBanner(new QLabel(this))
    , lblTitle(new QLabel(this))
    , lblWeb(link("lblWeb", QStringLiteral("网址："), WebSite, this))
    , lblMail(link("lblMail", QStringLiteral("邮箱："), MailAddress, this))
    , lblPhone(new QLabel(Telephones, this))
    , lblLegal(new QLabel(LegalNotice, this))
    , Memo1(new QPlainTextEdit(this))
    , btnOk(new QPushButton(QStringLiteral("确定"), this))
{
    setObjectName(QStringLiteral("frmAboutInfo"));
    setWindowTitle(QStringLiteral("关于我们"));
    imgBanner->setObjectName(QStringLiteral("imgBanner"));
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblPhone->setObjectName(QStringLiteral("lblPhone"));
    lblLegal->setObjectName(QStringLiteral("lblLegal"));
    Memo1->setObjectName(QStringLiteral("Memo1"));
    btnOk->setObjectName(QStringLiteral("btnOk"));

    imgBanner->setPixmap(banner());
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    lblTitle->setFont(titleFont);
    lblLegal->setWordWrap(true);
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QStringLiteral("员工档案、合同、调动、培训、考核、奖惩与薪资的一体化管理。\n"
                                       "单机（SQLite）与多工作站共享（PostgreSQL）均可使用。\n"
                                       "报表打印、电子表格导入导出、数据备份与恢复。"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Three lines in full: the text's own margins and the frame come on top of the lines.
    const int margins = int(Memo1->document()->documentMargin() * 2) + Memo1->frameWidth() * 2
                        + Memo1->contentsMargins().top() + Memo1->contentsMargins().bottom();
    Memo1->setFixedHeight(Memo1->fontMetrics().lineSpacing() * 3 + margins + 4);
    Memo1->setMinimumWidth(Memo1->fontMetrics().horizontalAdvance(QStringLiteral("单机（SQLite）与多工作站共享（PostgreSQL）均可使用。"))
                           + margins + 8);
    btnOk->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(8);
    layout->addWidget(imgBanner);
    layout->addWidget(lblTitle);
    layout->addWidget(lblWeb);
    layout->addWidget(lblMail);
    layout->addWidget(lblPhone);
    layout->addWidget(lblLegal);
    layout->addWidget(Memo1);
    layout->addLayout(buttons);

    connect(lblWeb, &QLabel::linkActivated, this, &TfrmAboutInfo::lblWebClick);
    connect(lblMail, &QLabel::linkActivated, this, &TfrmAboutInfo::lblMailClick);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);

    FormShow();
}

void TfrmAboutInfo::FormShow()
{
    lblTitle->setText(ProductTitle + ProductVersion);
}

void TfrmAboutInfo::lblWebClick()
{
    Desktop::open(WebSite);
}

void TfrmAboutInfo::lblMailClick()
{
    Desktop::open(QStringLiteral("mailto:") + MailAddress + QStringLiteral("?subject"));
}
