// The program's one database connection: ODBC through the "PostgreSQL UNICODE" driver.
#pragma once

#include "data/Waits.h"

#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

class QSqlError;

namespace data {

class DbError;
struct ConnectionSettings;
struct ConnectFailure;

// The server's message of a failed call, as the user should read it.
QString serverMessage(const QSqlError& error);

// The server of the built-in connection string.
inline constexpr const char* kDefaultServer = "127.0.0.1";
inline constexpr const char* kDefaultDatabase = "venor_erp";

// A server as the command line and the settings name it: "host" or "host:port" ("[::1]:5433" for an
// IPv6 address with a port). Without a port the server's default port 5432 is meant.
struct ServerAddress {
    QString host;
    int port = 5432;
    // "host:port", an IPv6 address in brackets.
    QString text() const;
};
// Returns nothing when the text is empty or its port is not a number from 1 to 65535.
std::optional<ServerAddress> parseServer(const QString& server);

// The connection string for a database and a server, "host" or "host:port" (pieces joined without
// separators), with the driver's SSL mode and the login; the first form with the program's own login
// and SSLmode=allow.
QString connectionString(const QString& database, const QString& server);
QString connectionString(const QString& database, const QString& server, const QString& sslMode,
                         const QString& user, const QString& password);
// The built-in connection string: database venor_erp on the default server.
QString builtInConnectionString();
// From the program's positional arguments (without the program name): both used when the second
// is present and not empty, otherwise the built-in string.
QString connectionStringFromArguments(const QStringList& arguments);

// How a transaction reads. A write reads, statement by statement, what was committed before each
// statement began, so once it holds its locks it sees what the holder before it wrote. A consistent
// read sees the database as it stood at its first read, for figures read by several statements that
// must agree; it cannot write.
enum class TransactionKind { Write, ConsistentRead };

// The driver keeps the connection "open" after the server has dropped it, so the connection notes a
// lost connection itself (from the SQLSTATE of the failed call) and opens it again, with the session
// set-up, before the next statement. A transaction does not survive that: its statements fail until
// it has been rolled back.
//
// A site may put a pooler (PgBouncer in transaction mode) between the workstations and the server: each
// transaction, and each statement outside one, may then run on another server connection, so nothing
// the program needs may rest on the session. The session's date style is kept by the pooler, which
// sets it on every server connection it hands this connection. Every transaction starts with its own
// isolation, access and planner settings. Values given with a statement are put into its text rather
// than bound: for a bound statement the driver prepares a named statement on the server over several
// round trips, which a pooler may send to different server connections.
// Who writes through a connection, as the change history records it: the workstation's host name,
// the operating-system user (as `id -un` prints it) and the profile's name. They travel with each
// transaction, set in its first statement, so they stay right behind a pooler in transaction mode.
struct Writer {
    QString workstation;
    QString osUser;
    QString profile;
    // This process's host and user, no profile yet.
    static Writer ofThisProcess();
};

class Connection {
public:
    explicit Connection(const QString& name = QStringLiteral("piecework"));
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the connection and sets up the session (day-first dates and the other settings below).
    // Returns false with the driver's message in *error when the database cannot be reached.
    bool open(const QString& connectionString, QString* error = nullptr);
    // Opens the connection the settings name. Gives up after their timeout (a server that accepts the
    // connection and never replies included) and says why in *failure (data/ConnectFailure.h).
    bool open(const ConnectionSettings& settings, ConnectFailure* failure = nullptr);
    // The same, giving up at the deadline in place of the settings' timeout from now.
    bool open(const ConnectionSettings& settings, QDeadlineTimer deadline, ConnectFailure* failure);
    void close();
    bool isOpen() const;
    QSqlDatabase database() const;
    const QString& name() const { return name_; }

    // Whether a failed call found the connection gone; the next statement opens it again.
    bool lost() const { return lost_; }
    // Opens the connection again with the string of the last open and sets up the session anew.
    // Raises DbError (kCannotConnect) when the server cannot be reached.
    void reconnect();
    // Where the connection goes when, opening it again, its own server cannot be reached: a standby's
    // reads go on on the primary. The connection stays there; told is called once, with the reason.
    void setFallback(const QString& connectionString, std::function<void(const QString& reason)> told);

    // One transaction at a time: a begin inside an open transaction is refused.
    void begin(TransactionKind kind = TransactionKind::Write);
    void commit();
    void rollback();
    bool inTransaction() const { return inTransaction_; }

