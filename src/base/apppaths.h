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

// Report templates. The shipped ones are read where they were installed, so
// that a package update reaches every user; the designer saves a changed
// template into the user's own folder, and a file there wins over the shipped
// one of the same name. Run from the build folder, both folders are Qr/
// beside the program.
QString shippedReportDir();                // trailing '/'
QString reportDir();                       // the user's templates (the designer saves here); trailing '/'
// Tests stand for an installed program: the user's templates in `dir`.
void setUserReportDir(const QString &dir);
// A file under Qr/ ("frEmpList.html", "partials/list_end.html") as it is
// read: the user's copy when there is one, else the shipped file.
QString reportFile(const QString &relative);
// True when the user's folder holds a copy of its own, apart from the shipped file.
bool hasUserReport(const QString &relative);
// Removes the user's copy, so that the shipped file is read again. True when
// no copy is left; never touches a shipped file.
bool removeUserReport(const QString &relative);
// Removes the user's copies that are byte for byte the shipped file (older
// builds copied every template at first start). Returns how many went.
int dropUnchangedUserReports();

QString configFile();
QString defaultDataFolder();               // with a trailing '/'

// A folder typed or stored relative to the program folder made absolute.
QString absoluteFolder(const QString &folder);

// The folder part of a file path, with its trailing '/'.
QString folderOf(const QString &filePath);

} // namespace AppPaths
