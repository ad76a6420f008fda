// The commands the payroll office's scripts run: "piecework statements" writes one PDF with a statement
// for every worker of the month, "piecework check" prints the month check and says by its exit code
// whether it found anything. Both run the real program without a display and leave the database as
// it was. When they cannot connect they say why and exit 2; they take the database and the server from
// the site settings when the command line does not name them; `piecework --settings` shows those.
#include "ProgramInfo.h"
#include "data/Connection.h"
#include "domain/EntryReferences.h"
#include "domain/EntryRules.h"
#include "domain/History.h"
#include "domain/MonthCheckStore.h"
#include "tests/support/PdfReader.h"
#include "tests/support/Plants.h"
#include "tests/support/Pooler.h"
#include "tests/support/Support.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

// The outcome of one run of the program. exitCode stays -1 when the process did not exit normally,
// so it never matches an expected 0, 1 or 2.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// The program as a script runs it: no display, no platform chosen; the variables given are set.
Run runProgram(const QStringList& arguments, const QMap<QString, QString>& variables = {}) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With these variables removed, the program cannot find a display and has to work as a
    // headless command.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    // The caller's variables are applied last, so they override anything of the same name
    // inherited from the system environment.
    for (auto v = variables.begin(); v != variables.end(); ++v)
        environment.insert(v.key(), v.value());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(PIECEWORK_PROGRAM), arguments);
    // After 120 s the test only warns; the exit status and whatever output was captured are still
    // returned for the assertions to judge.
    if (!process.waitForFinished(120000)) qWarning() << "the program did not finish";
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QString monthArgument(const domain::Month& month) {
    // The month is zero-padded to two digits and followed by the year: March 2021 gives "03.2021",
    // the form the commands accept after --month.
    return QStringLiteral("%1.%2").arg(month.month, 2, 10, QLatin1Char('0')).arg(month.year);
}

// Everything the program reads and writes, as one text: equal texts mean nothing was written.
QString contents(const testing::TestDb& db) {
    QStringList tables;
    // For each table, the row count is followed by the md5 of all rows sorted by their text, so
    // the row order on disk does not change the result. coalesce turns an empty table's null
    // aggregate into an empty string, giving "0 ".
    for (const char* table : {"accounts_dep.h_tabel", "accounts_dep.smena", "accounts_dep.fatigue",
                              "cmn_contractor.person", "accounts_dep.oper", "accounts_dep.vid_oper"})
        tables << db.value(QStringLiteral("select count(*) || ' ' || coalesce(md5(string_agg(t::text, ',' "
                                          "order by t::text)), '') from %1 t")
                               .arg(QString::fromLatin1(table)));
    // Each of the six tables sits on a line of its own, so two snapshots compare equal only when
    // every table has the same rows.
    return tables.join(QLatin1Char('\n'));
}

// The workers of a month, by name: whoever has journal entries or extra-work records dated in it.
QStringList workersOf(const testing::TestDb& db, const domain::Month& month) {
    // The month is the half-open range from its first day up to the first day of the next month,
    // so the last day is included and the next month is not.
    const QString from = month.first().toString(Qt::ISODate), to = month.next().toString(Qt::ISODate);
    // Ordering by name, then id, keeps two workers with the same name in a stable order, which the
    // statement order is compared against.
    return db.values(
        QStringLiteral("select p.s_caption from cmn_contractor.person p where exists (select 1 "
                       "from accounts_dep.smena s where s.w_id=p.id and s.data>='%1' and "
                       "s.data<'%2') or exists (select 1 from accounts_dep.fatigue f where "
                       "f.id_p=p.id and f.d_date>='%1' and f.d_date<'%2') order by p.s_caption, p.id")
            .arg(from, to));
}

