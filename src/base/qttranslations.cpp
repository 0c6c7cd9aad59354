#include "base/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtGlobal>

bool LoadQtTranslations(QCoreApplication &app)
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool any = false;
    // qtbase holds the widgets' and dialogs' texts; qt_ brings the modules
    // beside it (print support among them) where the installation has them.
    for (const char *catalogue : {"qtbase", "qt"}) {
        auto *translator = new QTranslator(&app);
        if (translator->load(chinese, QString::fromLatin1(catalogue), QStringLiteral("_"), folder)) {
            app.installTranslator(translator);
            any = true;
        } else {
            delete translator;
        }
    }
    return any;
}

QLocale ProgramLocale(const QLocale &system)
{
    if (system.language() == QLocale::Chinese)
        return system;
    return QLocale(QLocale::Chinese, QLocale::China);
}

void UseProgramLocale()
{
    // Qt builds its system locale once, from these variables, at its first
    // use; asking QLocale::system() here would fix it before the change.
    const QByteArray all = qgetenv("LC_ALL");
    QByteArray name = all.isEmpty() ? qgetenv("LC_NUMERIC") : all;
    if (name.isEmpty())
        name = qgetenv("LANG");
    const QLocale system(QString::fromLatin1(name.isEmpty() ? QByteArray("C") : name));
    const QLocale wanted = ProgramLocale(system);
    if (wanted == system)
        return;
    qputenv("LC_ALL", wanted.name().toLatin1() + ".UTF-8");
    QLocale::system();   // read now, while the variable says Chinese
    if (all.isNull())
        qunsetenv("LC_ALL");
    else
        qputenv("LC_ALL", all);
    QLocale::setDefault(wanted);
}
