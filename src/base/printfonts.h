#pragma once

#include <QStringList>

// The faces every printed page and PDF uses. Qt's PDF writer builds each
// font's text layer from the font's character map; the Noto CJK faces map
// Kangxi radicals and some digits onto shared glyphs, so their PDFs read back
// 员⼯ for 员工 and lose the digits of E000100. These faces map one character
// to one glyph and keep the text searchable: AR PL UMing (a Song face, like
// the 宋体 of printed forms) first, WenQuanYi Micro Hei as the sans face.
inline QStringList PrintFontFamilies()
{
    return {QStringLiteral("AR PL UMing CN"), QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("SimSun"),
            QStringLiteral("宋体")};
}
