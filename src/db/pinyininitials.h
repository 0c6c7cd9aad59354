#pragma once

#include <QString>

#include <vector>

// The initials of the pinyin of Chinese names, so that a search typed in ASCII
// letters finds names by them (zs -> 张三, wxm -> 王小明). The readings come
// from the generated table in pinyintable.cpp (see tools/pinyin).
//
// A name's first character is read as a surname where that reading differs
// (单 shan, 曾 zeng, 解 xie); elsewhere every character takes its most common
// reading (单 dan, 曾 ceng).
namespace PinyinInitials {

// A lower-case letter for a character that has one (ASCII letters give
// themselves lower-cased), the digit itself for an ASCII digit, 0 otherwise.
char initialOf(char32_t c);
// As initialOf, but by the character's reading as a surname.
char surnameInitialOf(char32_t c);

// The initials of a whole name: the first character by its surname reading,
// the rest by their plain readings. Characters without an initial
// (spaces, ·, punctuation, rare ideographs) give nothing.
QString of(const QString &name);

struct Entry {
    char32_t ch;
    char initial;
    char surname;   // equal to initial unless the surname reading differs
};

// Every character that has an initial, ASCII letters and digits included,
// sorted by code point: the rows of the initials lookup table in the database.
const std::vector<Entry> &entries();

} // namespace PinyinInitials
