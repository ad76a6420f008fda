// The one error type of database failures: it carries the server's message and the SQLSTATE.
#pragma once

#include <QString>
#include <stdexcept>

namespace data {

// The SQLSTATE of a connection that could not be opened (or opened again).
inline constexpr const char* kCannotConnect = "08001";

class DbError : public std::runtime_error {
public:
    DbError(const QString& message, const QString& statement = QString(), const QString& sqlState = QString())
        : std::runtime_error(message.toStdString())
        , message_(message)
        , statement_(statement)
        , sqlState_(sqlState) {}
    const QString& message() const { return message_; }
    const QString& statement() const { return statement_; }
    // The five-character SQLSTATE of the server or the driver ("42P01"); empty for the program's own
    // errors.
    const QString& sqlState() const { return sqlState_; }

    // The connection is gone: class 08, or the server ended the session.
    bool connectionLost() const { return isConnectionLost(sqlState_); }
    // Another transaction got in the way: a deadlock or a serialization failure. Running the whole
    // transaction again may well succeed.
    bool concurrencyConflict() const {
        return sqlState_ == QLatin1String("40P01") || sqlState_ == QLatin1String("40001");
    }

    static bool isConnectionLost(const QString& sqlState) {
        return sqlState.startsWith(QLatin1String("08")) || sqlState == QLatin1String("57P01") ||
               sqlState == QLatin1String("57P02");
    }

    // The server gave up waiting: for a lock another transaction held longer than the connection's
    // limit (lock_timeout), or for a statement that ran past its limit (statement_timeout). Nothing of
    // the statement's transaction is written; trying again later may well succeed.
    bool gaveUpWaiting() const {
        return !cancelled_ && (sqlState_ == QLatin1String("55P03") || sqlState_ == QLatin1String("57014"));
    }
    // The operator stopped the action: the statement's wait was cancelled, or trying again after a wait
    // that gave up was declined. Nothing is written, and nothing more needs saying.
    bool cancelledByOperator() const { return cancelled_; }
    DbError& markCancelled() {
        cancelled_ = true;
        return *this;
    }
    // What the statement waited for, as the operator reads it after "Ждём: " ("месяц перестраивается
    // на другом рабочем месте"), and how long it had run when it failed.
    const QString& waitingFor() const { return waitingFor_; }
    qint64 waitedMs() const { return waitedMs_; }
    DbError& setWait(const QString& waitingFor, qint64 waitedMs) {
        waitingFor_ = waitingFor;
        waitedMs_ = waitedMs;
        return *this;
    }

private:
    QString message_;
    QString statement_;
    QString sqlState_;
    QString waitingFor_;
    qint64 waitedMs_ = 0;
    bool cancelled_ = false;
};

} // namespace data
