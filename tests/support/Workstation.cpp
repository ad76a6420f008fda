/*
 * Runs another workstation's database work on a thread of its own, so that a test can make two
 * sessions meet over locks. Workstation opens its own named connection on that thread, runs the
 * action and keeps a database error's message and SQLSTATE for the test to read after finish.
 * waitForLockWaiter polls pg_stat_activity until some session waits for a lock. HeldLock drives a
 * Workstation whose action opens a transaction, runs the statement and then keeps polling an
 * atomic order until it is told to commit.
 */
#include "tests/support/Workstation.h"

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/DbError.h"

#include <QAtomicInt>
#include <QDeadlineTimer>

namespace testing {

namespace {
// Numbers the workstations' connections, so that each gets a distinct name: workstation_0,
// workstation_1 and so on.
QAtomicInt workstations;
}

Workstation::Workstation(const QString& connectionString)
    : connectionString_(connectionString) {}

Workstation::~Workstation() {
    // Waits with no limit, so the thread never outlives the object whose error and sqlState it
    // writes.
    if (thread_) thread_->wait();
}

void Workstation::start(std::function<void(data::Connection&)> action) {
    // A failed open becomes a DbError, so that it lands in error like the action's own database
    // errors; only DbError is caught here.
    thread_.reset(QThread::create([this, action = std::move(action)] {
        try {
            data::Connection connection(
                QStringLiteral("workstation_%1").arg(workstations.fetchAndAddRelaxed(1)));
            QString message;
            if (!connection.open(connectionString_, &message)) throw data::DbError(message);
            action(connection);
        } catch (const data::DbError& e) {
            error = e.message();
            sqlState = e.sqlState();
        }
    }));
    thread_->start();
}

bool Workstation::finish(int milliseconds) {
    // True when no thread was ever started.
    return !thread_ || thread_->wait(QDeadlineTimer(milliseconds));
}

bool waitForLockWaiter(data::Connection& connection, int milliseconds) {
    data::Query waiting(connection);
    waiting.setText(QStringLiteral("select count(*) as cnt from pg_stat_activity where datname = "
                                   "current_database() and wait_event_type = 'Lock'"));
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        // The server keeps what a transaction has read of the sessions until told to read afresh.
        connection.execute(QStringLiteral("select pg_stat_clear_snapshot()"));
        waiting.open();
        // Returns at the first poll whose count is above zero; otherwise it polls every 10 ms
        // until the deadline.
        if (waiting.fieldByName(QStringLiteral("cnt")).asInteger() > 0) return true;
        QThread::msleep(10);
    }
    return false;
}

namespace {

// Whether a session of the database other than the connection's own waits for a lock now.
bool someoneWaits(data::Connection& connection) {
    connection.execute(QStringLiteral("select pg_stat_clear_snapshot()"));
    return data::scalar(connection, QStringLiteral("select count(*) from pg_stat_activity where datname = "
                                                   "current_database() and wait_event_type = 'Lock' and "
                                                   "pid <> pg_backend_pid()"))
               .toInt() > 0;
}

} // namespace

HeldLock::HeldLock(const QString& connectionString, const QString& statement)
    : workstation_(connectionString) {
    workstation_.start([this, statement](data::Connection& connection) {
        connection.setWaitLimits({}); // the holder itself never gives up
        data::Transaction transaction(connection);
        connection.execute(statement);
        held_ = true;
        // Polls the order every 5 ms while the transaction stays open; under ReleaseWhenWaited
        // each pass also checks pg_stat_activity.
        for (;;) {
            const int order = order_;
            if (order == Release || (order == ReleaseWhenWaited && someoneWaits(connection))) break;
            QThread::msleep(5);
        }
        transaction.commit();
        released_ = true;
    });
    QDeadlineTimer deadline(20000);
    // Each pass waits up to 5 ms for the thread; the loop ends once the lock is held, or the
    // action has ended (the statement failed), or 20 s have passed.
    while (!held_ && !workstation_.finish(5) && !deadline.hasExpired()) {
    }
    if (!held_) qFatal("the lock could not be taken: %s", qPrintable(workstation_.error));
}

HeldLock::~HeldLock() {
    release();
}

void HeldLock::releaseOnceWaitedFor() {
    order_ = ReleaseWhenWaited;
}

void HeldLock::release() {
    // Waits for the commit with finish's default limit of 30 s.
    order_ = Release;
    workstation_.finish();
}

} // namespace testing
