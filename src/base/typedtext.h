#pragma once

#include <QString>

// Text typed or pasted into a single-line box, before it is searched for or
// stored: control characters (NUL, escape, line breaks and the like) cannot
// be typed on purpose and make engines refuse the statement, so they go; a
// tab or line break between words becomes a blank.
namespace TypedText {

QString singleLine(const QString &text);
bool hasControl(const QString &text);
// Only the ASCII digits 0-9 (no full-width or other scripts' digits); true for an empty text.
bool allDigits(QStringView text);

// The most a search box takes: a pasted block never reaches the engine.
constexpr int SearchMaxLength = 100;

} // namespace TypedText
