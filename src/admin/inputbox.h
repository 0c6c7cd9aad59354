#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// The text-input box: a caption, a prompt and one line of text, run through
// RunModal so that tests can type into it.
class InputBox : public QDialog
{
    Q_OBJECT
public:
    explicit InputBox(QWidget *parent = nullptr);

    // The typed text; *ok false (and an empty text) when cancelled. A secret
    // text is shown as dots.
    static QString Ask(QWidget *parent, const QString &caption, const QString &prompt, bool secret, bool *ok);

    void setPrompt(const QString &prompt);
    void setSecret(bool secret);
    QString text() const;

private:
    QLabel *lblPrompt;
    QLineEdit *edtInput;
};
