// Another workstation for the tests of several workstations at once: its own connection to the test
// database, on its own thread, running one action through the program's code.
#pragma once

#include <QString>
#include <QThread>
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

} // namespace testing
