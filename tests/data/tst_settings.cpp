// The site settings, without a server: the system-wide file, the user's file over it and the command
// line over both, each value with where it came from; values that cannot be used refused with their
// file and key; what `piecework --settings` prints, never a password.
#include "data/Settings.h"
#include "tests/support/TestMain.h"

#include "ProgramInfo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using data::SettingOrigin;
using data::SiteSettings;

namespace {

// The two files of a test, written only when given text (a null text: no file).
struct Files {
    // The folder is removed with everything in it when Files is destroyed, so each test row starts
    // from an empty folder.
    QTemporaryDir dir;
    // Declared after dir because it is built from dir's paths. Both paths copy the standard
    // system-wide and per-user locations inside the temporary folder.
    data::SettingsFiles paths{dir.filePath(QStringLiteral("etc/piecework.conf")),
                              dir.filePath(QStringLiteral("home/.config/piecework/piecework.conf"))};

    // Writes the system file first, then the user file.
    Files(const QString& system, const QString& user) {
        write(paths.system, system);
        write(paths.user, user);
    }
    static void write(const QString& path, const QString& text) {
        // Only a null text means no file; an empty but non-null text still writes an empty file.
        if (text.isNull()) return;
        // Creates the parent folders, which do not exist yet inside the temporary folder.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // A failed write stops the whole test run, since every check after it would read the wrong
        // files.
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
            qFatal("cannot write %s", qPrintable(path));
    }
    // "system", "user", "default", "command line": where a value came from, by the file's role.
    QString role(const SettingOrigin& origin) const {
        // Default and command-line origins have no file, so their own text serves as the role.
        if (origin.kind == SettingOrigin::Kind::Default || origin.kind == SettingOrigin::Kind::CommandLine)
            return origin.text();
        // A file origin counts only if both its path and its kind agree. Anything else comes back
        // as "? " plus the path, so a wrong origin shows up in the comparison.
        if (origin.file == paths.system && origin.kind == SettingOrigin::Kind::SystemFile)
            return QStringLiteral("system");
        if (origin.file == paths.user && origin.kind == SettingOrigin::Kind::UserFile)
            return QStringLiteral("user");
        return QStringLiteral("? ") + origin.file;
    }
};

} // namespace