// A user's settings folder (XDG_CONFIG_HOME) holding piecework/piecework.conf with the text.
struct UserSettings {
    QTemporaryDir folder;
    // The folder and the file are deleted with the object. A failed write stops the whole test run
    // with qFatal.
    explicit UserSettings(const QString& text) {
        QDir().mkpath(folder.filePath(QStringLiteral("piecework")));
        QFile file(folder.filePath(QStringLiteral("piecework/piecework.conf")));
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
            qFatal("cannot write the settings");
    }
    QMap<QString, QString> environment() const {
        // Pointing XDG_CONFIG_HOME at the temporary folder makes the program read this file rather
        // than the real user's settings.
        return {{QStringLiteral("XDG_CONFIG_HOME"), folder.path()}};
    }
};

} // namespace

class BatchCommandsTest : public QObject {
    Q_OBJECT
    testing::SilentServer silent_;

private Q_SLOTS:
    // Every worker of the month gets his statement, each starting a page of its own, in name order.
    void statementsOfADemoMonth() {
        testing::DemoPlant demo;
        // The demo's second month, which has journal entries, so every statement has a worker to
        // head it.
        const domain::Month month = demo.months.at(1);
        // A snapshot taken before the command, compared again at the end to prove the statements
        // command writes nothing.
        const QString before = contents(demo.db);
        QTemporaryDir folder;
        const QString pdf = folder.filePath(QStringLiteral("листки.pdf"));

        const Run run =
            runProgram({QStringLiteral("statements"), demo.db.name(), testing::testServer(),
                        QStringLiteral("--month"), monthArgument(month), QStringLiteral("--out"), pdf});
        QCOMPARE(run.exitCode, 0);

        // Each statement's head: "Работник:", the name, "Табельный номер:" on one line.
        QStringList headed;
        // The \S anchors at both ends trim the whitespace around the name, so the captured text
        // matches the names from the database. The expression is static so that it is compiled
        // only once.
        static const QRegularExpression head(QStringLiteral("Работник:\\s+(\\S.*\\S)\\s+Табельный номер:"));
        for (auto match = head.globalMatch(testing::pdfText(pdf)); match.hasNext();)
            headed << match.next().captured(1);
        const QStringList expected = workersOf(demo.db, month);
        // Without this guard, an empty PDF and an empty month would compare equal and the test
        // would pass on nothing.
        QVERIFY(expected.size() > 20);
        // The count, the names and their order must all match, so a missing, extra or reordered
        // statement fails.
        QCOMPARE(headed, expected);
        QCOMPARE(testing::pdfTitle(pdf), QStringLiteral("Расчётный листок — ") + month.caption());
        QCOMPARE(contents(demo.db), before);

        // A month nobody worked: no file, and the script is told.
        const QString empty = folder.filePath(QStringLiteral("пусто.pdf"));
        const Run none = runProgram({QStringLiteral("statements"), demo.db.name(), testing::testServer(),
                                     QStringLiteral("--month"), QStringLiteral("01.2000"),
                                     QStringLiteral("--out"), empty});
        // An empty month is a result rather than a failure to connect, so it exits with 1, not 2.
        QCOMPARE(none.exitCode, 1);
        QVERIFY2(
            none.err.contains(QStringLiteral("За Январь 2000 нет ни записей журнала, ни хоз. работ и ср. "
                                             "сдельной: файл не записан.")),
            qPrintable(none.err));
        // The message promises that no file was written, and this checks it.
        QVERIFY(!QFileInfo::exists(empty));
    }

    // Clean on the demo; a duplicate row and a changed cell put there are printed with what the timesheet
    // and the journal say; clean again once the month is repaired. The check writes nothing.
    void checkFindsWhatIsPutThere() {
        testing::DemoPlant demo;
        const domain::Month month = demo.months.at(1);
        const QStringList check{QStringLiteral("check"), demo.db.name(), testing::testServer(),
                                QStringLiteral("--month"), monthArgument(month)};
        // The untouched demo month has to be clean first, or the discrepancies counted later would
        // not all be the ones put there.
        Run run = runProgram(check);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out.trimmed(),
                 QStringLiteral("Проверка табеля за %1: расхождений нет.").arg(month.caption()));

