// The connection against the real server through the ODBC driver: the SQLSTATE of every failed call,
// and a connection the server has dropped, opened again by the next statement with its session set-up.
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/DbError.h"
#include "data/RowWriter.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestMain.h"

#include <QTest>
#include <functional>
#include <memory>

using namespace data;

namespace {

// How a statement reaches the server: as it stands, with values for its parameters, or as a row write.
enum class Path { Plain, WithParameters, RowWrite };

} // namespace

Q_DECLARE_METATYPE(Path)

class ConnectionTest : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::TestDb> db;
    std::unique_ptr<Connection> connection;

    QString read(const QString& statement) {
        Query q(*connection);
        q.setText(statement);
        q.open();
        return q.fieldByName(QStringLiteral("v")).asString();
    }

private Q_SLOTS:
    void init() {
        db = std::make_unique<testing::TestDb>();
        db->exec("create table public.t (id serial primary key, code varchar(5) unique, qty integer);"
                 "insert into public.t (code, qty) values ('a', 1);");
        connection = std::make_unique<Connection>(QStringLiteral("test"));
        QString error;
        QVERIFY2(connection->open(db->connectionString(), &error), qPrintable(error));
    }
    void cleanup() {
        connection.reset();
        if (db) db->allowConnections(true);
        db.reset();
    }

    void sqlStateOfEveryFailure_data() {
        QTest::addColumn<Path>("path");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("state");
        QTest::newRow("missing relation")
            << Path::Plain << "select * from public.nosuch" << QVariant() << "42P01";
        QTest::newRow("missing column")
            << Path::Plain << "select nosuch from public.t" << QVariant() << "42703";
        QTest::newRow("not a number")
            << Path::WithParameters << "select id from public.t where qty = :q::integer" << QVariant("АБ")
            << "22P02";
        QTest::newRow("too long") << Path::RowWrite << "code" << QVariant("abcdefgh") << "22001";
        QTest::newRow("taken") << Path::RowWrite << "code" << QVariant("a") << "23505";
    }
    void sqlStateOfEveryFailure() {
        QFETCH(Path, path);
        QFETCH(QString, statement);
        QFETCH(QVariant, value);
        QFETCH(QString, state);
        Query q(*connection);
        const std::function<void()> act = [&] {
            switch (path) {
            case Path::Plain:
                q.setText(statement);
                q.open();
                break;
            case Path::WithParameters:
                q.setText(statement);
                q.setParam(QStringLiteral("q"), value);
                q.open();
                break;
            case Path::RowWrite:
                q.setText(QStringLiteral("select * from public.t"));
                q.open();
                RowWriter(q).insert({{statement, value}});
                break;
            }
        };
        try {
            act();
            QFAIL("no error raised");
        } catch (const DbError& e) {
            QCOMPARE(e.sqlState(), state);
            QVERIFY(!e.connectionLost());
            QVERIFY2(!e.message().contains(QStringLiteral("Error while")), qPrintable(e.message()));
        }
        QVERIFY(!connection->lost());
        QCOMPARE(read(QStringLiteral("select count(*) as v from public.t")), QStringLiteral("1"));
    }

    // Values given with a statement reach the server as given, whatever the column's type: the data
    // layer puts them into the text (no statement is prepared on the server) and the server reads them as
    // the columns want.
    void valuesReachTheServerAsGiven() {
        db->exec("create table public.v (i integer, b bigint, n numeric, d double precision, s text, "
                 "c varchar(20), day date, at timestamp, yes boolean, nothing integer)");
        Command insert(*connection);
        insert.setText(QStringLiteral(
            "insert into public.v values (:i, :b, :n, :d, :s, :c, :day, :at, :yes, :nothing)"));
        insert.setParam(QStringLiteral("i"), -42);
        insert.setParam(QStringLiteral("b"), Q_INT64_C(9007199254740993));
        insert.setParam(QStringLiteral("n"), 12.3456);
        insert.setParam(QStringLiteral("d"), 0.1);
        insert.setParam(QStringLiteral("s"), QStringLiteral("Д'Артаньян ? \\ :x -- /*"));
        insert.setParam(QStringLiteral("c"), QStringLiteral("05.03.2021"));
        insert.setParam(QStringLiteral("day"), QDate(2021, 3, 5));
        insert.setParam(QStringLiteral("at"), QDateTime(QDate(2021, 3, 5), QTime(8, 30, 1, 250)));
        insert.setParam(QStringLiteral("yes"), true);
        insert.setParam(QStringLiteral("nothing"), QVariant());
        insert.execute();
        QCOMPARE(
            db->values(
                "select concat_ws('|', i, b, n, d, s, c, day, at, yes, coalesce(nothing::text, 'null')) "
                "from public.v"),
            QStringList{"-42|9007199254740993|12.3456|0.1|Д'Артаньян ? \\ :x -- /*|2021-03-05|2021-03-05|"
                        "2021-03-05 08:30:01.25|t|null"});
    }

    // The server ends the session: a read opens the connection again and reads once more, with the
    // day-first dates of the session set-up.
    void aReadOpensTheConnectionAgain() {
        const QString before = read(QStringLiteral("select pg_backend_pid() as v"));
        db->endSessions();
        QCOMPARE(read(QStringLiteral("select to_char('05.03.2021'::date, 'YYYY-MM-DD') as v")),
                 QStringLiteral("2021-03-05"));
        QVERIFY(read(QStringLiteral("select pg_backend_pid() as v")) != before);
        QVERIFY(!connection->lost());
    }

    // A write fails as a lost connection and writes nothing; the next statement connects again.
    void aWriteFailsAndTheNextStatementConnects_data() {
        QTest::addColumn<bool>("inTransaction");
        QTest::newRow("a statement of its own") << false;
        QTest::newRow("in a transaction") << true;
    }
    void aWriteFailsAndTheNextStatementConnects() {
        QFETCH(bool, inTransaction);
        db->endSessions();
        try {
            std::unique_ptr<Transaction> transaction;
            if (inTransaction) transaction = std::make_unique<Transaction>(*connection);
            Command c(*connection);
            c.setText(QStringLiteral("insert into public.t (code, qty) values ('b', 2)"));
            c.execute();
            if (transaction) transaction->commit();
            QFAIL("no error raised");
        } catch (const DbError& e) {
            QVERIFY2(e.connectionLost(), qPrintable(e.sqlState() + ' ' + e.message()));
        }
        QVERIFY(connection->lost());
        QVERIFY(!connection->inTransaction());
        Command c(*connection);
        c.setText(QStringLiteral("insert into public.t (code, qty) values ('c', 3)"));
        c.execute();
        QCOMPARE(db->values("select code from public.t order by id"), QStringList({"a", "c"}));
    }

    // While the server accepts no connection, a read fails as a lost connection that could not be
    // opened again; once it accepts them again, the next read works.
    void anUnreachableServer() {
        db->allowConnections(false);
        db->endSessions();
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                read(QStringLiteral("select 1 as v"));
                QFAIL("no error raised");
            } catch (const DbError& e) {
                QCOMPARE(e.sqlState(), QString::fromLatin1(kCannotConnect));
                QVERIFY(e.connectionLost());
            }
        }
        db->allowConnections(true);
        QCOMPARE(read(QStringLiteral("select 7 as v")), QStringLiteral("7"));
    }
};

PIECEWORK_TEST(ConnectionTest)

#include "tst_connection.moc"
