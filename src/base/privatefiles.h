#pragma once

#include <QString>

// Files the program writes hold personnel records and, in config.ini, the
// server password: they are readable by their owner only (files 0600, the
// data folder 0700). SQLite gives its journals the database file's mode.
namespace PrivateFiles {

// Limits an existing file to its owner. False when the mode could not be set.
bool restrict(const QString &file);

// Makes the folder (and any missing parents); the folder itself, when this
// made it, is limited to its owner. False when it does not exist afterwards.
bool makeFolder(const QString &folder);

// Creates an empty file readable by its owner only, so that whatever is then
// written into it is never readable by others, not even for a moment.
// False when the file exists already or cannot be made.
bool createEmpty(const QString &file);

} // namespace PrivateFiles
