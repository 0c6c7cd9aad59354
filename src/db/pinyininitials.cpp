#include "db/pinyininitials.h"

#include "db/pinyintable.h"

#include <QList>

#include <algorithm>

namespace PinyinInitials {

namespace {

// Every character of the table lies below this code point (the CJK Unified
// Ideographs end at U+9FFF), so a flat array of one byte per code point
// answers a look-up directly.
constexpr char32_t Limit = 0xA000;

struct Index {
    std::vector<char> initial = std::vector<char>(Limit, 0);
    std::vector<PinyinTable::SurnameOverride> surnames;   // sorted by character
    std::vector<Entry> entries;

    Index()
    {
        for (char c = 'a'; c <= 'z'; ++c) {
            initial[static_cast<unsigned char>(c)] = c;
            initial[static_cast<unsigned char>(c - 'a' + 'A')] = c;
        }
        for (char c = '0'; c <= '9'; ++c)
            initial[static_cast<unsigned char>(c)] = c;
        for (const PinyinTable::Group &group : PinyinTable::groups()) {
            for (char16_t ch : group.chars)
                initial[ch] = group.initial;
        }

        const auto overrides = PinyinTable::surnameOverrides();
        surnames.assign(overrides.begin(), overrides.end());
        std::sort(surnames.begin(), surnames.end(),
                  [](const auto &a, const auto &b) { return a.ch < b.ch; });

        for (char32_t ch = 0; ch < Limit; ++ch) {
            if (initial[ch])
                entries.push_back({ch, initial[ch], surnameOf(ch)});
        }
    }

    char surnameOf(char32_t ch) const
    {
        const auto it = std::lower_bound(surnames.begin(), surnames.end(), ch,
                                         [](const auto &o, char32_t c) { return o.ch < c; });
        if (it != surnames.end() && it->ch == ch)
            return it->initial;
        return ch < Limit ? initial[ch] : 0;
    }
};

const Index &index()
{
    static const Index built;
    return built;
}

} // namespace

char initialOf(char32_t c)
{
    return c < Limit ? index().initial[c] : 0;
}

char surnameInitialOf(char32_t c)
{
    return index().surnameOf(c);
}

QString of(const QString &name)
{
    const QList<uint> chars = name.toUcs4();
    QString out;
    out.reserve(chars.size());
    // The first character is read as a surname, as the database's triggers read it.
    qsizetype i = 0;
    if (!chars.isEmpty()) {
        if (const char c = surnameInitialOf(chars[i]))
            out += QLatin1Char(c);
        ++i;
    }
    for (; i < chars.size(); ++i) {
        if (const char c = initialOf(chars[i]))
            out += QLatin1Char(c);
    }
    return out;
}

const std::vector<Entry> &entries()
{
    return index().entries;
}

} // namespace PinyinInitials