        // The first two workers' first-shift rows: one is doubled, the other gets an hour more on its
        // first day with hours.
        const QString rows = QStringLiteral("from accounts_dep.h_tabel h join cmn_contractor.person p on "
                                            "p.id=h.w_id where h.smena=1 and h.month=%1 and h.year=%2")
                                 .arg(month.month)
                                 .arg(month.year);
        // One line per worker with a first-shift timesheet row in the month: id|name|sum of d1 to
        // d31, nulls counted as 0. The first two by name are taken.
        const QStringList first = demo.db.values(
            QStringLiteral(
                "select p.id || '|' || p.s_caption || '|' || (coalesce(d1,0)+coalesce(d2,0)+"
                "coalesce(d3,0)+coalesce(d4,0)+coalesce(d5,0)+coalesce(d6,0)+coalesce(d7,0)+"
                "coalesce(d8,0)+coalesce(d9,0)+coalesce(d10,0)+coalesce(d11,0)+coalesce(d12,0)+"
                "coalesce(d13,0)+coalesce(d14,0)+coalesce(d15,0)+coalesce(d16,0)+coalesce(d17,0)+"
                "coalesce(d18,0)+coalesce(d19,0)+coalesce(d20,0)+coalesce(d21,0)+coalesce(d22,0)+"
                "coalesce(d23,0)+coalesce(d24,0)+coalesce(d25,0)+coalesce(d26,0)+coalesce(d27,0)+"
                "coalesce(d28,0)+coalesce(d29,0)+coalesce(d30,0)+coalesce(d31,0)) %1 order by p.s_caption "
                "limit 2")
                .arg(rows));
        QCOMPARE(first.size(), 2);
        // The first worker's row will be duplicated; the second worker's row gets one hour added
        // on a single day.
        const QStringList doubled = first[0].split(QLatin1Char('|')),
                          changed = first[1].split(QLatin1Char('|'));
        // The earliest day of the month on which the second worker has a first-shift journal
        // entry, so the extra hour falls on a day the journal also records.
        const int day =
            demo.db
                .value(QStringLiteral("select min(extract(day from s.data))::int from accounts_dep.smena s "
                                      "where s.w_id=%1 and s.smena=1 and s.data>='%2' and s.data<'%3'")
                           .arg(changed[0], month.first().toString(Qt::ISODate),
                                month.next().toString(Qt::ISODate)))
                .toInt();
        // That day's hours as the timesheet holds them now; the check is expected to report hours
        // + 1 against the journal's hours.
        const int hours =
            demo.db
                .value(QStringLiteral("select d%1 from accounts_dep.h_tabel where w_id=%2 and smena=1 "
                                      "and month=%3 and year=%4")
                           .arg(day)
                           .arg(changed[0])
                           .arg(month.month)
                           .arg(month.year))
                .toInt();
        // Every column except id, so the copy below gets a new id and the duplicated row is
        // otherwise identical.
        const QString columns = demo.db.value(
            QStringLiteral("select string_agg(column_name, ',' order by ordinal_position) from "
                           "information_schema.columns where "
                           "table_schema='accounts_dep' and table_name='h_tabel' and column_name<>'id'"));
        // Qt's arg fills the lowest-numbered placeholder first: the chain fills %1 to %4 in order,
        // and the last call's two strings fill %5 and %6. Both statements run in this one exec.
        demo.db.exec(
            QStringLiteral(
                "insert into accounts_dep.h_tabel (%6) select %6 from accounts_dep.h_tabel where w_id=%1 "
                "and smena=1 and month=%2 and year=%3;"
                "update accounts_dep.h_tabel set d%4=d%4+1 where w_id=%5 and smena=1 and "
                "month=%2 and year=%3")
                .arg(doubled[0])
                .arg(month.month)
                .arg(month.year)
                .arg(day)
                .arg(changed[0], columns));
        // A snapshot of the damaged state, compared after the check to show the check repairs
        // nothing.
        const QString damaged = contents(demo.db);

