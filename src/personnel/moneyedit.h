#pragma once

#include <QLineEdit>
#include <optional>

// An amount box: shows its value under a display pattern ("￥,0.00##;-￥,0.00##")
// and takes a plain typed number (a typed currency sign and thousands
// separators are allowed). Empty means no value.
class MoneyEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit MoneyEdit(const QString &pattern, QWidget *parent = nullptr);

    std::optional<double> value() const;   // nothing when empty
    bool isValid() const;                  // empty or an amount within AmountRange
    // Why the text is no amount, for a message about the box named `caption`;
    // empty when it is one.
    QString problem(const QString &caption) const;
    void setValue(std::optional<double> value);

    // The number in a typed text; nothing when it is none, not finite, or
    // beyond AmountRange.
    static std::optional<double> parse(const QString &typed);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showFormatted();

    QString m_pattern;
};
