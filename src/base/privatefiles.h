#pragma once

#include <QString>

// Files the program writes hold personnel records and, in config.ini, the
// server password: they are readable by their owner only (files 0600, the
// data folder 0700). SQLite gives its journals the database file's mode.
namespace PrivateFiles {

// Limits an existing file to its owner. False when the mode could not be set.
bool restrict(const QString &file);

// Makes the folder and any missing parents; every folder this makes is
// limited to its owner (folders that were there keep their mode). False when
// it does not exist afterwards.
bool makeFolder(const QString &folder);

// Readies a file for a writer: an existing one is limited to its owner, a
// missing one (in a folder that exists) is made empty and owner-only.
// Writers that truncate or replace the file (QFile, QSaveFile, QPdfWriter,
// QImage::save, libxlsxwriter) keep that mode, so the contents are never
// readable by others. False when the file cannot be readied.
bool prepare(const QString &file);

// Creates an empty file readable by its owner only, so that whatever is then
// written into it is never readable by others, not even for a moment.
// False when the file exists already or cannot be made.
bool createEmpty(const QString &file);

} // namespace PrivateFiles
