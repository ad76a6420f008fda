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

private:
    QString message_;
    QString statement_;
    QString sqlState_;
};

} // namespace data
