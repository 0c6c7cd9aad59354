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

// A two-character surname whose initials differ from those of its characters
// taken one by one.
struct CompoundSurname {
    char16_t first;
    char16_t second;
    char firstInitial;
    char secondInitial;
};

std::span<const Group> groups();
std::span<const SurnameOverride> surnameOverrides();
std::span<const CompoundSurname> compoundSurnames();

} // namespace PinyinTable