        run = runProgram(check);
        QCOMPARE(run.exitCode, 1);
        // The first worker's monthly sum. Doubled, the timesheet shows twice that against the
        // journal's single sum: a sum of 160 gives "табель 320 ч, журнал 160 ч".
        const int total = doubled[2].toInt();
        QCOMPARE(
            run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            (QStringList{
                QStringLiteral("Лишние строки табеля: %1 (%2), смена 1 — строк 2; табель %3 ч, журнал %4 ч")
                    .arg(doubled[1], doubled[0])
                    .arg(2 * total)
                    .arg(total),
                QStringLiteral("Часы дня не сходятся: %1 (%2), смена 1, %3 число — табель %4 ч, журнал %5 ч")
                    .arg(changed[1], changed[0])
                    .arg(day)
                    .arg(hours + 1)
                    .arg(hours),
                QStringLiteral("Проверка табеля за %1: расхождений 2, из них перестройка исправит 2.")
                    .arg(month.caption())}));
        QCOMPARE(contents(demo.db), damaged);

        // The month is repaired through the test's own connection, and the program's check must
        // then find it clean again.
        domain::repairMonth(demo.connection, month);
        run = runProgram(check);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out.trimmed(),
                 QStringLiteral("Проверка табеля за %1: расхождений нет.").arg(month.caption()));
    }

    // close, reopen and history as a script runs them, one after another on a month whose check finds a
    // doubled row: each gives its exit status and says why; the history then prints a header and one
    // tab-separated line per record, the close and the reopening (with its reason) among them, each with
    // the operating-system user and the host.
    void theMonthCommands() {
        testing::DemoPlant demo;
        const domain::Month month = demo.months.at(1);
        const QString columns = demo.db.value(
            QStringLiteral("select string_agg(column_name, ',' order by ordinal_position) from "
                           "information_schema.columns where "
                           "table_schema='accounts_dep' and table_name='h_tabel' and column_name<>'id'"));
        // One first-shift row, the lowest id, is copied, so the month's check finds exactly one
        // discrepancy and a plain close is refused.
        demo.db.exec(
            QStringLiteral("insert into accounts_dep.h_tabel (%1) select %1 from accounts_dep.h_tabel "
                           "where smena=1 and month=%2 and year=%3 order by id limit 1")
                .arg(columns)
                .arg(month.month)
                .arg(month.year));
        const QStringList on{demo.db.name(), testing::testServer(), QStringLiteral("--month"),
                             monthArgument(month)};
        const QString reason = QStringLiteral("исправление премии");
        const QString caption = month.caption();
        // The steps run in order, and each depends on the state the previous ones left: refused
        // close, forced close, repeated close, too-short reason, reopening, reopening an open
        // month, a malformed month, and a server where nothing listens.
        const struct {
            QStringList arguments;
            int exitCode;
            QString said; // the start of a line of its output or errors
        } steps[] = {
            {QStringList{QStringLiteral("close")} + on, 1,
             QStringLiteral("Месяц %1 не закрыт: проверка табеля нашла расхождений 1.").arg(caption)},
            {QStringList{QStringLiteral("close")} + on + QStringList{QStringLiteral("--force")}, 0,
             QStringLiteral("Месяц %1 закрыт ").arg(caption)},
            {QStringList{QStringLiteral("close")} + on + QStringList{QStringLiteral("--force")}, 1,
             QStringLiteral("Месяц %1 уже закрыт ").arg(caption)},
            {QStringList{QStringLiteral("reopen")} + on +
                 QStringList{QStringLiteral("--reason"), QStringLiteral("так")},
             1, QStringLiteral("Причина открытия месяца — не короче 10 символов.")},
            {QStringList{QStringLiteral("reopen")} + on + QStringList{QStringLiteral("--reason"), reason}, 0,
             QStringLiteral("Месяц %1 открыт.").arg(caption)},
            {QStringList{QStringLiteral("reopen")} + on + QStringList{QStringLiteral("--reason"), reason}, 1,
             QStringLiteral("Месяц %1 не закрыт.").arg(caption)},
            {{QStringLiteral("close"), demo.db.name(), testing::testServer(), QStringLiteral("--month"),
              QStringLiteral("13.2021")},
             2,
             QStringLiteral("Месяц «13.2021» не в виде ММ.ГГГГ")},
            {{QStringLiteral("history"), demo.db.name(), QStringLiteral("127.0.0.1:1")},
             2,
             QStringLiteral("Нет подключения к ")},
        };
        // On failure, the message shows the command line, the exit status and all the output, so
        // the failing step can be identified.
        for (const auto& step : steps) {
            const Run run = runProgram(step.arguments);
            const QString said = run.out + run.err;
            QVERIFY2(run.exitCode == step.exitCode && said.contains(step.said),
                     qPrintable(step.arguments.join(QLatin1Char(' ')) +
                                QStringLiteral(": exit %1\n").arg(run.exitCode) + said));
        }
        // Closed and then reopened, the month is no longer listed as closed.
        QCOMPARE(demo.db.value(QStringLiteral("select count(*) from piecework.closed_months")),
                 QStringLiteral("0"));

        const Run history = runProgram({QStringLiteral("history"), demo.db.name(), testing::testServer(),
                                        QStringLiteral("--month"), monthArgument(month)});
        QCOMPARE(history.exitCode, 0);
        const QStringList lines = history.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0), domain::historyColumns().join(QLatin1Char('\t')));
        // The header plus two records: the refused steps leave nothing in the history.
        QCOMPARE(lines.size(), 3); // newest first: the reopening, the close
        const QString user = data::Writer::ofThisProcess().osUser;
        const QString host = data::Writer::ofThisProcess().workstation;
        const QStringList reopened = lines[1].split(QLatin1Char('\t')),
                          closed = lines[2].split(QLatin1Char('\t'));
        QCOMPARE(reopened.size(), domain::historyColumns().size());
        QCOMPARE(closed.size(), domain::historyColumns().size());
        // Columns 1 and 2 hold the host and the operating-system user of the process that ran the
        // command.
        QCOMPARE(reopened.mid(1, 2), (QStringList{host, user}));
        QCOMPARE(closed.mid(1, 2), (QStringList{host, user}));
        QCOMPARE(reopened[4], domain::action::kReopen);
        // Column 10 keeps the reason given on the reopen that succeeded, not the rejected short
        // one.
        QCOMPARE(reopened[10], reason);
        QCOMPARE(closed[4], domain::action::kClose);
        QCOMPARE(reopened[9], monthArgument(month));
    }

    // Behind PgBouncer in transaction mode with its default settings, where one command's server
    // connection serves the next: "check", then "import" of a shift's rows, "statements" and "check"
    // again, all through the pooler. Each runs, the rows are saved, and the month they went into has no
    // duplicate row and no cell differing from the sums.
    void theCommandsThroughAConnectionPooler() {
        testing::DemoPlant demo;
        testing::Pooler pooler(demo.db.arguments().value(1));
        // The imported rows go into the month after the last demo month, so the check after the
        // import covers a month the import alone filled.
        const domain::Month checked = demo.months.last();
        const domain::Month imported = domain::Month::of(checked.next());
        const domain::EntryReferences references = domain::EntryReferences::load(demo.connection);
        const auto operation = *std::find_if(
            references.priceRows().begin(), references.priceRows().end(), [](const domain::PriceRow& row) {
                return row.product < 7777 && !domain::isPaintingOperation(row.fullText());
            });
        QStringList rows;
        // One tab-separated row for each of the first two workers, both with the same operation.
        for (int w = 0; w < 2; ++w) {
            rows << QStringLiteral("%1\t%2\t%3\t10\t0\t8")
                        .arg(references.workers().at(w).name, operation.mark, operation.operationName());
        }
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("shift.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(rows.join(QLatin1Char('\n')).toUtf8());
        file.close();
        const QString pdf = folder.filePath(QStringLiteral("statements.pdf"));
        const QString server = pooler.server();
        // The order matters: the pooler hands one command's server connection to the next, so each
        // command runs on whatever state the previous one left on that connection.
        const QList<std::pair<QStringList, int>> runs{
            {{"check", demo.db.name(), server, "--month", monthArgument(checked)}, 0},
            {{"import", demo.db.name(), server, "--day",
              imported.day(10).toString(QStringLiteral("dd.MM.yyyy")), "--shift", "2", file.fileName()},
             0},
            {{"statements", demo.db.name(), server, "--month", monthArgument(imported), "--out", pdf}, 0},
            {{"check", demo.db.name(), server, "--month", monthArgument(imported)}, 0},
        };
        for (const auto& [arguments, exitCode] : runs) {
            const Run run = runProgram(arguments);
            QVERIFY2(run.exitCode == exitCode, qPrintable(arguments.join(u' ') + ": " + run.out + run.err));
        }
        QVERIFY(QFileInfo(pdf).size() > 0);
        // Exactly two journal entries on the tenth, one for each imported row, so the import saved
        // every row and no duplicates.
        QCOMPARE(demo.db.value(QStringLiteral("select count(*) from accounts_dep.smena where data = '%1'")
                                   .arg(imported.day(10).toString(Qt::ISODate))),
                 QStringLiteral("2"));
        // Checked through the test's own connection rather than the pooler, so the result does not
        // depend on the path the commands took.
        const domain::MonthCheck check = domain::checkMonth(demo.connection, imported);
        QVERIFY(check.clean());
    }

    void refusesWhatItCannotDo_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // Each row is refused before any database is reached, except the last, which needs the
        // real server to say the database does not exist.
        QTest::newRow("no month") << QStringList{"check", "db", "127.0.0.1"} << 2
                                  << "Не указан месяц (--month ММ.ГГГГ).";
        QTest::newRow("month 13") << QStringList{"check", "db", "127.0.0.1", "--month", "13.2021"} << 2
                                  << "Месяц «13.2021» не в виде ММ.ГГГГ (например, 03.2021).";
        QTest::newRow("a day, not a month")
            << QStringList{"check", "db", "127.0.0.1", "--month", "01.03.2021"} << 2
            << "Месяц «01.03.2021» не в виде ММ.ГГГГ (например, 03.2021).";
        QTest::newRow("no file") << QStringList{"statements", "db", "127.0.0.1", "--month", "03.2021"} << 2
                                 << "Не указан файл PDF (--out ФАЙЛ.pdf).";
        QTest::newRow("no server")
            << QStringList{"check", "db", "--month", "03.2021"} << 2
            << "Нужны база данных и сервер (или ни того, ни другого: тогда из настроек).";
        QTest::newRow("unknown option")
            << QStringList{"check", "db", "127.0.0.1", "--month", "03.2021", "--fix"} << 2
            << "Неизвестный параметр --fix.";
        // --wait takes whole seconds from 1 to 86400, so 0 is refused.
        QTest::newRow("no wait") << QStringList{"check",   "db",     "127.0.0.1", "--month",
                                                "03.2021", "--wait", "0"}
                                 << 2 << "--wait «0»: нужно число секунд от 1 до 86400.";
        QTest::newRow("no such database")
            << QStringList{"check", "no_such_database_of_piecework", testing::testServer(), "--month",
                           "03.2021"}
            << 2
            << QStringLiteral("Нет подключения к базе данных «no_such_database_of_piecework» на сервере %1.\n"
                              "На сервере нет базы данных\n")
                   .arg(testing::testServer());
    }
    // A failed connection: the database and the server, the cause on a line of its own, exit status 2
    // within the timeout (two seconds in the user's settings).
    void connectionFailuresSayWhy_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("database");   // empty: the test's database
        QTest::addColumn<QString>("odbcFolder"); // empty: the system's list of ODBC drivers
        QTest::addColumn<QString>("cause");
        // Empty cells fall back to defaults: the test's database and the system's list of ODBC
        // drivers.
        QTest::newRow("a server that never replies") << silent_.address() << ""
                                                     << ""
                                                     << "Сервер не отвечает";
        QTest::newRow("a port where nothing listens") << testing::refusingAddress() << ""
                                                      << ""
                                                      << "Сервер отказал в соединении";
        QTest::newRow("a name that does not resolve") << "no-such-host.invalid"
                                                      << ""
                                                      << ""
                                                      << "Имя сервера не найдено";
        QTest::newRow("no such database") << testing::testServer() << "pwtest_no_such_database"
                                          << ""
                                          << "На сервере нет базы данных";
        // The marker "revoked" is replaced by the test's database after its connect privilege is
        // taken away.
        QTest::newRow("the database does not admit the role") << testing::testServer() << "revoked"
                                                              << ""
                                                              << "Сервер не принял имя или пароль";
        QTest::newRow("no ODBC driver")
            << testing::testServer() << ""
            << "empty"
            << "Не установлен драйвер ODBC «PostgreSQL UNICODE» (пакет odbc-postgresql)";
    }
    void connectionFailuresSayWhy() {
        QFETCH(QString, server);
        QFETCH(QString, database);
        QFETCH(QString, odbcFolder);
        QFETCH(QString, cause);
        testing::TestDb db;
        // Connect is revoked from public and from the program's own user, so the server refuses
        // the login rather than failing to find the database.
        if (database == QLatin1String("revoked"))
            db.exec(QStringLiteral("revoke connect on database %1 from public, %2")
                        .arg(db.name(), QLatin1String(piecework::kDatabaseUser)));
        if (database.isEmpty() || database == QLatin1String("revoked")) database = db.name();
        // The two-second timeout keeps the silent-server row short, and the elapsed-time check
        // below depends on it.
        const UserSettings settings(QStringLiteral("[connection]\nconnect_timeout=2\n"));
        QMap<QString, QString> environment = settings.environment();
        QTemporaryDir drivers; // an empty list of ODBC drivers
        // An empty ODBCSYSINI folder means no driver is registered, which produces the
        // missing-driver message.
        if (!odbcFolder.isEmpty()) environment.insert(QStringLiteral("ODBCSYSINI"), drivers.path());
        QElapsedTimer elapsed;
        elapsed.start();
        const Run run = runProgram(
            {QStringLiteral("check"), database, server, QStringLiteral("--month"), QStringLiteral("03.2021")},
            environment);
        const qint64 took = elapsed.elapsed();
        QCOMPARE(run.exitCode, 2);
        // The program names the server in its parsed form, which adds a port to a bare name, as
        // db2 becomes db2:5432 in settingsArePrinted.
        const QString shown = data::parseServer(server)->text();
        // The whole stderr is compared: the database and server line, the cause on a line of its
        // own, and nothing more.
        QCOMPARE(run.err, QStringLiteral("Нет подключения к базе данных «%1» на сервере %2.\n%3\n")
                              .arg(database, shown, cause));
        QCOMPARE(run.out, QString());
        // 4 s allows for the 2 s timeout plus the program's start.
        QVERIFY2(took < 4000, qPrintable(QString::number(took))); // the timeout and the program's start
    }

    // Every relation the database lacks is named, not only the first the command would have met.
    void missingRelationsAreAllNamed() {
        testing::TestDb db;
        // Two tables are renamed, so two relations are missing at once.
        db.exec("alter table accounts_dep.smena rename to gone; alter table accounts_dep.fatigue rename to "
                "gone2;");
        const Run run = runProgram({QStringLiteral("check"), db.name(), testing::testServer(),
                                    QStringLiteral("--month"), QStringLiteral("03.2021")});
        QCOMPARE(run.exitCode, 2);
        // Both are named in one message, in the program's fixed order, before the command does
        // anything.
        QVERIFY2(run.err.startsWith(
                     QStringLiteral("В базе данных нет таблиц accounts_dep.smena, accounts_dep.fatigue, "
                                    "с которыми работает программа.\n")),
                 qPrintable(run.err));
    }

    // Without a database and a server on the command line, the commands work on those of the settings.
    void theSettingsNameTheDatabase() {
        testing::TestDb db;
        // The settings name both the database and the server, so the command line can leave both
        // out.
        const UserSettings settings(
            QStringLiteral("[connection]\ndatabase=%1\nserver=%2\n").arg(db.name(), testing::testServer()));
        const Run run =
            runProgram({QStringLiteral("check"), QStringLiteral("--month"), QStringLiteral("03.2021")},
                       settings.environment());
        // An empty stderr shows the settings were used without complaint.
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QStringLiteral("Проверка табеля за Март 2021: расхождений нет.\n"));
    }

    // --settings: each setting in force and where it came from; exit status 1 while one cannot be used.
    void settingsArePrinted() {
        const UserSettings settings(QStringLiteral("[connection]\nserver=db.plant.local:6432\n"));
        const QString file = settings.folder.filePath(QStringLiteral("piecework/piecework.conf"));
        Run run = runProgram({QStringLiteral("--settings")}, settings.environment());
        QCOMPARE(run.exitCode, 0);
        // Each setting is padded to a column and followed by "#" and its source; here the source
        // is the settings file's path.
        QVERIFY2(
            run.out.contains(QStringLiteral("\nserver=db.plant.local:6432               # %1\n").arg(file)),
            qPrintable(run.out));
        QVERIFY2(run.out.contains(QStringLiteral("\ndatabase=venor_erp                       # default\n")),
                 qPrintable(run.out));
        // A database and server on the command line override the file's server, reported with the
        // default port added and "command line" as its source.
        run = runProgram({QStringLiteral("plant"), QStringLiteral("db2"), QStringLiteral("--settings")},
                         settings.environment());
        QVERIFY2(
            run.out.contains(QStringLiteral("\nserver=db2:5432                          # command line\n")),
            qPrintable(run.out));
        // A timeout that is not a number makes --settings exit with 1 and mark the line with an
        // error.
        const UserSettings wrong(QStringLiteral("[connection]\nconnect_timeout=soon\n"));
        run = runProgram({QStringLiteral("--settings")}, wrong.environment());
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.out.contains(QStringLiteral("# ошибка: ")), qPrintable(run.out));
    }

    void refusesWhatItCannotDo() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const Run run = runProgram(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // Refusals go only to stderr, so a script reading stdout gets nothing.
        QCOMPARE(run.out, QString());
    }

    // Another workstation keeps the journal locked (as a change of its table does): the check waits the
    // seconds given with --wait, then says what it waited for and exits with 2.
    void aCheckGivesUpAfterItsWait() {
        testing::DemoPlant demo;
        const domain::Month month = demo.months.at(1);
        // A separate connection holds an access-exclusive lock on the journal table for the test's
        // whole duration, so the check can never read it.
        testing::HeldLock other(demo.db.connectionString(),
                                QStringLiteral("lock table accounts_dep.smena in access exclusive mode"));
        QElapsedTimer clock;
        clock.start();
        const Run run = runProgram({QStringLiteral("check"), demo.db.name(), testing::testServer(),
                                    QStringLiteral("--month"), monthArgument(month), QStringLiteral("--wait"),
                                    QStringLiteral("2")});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(
            run.err.startsWith(QStringLiteral("Ждали 2 с: ответ базы данных. Действие не выполнено, ничего "
                                              "не записано.")),
            qPrintable(run.err));
        // The database's own cause is passed on after the program's line.
        QVERIFY2(run.err.contains(QStringLiteral("lock timeout")), qPrintable(run.err));
        QCOMPARE(run.out, QString());
        // The bound only guards against a check that ignores --wait; it is far above the 2 s asked
        // for.
        QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
    }
};

PIECEWORK_TEST(BatchCommandsTest)
#include "tst_batch_commands.moc"
