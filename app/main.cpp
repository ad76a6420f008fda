// Piecework: piece-rate production accounting.
#include "ProgramInfo.h"
#include "app/BatchCommands.h"
#include "app/ImportCommand.h"
#include "app/MonthCommands.h"
#include "data/Connection.h"
#include "data/Settings.h"
#include "domain/Access.h"
#include "startup/Startup.h"
#include "ui/ErrorReport.h"
#include "ui/Locale.h"

#include <QElapsedTimer>
#include <QIcon>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// The batch commands, named by the program's first argument; each runs without any window.
const struct {
    // Compared with argv[1] exactly, case included.
    const char* name;
    // Receives the whole argv, program name and command name included; each command skips the
    // first two itself.
    int (*run)(int argc, char* argv[]);
} kBatchCommands[] = {
    {"import", &batch::importMain}, {"statements", &batch::statementsMain}, {"check", &batch::checkMain},
    {"close", &batch::closeMain},   {"reopen", &batch::reopenMain},         {"history", &batch::historyMain},
};

// The positional arguments: the database and the server.
QStringList positionalArguments(int argc, char* argv[]) {
    // Every argument not starting with '-' counts, so --settings itself is left out of the list.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] != '-') arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// --version, --help and --settings are answered on the terminal before any window system is needed;
// every other argument is the database and the server, as always.
std::optional<int> answerInformationOption(int argc, char* argv[]) {
    // The options are searched in argv order and the first one found answers, e.g. "--version
    // --help" prints only the version.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--settings") == 0) {
            const data::SiteSettings settings =
                data::SiteSettings::read(data::SettingsFiles::standard(), positionalArguments(argc, argv));
            for (const QString& line : settings.describe())
                std::printf("%s\n", line.toUtf8().constData());
            // Exit 1 tells a script that the settings were read with problems, while the
            // description is still printed.
            return settings.problems.isEmpty() ? 0 : 1;
        }
        if (std::strcmp(argv[i], "--hash-code") == 0) {
            // For the system-wide file's [access] group: the code is read from the standard input, so
            // that it shows neither in the process list nor in the shell's history.
            char line[256] = {};
            // One line of at most 255 characters is read; end of input or a line empty after
            // trimming gives exit status 2 with nothing printed.
            if (!std::fgets(line, sizeof line, stdin)) return 2;
            const QString code = QString::fromLocal8Bit(line).trimmed();
            if (code.isEmpty()) return 2;
            std::printf("%s\n", qPrintable(login::CodeHash::of(code).text()));
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("piecework %s\n", piecework::kVersion);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf(
                "Использование: piecework [<база данных> <сервер>]\n"
                "       piecework import [<база данных> <сервер>] --day ДД.ММ.ГГГГ --shift N "
                "[--day-off] [--wait СЕКУНДЫ] ФАЙЛ\n"
                "       piecework statements [<база данных> <сервер>] --month ММ.ГГГГ --out ФАЙЛ.pdf "
                "[--wait СЕКУНДЫ]\n"
                "         расчётные листки всех работников за месяц в один PDF\n"
                "       piecework check [<база данных> <сервер>] --month ММ.ГГГГ [--wait СЕКУНДЫ]\n"
                "         проверка табеля за месяц; код выхода 1, если найдены расхождения\n"
                "       piecework close [<база данных> <сервер>] --month ММ.ГГГГ [--force]\n"
                "         закрыть месяц (код выхода 1, если проверка табеля нашла расхождения)\n"
                "       piecework reopen [<база данных> <сервер>] --month ММ.ГГГГ --reason ТЕКСТ\n"
                "       piecework history [<база данных> <сервер>] [--month ММ.ГГГГ] [--worker N] "
                "[--since ДД.ММ.ГГГГ]\n"
                "         история изменений, строки через табуляцию\n"
                "  --wait      сколько секунд команда ждёт другие рабочие места (60); потом код выхода 2\n"
                "Сервер: имя или адрес, можно с портом (хост:порт). Без них база и сервер берутся из\n"
                "настроек (%s, затем %s),\n"
                "а без настроек — база %s на сервере %s:5432.\n"
                "  --settings  действующие настройки и откуда взята каждая\n"
                "  --hash-code соль$хеш кода доступа со стандартного ввода, для группы [access]\n"
                "  --version   версия программы\n"
                "  --help      эта справка\n",
                qPrintable(data::SettingsFiles::standard().system),
                qPrintable(data::SettingsFiles::standard().user), data::kDefaultDatabase,
                data::kDefaultServer);
            return 0;
        }
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char* argv[]) {
    // Started before the batch dispatch, but only the windowed start below reads it.
    QElapsedTimer starting; // the connection's timeout counts from here
    starting.start();
    for (const auto& command : kBatchCommands)
        if (argc > 1 && std::strcmp(argv[1], command.name) == 0) return command.run(argc, argv);
    if (const std::optional<int> answered = answerInformationOption(argc, argv)) return *answered;
    // Built only for the windowed program; the batch commands and the information options return
    // before any window system is needed.
    ui::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Piecework"));
    QApplication::setApplicationVersion(QString::fromLatin1(piecework::kVersion));
    // The desktop's menu entry: Wayland sessions match windows to it by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("piecework"));
    QIcon icon;
    // One icon file for each standard size, so the window system can pick the nearest one instead
    // of scaling a single image.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/apps/piecework.png").arg(size));
    QApplication::setWindowIcon(icon);
    ui::setRussianLocale();
    QStringList arguments = QApplication::arguments();
    // Drops the program name; what is left goes to the site settings as the database and the
    // server.
    arguments.removeFirst();
    startup::Program program = startup::start(
        data::SiteSettings::read(data::SettingsFiles::standard(), arguments), starting.elapsed());
    // startup::start returns without windows when the program cannot go on, and the exit status is
    // then 1 without starting the event loop.
    if (!program.windows) return 1;
    return QApplication::exec();
}
