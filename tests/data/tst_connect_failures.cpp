// Opening the connection the settings name: a server that never replies is given up after the
// timeout, and every failure says its cause, decided by the kind of the failure or the server's
// SQLSTATE (the driver reports them all with one SQLSTATE and the server's own words).
#include "data/ConnectFailure.h"
#include "data/Connection.h"
#include "data/Settings.h"
#include "tests/support/Support.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestMain.h"

#include <QElapsedTimer>
#include <QTest>
#include <functional>
#include <memory>

using data::ConnectCause;

namespace {

// What a case does to the settings of a fresh test database before connecting.
using Arrange = std::function<void(data::ConnectionSettings&, testing::TestDb&)>;

// Puts the parsed address into the settings; the dereference assumes every address a row passes
// here is one parseServer accepts.
void server(data::ConnectionSettings& settings, const QString& address) {
    settings.server.value = *data::parseServer(address);
}

} // namespace

// QTest columns and QFETCH need these types registered, so a row can carry its arrange lambda and
// its optional expected cause.
Q_DECLARE_METATYPE(Arrange)
Q_DECLARE_METATYPE(std::optional<ConnectCause>)

class ConnectFailureTest : public QObject {
    Q_OBJECT
    testing::SilentServer silent_;

private Q_SLOTS:
    void causes_data() {
        QTest::addColumn<Arrange>("arrange");
        QTest::addColumn<std::optional<ConnectCause>>("cause"); // none: the connection opens
        // Taken from the member server, which lives as long as the test object, so every row's
        // lambda can copy the address by value and still reach that server.
        const QString silent = silent_.address();
        QTest::newRow("the database") << Arrange([](auto&, auto&) {}) << std::optional<ConnectCause>();
        QTest::newRow("a server that never replies")
            << Arrange([silent](auto& s, auto&) { server(s, silent); })
            << std::optional(ConnectCause::NotAnswering);
        // The same silent server with encryption required: the expected cause stays NotAnswering,
        // so the wait for a reply is bounded before any encrypted handshake can finish.
        QTest::newRow("a server that never replies, encrypted") << Arrange([silent](auto& s, auto&) {
            server(s, silent);
            s.sslMode.value = QStringLiteral("require");
        }) << std::optional(ConnectCause::NotAnswering);
        QTest::newRow("a port where nothing listens")
            << Arrange([](auto& s, auto&) { server(s, testing::refusingAddress()); })
            << std::optional(ConnectCause::Refused);
        // A folder path in place of host and port, with no server behind it, fails as Refused, the
        // same cause as a closed TCP port.
        QTest::newRow("a socket folder without a server")
            << Arrange([](auto& s, auto&) { server(s, QStringLiteral("/nonexistent/piecework")); })
            << std::optional(ConnectCause::Refused);
        // Names under the reserved .invalid domain never resolve, so this row always reaches
        // UnknownHost.
        QTest::newRow("a name that does not resolve")
            << Arrange([](auto& s, auto&) { server(s, QStringLiteral("no-such-host.invalid:5432")); })
            << std::optional(ConnectCause::UnknownHost);
        QTest::newRow("no such database")
            << Arrange([](auto& s, auto&) { s.database.value = QStringLiteral("pwtest_no_such_database"); })
            << std::optional(ConnectCause::MissingDatabase);
        QTest::newRow("a wrong password")
            << Arrange([](auto& s, auto&) { s.password = QStringLiteral("not the password"); })
            << std::optional(ConnectCause::LoginRefused);
        // Rather than a wrong password, the database itself stops admitting the role; the expected
        // cause is still LoginRefused.
        QTest::newRow("a role the database does not admit") << Arrange([](auto& s, testing::TestDb& db) {
            db.exec(QStringLiteral("revoke connect on database %1 from public, %2").arg(db.name(), s.user));
        }) << std::optional(ConnectCause::LoginRefused);
    }
    void causes() {
        QFETCH(Arrange, arrange);
        QFETCH(std::optional<ConnectCause>, cause);
        // A fresh database per row keeps a revoked grant or other change from reaching the next
        // row.
        testing::TestDb db;
        data::ConnectionSettings settings = db.settings().connection;
        // Set before arrange runs; the 2600 ms bound below leaves 600 ms over this two-second
        // timeout.
        settings.connectTimeout.value = 2;
        arrange(settings, db);
        data::Connection connection(QStringLiteral("test"));
        data::ConnectFailure failure;
        QElapsedTimer elapsed;
        elapsed.start();
        const bool opened = connection.open(settings, &failure);
        const qint64 took = elapsed.elapsed();
        // A row with no cause must open, and every row with a cause must fail.
        QCOMPARE(opened, !cause);
        if (cause) {
            // Compared as ints so QCOMPARE needs no printer for the enum; the text check then ties
            // the cause to what the operator reads.
            QCOMPARE(int(failure.cause), int(*cause));
            QCOMPARE(failure.reason(), data::causeText(*cause));
        }
        // The timeout bounds every case, the silent server's included.
        QVERIFY2(took < 2600, qPrintable(QString::number(took)));
    }

    // Fixes the operator's text for each of the six causes, listed in one order on both sides.
    void theSixCausesAsTheOperatorReadsThem() {
        QCOMPARE(
            QStringList(
                {data::causeText(ConnectCause::NotAnswering), data::causeText(ConnectCause::Refused),
                 data::causeText(ConnectCause::UnknownHost), data::causeText(ConnectCause::MissingDatabase),
                 data::causeText(ConnectCause::LoginRefused), data::causeText(ConnectCause::MissingDriver)}),
            QStringList({"Сервер не отвечает", "Сервер отказал в соединении", "Имя сервера не найдено",
                         "На сервере нет базы данных", "Сервер не принял имя или пароль",
                         "Не установлен драйвер ODBC «PostgreSQL UNICODE» (пакет odbc-postgresql)"}));
    }
};

PIECEWORK_TEST(ConnectFailureTest)
#include "tst_connect_failures.moc"
