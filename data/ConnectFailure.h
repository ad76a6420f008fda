// Why a connection could not be opened. The cause is decided by the kind of the failure (a name that
// does not resolve, a connection refused, no reply in time, a driver the driver manager cannot load)
// or by the server's SQLSTATE, never by the wording of a message: a server words its messages in its
// own language, and the driver reports every failure to connect with one and the same SQLSTATE.
#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <optional>

namespace data {

struct ConnectionSettings;

enum class ConnectCause {
    NotAnswering,    // no connection or no reply within the timeout
    Refused,         // nothing listens at the address
    UnknownHost,     // the server's name does not resolve
    MissingDatabase, // the server has no database of that name
    LoginRefused,    // the server does not admit the role with its password
    MissingDriver,   // the driver manager cannot load the driver "PostgreSQL UNICODE"
    Other,           // none of these: the driver's own text says what
};

struct ConnectFailure {
    ConnectCause cause = ConnectCause::Other;
    QString message; // the driver's own text, when there is one
    // The line saying why, as the operator reads it: the cause, or the driver's text for another one.
    QString reason() const;
};

// The cause as the operator reads it.
QString causeText(ConnectCause cause);

// Whether the server answers within the deadline: its name resolves, a connection to its port is
// accepted and, unless the connection must be encrypted, the server replies to the start of a
// session (which is left before logging in, so the server records nothing). Runs on a thread of its
// own; the calling thread handles its events meanwhile, so a window showing the wait stays painted.
std::optional<ConnectFailure> checkServerAnswers(const ConnectionSettings& settings, QDeadlineTimer deadline);

// Why a server that answers did not let the driver connect: the server's SQLSTATE for the same
// session asked for directly, or the driver manager's SQLSTATE when it cannot load the driver.
ConnectFailure explainRefusal(const ConnectionSettings& settings, const QString& driverMessage,
                              QDeadlineTimer deadline);

} // namespace data
