#include "base/typedtext.h"

namespace TypedText {

namespace {
bool isControl(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7f && u <= 0x9f);
}
} // namespace

bool hasControl(const QString &text)
{
    for (QChar c : text) {
        if (isControl(c))
            return true;
    }
    return false;
}

QString singleLine(const QString &text)
{
    if (!hasControl(text))
        return text;
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\t' || c == u'\n' || c == u'\r') {
            if (!out.isEmpty() && !out.endsWith(u' '))
                out += u' ';
        } else if (!isControl(c)) {
            out += c;
        }
    }
    return out;
}

bool allDigits(QStringView text)
{
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace TypedText
