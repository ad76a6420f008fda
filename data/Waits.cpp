#include "data/Waits.h"

#include "data/Connection.h"

#include <QSqlQuery>
#include <QSqlResult>

#include <sql.h>
#include <sqlext.h>

namespace data {

WaitLimits batchWaits(int seconds) {
    constexpr int kLongestStatement = 600;
    return {seconds, std::max(seconds, kLongestStatement)};
}

std::optional<int> waitSecondsOf(const QString& text) {
    bool number = false;
    const int seconds = text.toInt(&number);
    if (!number || seconds < 1 || seconds > 86400) return std::nullopt;
    return seconds;
}

QString waitSecondsProblem(const QString& text) {
    return QStringLiteral("--wait «%1»: нужно число секунд от 1 до 86400.").arg(text);
}

WaitingFor::WaitingFor(Connection& connection, const QString& what)
    : connection_(connection)
    , previous_(connection.waitingFor()) {
    connection_.setWaitingFor(what);
}

WaitingFor::~WaitingFor() {
    connection_.setWaitingFor(previous_);
}

QString waitingForServer() {
    return QStringLiteral("ответ базы данных");
}

RunningStatement::RunningStatement(QSqlQuery& query, QString waitingFor)
    : query_(query)
    , waitingFor_(std::move(waitingFor)) {
    started_.start();
}

bool RunningStatement::finished() const {
    const std::lock_guard lock(mutex_);
    return finished_;
}

bool RunningStatement::succeeded() const {
    const std::lock_guard lock(mutex_);
    return succeeded_;
}

bool RunningStatement::waitFinished(int milliseconds) {
    std::unique_lock lock(mutex_);
    if (milliseconds < 0) {
        done_.wait(lock, [this] { return finished_; });
        return true;
    }
    return done_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return finished_; });
}

void RunningStatement::whenFinished(std::function<void()> callback) {
    std::unique_lock lock(mutex_);
    if (finished_) {
        lock.unlock();
        if (callback) callback();
        return;
    }
    whenFinished_ = std::move(callback);
}

void RunningStatement::cancel() {
    const std::lock_guard lock(mutex_);
    if (finished_ || cancelled_) return;
    cancelled_ = true;
    // The driver's cancel is made to be called from another thread while the statement runs: it asks
    // the server to stop it. The statement's handle was made when the statement was sent, long before an
    // operator can ask for a cancel. The statement cannot finish while the lock is held here; should it
    // have ended on the server just now, the driver closes its result instead, and the statement still
    // counts as cancelled (RunningStatement::cancelled).
    const QVariant handle = query_.result() ? query_.result()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "void*") != 0) return;
    if (SQLHANDLE h = *static_cast<SQLHANDLE const*>(handle.constData())) SQLCancel(h);
}

void RunningStatement::finish(bool succeeded) {
    std::function<void()> callback;
    {
        const std::lock_guard lock(mutex_);
        finished_ = true;
        succeeded_ = succeeded;
        callback = std::move(whenFinished_);
        whenFinished_ = nullptr;
        // Called under the lock, so that whenFinished({}) returns only once the callback is done.
        if (callback) callback();
        // Notified under the lock too: the one who waits may destroy this statement as soon as it sees
        // it finished, and it can only see that once the lock is free again.
        done_.notify_all();
    }
}

StatementThread::StatementThread()
    : thread_([this] { loop(); }) {}

StatementThread::~StatementThread() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void StatementThread::start(RunningStatement& statement, std::function<bool()> work) {
    {
        const std::lock_guard lock(mutex_);
        job_ = [&statement, work = std::move(work)] { statement.finish(work()); };
    }
    wake_.notify_all();
}

void StatementThread::loop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || job_; });
            if (!job_) return; // stopping, nothing left to run
            job = std::move(job_);
            job_ = nullptr;
        }
        job();
    }
}

} // namespace data
