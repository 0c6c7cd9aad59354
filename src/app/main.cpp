#include "admin/postcodeloader.h"
#include "app/startup.h"
#include "base/globals.h"

#include <QApplication>
#include <QCoreApplication>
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

int refuse(const QString &why)
{
    std::fprintf(stderr, "%s\n%s\n", qPrintable(why), qPrintable(QStringLiteral("用 qarvel-hr --help 查看可用的选项。")));
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1) {
        // No window is needed for an option; nothing is opened or created before it is known.
        QCoreApplication app(argc, argv);
        app.setApplicationName(QStringLiteral("qarvel-hr"));
        const QStringList args = app.arguments().mid(1);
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

    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("qarvel-hr"));
    app.setOrganizationName(QStringLiteral("Qarvel"));
    return RunProgram(app);
}
