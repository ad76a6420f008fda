// Another workstation for the tests of several workstations at once: its own connection to the test
// database, on its own thread, running one action through the program's code.
#pragma once

#include <QString>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

namespace data {
class Connection;
}

namespace testing {

class Workstation {
public:
    explicit Workstation(const QString& connectionString);
    ~Workstation();
    Workstation(const Workstation&) = delete;
    Workstation& operator=(const Workstation&) = delete;

    // Connects and runs the action on the workstation's thread.
    void start(std::function<void(data::Connection&)> action);
    // Waits until the action has ended; false when it is still running after the time.
    bool finish(int milliseconds = 30000);

    QString error;    // the message of a database error the action raised, empty when none
    QString sqlState; // and its SQLSTATE

private:
    QString connectionString_;
    std::unique_ptr<QThread> thread_;
};

// Waits until a session of the connection's database waits for a lock (an advisory lock or a row);
// false when none does within the time.
bool waitForLockWaiter(data::Connection& connection, int milliseconds = 20000);

// Another workstation holding a lock: it runs the statement that takes it in a transaction of its own
// and keeps the transaction open until it is told to commit. Constructed, the lock is held.
class HeldLock {
public:
    HeldLock(const QString& connectionString, const QString& statement);
    ~HeldLock(); // commits, if not done yet
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    // Commits once another session of the database is seen waiting for a lock (in pg_stat_activity),
    // without waiting for that here.
    void releaseOnceWaitedFor();
    // Commits now; returns once committed.
    void release();
    // Whether it has committed.
    bool released() const { return released_; }

private:
    enum Order { Hold, ReleaseWhenWaited, Release };
    std::atomic<int> order_ = Hold;
    std::atomic<bool> held_ = false;
    std::atomic<bool> released_ = false;
    Workstation workstation_;
};

} // namespace testing
