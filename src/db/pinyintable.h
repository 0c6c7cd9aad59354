#pragma once

#include <span>
#include <string_view>

// The raw pinyin data written by tools/pinyin/make-table.mjs into
// pinyintable.cpp. Read it through PinyinInitials, which indexes it.
namespace PinyinTable {

// Every character whose plain (most common) reading starts with `initial`.
struct Group {
    char initial;
    std::u16string_view chars;
};

// A character that, as the first of a name, is read as a surname with another initial.
struct SurnameOverride {
    char16_t ch;
    char initial;
};

std::span<const Group> groups();
std::span<const SurnameOverride> surnameOverrides();

} // namespace PinyinTable
