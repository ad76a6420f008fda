#include "app/BatchCommands.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Settings.h"
#include "domain/MonthCheckStore.h"
#include "domain/PayStatementStore.h"
#include "reports/PayStatementLayout.h"
#include "startup/Startup.h"
#include "ui/ErrorReport.h"
#include "ui/Locale.h"

#include <QApplication>
#include <QRegularExpression>
#include <QStringList>
#include <cstdio>
#include <cstring>

namespace batch {

namespace {

constexpr int kFound = 1; // check: disagreements; statements: a month without workers, no file

constexpr int kCouldNotRun = 2; // the arguments, the settings, the database or the file

void say(FILE* stream, const QString& text) {
    std::fputs(text.toUtf8().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

int usage(const QString& problem) {
    say(stderr, problem);
    say(stderr,
        QStringLiteral("Использование:\n"
                       "  piecework statements [<база данных> <сервер>] --month ММ.ГГГГ --out ФАЙЛ.pdf "
                       "[--wait СЕКУНДЫ]\n"
                       "  piecework check [<база данных> <сервер>] --month ММ.ГГГГ [--wait СЕКУНДЫ]\n"
                       "Без базы данных и сервера они берутся из настроек (piecework --settings)."));
    return kCouldNotRun;
}

struct Arguments {
    QString command;
    QStringList databaseAndServer; // both, or neither (the settings name them)
    std::optional<domain::Month> month;
    QString out;
    int waitSeconds = data::kBatchWaitSeconds;
};

// The arguments after the command; a text saying what is wrong with them, empty when nothing is.
QString parse(const QStringList& arguments, Arguments& parsed) {
    QStringList positional;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--month") || a == QLatin1String("--out") || a == QLatin1String("--wait")) {
            if (i + 1 >= arguments.size()) return QStringLiteral("После %1 нужно значение.").arg(a);
            const QString value = arguments[++i];
            if (a == QLatin1String("--wait")) {
                const std::optional<int> seconds = data::waitSecondsOf(value);
                if (!seconds) return data::waitSecondsProblem(value);
                parsed.waitSeconds = *seconds;
            } else if (a == QLatin1String("--out")) {
                parsed.out = value;
            } else if (!(parsed.month = domain::Month::ofText(value))) {
                return QStringLiteral("Месяц «%1» не в виде ММ.ГГГГ (например, 03.2021).").arg(value);
            }
        } else if (a.startsWith(QLatin1String("--"))) {
            return QStringLiteral("Неизвестный параметр %1.").arg(a);
        } else {
            positional << a;
        }
    }
    if (positional.size() != 2 && !positional.isEmpty())
        return QStringLiteral("Нужны база данных и сервер (или ни того, ни другого: тогда из настроек).");
    parsed.databaseAndServer = positional;
    if (!parsed.month) return QStringLiteral("Не указан месяц (--month ММ.ГГГГ).");
    if (parsed.command == QLatin1String("statements") && parsed.out.isEmpty())
        return QStringLiteral("Не указан файл PDF (--out ФАЙЛ.pdf).");
    if (parsed.command == QLatin1String("check") && !parsed.out.isEmpty())
        return QStringLiteral("Проверка табеля пишет только в стандартный вывод; --out не нужен.");
    return QString();
}

int writeStatements(data::Connection& connection, const Arguments& a) {
    const std::vector<domain::PayStatement> statements = domain::payStatements(connection, *a.month);
    if (statements.empty()) {
        say(stderr,
            QStringLiteral("За %1 нет ни записей журнала, ни хоз. работ и ср. сдельной: файл не записан.")
                .arg(a.month->caption()));
        return kFound;
    }
    const QString title = reports::statementsTitle(*a.month, statements);
    if (!report::savePdf(reports::layOutStatements(statements, reports::statementPage(), title), a.out)) {
        say(stderr, QStringLiteral("Не удалось записать файл %1.").arg(a.out));
        return kCouldNotRun;
    }
    say(stdout, QStringLiteral("%1: листков %2, файл %3").arg(title).arg(statements.size()).arg(a.out));
    return 0;
}

int printCheck(data::Connection& connection, const Arguments& a) {
    const domain::MonthCheck check = domain::checkMonth(connection, *a.month);
    for (const domain::Finding& finding : check.findings)
        say(stdout, domain::describe(finding));
    if (check.clean()) {
        say(stdout, QStringLiteral("Проверка табеля за %1: расхождений нет.").arg(a.month->caption()));
        return 0;
    }
    say(stdout, QStringLiteral("Проверка табеля за %1: расхождений %2, из них перестройка исправит %3.")
                    .arg(a.month->caption())
                    .arg(check.findings.size())
                    .arg(check.repairable()));
    return kFound;
}

// The command's name is argv[1].
int run(int argc, char* argv[]) {
    // No display is needed: the pages are painted offscreen. Qt's own notes about the desktop
    // session (no runtime folder, no window manager) mean nothing here and would only clutter the
    // scripts' error output; its errors still show.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg) say(stderr, message);
    });
    QApplication app(argc, argv);
    ui::setRussianLocale();
    QStringList arguments = QApplication::arguments();
    Arguments parsed;
    parsed.command = arguments.at(1);
    const QString problem = parse(arguments.mid(2), parsed);
    if (!problem.isEmpty()) return usage(problem);

    data::Connection primary(QStringLiteral("batch"));
    primary.setWaitLimits(data::batchWaits(parsed.waitSeconds));
    const data::SiteSettings settings =
        data::SiteSettings::read(data::SettingsFiles::standard(), parsed.databaseAndServer);
    const QString trouble = startup::openForCommand(primary, settings);
    if (!trouble.isEmpty()) {
        say(stderr, trouble);
        return kCouldNotRun;
    }
    // Both commands read from the reports' standby when there is one.
    data::Connection standby(QStringLiteral("batch-standby"));
    standby.setWaitLimits(data::batchWaits(parsed.waitSeconds));
    const QString notice = startup::openStandbyForCommand(standby, settings);
    if (!notice.isEmpty()) say(stderr, notice);
    data::Connection& connection = standby.isOpen() ? standby : primary;
    // Every transaction of the connection is read-only: the commands cannot change the database. A
    // property of each transaction, not of the session: behind a pooler the session's server
    // connection goes on to serve others.
    connection.setReadOnly(true);
    try {
        return parsed.command == QLatin1String("check") ? printCheck(connection, parsed)
                                                        : writeStatements(connection, parsed);
    } catch (const data::DbError& e) {
        // Worded by its kind; a wait that gave up says what it waited for and how long (nothing was
        // written), any other failure the server's own text below it.
        const ui::Message said = ui::describe(e);
        say(stderr, said.text);
        if (e.gaveUpWaiting())
            say(stderr, e.message());
        else if (!said.detail.isEmpty())
            say(stderr, said.detail);
        return kCouldNotRun;
    }
}

} // namespace

int statementsMain(int argc, char* argv[]) {
    return run(argc, argv);
}

int checkMain(int argc, char* argv[]) {
    return run(argc, argv);
}

} // namespace batch
