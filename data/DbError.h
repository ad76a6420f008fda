// The one error type of database failures: it carries the server's message.
#pragma once

#include <QString>
#include <stdexcept>

namespace data {

class DbError : public std::runtime_error {
public:
    DbError(const QString& message, const QString& statement = QString())
        : std::runtime_error(message.toStdString())
        , message_(message)
        , statement_(statement) {}
    const QString& message() const { return message_; }
    const QString& statement() const { return statement_; }

private:
    QString message_;
    QString statement_;
};

} // namespace data
