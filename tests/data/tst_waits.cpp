// Every wait of a statement is bounded: the session's lock and statement limits, set in one place and
// kept across a reconnect; a statement held up by another session's lock gives up with what it waited
// for; a waiter that waits for the statement can cancel it, and is asked whether to try again.
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/DbError.h"
#include "tests/support/Pooler.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"

#include <QElapsedTimer>
#include <QTest>
#include <functional>
#include <memory>

using namespace data;

namespace {

const QString kTakeLock = QStringLiteral("select pg_advisory_xact_lock(4242)");

// Waits for each statement on the test's thread, acting on it first when told to, and answers whether
// to try again from a list.
class ScriptedWaiter : public Waiter {
public:
    std::function<void(RunningStatement&)> onWait;
    std::function<bool(const DbError&)> onAsked;
    QStringList asked; // what each statement that gave up waited for
    int waited = 0;

    void wait(RunningStatement& statement) override {
        ++waited;
        if (onWait) onWait(statement);
        statement.waitFinished(-1);
    }
    bool tryAgain(const DbError& error) override {
        asked << error.waitingFor();
        return onAsked && onAsked(error);
    }
};

} // namespace

class WaitsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::TestDb> db;
    std::unique_ptr<Connection> connection;

    QString setting(const QString& name) {
        return scalar(*connection, QStringLiteral("select current_setting('%1')").arg(name)).toString();
    }