// Needs no server: each test writes the files it needs into a temporary folder and reads them with
// SiteSettings::read.
class SettingsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each setting: its value and where it came from ("database|server|sslmode|timeout" and the same
    // for the origins).
    void laterSourcesOverrideEarlierOnes_data() {
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("values");
        QTest::addColumn<QString>("origins");
        // A null QString, so Files writes no file for that role.
        const QString none; // no file
        QTest::newRow("nothing: the built-in connection")
            << none << none << QStringList{} << "venor_erp|127.0.0.1:5432|allow|10"
            << "default|default|default|default";
        // The system file sets the server and the timeout, and the database and SSL mode keep
        // their built-in values.
        QTest::newRow("the system-wide file names the site's server")
            << "[connection]\nserver=db.plant.local:6432\nconnect_timeout=5\n"
            << none << QStringList{} << "venor_erp|db.plant.local:6432|allow|5"
            << "default|system|default|system";
        // The user file overrides the server and adds the SSL mode, while the database still comes
        // from the system file. Blanks around "=" are allowed.
        QTest::newRow("the user's file over the system-wide one")
            << "[connection]\ndatabase=plant\nserver=db.plant.local\n"
            << "[connection]\nserver = 10.0.0.7:5433\nsslmode=require\n"
            << QStringList{} << "plant|10.0.0.7:5433|require|10"
            << "system|user|user|default";
        // The first two arguments set the database and the server over both files. An IPv6 address
        // is written in brackets before its port.
        QTest::newRow("the command line over both")
            << "[connection]\ndatabase=plant\nserver=db.plant.local\n"
            << "[connection]\nserver=10.0.0.7:5433\n"
            << QStringList{"other", "[::1]:5434"} << "other|[::1]:5434|allow|10"
            << "command line|command line|default|default";
        // A database argument given alone, without a server, is ignored.
        QTest::newRow("a lone first argument changes nothing")
            << "[connection]\ndatabase=plant\n"
            << none << QStringList{"other"} << "plant|127.0.0.1:5432|allow|10"
            << "system|default|default|default";
        // An empty server argument is ignored too. The user file's server has no port, so it gets
        // 5432: "db2" becomes "db2:5432".
        QTest::newRow("an empty server argument changes nothing")
            << none << "[connection]\nserver=db2\n"
            << QStringList{"other", ""} << "venor_erp|db2:5432|allow|10"
            << "default|user|default|default";
        // Quoted values lose their quotes, a line starting with ";" is a comment, and keys in
        // other groups do not touch the connection.
        QTest::newRow("quoted values, a comment, other groups")
            << "; the plant's server\n[connection]\ndatabase=\"завод\"\nserver=\"db.plant.local:5432\"\n"
               "[printing]\npaper=A4\n"
            << none << QStringList{} << "завод|db.plant.local:5432|allow|10"
            << "system|system|default|default";
    }
    void laterSourcesOverrideEarlierOnes() {
        QFETCH(QString, system);
        QFETCH(QString, user);
        QFETCH(QStringList, arguments);
        QFETCH(QString, values);
        QFETCH(QString, origins);
        const Files files(system, user);
        const SiteSettings settings = SiteSettings::read(files.paths, arguments);
        // Overriding values from any source must not produce problems along the way.
        QCOMPARE(settings.problems, QStringList());
        const data::ConnectionSettings& c = settings.connection;
        // The four values, and then the four origins, are each joined with '|' to match the row's
        // strings.
        QCOMPARE(QStringList({c.database.value, c.server.value.text(), c.sslMode.value,
                              QString::number(c.connectTimeout.value)})
                     .join(QLatin1Char('|')),
                 values);
        QCOMPARE(QStringList({files.role(c.database.origin), files.role(c.server.origin),
                              files.role(c.sslMode.origin), files.role(c.connectTimeout.origin)})
                     .join(QLatin1Char('|')),
                 origins);
    }

    // A value that cannot be used stops the program before it connects anywhere: a misspelt server must
    // not lead it to the default one. The problem names the file and the key, or the command line.
    void unusableValuesAreRefused_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("problem"); // after the file's path
        QTest::newRow("a port that is no number")
            << "[connection]\nserver=db:54x\n"
            << QStringList{}
            << ", [connection] server: «db:54x» — нужно имя или адрес сервера, можно с портом: хост:порт";
        // A comma in the server value is refused too.
        QTest::newRow("a value split by a comma")
            << "[connection]\nserver=db1,db2\n"
            << QStringList{}
            << ", [connection] server: «db1,db2» — нужно имя или адрес сервера, можно с портом: хост:порт";
        // The timeout must be whole seconds from 1 to 3600, so both 0 and a word are refused.
        QTest::newRow("no timeout")
            << "[connection]\nconnect_timeout=0\n"
            << QStringList{} << ", [connection] connect_timeout: «0» — нужно число секунд от 1 до 3600";
        QTest::newRow("a timeout in words")
            << "[connection]\nconnect_timeout=ten\n"
            << QStringList{} << ", [connection] connect_timeout: «ten» — нужно число секунд от 1 до 3600";
        QTest::newRow("an SSL mode the driver does not know")
            << "[connection]\nsslmode=on\n"
            << QStringList{}
            << ", [connection] sslmode: «on» — нужно одно из: disable, allow, prefer, require, verify-ca, "
               "verify-full";
        // "database=" with nothing after it is an empty name and is reported, rather than replaced
        // by the default.
        QTest::newRow("an empty database")
            << "[connection]\ndatabase=\n"
            << QStringList{} << ", [connection] database: «» — пустое имя базы";
        // A problem from the command line has no file, so its text starts with its own prefix
        // instead of a path.
        QTest::newRow("a server on the command line")
            << QString() << QStringList{"plant", "db:0"}
            << "командная строка: «db:0» — нужно имя или адрес сервера, можно с портом: хост:порт";
    }
    void unusableValuesAreRefused() {
        QFETCH(QString, user);
        QFETCH(QStringList, arguments);
        QFETCH(QString, problem);
        const Files files(QString(), user);
        const SiteSettings settings = SiteSettings::read(files.paths, arguments);
        // File problems start with ", " and get the user file's path put in front, since that path
        // lies in a new temporary folder on each run.
        const QString expected = problem.startsWith(QLatin1Char(',')) ? files.paths.user + problem : problem;
        QCOMPARE(settings.problems, QStringList{expected});
    }

    // A path that cannot be read as a file is a problem naming that path, unlike a missing file,
    // which is only reported as absent.
    void anUnreadableFileIsAProblem() {
        Files files{QString(), QString()};
        QDir().mkpath(files.paths.system); // a folder where the file should be
        const SiteSettings settings = SiteSettings::read(files.paths);
        QCOMPARE(settings.problems,
                 QStringList{files.paths.system +
                             QStringLiteral(": файл настроек не читается (нет прав на чтение)")});
    }

    // What --settings prints: the files, every setting with where it came from, keys the program does not
    // use by name only, so that no password written in a file ever shows.
    void describeNamesOriginsAndNoPassword() {
        // The system file holds one password under [connection] and one under [roles]. No user
        // file is written.
        const Files files(
            "[connection]\nserver=db.plant.local:6432\npassword=hunter2\n[roles]\nforeman_password=s3cret\n",
            QString());
        const SiteSettings settings = SiteSettings::read(files.paths, {});
        // All printed lines are joined into one text for the search for secrets at the end.
        const QString printed = settings.describe().join(QLatin1Char('\n'));
        // Each connection key is printed with its padded value and its origin, either "default" or
        // the file's path. The password key appears only by name as unused, and the incomplete
        // [roles] group appears as an error listing the profiles it lacks.
        QCOMPARE(
            settings.describe(),
            QStringList({
                QStringLiteral("# Файлы настроек (более поздний важнее, командная строка важнее обоих):"),
                QStringLiteral("#   %1: прочитан").arg(files.paths.system),
                QStringLiteral("#   %1: нет файла").arg(files.paths.user),
                QStringLiteral("[connection]"),
                QStringLiteral("database=venor_erp                       # default"),
                QStringLiteral("server=db.plant.local:6432               # ") + files.paths.system,
                QStringLiteral("sslmode=allow                            # default"),
                QStringLiteral("connect_timeout=10                       # default"),
                QStringLiteral("reports_server=                          # default"),
                QStringLiteral("# не используется: %1: [connection] password").arg(files.paths.system),
                QStringLiteral(
                    "# ошибка: %1, [roles]: у каждого профиля своя роль с паролем (ключи <профиль> и "
                    "<профиль>_password); нет: full, read_only, foreman, finished_products")
                    .arg(files.paths.system),
            }));
        // None of the file's secrets, nor the program's own database password, may appear anywhere
        // in the output.
        for (const char* secret : {"hunter2", "s3cret", piecework::kDatabasePassword})
            QVERIFY2(!printed.contains(QLatin1String(secret)), secret);
    }

    // Site mode ([roles]) and the sites' access codes ([access]) come only from the system-wide file;
    // the standby of the reports from any. --settings names the roles, never their passwords.
    void siteModeOnlyFromTheSystemFile() {
        // Four profiles, each with a role and a password, plus one [access] entry. %1 is filled
        // with 64 letters.
        const QString roles =
            QStringLiteral(
                "[roles]\nfull=pw_full\nfull_password=Full-pass\nread_only=pw_audit\nread_only_password="
                "Audit-pass\n"
                "foreman=pw_foreman\nforeman_password=Foreman-pass\nfinished_products=pw_products\n"
                "finished_products_password=Products-pass\n[access]\nfull=00ff$%1\n")
                .arg(QString(64, QLatin1Char('a')));
        {
            // The roles and access go in the system file, and the reports server goes in the user
            // file.
            const Files files(roles,
                              QStringLiteral("[connection]\nreports_server=standby.plant.local:5433\n"));
            const SiteSettings settings = SiteSettings::read(files.paths);
            QVERIFY2(settings.problems.isEmpty(), qPrintable(settings.problems.join(QLatin1Char('\n'))));
            QVERIFY(settings.siteMode());
            // connectionAs gives the profile's role and password instead of the built-in user.
            QCOMPARE(settings.connectionAs(QStringLiteral("foreman")).user, QStringLiteral("pw_foreman"));
            QCOMPARE(settings.connectionAs(QStringLiteral("foreman")).password,
                     QStringLiteral("Foreman-pass"));
            // The reports connection for a profile uses reports_server, which here comes from the
            // user file.
            QCOMPARE(settings.reportsConnectionAs(QStringLiteral("read_only"))->server.value.text(),
                     QStringLiteral("standby.plant.local:5433"));
            QCOMPARE(settings.accessHashes.size(), std::size_t(1));
            const QString printed = settings.describe().join(QLatin1Char('\n'));
            QVERIFY(printed.contains(QStringLiteral("foreman=pw_foreman")));
            QVERIFY(printed.contains(QStringLiteral("reports_server=standby.plant.local:5433")));
            // Every password in the roles text ends in "-pass", so this check finds any password
            // that was printed.
            QVERIFY(!printed.contains(QStringLiteral("-pass")));
        }
        {
            // The same roles text placed in the user file: none of it is used.
            const Files files(QString(), roles);
            const SiteSettings settings = SiteSettings::read(files.paths);
            QVERIFY(!settings.siteMode());
            QVERIFY(settings.accessHashes.empty());
            // One problem for each of the eight [roles] keys and the one [access] key, 8 plus 1
            // makes 9.
            QCOMPARE(settings.problems.size(), 9);
            QVERIFY(settings.problems.first().endsWith(
                QStringLiteral("задаётся только в общесистемном файле настроек")));
            // Without site mode, every profile connects as the program's built-in user.
            QCOMPARE(settings.connectionAs(QStringLiteral("full")).user,
                     QLatin1String(piecework::kDatabaseUser));
        }
    }

    void userFileFollowsXdgConfigHome_data() {
        QTest::addColumn<QByteArray>("xdg");
        QTest::addColumn<QString>("expected");
        QTest::newRow("set") << QByteArray("/srv/config") << "/srv/config/piecework/piecework.conf";
        // An empty or relative XDG_CONFIG_HOME falls back to .config in the home folder.
        QTest::newRow("empty") << QByteArray("") << QDir::homePath() + "/.config/piecework/piecework.conf";
        QTest::newRow("relative, so ignored")
            << QByteArray("config") << QDir::homePath() + "/.config/piecework/piecework.conf";
    }
    void userFileFollowsXdgConfigHome() {
        QFETCH(QByteArray, xdg);
        QFETCH(QString, expected);
        // The old value is saved and put back before any comparison. A failing QCOMPARE returns at
        // once, so this order keeps the changed variable from reaching later tests.
        const QByteArray before = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", xdg);
        const data::SettingsFiles files = data::SettingsFiles::standard();
        qputenv("XDG_CONFIG_HOME", before);
        // The system-wide path does not depend on the environment.
        QCOMPARE(files.system, QStringLiteral("/etc/piecework/piecework.conf"));
        QCOMPARE(files.user, expected);
    }

    // The settings reach the connection string: the server's port and the SSL mode.
    void connectionStringOfTheSettings() {
        const Files files("[connection]\ndatabase=plant\nserver=db.plant.local:6432\nsslmode=require\n",
                          QString());
        const QString string = SiteSettings::read(files.paths).connection.connectionString();
        // The host and port from the server setting go into SERVER and PORT separately.
        QVERIFY2(string.startsWith(
                     QStringLiteral("DRIVER={PostgreSQL UNICODE};DATABASE=plant;SERVER=db.plant.local;"
                                    "PORT=6432;UID=")),
                 qPrintable(string));
        // The sslmode setting becomes SSLmode, followed by ReadOnly=0.
        QVERIFY2(string.contains(QStringLiteral(";SSLmode=require;ReadOnly=0;")), qPrintable(string));
    }
};

PIECEWORK_TEST_WITHOUT_SERVER(SettingsTest)
#include "tst_settings.moc"
