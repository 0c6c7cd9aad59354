#pragma once

class QCoreApplication;

// Qt's own texts (the file, print and preview dialogs, the pop-up menu of
// text boxes, the standard buttons) in Chinese, from the translations Qt
// ships (Debian: qt6-translations-l10n). False when they are not installed:
// the program still runs, with those texts in English.
bool LoadQtTranslations(QCoreApplication &app);
