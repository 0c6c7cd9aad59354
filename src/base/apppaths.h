#pragma once

#include <QString>

// Where the program's files are: the program folder holds config.ini and the
// default data folder data/. When the program folder cannot be written, both
// move to the user's own folders.
namespace AppPaths {

QString programDir();                      // with a trailing '/'
void setProgramDir(const QString &dir);    // tests and tools run against another folder

// Installed (bin/ with share/qarvel-hr/ beside it, no templates beside the
// program): settings and data always live in the user's XDG folders, and the
// shipped files are read from share/qarvel-hr/.
bool installed();
QString resourceDir();                     // templates, help, pictures, sample.xls; trailing '/'
QString reportDir();                       // the report templates in use (the designer saves here); trailing '/'
// Installed: copies the shipped templates the user's report folder lacks
// (a template the user changed is kept). False when the folder cannot be written.
bool prepareReportDir();

QString configFile();
QString defaultDataFolder();               // with a trailing '/'

// A folder typed or stored relative to the program folder made absolute.
QString absoluteFolder(const QString &folder);

// The folder part of a file path, with its trailing '/'.
QString folderOf(const QString &filePath);

} // namespace AppPaths
