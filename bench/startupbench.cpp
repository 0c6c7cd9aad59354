// qarvel-startbench: times the start after the login on a generated database
// (see gendata.cpp), through the program's own windows: from 确定 pressed on
// the login window (the operator checked, his permissions applied) to the main
// window shown with the list filled, its item list, tree and first screen of
// rows read.
//
//   qarvel-startbench [--runs R] FOLDER
//   qarvel-startbench [--runs R] --pg "host=... dbname=..."
//
// The median of R runs after one warm-up run, the target and whether it is
// met. Exits with 1 when the target is missed. Runs offscreen, with settings
// in a folder of its own.
#include "benchsupport.h"
#include "access/tfrmoperlogin.h"
#include "db/database.h"
#include "db/dbsettings.h"
#include "db/tdmdata.h"
#include "grid/sqlpagemodel.h"
#include "personnel/employeebrowser.h"
#include "personnel/tfrmmain.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr double TargetMs = 400;
constexpr int ScreenRows = 40;

using Bench::median;

int fail(const QString &message)
{
    std::fprintf(stderr, "qarvel-startbench: %s\n", qPrintable(message));
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    // Settings the runs write (the window's place, layouts) stay out of the user's.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", QDir(home.path()).filePath(QStringLiteral("data")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qarvel-startbench"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the start after the login on a database made by qarvel-gendata."));
    parser.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs."), QStringLiteral("R"), QStringLiteral("7"));
    const QCommandLineOption pgOption(QStringLiteral("pg"), QStringLiteral("A PostgreSQL database instead of FOLDER."),
                                      QStringLiteral("connection"));
    parser.addOptions({runsOption, pgOption});
    parser.addPositionalArgument(QStringLiteral("FOLDER"), QStringLiteral("Folder holding Employee.db."));
    parser.process(app);
    const int runs = std::max(1, parser.value(runsOption).toInt());

    QString why;
    const std::optional<DbSettings> named = Bench::databaseFromArguments(parser, pgOption, nullptr, &why);
    if (!named)
        return fail(why);
    const DbSettings settings = *named;
    const Database::Result opened = Database::open(settings, false);
    if (!opened.ok())
        return fail(opened.message);

    QVector<double> ms;
    qint64 rows = 0;
    {
        TdmData dm;
        for (int i = 0; i <= runs; ++i) {
            // What the program builds before the login window appears.
            TFrmMain main(&dm);
            TfrmOperLogin login(&dm, &main, false);
            // The name the login box offers after the first day: the last operator's.
            if (auto *name = login.findChild<QComboBox *>(QStringLiteral("cbbOperName")))
                name->setEditText(QStringLiteral("admin"));

            QElapsedTimer t;
            t.start();
            login.btnOkClick();
            if (login.result() != QDialog::Accepted)
                return fail(QStringLiteral("the login as admin with the empty password was refused"));
            main.show();
            QCoreApplication::processEvents();
            const QAbstractItemModel *list = main.browser()->QryMain();
            for (int r = 0; r < std::min(list->rowCount(), ScreenRows); ++r) {
                for (int c = 0; c < list->columnCount(); ++c)
                    (void)list->index(r, c).data();
            }
            const double elapsed = t.nsecsElapsed() / 1e6;
            rows = list->rowCount();
            if (i > 0)
                ms << elapsed;
            main.hide();
        }
    }
    Database::close();

    const double m = median(ms);
    const bool met = m <= TargetMs;
    std::printf("%-52s %9.1f  %-14s %s\n", qPrintable(QStringLiteral("start: 确定 on the login to the filled list (%1 rows)").arg(rows)),
                m, qPrintable(QStringLiteral("<= %1 ms").arg(TargetMs)), met ? "met" : "MISSED");
    return met ? 0 : 1;
}
