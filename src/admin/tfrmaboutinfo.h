#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// "关于我们": the product's title and version and the maker's contact lines.
class TfrmAboutInfo : public QDialog
{
    Q_OBJECT
public:
    // The maker's lines; whoever ships the program puts its own here.
    static inline const QString WebSite = QStringLiteral("https://www.qarvel.cn");
    static inline const QString MailAddress = QStringLiteral("service@qarvel.cn");
    static inline const QString Telephones = QStringLiteral("电话：0571-88886666    0571-88887777");
    static inline const QString LegalNotice =
        QStringLiteral("本软件受著作权法保护，未经许可不得复制、传播本软件的全部或部分内容。");

    explicit TfrmAboutInfo(QWidget *parent = nullptr);

    // Handlers.
    void FormShow();
    void lblWebClick();
    void lblMailClick();

private:
    QLabel *imgBanner;
    QLabel *lblTitle;
    QLabel *lblWeb;
    QLabel *lblMail;
    QLabel *lblPhone;
    QLabel *lblLegal;
    QPlainTextEdit *Memo1;
    QPushButton *btnOk;
};
