// Site mode on a cluster of the test's own: each profile logs in through the login window and works
// as its own database role, created by db/site-roles.sql; a write the profile may not make is refused
// by the server and worded in Russian. The reports read from a streaming standby when the settings
// name one, and from the primary, with a notice, when it cannot be reached.
#include "tests/journal/JournalFixture.h"
#include "tests/support/PrivateCluster.h"
#include "tests/support/TestMain.h"

#include "data/DbError.h"
#include "data/Settings.h"
#include "data/Statement.h"
#include "domain/DataModule.h"
#include "domain/MonthCheckStore.h"
#include "domain/PayStatementStore.h"
#include "startup/Startup.h"
#include "ui/Clock.h"
#include "ui/ErrorReport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace testing;

namespace {

const QString kDatabase = QStringLiteral("site");

// The cluster, its database with the journal's plant, and the roles of this run (names with a suffix
// of their own), shared by the test functions.
struct Site {
    PrivateCluster cluster{true};
    QTemporaryDir dir;
    QString suffix = QStringLiteral("_%1").arg(QRandomGenerator::global()->bounded(1000000));
    QList<QPair<QString, QString>> roles; // key, name
    QString passwords;                    // key=password lines of the settings

    void load() {
        if (!cluster.ok()) QFAIL(qPrintable(cluster.problem()));
        cluster.psql(QString(), {QStringLiteral("-c"), QStringLiteral("create database site")});
        cluster.psql(kDatabase,
                     {QStringLiteral("-f"), QStringLiteral(PIECEWORK_SOURCE_DIR "/db/schema.sql")});
        cluster.psql(kDatabase, {QStringLiteral("-c"), QString::fromUtf8(kPlant)});
        // The plant's persons have ids of their own: new ones come after them.
        cluster.psql(kDatabase, {QStringLiteral("-c"),
                                 QStringLiteral("select setval('cmn_contractor.person_id_seq', 100)")});
        QSettings given(QStringLiteral(PIECEWORK_SOURCE_DIR "/tests/journal/site.conf"),
                        QSettings::IniFormat);
        QStringList variables;
        for (const char* key : {"full", "read_only", "foreman", "finished_products"}) {
            const QString k = QString::fromLatin1(key);
            const QString name = given.value(QStringLiteral("roles/") + k).toString() + suffix;
            const QString password = given.value(QStringLiteral("roles/%1_password").arg(k)).toString();
            roles << qMakePair(k, name);
            variables << QStringLiteral("-v") << QStringLiteral("%1_role=%2").arg(k, name)
                      << QStringLiteral("-v") << QStringLiteral("%1_password=%2").arg(k, password);
            passwords += QStringLiteral("%1=%2\n%1_password=%3\n").arg(k, name, password);
        }
        cluster.psql(kDatabase,
                     variables + QStringList{QStringLiteral("-f"),
                                             QStringLiteral(PIECEWORK_SOURCE_DIR "/db/site-roles.sql")});
        // The program's own schema, applied by the administrator: the site roles may not create it.
        const QDir steps(QStringLiteral(PIECEWORK_SOURCE_DIR "/db/steps"));
        for (const QString& step : steps.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
            cluster.psql(kDatabase, {QStringLiteral("-f"), steps.filePath(step)});
        // Then the guard that leaves the month's rebuild to the full-access role.
        cluster.psql(kDatabase, {QStringLiteral("-f"),
                                 QStringLiteral(PIECEWORK_SOURCE_DIR "/db/dba/site_rebuild_guard.sql")});
        cluster.waitForStandby();
    }

    // The system-wide file of site mode (with the standby of the reports when given).
    data::SiteSettings settings(const QString& reportsServer = QString()) const {
        const QString path = dir.filePath(QStringLiteral("piecework.conf"));
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QString text = QStringLiteral("[connection]\ndatabase=site\nserver=%1\n").arg(cluster.primary());
        if (!reportsServer.isEmpty()) text += QStringLiteral("reports_server=%1\n").arg(reportsServer);
        text += QStringLiteral("[roles]\n") + passwords;
        file.write(text.toUtf8());
        file.close();
        return data::SiteSettings::read({path, QString()});
    }
};

Site* site = nullptr;

// The program started on the site's settings and logged in with the code through the login window.
struct LoggedIn {
    MessageRecorder messages;
    startup::Program program;
    bool entered = false;

