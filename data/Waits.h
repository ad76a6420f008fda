// Waiting for the database: how long a statement may wait, what it waits for, and the statement under
// way as the one who waits for it sees it (the windows keep painting meanwhile, see ui/StatementWaits).
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class QSqlQuery;

namespace data {

class Connection;
class DbError;

// How long a statement may wait: for a lock another transaction holds (the session's lock_timeout) and
// for its whole run (statement_timeout). 0: no limit. A connection sets both in one place
// (Connection::setWaitLimits), at once and again whenever it is opened anew.
struct WaitLimits {
    int lockSeconds = 0;
    int statementSeconds = 0;
    bool operator==(const WaitLimits&) const = default;
};

// The windows' limits: a statement held up by another workstation gives up after a few seconds (the
// operator then chooses whether to try again), and no statement runs longer than a minute (a long read
// can be cancelled before that).
inline constexpr WaitLimits kWindowWaits{5, 60};

// The batch commands wait this long for other workstations unless told otherwise (--wait SECONDS).
inline constexpr int kBatchWaitSeconds = 60;
// The limits of a batch command that waits the given seconds for locks; a statement itself may run up to
// ten minutes (or the wait, when that is longer).
WaitLimits batchWaits(int seconds);
// The seconds of a batch command's "--wait SECONDS" (1 to 86400); none when the text is no such number.
std::optional<int> waitSecondsOf(const QString& text);
// What is wrong with such a text, for the command's error output.
QString waitSecondsProblem(const QString& text);

// What the statements sent while it lives wait for, should they wait, as the operator reads it after
// "Ждём: " ("месяц перестраивается на другом рабочем месте"). Set by the code that knows: the locks of a
// write, a row read for update. Statements without one wait for "ответ базы данных".
class WaitingFor {
public:
    WaitingFor(Connection& connection, const QString& what);
    ~WaitingFor();
    WaitingFor(const WaitingFor&) = delete;
    WaitingFor& operator=(const WaitingFor&) = delete;

private:
    Connection& connection_;
    QString previous_;
};

// The text of a statement's wait when nobody said what it waits for.
QString waitingForServer();

// A statement under way on the connection's statement thread.
class RunningStatement {
public:
    RunningStatement(QSqlQuery& query, QString waitingFor);

    const QString& waitingFor() const { return waitingFor_; }
    qint64 elapsedMs() const { return started_.elapsed(); }

    bool finished() const;
    // Whether the statement succeeded, once it has finished.
    bool succeeded() const;
    // Blocks until the statement has finished or the time has passed (-1: no limit); true when finished.
    bool waitFinished(int milliseconds);
    // The callback runs on the statement's thread once it has finished, or at once when it already has;
    // an empty callback stops it (so that it can refer to what the caller is about to destroy).
    void whenFinished(std::function<void()> callback);
    // Asks the server to stop the statement; it then fails, and the failure counts as the operator's
    // cancel whatever the server answers. Too late once it has finished: nothing happens then.
    void cancel();
    bool cancelled() const { return cancelled_; }

private:
    friend class StatementThread;
    void finish(bool succeeded);

    QSqlQuery& query_;
    QString waitingFor_;
    QElapsedTimer started_;
    mutable std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    bool succeeded_ = false;
    std::atomic<bool> cancelled_ = false;
    std::function<void()> whenFinished_;
};

// Someone who waits for a connection's statements while the program stays alive: the windows, which keep
// painting and show what they wait for.
class Waiter {
public:
    virtual ~Waiter() = default;
    // Returns once the statement has finished (it may have been cancelled to get there).
    virtual void wait(RunningStatement& statement) = 0;
    // A statement, or the transaction it was part of, gave up waiting (DbError::gaveUpWaiting): whether
    // to run it again.
    virtual bool tryAgain(const DbError& error) = 0;
};

// The thread a connection with a waiter sends its statements from, one at a time.
class StatementThread {
public:
    StatementThread();
    ~StatementThread();
    StatementThread(const StatementThread&) = delete;
    StatementThread& operator=(const StatementThread&) = delete;

    // Runs the work (it sends the statement; true when it succeeded) on the thread; the statement knows
    // when it has finished.
    void start(RunningStatement& statement, std::function<bool()> work);

private:
    void loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::function<void()> job_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace data
