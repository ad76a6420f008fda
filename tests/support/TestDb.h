// A private database per test: a fresh copy of the schema template on the test server, reached
// through the program's own connection string and driver.
#pragma once

#include <QString>
#include <QStringList>

namespace testing {

class TestDb {
public:
    // Creates a fresh database from the schema template (built once per schema version).
    TestDb();
    ~TestDb();
    TestDb(const TestDb&) = delete;
    TestDb& operator=(const TestDb&) = delete;

    const QString& name() const { return name_; }
    // The program's positional arguments for this database: {name, "127.0.0.1"}.
    QStringList arguments() const;
    QString connectionString() const;
    // Runs SQL through psql (fixtures); fails the test on error.
    void exec(const QString& sql) const;
    // Runs a query through psql and returns the first column of each row.
    QStringList values(const QString& sql) const;
    QString value(const QString& sql) const;

    // The server as the program meets it when the network or the server fails: every session of the
    // database is ended (the program's connection is dropped), and while connections are not allowed
    // no new one is accepted.
    void endSessions() const;
    void allowConnections(bool allowed) const;

private:
    QString name_;
};

// Runs psql on a database with the given SQL; returns stdout. Throws std::runtime_error on failure.
QString psql(const QString& database, const QString& sql, bool tuplesOnly = true);

} // namespace testing
