#include "admin/postcodeloader.h"
#include "app/startup.h"
#include "base/globals.h"
#include "base/qttranslations.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHash>
#include <QStringList>
#include <cstdio>
#include <functional>

namespace {

// A command-line option that does its work without a window and ends the program.
struct CommandOption {
    QString name;
    QString argument;   // as shown by --help; empty when the option takes none
    bool argumentRequired;
    QString help;
    std::function<int(const QString &argument)> run;
};

int printHelp();

int printVersion()
{
    std::printf("%s %s\n", qPrintable(ProductTitle.trimmed()), qPrintable(ProductVersion));
    return 0;
}

// One line per option; started without one, the program opens its windows.
const QVector<CommandOption> &commandOptions()
{
    static const QVector<CommandOption> options{
        {QStringLiteral("--create-database"), QStringLiteral("[DIR]"), false,
         QStringLiteral("建立新数据库（DIR 中的 Employee.db）"), [](const QString &dir) { return CreateDatabaseCommand(dir); }},
        {QStringLiteral("--load-postcodes"), QStringLiteral("FILE.csv"), true,
         QStringLiteral("载入邮编区号表（.csv：区号,邮编,县市,省份）"),
         [](const QString &file) { return PostcodeLoader::LoadPostcodesCommand(file); }},
        {QStringLiteral("--version"), QString(), false, QStringLiteral("显示程序版本"), [](const QString &) { return printVersion(); }},
        {QStringLiteral("--help"), QString(), false, QStringLiteral("显示本说明"), [](const QString &) { return printHelp(); }},
        {QStringLiteral("-h"), QString(), false, QStringLiteral("同 --help"), [](const QString &) { return printHelp(); }},
    };
    return options;
}

int printHelp()
{
    std::printf("%s\n", qPrintable(QStringLiteral("用法：qarvel-hr [选项]")));
    std::printf("  %-34s %s\n", "(none)", qPrintable(QStringLiteral("启动程序")));
    for (const CommandOption &o : commandOptions()) {
        const QString left = o.argument.isEmpty() ? o.name : o.name + u' ' + o.argument;
        std::printf("  %-34s %s\n", qPrintable(left), qPrintable(o.help));
    }
    return 0;
}

// Qt's own options, which QApplication takes itself (QGuiApplication's,
// QApplication's and the X11 platform's); true: a value follows unless given
// with "=".
const QHash<QString, bool> &qtOptions()
{
    static const QHash<QString, bool> options{
        {QStringLiteral("platform"), true},      {QStringLiteral("platformpluginpath"), true},
        {QStringLiteral("platformtheme"), true}, {QStringLiteral("plugin"), true},
        {QStringLiteral("qmljsdebugger"), true}, {QStringLiteral("qwindowgeometry"), true},
        {QStringLiteral("qwindowicon"), true},   {QStringLiteral("qwindowtitle"), true},
        {QStringLiteral("session"), true},       {QStringLiteral("style"), true},
        {QStringLiteral("stylesheet"), true},    {QStringLiteral("display"), true},
        {QStringLiteral("geometry"), true},      {QStringLiteral("name"), true},
        {QStringLiteral("title"), true},         {QStringLiteral("visual"), true},
        {QStringLiteral("reverse"), false},      {QStringLiteral("widgetcount"), false},
        {QStringLiteral("nograb"), false},       {QStringLiteral("dograb"), false},
        {QStringLiteral("sync"), false},
    };
    return options;
}

// The arguments left once Qt's own options (and their values) are taken out.
QStringList withoutQtOptions(const QStringList &args)
{
    QStringList rest;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        const QString name = a.startsWith(QLatin1String("--")) ? a.mid(2) : a.startsWith(u'-') ? a.mid(1) : QString();
        const qsizetype eq = name.indexOf(u'=');
        const auto option = qtOptions().constFind(eq < 0 ? name : name.left(eq));
        if (name.isEmpty() || option == qtOptions().constEnd()) {
            rest << a;
            continue;
        }
        if (*option && eq < 0)
            ++i;   // its value
    }
    return rest;
}

int refuse(const QString &why)
{
    std::fprintf(stderr, "%s\n%s\n", qPrintable(why), qPrintable(QStringLiteral("用 qarvel-hr --help 查看可用的选项。")));
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList given;
    for (int i = 1; i < argc; ++i)
        given << QString::fromLocal8Bit(argv[i]);
    // Qt's own options (-platform offscreen, -style fusion, -reverse) are
    // QApplication's to take; only what remains is ours to run or refuse.
    const QStringList ours = withoutQtOptions(given);
    if (!ours.isEmpty()) {
        // No window is needed for an option; nothing is opened or created before it is known.
        QCoreApplication app(argc, argv);
        app.setApplicationName(QStringLiteral("qarvel-hr"));
        const QStringList &args = ours;
        for (const CommandOption &o : commandOptions()) {
            if (args.first() != o.name)
                continue;
            const qsizetype allowed = o.argument.isEmpty() ? 0 : 1;
            if (args.size() - 1 > allowed)
                return refuse(QStringLiteral("多余的参数：%1").arg(args.at(allowed + 1)));
            if (o.argumentRequired && args.size() < 2)
                return refuse(QStringLiteral("选项 %1 需要参数 %2").arg(o.name, o.argument));
            return o.run(args.value(1));
        }
        return refuse(QStringLiteral("未知的选项：%1").arg(args.first()));
    }

    UseProgramLocale();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("qarvel-hr"));
    app.setOrganizationName(QStringLiteral("Qarvel"));
    return RunProgram(app);
}