    // A read-only connection (the batch commands that only read): every transaction begun on it is
    // read-only, and a statement sent outside a transaction runs in a read-only transaction of its own.
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool readOnly() const { return readOnly_; }

    // Who writes (Writer::ofThisProcess until set); the profile is set once the login has chosen it.
    const Writer& writer() const { return writer_; }
    void setWriter(const Writer& writer) { writer_ = writer; }

    // Sends one statement, with values for its "?" marks when there are any (put into the text as
    // literals, data::withValues), and returns the positioned-before-first result. Every statement of the
    // program goes through here; a failure raises DbError with the server's message and the SQLSTATE. A
    // statement outside a transaction that gives up waiting runs again when the waiter says so
    // (tryAgainOrThrow).
    QSqlQuery exec(const QString& statement, const QVector<QVariant>& binds = {});
    // Runs one statement without a result (raises DbError on failure); returns rows affected.
    int execute(const QString& statement);

    // Tests watch the statements that reached the server, each as it was sent ("?" for its values),
    // once it ran without error. An empty function stops the watching.
    using Watcher = std::function<void(const QString& statement)>;
    void watch(Watcher watcher) { watcher_ = std::move(watcher); }

    // Waiting (data/Waits.h). The limits hold for the session from now on, again after a reconnect, and
    // for every transaction; a new connection has the windows' limits.
    void setWaitLimits(const WaitLimits& limits);
    const WaitLimits& waitLimits() const { return limits_; }
    // With a waiter, statements are sent from a thread of their own while the waiter waits for them
    // (nullptr: on the caller's thread, as batch commands and other workstations' threads do).
    void setWaiter(Waiter* waiter);
    // A statement is under way and waited for: the connection takes no other until it has finished.
    bool busy() const { return busy_; }
    // What a statement sent now waits for, should it wait (data::WaitingFor sets it).
    const QString& waitingFor() const { return waitingFor_; }
    void setWaitingFor(const QString& what) { waitingFor_ = what; }
    // After a statement, or the transaction it was part of, gave up waiting (DbError::gaveUpWaiting):
    // returns when the waiter wants it run again; otherwise raises the error, marked as cancelled by the
    // operator when the waiter declined.
    void tryAgainOrThrow(const DbError& error);

private:
    bool setUpSession(QString* error);
    // The settings a transaction of the kind starts with (one text of several statements).
    QString transactionSettings(TransactionKind kind) const;
    // The wait limits as settings of the scope, SESSION or LOCAL (the transaction's).
    QString waitLimitsSettings(const QString& scope) const;
    // Sends the statement once (see exec).
    QSqlQuery execOnce(const QString& statement, const QVector<QVariant>& binds);
    // Runs the work that sends a statement on the statement thread while the waiter waits; its result.
    bool runWaited(QSqlQuery& query, const std::function<bool()>& work, bool* cancelled);
    // Opens a lost connection again before a statement; inside a transaction the statement fails.
    void ensureUsable();
    // Opens the fallback in place of the unreachable server, once; whether it opened.
    bool openFallback(QSqlDatabase& db);
    // The error of a failed call on the statement, noting a lost connection.
    DbError failure(const QSqlQuery& query, const QString& statement);
    // The error of a failed transaction call on the connection, noting a lost connection.
    DbError connectionFailure(const QString& statement);

    QString name_;
    QString connectionString_;
    QString fallback_; // where to go when connectionString_ cannot be reached; empty: nowhere
    std::function<void(const QString& reason)> fellBack_;
    int connectTimeout_; // seconds: every opening, the first and each one after a lost connection
    bool inTransaction_ = false;
    bool lost_ = false;
    bool readOnly_ = false;
    Writer writer_ = Writer::ofThisProcess();
    bool serverKnowsJit_ = false; // the server has the jit setting (PostgreSQL 11 and later)
    Watcher watcher_;
    WaitLimits limits_ = kWindowWaits;
    Waiter* waiter_ = nullptr;
    std::unique_ptr<StatementThread> statementThread_;
    bool busy_ = false;
    QString waitingFor_;
};

// Commits when commit() is called; rolls back when left without it (an exception passing through).
class Transaction {
public:
    explicit Transaction(Connection& connection, TransactionKind kind = TransactionKind::Write);
    ~Transaction();
    void commit();
    // The connection the transaction runs on: writes given a transaction send their statements here.
    Connection& connection() const { return connection_; }

private:
    Connection& connection_;
    bool done_ = false;
};

} // namespace data
