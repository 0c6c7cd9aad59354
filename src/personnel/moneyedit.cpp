#include "personnel/moneyedit.h"

#include "base/amountrange.h"
#include "grid/displayformat.h"

#include <QFocusEvent>
#include <QRegularExpression>

#include <cmath>

MoneyEdit::MoneyEdit(const QString &pattern, QWidget *parent)
    : QLineEdit(parent)
    , m_pattern(pattern)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

std::optional<double> MoneyEdit::parse(const QString &typed)
{
    QString t = typed.trimmed();
    t.remove(u'￥').remove(u'¥').remove(u',').remove(u'，').remove(u' ');
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // "nan", "inf" and amounts beyond what the column keeps exactly are no amounts.
    if (!ok || !AmountRange::fits(v))
        return std::nullopt;
    // The box holds at most four decimals, as its pattern shows them.
    return std::round(v * 10000.0) / 10000.0;
}

QString MoneyEdit::problem(const QString &caption) const
{
    if (isValid())
        return {};
    QString t = text().trimmed();
    t.remove(u'￥').remove(u'¥').remove(u',').remove(u'，').remove(u' ');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (ok && !std::isnan(v))
        return QStringLiteral("%1应在%2之间！").arg(caption, AmountRange::text());
    return QStringLiteral("%1必须是数字！").arg(caption);
}

std::optional<double> MoneyEdit::value() const
{
    return parse(text());
}

bool MoneyEdit::isValid() const
{
    return text().trimmed().isEmpty() || parse(text()).has_value();
}

void MoneyEdit::setValue(std::optional<double> value)
{
    setText(value ? DisplayFormat::format(*value, m_pattern) : QString());
}

void MoneyEdit::focusInEvent(QFocusEvent *event)
{
    // Typing starts from the plain number.
    if (const std::optional<double> v = value())
        setText(QString::number(*v, 'f', 4).remove(QRegularExpression(QStringLiteral("\\.?0+$"))));
    QLineEdit::focusInEvent(event);
    selectAll();
}

void MoneyEdit::focusOutEvent(QFocusEvent *event)
{
    showFormatted();
    QLineEdit::focusOutEvent(event);
}

void MoneyEdit::showFormatted()
{
    if (const std::optional<double> v = value())
        setValue(v);
}