private Q_SLOTS:
    void init() {
        db = std::make_unique<testing::TestDb>();
        connection = std::make_unique<Connection>(QStringLiteral("waits"));
        QString error;
        QVERIFY2(connection->open(db->connectionString(), &error), qPrintable(error));
    }
    void cleanup() {
        connection.reset();
        db.reset();
    }

    // The windows' limits from the start; others set later hold for the session, and for the next one
    // after the server dropped it.
    void theLimitsHoldForTheSession() {
        QCOMPARE(setting("lock_timeout"), QStringLiteral("5s"));
        QCOMPARE(setting("statement_timeout"), QStringLiteral("1min"));
        connection->setWaitLimits({2, 7});
        QCOMPARE(setting("lock_timeout"), QStringLiteral("2s"));
        QCOMPARE(setting("statement_timeout"), QStringLiteral("7s"));
        db->endSessions();
        QCOMPARE(setting("lock_timeout"), QStringLiteral("2s"));
        QCOMPARE(setting("statement_timeout"), QStringLiteral("7s"));
        connection->setWaitLimits(batchWaits(kBatchWaitSeconds));
        QCOMPARE(setting("lock_timeout"), QStringLiteral("1min"));
        QCOMPARE(setting("statement_timeout"), QStringLiteral("10min"));
    }

    // Another session holds the lock past the limit: the statement gives up, saying what it waited for,
    // and the connection goes on (outside a transaction and in one, which is then rolled back).
    void aHeldLockGivesUp_data() {
        QTest::addColumn<bool>("inTransaction");
        QTest::newRow("a statement of its own") << false;
        QTest::newRow("in a transaction") << true;
    }
    void aHeldLockGivesUp() {
        QFETCH(bool, inTransaction);
        connection->setWaitLimits({1, 60});
        testing::HeldLock held(db->connectionString(), kTakeLock);
        QElapsedTimer clock;
        clock.start();
        try {
            std::unique_ptr<Transaction> transaction;
            if (inTransaction) transaction = std::make_unique<Transaction>(*connection);
            const WaitingFor waiting(*connection, QStringLiteral("тест держит блокировку"));
            connection->execute(kTakeLock);
            QFAIL("the statement did not give up");
        } catch (const DbError& e) {
            QVERIFY2(e.gaveUpWaiting(), qPrintable(e.sqlState() + ' ' + e.message()));
            QVERIFY(!e.cancelledByOperator());
            QCOMPARE(e.sqlState(), QStringLiteral("55P03"));
            QCOMPARE(e.waitingFor(), QStringLiteral("тест держит блокировку"));
            QVERIFY2(e.waitedMs() >= 900 && e.waitedMs() < 4000, qPrintable(QString::number(e.waitedMs())));
        }
        QVERIFY(clock.elapsed() < 4000);
        QVERIFY(!connection->inTransaction());
        QVERIFY(!connection->lost());
        QCOMPARE(connection->waitingFor(), QString());
        QCOMPARE(scalar(*connection, QStringLiteral("select 7")).toInt(), 7);
    }

    // Behind a pooler in transaction mode every transaction sets the limits again: another client has
    // left the one server connection without any, and a lock held elsewhere still ends the wait.
    void theLimitsHoldInEveryTransactionBehindAPooler() {
        testing::Pooler pooler(db->arguments().value(1), {QStringLiteral("default_pool_size = 1")});
        Connection other(QStringLiteral("other client"));
        Connection pooled(QStringLiteral("pooled"));
        QVERIFY(other.open(pooler.connectionString(db->name())));
        QVERIFY(pooled.open(pooler.connectionString(db->name())));
        pooled.setWaitLimits({1, 60});
        other.setWaitLimits({0, 0}); // the server connection is left waiting without end
        testing::HeldLock held(db->connectionString(), kTakeLock);
        ScriptedWaiter waiter; // a wait without end is stopped here, so that the test fails rather than hangs
        waiter.onWait = [](RunningStatement& statement) {
            if (!statement.waitFinished(10000)) statement.cancel();
        };
        pooled.setWaiter(&waiter);
        try {
            Transaction transaction(pooled);
            pooled.execute(kTakeLock);
            QFAIL("the statement did not give up");
        } catch (const DbError& e) {
            QVERIFY2(e.gaveUpWaiting(), qPrintable(e.sqlState() + ' ' + e.message()));
            QVERIFY2(e.waitedMs() < 4000, qPrintable(QString::number(e.waitedMs())));
        }
        pooled.setWaiter(nullptr);
    }

    // With a waiter, a statement of its own that gave up runs again when the waiter says so; declined,
    // the error counts as the operator's cancel. Inside a transaction the statement does not ask: the
    // transaction's owner does.
    void theWaiterChoosesToTryAgain_data() {
        QTest::addColumn<bool>("again");
        QTest::newRow("again") << true;
        QTest::newRow("declined") << false;
    }
    void theWaiterChoosesToTryAgain() {
        QFETCH(bool, again);
        ScriptedWaiter waiter;
        connection->setWaitLimits({1, 60});
        connection->setWaiter(&waiter);
        auto held = std::make_unique<testing::HeldLock>(db->connectionString(), kTakeLock);
        waiter.onAsked = [&](const DbError&) {
            held->release(); // the other workstation is done: the second attempt gets the lock
            return again;
        };
        try {
            connection->execute(kTakeLock);
            QVERIFY(again);
        } catch (const DbError& e) {
            QVERIFY(!again);
            QVERIFY(e.cancelledByOperator());
            QVERIFY(!e.gaveUpWaiting());
        }
        QCOMPARE(waiter.asked, QStringList{waitingForServer()});

        waiter.asked.clear();
        held = std::make_unique<testing::HeldLock>(db->connectionString(), kTakeLock);
        try {
            Transaction transaction(*connection);
            connection->execute(kTakeLock);
            QFAIL("the statement did not give up");
        } catch (const DbError& e) {
            QVERIFY(e.gaveUpWaiting());
        }
        QVERIFY(waiter.asked.isEmpty());
        connection->setWaiter(nullptr);
    }

    // The waiter cancels a long statement: it ends at once as the operator's cancel (nothing to report),
    // and the connection goes on. While it is under way the connection takes no other statement.
    void aWaitedStatementCanBeCancelled() {
        ScriptedWaiter waiter;
        connection->setWaiter(&waiter);
        QString nested;
        waiter.onWait = [&](RunningStatement& statement) {
            QVERIFY(connection->busy());
            try {
                connection->execute(QStringLiteral("select 1"));
            } catch (const DbError& e) {
                nested = e.message();
            }
            QVERIFY(!statement.waitFinished(200));
            statement.cancel();
        };
        QElapsedTimer clock;
        clock.start();
        try {
            connection->execute(QStringLiteral("select pg_sleep(20)"));
            QFAIL("the statement was not cancelled");
        } catch (const DbError& e) {
            QVERIFY(e.cancelledByOperator());
            QVERIFY(!e.gaveUpWaiting());
            QCOMPARE(e.sqlState(), QStringLiteral("57014"));
        }
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY2(nested.contains(QStringLiteral("ждала ответа на другой запрос")), qPrintable(nested));
        QVERIFY(!connection->busy());
        QVERIFY(!connection->lost());
        waiter.onWait = {};
        Query q(*connection);
        q.setText(QStringLiteral("select g as v from generate_series(1, 3) g"));
        q.open();
        QCOMPARE(q.recordCount(), 3);
        QCOMPARE(waiter.waited, 2);
        connection->setWaiter(nullptr);
    }
};

PIECEWORK_TEST(WaitsTest)

#include "tst_waits.moc"
