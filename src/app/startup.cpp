#include "app/startup.h"

#include "access/accesscommands.h"
#include "access/tfrmoperlogin.h"
#include "admin/dictionarycommands.h"
#include "admin/importcommands.h"
#include "admin/operlogcommands.h"
#include "admin/systemcommands.h"
#include "app/tfrmsplash.h"
#include "base/apppaths.h"
#include "base/configini.h"
#include "base/globals.h"
#include "base/qttranslations.h"
#include "base/showmess.h"
#include "db/database.h"
#include "db/tdmdata.h"
#include "events/eventcommands.h"
#include "personnel/employeeeditorcommands.h"
#include "personnel/history/historycommands.h"
#include "personnel/tfrmmain.h"
#include "stats/querycommands.h"
#include "stats/remindercommands.h"
#include "widgets/filedialogs.h"
#include "widgets/jobprogress.h"
#include "widgets/messagebox.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QThread>
#include <cstdio>
#include <memory>

int RunProgram(QApplication &app)
{
    InstallMessageBoxHandler();
    LoadQtTranslations(app);
    // Copies equal to the shipped templates would hide the fixes of later updates.
    AppPaths::dropUnchangedUserReports();
    QIcon icon;
    for (const char *size : {"48x48", "128x128", "256x256"})
        icon.addFile(AppPaths::resourceDir() + QStringLiteral("icons/%1/qarvel-hr.png").arg(QLatin1String(size)));
    QApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral("qarvel-hr"));

    auto splash = std::make_unique<TfrmSplash>();
    splash->show();
    splash->setStatus(TfrmSplash::StartingText);

    // An older database is brought up to date on a thread of its own: at a
    // million employees that takes minutes, and the windows keep painting.
    Database::setUpgradeRunner([](const std::function<bool()> &work) {
        bool ok = false;
        JobProgress::run(nullptr, QStringLiteral("升级数据库"), [&](JobControl &job) {
            job.setCancellable(false);   // one transaction: it ends whole or not at all
            job.setStep(QStringLiteral("正在升级数据库，请稍候..."));
            ok = work();
        });
        return ok;
    });

    TdmData dm;
    TdmData::ConnectUi ui;
    ui.status = [&](const QString &text) {
        if (splash)
            splash->setStatus(text);
    };
    ui.failed = [&] { splash.reset(); };
    ui.explain = [](const QString &why) { ShowMess(why, MessError); };
    ui.pickDatabaseFile = [](const QString &dir) {
        return PickOpenFile(nullptr, TdmData::PickCaption, dir, TdmData::PickFilter);
    };
    ui.retrying = [&] {
        splash = std::make_unique<TfrmSplash>();
        splash->show();
        splash->setStatus(TfrmSplash::StartingText);
    };
    if (!dm.DataModuleCreate(ui))
        return 1;

    splash->setStatus(QStringLiteral("连接成功，正在登录 ....."));
    TFrmMain main(&dm);
    ConnectAccessCommands(&main, &dm);
    ConnectDictionaryCommands(&main, &dm);
    ConnectEmployeeEditorCommands(&main, &dm);
    ConnectHistoryCommands(&main, &dm);
    ConnectEventCommands(&main, &dm);
    ConnectQueryCommands(&main, &dm);
    ConnectReminderCommands(&main, &dm);
    ConnectSystemCommands(&main, &dm);
    ConnectImportCommands(&main, &dm);
    ConnectOperLogCommands(&main, &dm);
    splash->setStatus(QStringLiteral("连接成功，正在登录 ..."));
    QThread::msleep(20);
    splash->setStatus(QStringLiteral("连接成功，正在登录 ....."));
    splash.reset();

    // Nobody works without logging in: a cancelled or refused first login ends the program.
    if (!TfrmOperLogin::ShowLogin(&dm, &main, false))
        return 0;
    main.show();
    return app.exec();
}

int CreateDatabaseCommand(const QString &folder)
{
    ConfigIni ini(AppPaths::configFile());
    DbSettings settings = DbSettings::fromConfig(ini);
    if (!folder.isEmpty()) {
        settings.engine = DbEngine::Sqlite;
        // Typed in a shell, so a relative folder means one below the working folder.
        settings.dataFolder = QDir::cleanPath(QDir::current().absoluteFilePath(folder));
        if (!settings.dataFolder.endsWith(u'/'))
            settings.dataFolder += u'/';
    }
    const Database::Result r = Database::create(settings);
    if (!r.ok()) {
        std::fprintf(stderr, "%s\n", r.message.toLocal8Bit().constData());
        return 2;
    }
    std::printf("%s\n", QStringLiteral("已建立数据库：%1").arg(settings.describe()).toLocal8Bit().constData());
    return 0;
}