    LoggedIn(const data::SiteSettings& settings, const QString& code) {
        program = startup::start(settings);
        if (!program.windows) return;
        ModalScripts scripts;
        scripts.pushClose();
        EndRecorder ends;
        program.windows->login.codeBox->setText(code);
        program.windows->login.logIn();
        entered = scripts.shown.contains(&program.windows->journal);
    }
    domain::DataModule& module() { return *program.module; }
    QString role() {
        data::Query q(module().connection);
        q.setText(QStringLiteral("select current_user as who"));
        q.open();
        return q.fieldByName(QStringLiteral("who")).asString();
    }
};

// The write paths of the windows, each as the window calls its store.
struct WritePath {
    const char* name;
    std::function<domain::WriteResult(domain::DataModule&)> write;
};

// A day of its own for every save, so that no save meets an earlier one as a duplicate.
QDate nextDay() {
    static int saves = 0;
    return kToday.addDays(-++saves);
}

const QList<WritePath>& writePaths() {
    static const QList<WritePath> paths{
        {"журнал: добавить запись",
         [](domain::DataModule& m) {
             domain::JournalEntry e;
             e.worker = 1;
             e.product = 10;
             e.operation = 100;
             e.price = 10.5;
             e.quantity = 5;
             e.rejects = 0;
             e.hours = 4;
             e.day = nextDay();
             e.shift = 2;
             return m.journal.save(e, kToday);
         }},
        {"журнал: подтвердить запись",
         [](domain::DataModule& m) {
             m.journal.setConfirmed(1, true);
             return domain::WriteResult::Done;
         }},
        {"журнал: удалить запись", [](domain::DataModule& m) { return m.journal.remove(2); }},
        {"хоз. работы: записать",
         [](domain::DataModule& m) {
             domain::ExtraWorkRecord r;
             r.nomenclature = 0;
             r.kind = 7777;
             r.worker = 3;
             r.day = nextDay();
             r.hours = 2;
             r.price = 100;
             return m.extraWork.save(r);
         }},
        // The record the save above made, or, where it was refused, one made before: deleting it clears
        // its day and removes the timesheet row it leaves empty.
        {"хоз. работы: удалить запись",
         [](domain::DataModule& m) {
             return m.extraWork.remove(
                 data::scalar(m.connection, QStringLiteral("select max(id) from accounts_dep.fatigue"))
                     .toInt());
         }},
        {"табель: перестроить месяц",
         [](domain::DataModule& m) {
             // A row no entry backs, holding hours: the rebuild must remove it.
             site->cluster.psql(
                 kDatabase,
                 {QStringLiteral("-c"), QStringLiteral("insert into accounts_dep.h_tabel (smena, w_id, "
                                                       "month, year, d1, d2) values (1, 3, 3, 2021, 7, 7)")});
             m.timesheets.rebuildShiftRows(domain::Month{2021, 3});
             return domain::WriteResult::Done;
         }},
        {"справочник: добавить рабочего",
         [](domain::DataModule& m) {
             m.directories.addWorker(QStringLiteral("Новиков Н.Н."), QString());
             return domain::WriteResult::Done;
         }},
        {"справочник: добавить цену операции",
         [](domain::DataModule& m) {
             m.directories.addPriceRow(2, 0, 10);
             return domain::WriteResult::Done;
         }},
    };
    return paths;
}

} // namespace

class SiteModeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        site = new Site;
        site->load();
        // Two entries to confirm and to delete, an extra-work record to delete.
        site->cluster.psql(
            kDatabase, {QStringLiteral("-c"),
                        insertEntry({}) + insertEntry({.shift = 3}) +
                            QStringLiteral("insert into accounts_dep.fatigue (id_nom, id_o, id_p, d_date, "
                                           "i_mnth, i_year, i_smena, cnt, price, i_holiday, i_night) values "
                                           "(0, 7777, 3, '2021-03-01', 3, 2021, 1, 2, 100, 0, 0);")});
    }
    void cleanupTestCase() {
        // The roles go with the test's own cluster.
        delete site;
        site = nullptr;
    }

    // Profile × write path: done, or refused by the server (42501) with the Russian message naming it.
    void eachProfileWritesWhatItMay_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("allowed"); // one letter per write path: + done, - refused
        QTest::newRow("read-only") << "auditr"
                                   << "read_only"
                                   << "--------";
        // The foreman's saves write timesheet rows too; the site's guard refuses his rebuild of a month
        // (which the window never offers him), as the other roles' grants refuse theirs.
        QTest::newRow("foreman") << "foreler"
                                 << "foreman"
                                 << "+--++---";
        QTest::newRow("finished products") << "mebor"
                                           << "finished_products"
                                           << "---++---";
        // Last: it deletes the entry the others may not.
        QTest::newRow("full access") << "7395"
                                     << "full"
                                     << "++++++++";
    }
    void eachProfileWritesWhatItMay() {
        QFETCH(QString, code);
        QFETCH(QString, role);
        QFETCH(QString, allowed);
        ui::Clock::set(QDateTime(kToday, QTime(10, 0)));
        LoggedIn in(site->settings(), code);
        QVERIFY2(in.entered, qPrintable(in.messages.texts().join(QLatin1Char('\n'))));
        QString expectedRole;
        for (const auto& [key, name] : site->roles)
            if (key == role) expectedRole = name;
        QCOMPARE(in.role(), expectedRole);
        for (int i = 0; i < writePaths().size(); ++i) {
            const WritePath& path = writePaths()[i];
            QString outcome = QStringLiteral("выполнено");
            try {
                QCOMPARE(path.write(in.module()), domain::WriteResult::Done);
            } catch (const data::DbError& e) {
                QCOMPARE(e.sqlState(), QStringLiteral("42501"));
                outcome = ui::describe(e).text;
                QVERIFY2(outcome.startsWith(QStringLiteral("Сервер базы данных не разрешает вашему профилю")),
                         qPrintable(outcome));
            }
            qInfo("%s | %s | %s", qPrintable(role), path.name, qPrintable(outcome));
            QCOMPARE(outcome == QStringLiteral("выполнено"), allowed[i] == QLatin1Char('+'));
        }
        // Every role reads the history and the closed months; none changes the history.
        data::Connection& c = in.module().connection;
        QVERIFY(data::scalar(c, QStringLiteral("select count(*) from piecework.history")).toInt() >= 0);
        QVERIFY(data::scalar(c, QStringLiteral("select count(*) from piecework.closed_months")).toInt() >= 0);
        for (const char* change :
             {"update piecework.history set action='x'", "delete from piecework.history"}) {
            try {
                c.execute(QString::fromLatin1(change));
                QFAIL(change);
            } catch (const data::DbError& e) {
                QCOMPARE(e.sqlState(), QStringLiteral("42501"));
            }
        }
        ui::Clock::set(QDateTime());
    }

    // The batch commands that only read connect as the read-only role; the import as the foreman's.
    void batchCommandsConnectAsTheirRoles() {
        const data::SiteSettings settings = site->settings();
        for (const auto& [profile, key] : {std::pair{login::Profile::ReadOnly, QStringLiteral("read_only")},
                                           std::pair{login::Profile::Foreman, QStringLiteral("foreman")}}) {
            data::Connection connection(QStringLiteral("batch-") + key);
            QCOMPARE(startup::openForCommand(connection, settings, profile), QString());
            data::Query q(connection);
            q.setText(QStringLiteral("select current_user as who"));
            q.open();
            QVERIFY(q.fieldByName(QStringLiteral("who")).asString().startsWith(QStringLiteral("pwt_")));
            QVERIFY(q.fieldByName(QStringLiteral("who")).asString().endsWith(site->suffix));
            domain::checkMonth(connection, domain::Month{2021, 3}); // the check reads as the role
        }
    }

    // The batch commands as a script at the site runs them, with no database or server given: the
    // site's file at the program's own path, /etc/piecework/piecework.conf (laid over /etc in a mount
    // namespace of the test's own), names the server and the roles. Closing and reopening write as the
    // full role, which alone may (as the read-only role they would be refused); check and history read.
    void batchCommandsTakeTheSiteFile() {
        site->settings(); // writes the file
        QTemporaryDir etc, home;
        QVERIFY(QDir(etc.path()).mkpath(QStringLiteral("piecework")));
        QVERIFY(QFile::copy(site->dir.filePath(QStringLiteral("piecework.conf")),
                            etc.filePath(QStringLiteral("piecework/piecework.conf"))));
        // The command, in a user and mount namespace of its own where the folder lies over /etc.
        const auto start = [&](QProcess& process, const QString& program, const QStringList& arguments) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
                environment.remove(QString::fromLatin1(name));
            environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path()); // no user file
            process.setProcessEnvironment(environment);
            process.start(
                QStringLiteral("unshare"),
                QStringList{QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                            QStringLiteral("mount -t overlay overlay -o lowerdir=\"$1\":/etc /etc && "
                                           "shift && exec \"$@\""),
                            QStringLiteral("sh"), etc.path(), program} +
                    arguments);
            process.waitForFinished(120000);
        };
        {
            QProcess probe;
            start(probe, QStringLiteral("true"), {});
            if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
                QSKIP("no user and mount namespace of the test's own here (unshare -rm, an overlay on /etc): "
                      "the site's file cannot be laid over /etc");
        }
        const auto run = [&](const QStringList& arguments) {
            QProcess process;
            start(process, QStringLiteral(PIECEWORK_PROGRAM), arguments);
            const QString said =
                QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
            qInfo("piecework %s: %d\n%s", qPrintable(arguments.join(QLatin1Char(' '))), process.exitCode(),
                  qPrintable(said.trimmed()));
            return std::pair{process.exitCode(), said};
        };
        const QStringList march{QStringLiteral("--month"), QStringLiteral("03.2021")};
        const auto [checked, checkSaid] = run(QStringList{QStringLiteral("check")} + march);
        QVERIFY2(checked == 0 || checked == 1, qPrintable(checkSaid));
        const auto [closed, closeSaid] =
            run(QStringList{QStringLiteral("close")} + march + QStringList{QStringLiteral("--force")});
        QVERIFY2(closed == 0 && closeSaid.contains(QStringLiteral("Месяц Март 2021 закрыт ")),
                 qPrintable(closeSaid));
        const auto [reopened, reopenSaid] =
            run(QStringList{QStringLiteral("reopen")} + march +
                QStringList{QStringLiteral("--reason"), QStringLiteral("проверка сценария")});
        QVERIFY2(reopened == 0, qPrintable(reopenSaid));
        const auto [listed, history] = run(QStringList{QStringLiteral("history")} + march);
        QVERIFY2(listed == 0 && history.contains(QStringLiteral("\tоткрытие месяца\t")) &&
                     history.contains(QStringLiteral("\tзакрытие месяца\t")),
                 qPrintable(history));
        QCOMPARE(site->cluster
                     .psql(kDatabase, {QStringLiteral("-c"),
                                       QStringLiteral("select count(*) from piecework.closed_months")})
                     .trimmed(),
                 QStringLiteral("0"));
    }

    // The reports, the statements and the month check read the standby: its statement log has their
    // reads, the primary's has none of them.
    void reportsReadTheStandby() {
        LoggedIn in(site->settings(site->cluster.standby()), QStringLiteral("7395"));
        QVERIFY(in.entered);
        domain::DataModule& m = in.module();
        QVERIFY(&m.reading() == &m.standby);
        const qsizetype primaryBefore = site->cluster.primaryLog().size();
        const qsizetype standbyBefore = site->cluster.standbyLog().size();
        const domain::Month march{2021, 3};
        // Through the stores the month windows and the reports window are given.
        m.month.check(march);
        m.month.statements(march);
        m.reports.readPeriod(domain::ReportStore::Rows::WorkersReport, QDate(2021, 3, 1), QDate(2021, 4, 1),
                             QString());
        const QString onPrimary = site->cluster.primaryLog().mid(primaryBefore);
        const QString onStandby = site->cluster.standbyLog().mid(standbyBefore);
        QVERIFY2(onStandby.contains(QStringLiteral("accounts_dep.h_tabel")),
                 qPrintable(onStandby.left(2000)));
        QVERIFY2(!onPrimary.contains(QStringLiteral("accounts_dep.h_tabel")),
                 qPrintable(onPrimary.left(2000)));
        // A write on the primary still goes to the primary.
        m.journal.setConfirmed(1, false);
        QVERIFY(site->cluster.primaryLog()
                    .mid(primaryBefore)
                    .contains(QStringLiteral("update accounts_dep.smena")));
    }

    // A standby that does not answer: the reports read the primary, and one line says so.
    void anUnreachableStandbyLeavesTheReportsOnThePrimary() {
        LoggedIn in(site->settings(QStringLiteral("127.0.0.1:1")), QStringLiteral("7395"));
        QVERIFY(in.entered);
        QVERIFY(&in.module().reading() == &in.module().connection);
        QVERIFY(in.messages.texts()
                    .join(QLatin1Char('\n'))
                    .contains(QStringLiteral("Сервер отчётов 127.0.0.1:1 недоступен")));
    }

    // The standby goes away after the login: the next reports, statements and checks read the primary,
    // and one line says so, once. Last of the class: the standby stays stopped.
    void aStandbyThatGoesAwayLeavesTheReportsOnThePrimary() {
        LoggedIn in(site->settings(site->cluster.standby()), QStringLiteral("7395"));
        QVERIFY(in.entered);
        domain::DataModule& m = in.module();
        const domain::Month march{2021, 3};
        const int checked = m.month.check(march).findings.size();
        QVERIFY(site->cluster.stopStandby());
        const qsizetype primaryBefore = site->cluster.primaryLog().size();
        QCOMPARE(int(m.month.check(march).findings.size()), checked);
        m.month.statements(march);
        m.reports.readPeriod(domain::ReportStore::Rows::WorkersReport, QDate(2021, 3, 1), QDate(2021, 4, 1),
                             QString());
        const QString onPrimary = site->cluster.primaryLog().mid(primaryBefore);
        QVERIFY(onPrimary.contains(QStringLiteral("accounts_dep.h_tabel")));
        QVERIFY(onPrimary.contains(QStringLiteral("accounts_dep.smena")));
        const QStringList said = in.messages.texts().filter(QStringLiteral("недоступен"));
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().startsWith(
                     QStringLiteral("Сервер отчётов %1 недоступен (").arg(site->cluster.standby())),
                 qPrintable(said.first()));
        QVERIFY(!said.first().contains(QLatin1Char('\n')));
    }
};

PIECEWORK_TEST(SiteModeTest)
#include "tst_site_mode.moc"
