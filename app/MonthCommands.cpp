/*
 * Runs the close, reopen and history commands: run parses the arguments after the command name,
 * opens a connection with the profile that command needs, and hands it to close, reopen or
 * history. parse only records and checks the options; the rules that depend on the command (a
 * month for all but history, a reason for reopen, --worker and --since for history alone) are
 * checked after the loop. Refusals arrive in two ways: close returns 1 itself when the month's
 * check finds disagreements, and the database layer throws DbError, which run sorts into refusal
 * or failure by its SQLSTATE. history writes the change records as tab-separated lines, one page
 * at a time.
 */
#include "app/MonthCommands.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Settings.h"
#include "domain/Access.h"
#include "domain/ClosedMonths.h"
#include "domain/History.h"
#include "domain/MonthCheckStore.h"
#include "startup/Startup.h"
#include "ui/ErrorReport.h"

#include <QCoreApplication>
#include <QDate>
#include <QRegularExpression>
#include <QStringList>
#include <cstdio>
#include <optional>

namespace batch {

namespace {

// Exit status when the command ran but the month's state or the check kept it from doing its work.
constexpr int kRefused = 1;
constexpr int kCouldNotRun = 2;

// Each message is flushed at once, so the order of the standard output and the error output on a
// terminal follows the order of the calls.
void say(FILE* stream, const QString& text) {
    std::fputs(text.toUtf8().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

const QString kUsage = QStringLiteral(
    "Использование:\n"
    "  piecework close [<база данных> <сервер>] --month ММ.ГГГГ [--force] [--wait СЕКУНДЫ]\n"
    "  piecework reopen [<база данных> <сервер>] --month ММ.ГГГГ --reason ТЕКСТ [--wait СЕКУНДЫ]\n"
    "  piecework history [<база данных> <сервер>] [--month ММ.ГГГГ] [--worker N] [--since ДД.ММ.ГГГГ]");

struct Arguments {
    QString command;
    QStringList databaseAndServer;
    std::optional<domain::Month> month;
    QString reason;
    // Kept as text; parse lets through only 1 to 15 digits.
    QString worker;
    // Set only by --since; an empty optional means the history is not limited by date.
    std::optional<QDate> since;
    bool force = false;
    int waitSeconds = data::kBatchWaitSeconds;
};

// The arguments after the command; what is wrong with them, empty when nothing is.
QString parse(const QStringList& arguments, Arguments& a) {
    QStringList positional;
    const QStringList valued{QStringLiteral("--month"), QStringLiteral("--reason"),
                             QStringLiteral("--worker"), QStringLiteral("--since"), QStringLiteral("--wait")};
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& name = arguments[i];
        // Only close knows --force; for reopen or history it falls through to the
        // unknown-parameter branch below.
        if (name == QLatin1String("--force") && a.command == QLatin1String("close")) {
            a.force = true;
        } else if (valued.contains(name)) {
            if (i + 1 >= arguments.size()) return QStringLiteral("После %1 нужно значение.").arg(name);
            const QString value = arguments[++i];
            if (name == QLatin1String("--month")) {
                // The optional is assigned first and then tested, so a malformed month both leaves
                // it empty and returns the message.
                if (!(a.month = domain::Month::ofText(value)))
                    return QStringLiteral("Месяц «%1» не в виде ММ.ГГГГ (например, 03.2021).").arg(value);
            } else if (name == QLatin1String("--reason")) {
                a.reason = value;
            } else if (name == QLatin1String("--worker")) {
                static const QRegularExpression digits(QStringLiteral("^\\d{1,15}$"));
                if (!digits.match(value).hasMatch())
                    return QStringLiteral("Табельный номер «%1» — не число.").arg(value);
                a.worker = value;
            } else if (name == QLatin1String("--since")) {
                const QDate day = QDate::fromString(value, QStringLiteral("dd.MM.yyyy"));
                if (!day.isValid()) return QStringLiteral("Дата «%1» не в виде ДД.ММ.ГГГГ.").arg(value);
                a.since = day;
            } else {
                const std::optional<int> seconds = data::waitSecondsOf(value);
                if (!seconds) return data::waitSecondsProblem(value);
                a.waitSeconds = *seconds;
            }
        } else if (name.startsWith(QLatin1String("--"))) {
            return QStringLiteral("Неизвестный параметр %1.").arg(name);
        } else {
            positional << name;
        }
    }
    // Zero or two positional arguments; one or three are refused.
    if (positional.size() != 2 && !positional.isEmpty())
        return QStringLiteral("Нужны база данных и сервер (или ни того, ни другого: тогда из настроек).");
    a.databaseAndServer = positional;
    const bool history = a.command == QLatin1String("history");
    if (!history && !a.month) return QStringLiteral("Не указан месяц (--month ММ.ГГГГ).");
    if (a.command == QLatin1String("reopen") && a.reason.isEmpty())
        return QStringLiteral("Не указана причина (--reason ТЕКСТ).");
    // The check applies only when either option was given; history itself takes them along with an
    // optional month.
    if (!history && (!a.worker.isEmpty() || a.since))
        return QStringLiteral("--worker и --since — только для history.");
    return QString();
}

int close(data::Connection& connection, const Arguments& a) {
    // The check runs even with --force: its findings are printed either way, and --force only lets
    // the closing go on.
    const domain::MonthCheck check = domain::checkMonth(connection, *a.month);
    if (!check.clean()) {
        for (const domain::Finding& finding : check.findings)
            say(stdout, domain::describe(finding));
        if (!a.force) {
            say(stderr, QStringLiteral("Месяц %1 не закрыт: проверка табеля нашла расхождений %2. Исправьте "
                                       "их или закройте с --force.")
                            .arg(a.month->caption())
                            .arg(check.findings.size()));
            return kRefused;
        }
    }
    // closeMonth may still throw DbError, e.g. for a month closed already, which run turns into a
    // refusal.
    const domain::ClosedMonth closed = domain::closeMonth(connection, *a.month);
    say(stdout,
        QStringLiteral("Месяц %1 закрыт %2 (%3).").arg(a.month->caption(), closed.closedAt, closed.closedBy));
    return 0;
}

int reopen(data::Connection& connection, const Arguments& a) {
    // The success line is printed only if reopenMonth returns; its refusals arrive as DbError.
    domain::reopenMonth(connection, *a.month, a.reason);
    say(stdout, QStringLiteral("Месяц %1 открыт.").arg(a.month->caption()));
    return 0;
}

// A value on one line of tab-separated text.
QString cell(QString text) {
    // Keeps a record on one line and its columns aligned, e.g. "first\tsecond" becomes "first
    // second".
    return text.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
}

int history(data::Connection& connection, const Arguments& a) {
    domain::HistoryFilter filter;
    filter.month = a.month;
    filter.workerNumber = a.worker;
    filter.since = a.since;
    // The header line comes first, even when no record matches the filter.
    say(stdout, domain::historyColumns().join(u'\t'));
    constexpr int kPage = 1000;
    qint64 after = 0;
    for (;;) {
        // Pages are read in turns: after starts at 0 and then takes the last record's id, so each
        // read continues where the one before it ended.
        const QList<domain::HistoryRecord> page = domain::readHistory(connection, filter, after, kPage);
        for (const domain::HistoryRecord& record : page) {
            QStringList values;
            for (const QString& value : domain::historyValues(record))
                values << cell(value);
            say(stdout, values.join(u'\t'));
        }
        // A short page ends the loop; with exactly 1000 matching records, one more read returns an
        // empty page and ends it.
        if (page.size() < kPage) return 0;
        after = page.last().id;
    }
}

int run(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    Arguments parsed;
    parsed.command = arguments.at(1);
    const QString problem = parse(arguments.mid(2), parsed);
    if (!problem.isEmpty()) {
        say(stderr, problem);
        say(stderr, kUsage);
        return kCouldNotRun;
    }
    data::Connection connection(QStringLiteral("batch"));
    connection.setWaitLimits(data::batchWaits(parsed.waitSeconds));
    // Closing and reopening are the full-access profiles' (in site mode, the full role, which alone may
    // write the closed months); the history is read as the read-only role.
    const login::Profile profile =
        parsed.command == QLatin1String("history") ? login::Profile::ReadOnly : login::Profile::Full;
    const QString trouble = startup::openForCommand(
        connection, data::SiteSettings::read(data::SettingsFiles::standard(), parsed.databaseAndServer),
        profile);
    if (!trouble.isEmpty()) {
        say(stderr, trouble);
        return kCouldNotRun;
    }
    try {
        if (parsed.command == QLatin1String("close")) return close(connection, parsed);
        if (parsed.command == QLatin1String("reopen")) return reopen(connection, parsed);
        return history(connection, parsed);
    } catch (const data::DbError& e) {
        // The program's own refusals (no SQLSTATE: closed already, not closed, a short reason) are
        // refusals; anything the server or the connection raised means the command could not run.
        const ui::Message said = ui::describe(e);
        say(stderr, said.text);
        if (e.gaveUpWaiting())
            say(stderr, e.message());
        else if (!said.detail.isEmpty())
            say(stderr, said.detail);
        // For example, a month already closed raises an error with no SQLSTATE and gives 1, while
        // a lost connection or a wait that gave up gives 2.
        return e.sqlState().isEmpty() && !e.gaveUpWaiting() ? kRefused : kCouldNotRun;
    }
}

} // namespace

// closeMain, reopenMain and historyMain share run, which takes the command from argv[1]; main
// calls each only when argv[1] names it.
int closeMain(int argc, char* argv[]) {
    return run(argc, argv);
}

int reopenMain(int argc, char* argv[]) {
    return run(argc, argv);
}

int historyMain(int argc, char* argv[]) {
    return run(argc, argv);
}

} // namespace batch
