// Start-up, the data module's shared operations and the version gate, against the real server.
#include "domain/DataModule.h"
#include "domain/VersionGate.h"
#include "startup/Startup.h"
#include "tests/support/Support.h"
#include "tests/support/TestMain.h"
#include "ui/Clock.h"
#include "ui/ClockTimer.h"
#include "ui/Guarded.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using testing::EndRecorder;
using testing::MessageRecorder;
using testing::TestProgram;

namespace {
// The exact text the version gate shows when a newer build has connected to the database; the
// newer-stamp test compares the shown message with it.
const QString kVersionMessage =
    QStringLiteral("Версия программы не соответсвует БД! Запустите программу через 5 мин.");

// The program built on 26 February 2024 at 21:06:18.
struct FixedBuild {
    // Fixes the build stamp the program reports, so that the gate and the login title see a known
    // date and time; the destructor resets it with an empty value, so the fixed stamp does not
    // outlive the test that made it.
    FixedBuild() { ui::setBuildStampText({QStringLiteral("Feb 26 2024"), QStringLiteral("21:06:18")}); }
    ~FixedBuild() { ui::setBuildStampText({}); }
};
} // namespace

// Each private slot is one Qt Test case, and a slot whose name ends in _data supplies the rows its
// namesake runs once per row. Most cases run against the real server through testing::TestDb or
// testing::TestProgram.
class StartupTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The time number counts seconds since midnight: 21:06:18 gives 21·3600 + 6·60 + 18 = 75978,
    // and 08:30:00 gives 30600. The date number runs year, month and day together as digits. The
    // padded compiler form with a blank before a one-digit day must read like a two-digit day.
    void buildStamp_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("dateNumber");
        QTest::addColumn<int>("timeNumber");
        QTest::newRow("two-digit day") << "Feb 26 2024"
                                       << "21:06:18" << 20240226 << 75978;
        QTest::newRow("day with a leading blank") << "Mar  5 2021"
                                                  << "08:30:00" << 20210305 << 30600;
        QTest::newRow("December midnight") << "Dec 31 2026"
                                           << "00:00:00" << 20261231 << 0;
    }
    void buildStamp() {
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(int, dateNumber);
        QFETCH(int, timeNumber);
        QCOMPARE(domain::buildDateNumber(date), dateNumber);
        QCOMPARE(domain::buildTimeNumber(time), timeNumber);
    }

    // The database name does not exist on the test server, so the connection fails. start must
    // then return no windows, show exactly one error with that cause, and leave no top-level
    // widget visible.
    void unreachableDatabaseEndsWithOneMessage() {
        MessageRecorder messages;
        startup::Program program = startup::start(
            data::SiteSettings::read({}, {QStringLiteral("no_such_database"), testing::testServer()}));
        QVERIFY(!program.windows);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text,
                 QStringLiteral("Подключение к БД отсутсвует!!!\nНа сервере нет базы данных"));
        QCOMPARE(messages.last().caption, QStringLiteral("Ошибка!"));
        QCOMPARE(messages.last().kind, ui::MessageKind::Error);
        // Every top-level widget left over must be hidden; a failure names the visible one by its
        // object name.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    }

    // While it connects the program says so and names the server; a server that never replies is given
    // up after the timeout with the cause on the message's second line, and no window stays.
    void aSilentServerIsGivenUpAfterTheTimeout() {
        testing::SilentServer silent;
        data::SiteSettings settings =
            data::SiteSettings::read({}, {QStringLiteral("plant"), silent.address()});
        // A two-second connect timeout; the elapsed bound below allows 600 ms over it.
        settings.connection.connectTimeout.value = 2;
        MessageRecorder messages;
        QString shownWhileConnecting;
        // This fires at 500 ms, while start is still waiting on the silent server, so it only
        // records anything if start keeps the event loop running during the connect. It copies the
        // notice's text only if the notice is visible then.
        QTimer::singleShot(500, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("connectingNotice") && w->isVisible())
                    shownWhileConnecting = w->findChild<QLabel*>(QStringLiteral("connectingText"))->text();
        });
        QElapsedTimer elapsed;
        elapsed.start();
        startup::Program program = startup::start(settings);
        // The failing message prints the measured milliseconds.
        QVERIFY2(elapsed.elapsed() < 2600, qPrintable(QString::number(elapsed.elapsed())));
        QVERIFY(!program.windows);
        QCOMPARE(shownWhileConnecting,
                 QStringLiteral("Подключение к базе данных «plant» на сервере %1…").arg(silent.address()));
        QCOMPARE(messages.texts(), QStringList{"Подключение к БД отсутсвует!!!\nСервер не отвечает"});
        QCOMPARE(messages.last().caption, QStringLiteral("Ошибка!"));
        QCOMPARE(messages.last().detail,
                 QStringLiteral("Подключение к базе данных «plant» на сервере %1.").arg(silent.address()));
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    }

    // Settings that cannot be used: said once, and nothing is connected to.
    void unusableSettingsAreSaidOnce() {
        // The server part carries a port that is not a number, so the settings are refused before
        // any connection is tried. The module stays empty, and the message names the command line
        // as where the error came from.
        MessageRecorder messages;
        startup::Program program = startup::start(
            data::SiteSettings::read({}, {QStringLiteral("plant"), QStringLiteral("db:port")}));
        QVERIFY(!program.module);
        QCOMPARE(
            messages.texts(),
            QStringList{"В настройках программы есть ошибки:\nкомандная строка: «db:port» — нужно имя или "
                        "адрес сервера, можно с портом: хост:порт"});
    }

    void startShowsTheLoginWithItsBuildStamp() {
        FixedBuild build;
        testing::TestDb db;
        // The version row holds exactly the fixed build's stamp, so the gate finds it equal and
        // neither writes nor ends anything.
        db.exec("insert into accounts_dep.ver values (20240226, 75978, '.')");
        MessageRecorder messages;
        startup::Program program = startup::start(db.settings());
        QVERIFY(program.windows);
        startup::Windows& windows = *program.windows;
        QVERIFY(windows.login.isVisible());
        QVERIFY(!windows.journal.isVisible());
        // After start, the periodic version check runs every 30 seconds, and the ending timer
        // stays idle because the stamp matched.
        QVERIFY(windows.versionCheck.periodic.isActive());
        QCOMPARE(windows.versionCheck.periodic.interval(), 30000);
        QVERIFY(!windows.versionCheck.ending.isActive());
        windows.login.activate();
        // The login title carries the stamp as date number, a point, then time number.
        QCOMPARE(windows.login.windowTitle(), QStringLiteral("Авторизация (build: 20240226.75978)"));
        QCOMPARE(messages.count(), 0);
    }

    // An older row is raised to this build's stamp. The gate also takes the decimal delimiter from
    // the row, here a comma, and keeps the stamp it wrote. No message is shown and the program
    // does not end.
    void gateRaisesAnOlderStamp() {
        FixedBuild build;
        TestProgram program;
        program.db.exec("insert into accounts_dep.ver values (20240225, 90000, ',')");
        MessageRecorder messages;
        EndRecorder ends;
        program.windows->versionCheck.run();
        QCOMPARE(program.db.values("select d || '/' || t from accounts_dep.ver"),
                 QStringList({"20240226/75978"}));
        QCOMPARE(program.module->decimalDelimiter, QStringLiteral(","));
        QCOMPARE(program.windows->versionCheck.stamp().date, 20240226);
        QCOMPARE(program.windows->versionCheck.stamp().time, 75978);
        QCOMPARE(messages.count(), 0);
        QCOMPARE(ends.count, 0);
    }

    void gateLeavesAnEqualStampUnwritten() {
        FixedBuild build;
        TestProgram program;
        program.db.exec("insert into accounts_dep.ver values (20240226, 75978, '.')");
        // xmin is PostgreSQL's id of the transaction that last wrote the row; an unchanged xmin
        // proves the gate issued no update at all, not even one writing the same values.
        const QString before = program.db.value("select xmin from accounts_dep.ver");
        EndRecorder ends;
        program.windows->versionCheck.run();
        QCOMPARE(program.db.value("select xmin from accounts_dep.ver"), before);
        QCOMPARE(ends.count, 0);
    }

    void gateCreatesAMissingRow() {
        FixedBuild build;
        TestProgram program;
        MessageRecorder messages;
        program.windows->versionCheck.run();
        // With no row, the gate inserts one with this build's stamp. The empty third part shows
        // the delimiter was stored as an empty string: a NULL would have come out as 'null'
        // through coalesce.
        QCOMPARE(
            program.db.values("select d || '/' || t || '/' || coalesce(delim, 'null') from accounts_dep.ver"),
            QStringList({"20240226/75978/"}));
        QCOMPARE(messages.count(), 0);
    }

    // The delimiter is read from the row again on each run, not only at start.
    void delimiterFollowsTheRowOnEveryRun() {
        FixedBuild build;
        TestProgram program;
        program.db.exec("insert into accounts_dep.ver values (20240226, 75978, '.')");
        program.windows->versionCheck.run();
        QCOMPARE(program.module->decimalDelimiter, QStringLiteral("."));
        program.db.exec("update accounts_dep.ver set delim = ','");
        program.windows->versionCheck.runReported(); // as the periodic timer runs it
        QCOMPARE(program.module->decimalDelimiter, QStringLiteral(","));
    }

    // A newer build has connected: the user is told, and the program ends five seconds later even
    // while the message is still open.
    void newerStampEndsTheProgram() {
        FixedBuild build;
        // Hands the clock back with a default QDateTime when the test leaves by any path, because
        // the message handler below moves the clock forward.
        const QScopeGuard systemClock([] { ui::Clock::set(QDateTime()); });
        TestProgram program;
        // One second newer than the fixed build's time number, 75979 against 75978, so another,
        // newer build is taken to have connected.
        program.db.exec("insert into accounts_dep.ver values (20240226, 75979, '.')");
        MessageRecorder messages;
        EndRecorder ends;
        bool timerArmed = false;
        int endsWhileOpen = -1;
        // This runs while the message is being shown. It checks that the ending timer was armed
        // for 5000 ms before the user answers, then moves the clock 5300 ms, past that interval,
        // so the timer ends the program with the message still open.
        messages.onShow = [&](const ui::Message&) {
            const QTimer& ending = program.windows->versionCheck.ending;
            timerArmed = ending.isActive() && ending.interval() == 5000;
            ui::advanceClock(5300); // the message stays open; the ending timer fires meanwhile
            endsWhileOpen = ends.count;
        };
        // Activating the login window is what runs the gate in this test; everything the handler
        // above records happens inside this call.
        program.windows->login.activate();
        QVERIFY(timerArmed);
        QCOMPARE(endsWhileOpen, 1);
        QCOMPARE(messages.texts(), QStringList({kVersionMessage}));
        QCOMPARE(messages.last().caption, QStringLiteral("Ошибка"));
        QCOMPARE(ends.count, 2); // the timer, then the gate itself once the message is answered
        // A newer stamp in the database is left as it is; the gate never lowers it to this build's
        // stamp.
        QCOMPARE(program.db.values("select d || '/' || t from accounts_dep.ver"),
                 QStringList({"20240226/75979"}));
    }

    // A database error raised in a handler is caught at its slot (connected the guarded way), which
    // shows the server's message and stops the handler there.
    void handlerErrorsAreReportedAtTheSlot() {
        TestProgram program(false);
        MessageRecorder messages;
        QPushButton button(QStringLiteral("x"));
        bool after = false;
        // ui::on connects the lambda the guarded way. The failing insert throws out of execute,
        // the exception is caught at the slot, and the line after it never runs, so after stays
        // false.
        ui::on(&button, &QPushButton::clicked, &button, [&] {
            program.module->connection.execute(QStringLiteral("insert into accounts_dep.nosuch values (1)"));
            after = true;
        });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QVERIFY(!after);
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.last().text.contains(QStringLiteral("nosuch")), qPrintable(messages.last().text));
        QCOMPARE(messages.last().kind, ui::MessageKind::Error);
    }

    // withDecimalDelimiter swaps the first point or comma for the module's delimiter and leaves
    // any later one. With a point, "1,2,3" becomes "1.2,3". A longer delimiter is inserted whole,
    // and an empty one removes the separator, so "1.5" becomes "15".
    void decimalDelimiter_data() {
        QTest::addColumn<QString>("delim");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::newRow("comma to point") << "."
                                        << "12,5"
                                        << "12.5";
        QTest::newRow("point kept") << "."
                                    << "3.25"
                                    << "3.25";
        QTest::newRow("neither") << "."
                                 << "7"
                                 << "7";
        QTest::newRow("point to comma") << ","
                                        << "12.5"
                                        << "12,5";
        QTest::newRow("first comma only") << "."
                                          << "1,2,3"
                                          << "1.2,3";
        QTest::newRow("longer delimiter") << "::"
                                          << "1.5"
                                          << "1::5";
        QTest::newRow("empty delimiter") << ""
                                         << "1.5"
                                         << "15";
    }
    void decimalDelimiter() {
        QFETCH(QString, delim);
        QFETCH(QString, input);
        QFETCH(QString, output);
        // A fresh module for each row, so no delimiter carries over from the previous row.
        domain::DataModule dm;
        dm.decimalDelimiter = delim;
        QCOMPARE(dm.withDecimalDelimiter(input), output);
    }
};

PIECEWORK_TEST(StartupTest)
#include "tst_startup.moc"
