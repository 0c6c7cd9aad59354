#pragma once

#include <QLocale>

class QCoreApplication;

// Qt's own texts (the file, print and preview dialogs, the pop-up menu of
// text boxes, the standard buttons) in Chinese, from the translations Qt
// ships (Debian: qt6-translations-l10n). False when they are not installed:
// the program still runs, with those texts in English.
bool LoadQtTranslations(QCoreApplication &app);

// The locale the program runs in: the system's when it is Chinese (of any
// country), else Chinese (China), so that dates, numbers and Qt's own texts
// agree with the Chinese windows on a C or English desktop.
QLocale ProgramLocale(const QLocale &system);

// Makes ProgramLocale the default locale and, when it differs from the
// system's, Qt's system locale as well (Qt's file dialog formats its dates by
// the system locale). Call before the application object is made: the C
// library's locale and the environment are left as they were, so that the
// programs started from ours keep the user's own.
void UseProgramLocale();
