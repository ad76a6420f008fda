// The program's one database connection: ODBC through the "PostgreSQL UNICODE" driver.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class QSqlError;

namespace data {

// The server's message of a failed call, as the user should read it.
QString serverMessage(const QSqlError& error);

// The server of the built-in connection string.
inline constexpr const char* kDefaultServer = "127.0.0.1";
inline constexpr const char* kDefaultDatabase = "venor_erp";

// The connection string for a database and a server (pieces joined without separators).
QString connectionString(const QString& database, const QString& server);
// The built-in connection string: database venor_erp on the default server.
QString builtInConnectionString();
// From the program's positional arguments (without the program name): both used when the second
// is present and not empty, otherwise the built-in string.
QString connectionStringFromArguments(const QStringList& arguments);

class Connection {
public:
    explicit Connection(const QString& name = QStringLiteral("piecework"));
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the connection and sets the session's date style to day-first. Returns false with the
    // driver's message in *error when the database cannot be reached.
    bool open(const QString& connectionString, QString* error = nullptr);
    void close();
    bool isOpen() const;
    QSqlDatabase database() const;
    const QString& name() const { return name_; }

    // Transactions: a nested begin joins the outer transaction; only the outermost commits.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return depth_ > 0; }

    // Runs one statement without a result (raises DbError on failure); returns rows affected.
    int execute(const QString& statement);

private:
    QString name_;
    int depth_ = 0;
    bool failed_ = false;
};

// Commits when commit() is called; rolls back when left without it (an exception passing through).
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    void commit();

private:
    Connection& connection_;
    bool done_ = false;
};

} // namespace data
