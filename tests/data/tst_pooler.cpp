// The connection behind PgBouncer in transaction mode (tests/support/Pooler.h), where each transaction,
// and each statement outside one, may run on another server connection: what the program needs of the
// session holds in every transaction even after another client has changed the settings of the server
// connection it gets; a read-only connection leaves nothing read-only behind; and statements with values
// from several workstations at once all run.
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/DbError.h"
#include "tests/support/Pooler.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"

#include <QTest>
#include <memory>
#include <vector>

using namespace data;

namespace {

QString value(Connection& connection, const QString& statement) {
    return scalar(connection, statement).toString();
}

// One server connection for every client, so that what one client leaves on it the next one meets.
const QStringList kOneServerConnection{QStringLiteral("default_pool_size = 1")};

} // namespace

Q_DECLARE_METATYPE(data::TransactionKind)

class PoolerTest : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::TestDb> db;

    std::unique_ptr<Connection> connect(const testing::Pooler& pooler, const QString& name) {
        auto connection = std::make_unique<Connection>(name);
        QString error;
        if (!connection->open(pooler.connectionString(db->name()), &error)) qFatal("%s", qPrintable(error));
        return connection;
    }

private Q_SLOTS:
    void init() {
        db = std::make_unique<testing::TestDb>();
        db->exec("create table public.t (id serial primary key, day date, qty integer);");
    }
    void cleanup() { db.reset(); }

    // Another client sets the day-first date style, the planner and the isolation back on the one server
    // connection and makes its transactions read-only: the program's transactions still read dates day
    // first, plan without JIT, read committed or consistently, and write.
    void sessionSettingsHoldInEveryTransaction_data() {
        QTest::addColumn<TransactionKind>("kind");
        QTest::addColumn<QString>("isolation");
        QTest::addColumn<QString>("readOnly");
        QTest::newRow("a write") << TransactionKind::Write << "read committed"
                                 << "off";
        QTest::newRow("a consistent read") << TransactionKind::ConsistentRead << "repeatable read"
                                           << "on";
    }
    void sessionSettingsHoldInEveryTransaction() {
        QFETCH(TransactionKind, kind);
        QFETCH(QString, isolation);
        QFETCH(QString, readOnly);
        testing::Pooler pooler(db->arguments().value(1), kOneServerConnection);
        const auto ours = connect(pooler, QStringLiteral("ours"));
        const auto other = connect(pooler, QStringLiteral("other"));
        for (const char* setting : {"set DateStyle to 'SQL, MDY'", "set jit to on",
                                    "set default_transaction_isolation to 'serializable'",
                                    "set session characteristics as transaction read only"})
            other->execute(QString::fromLatin1(setting));
        QCOMPARE(value(*other, QStringLiteral("show jit")), QStringLiteral("on"));
        const QString serverConnection = value(*other, QStringLiteral("select pg_backend_pid()"));

        Transaction transaction(*ours, kind);
        QCOMPARE(value(*ours, QStringLiteral("select pg_backend_pid()")), serverConnection);
        QCOMPARE(value(*ours, QStringLiteral("show DateStyle")), QStringLiteral("ISO, DMY"));
        QCOMPARE(value(*ours, QStringLiteral("select '06.03.2021'::date::text")),
                 QStringLiteral("2021-03-06"));
        QCOMPARE(value(*ours, QStringLiteral("show jit")), QStringLiteral("off"));
        QCOMPARE(value(*ours, QStringLiteral("show transaction_isolation")), isolation);
        QCOMPARE(value(*ours, QStringLiteral("show transaction_read_only")), readOnly);
        if (kind == TransactionKind::Write)
            ours->execute(QStringLiteral("insert into public.t (day, qty) values ('06.03.2021', 1)"));
        transaction.commit();
        // Outside a transaction the pooler keeps the date style of each client.
        QCOMPARE(value(*ours, QStringLiteral("select '07.03.2021'::date::text")),
                 QStringLiteral("2021-03-07"));
        QCOMPARE(db->values("select day || ' ' || qty from public.t"),
                 kind == TransactionKind::Write ? QStringList{"2021-03-06 1"} : QStringList{});
    }

    // A read-only connection (the batch commands "check" and "statements") cannot write, in a
    // transaction or outside one, and the server connection it ran on takes the next client's writes.
    void aReadOnlyConnectionLeavesNothingReadOnly() {
        testing::Pooler pooler(db->arguments().value(1), kOneServerConnection);
        const auto check = connect(pooler, QStringLiteral("check"));
        check->setReadOnly(true);
        const auto refused = [&](const std::function<void()>& write) {
            try {
                write();
                return QString();
            } catch (const DbError& e) {
                return e.sqlState();
            }
        };
        const QString insert = QStringLiteral("insert into public.t (qty) values (1)");
        QCOMPARE(refused([&] { check->execute(insert); }), QStringLiteral("25006"));
        QCOMPARE(refused([&] {
                     Transaction transaction(*check);
                     check->execute(insert);
                     transaction.commit();
                 }),
                 QStringLiteral("25006"));
        QVERIFY(!check->inTransaction());
        QCOMPARE(value(*check, QStringLiteral("select count(*) from public.t")), QStringLiteral("0"));
        check->close();

        const auto import = connect(pooler, QStringLiteral("import"));
        import->execute(insert);
        Transaction transaction(*import);
        import->execute(insert);
        transaction.commit();
        QCOMPARE(db->value("select count(*) from public.t"), QStringLiteral("2"));
    }

    // Four workstations read and write with values at once through the pooler with its default settings:
    // no statement fails (the driver prepares none across transactions).
    void statementsWithValuesFromSeveralWorkstations() {
        testing::Pooler pooler(db->arguments().value(1));
        constexpr int kStatements = 150;
        std::vector<std::unique_ptr<testing::Workstation>> workstations;
        for (int w = 1; w <= 4; ++w) {
            workstations.push_back(
                std::make_unique<testing::Workstation>(pooler.connectionString(db->name())));
            workstations.back()->start([w](Connection& c) {
                for (int i = 0; i < kStatements; ++i) {
                    Command insert(c);
                    insert.setText(QStringLiteral("insert into public.t (day, qty) values (:day, :qty)"));
                    insert.setParam(QStringLiteral("day"), QDate(2021, 3, 1 + i % 28));
                    insert.setParam(QStringLiteral("qty"), w);
                    insert.execute();
                    Query read(c);
                    read.setText(QStringLiteral(
                        "select count(*) as cnt from public.t where qty = :qty and day >= :day"));
                    read.setParam(QStringLiteral("qty"), w);
                    read.setParam(QStringLiteral("day"), QStringLiteral("01.03.2021"));
                    read.open();
                    if (read.fieldByName(QStringLiteral("cnt")).asInteger() != i + 1)
                        throw DbError(QStringLiteral("workstation %1 read a wrong count").arg(w));
                }
            });
        }
        for (auto& w : workstations) {
            QVERIFY(w->finish(120000));
            QCOMPARE(w->error, QString());
        }
        QCOMPARE(db->value("select count(*) from public.t"), QString::number(4 * kStatements));
    }
};

PIECEWORK_TEST(PoolerTest)
#include "tst_pooler.moc"
