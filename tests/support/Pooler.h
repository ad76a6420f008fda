// A connection pooler in front of the test server, as sites with many workstations run one: PgBouncer
// (the Debian package) in transaction mode with its default settings, started for the life of the
// object on a port of its own, unprivileged, from an INI file of its own. Every database of the server
// is reached through it by name.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testing {

class Pooler {
public:
    // Pools the server ("host" or "host:port"). Extra lines go into the [pgbouncer] section (for example
    // "default_pool_size = 1", so that every client shares one server connection). Raises
    // std::runtime_error when PgBouncer cannot be found or does not start.
    explicit Pooler(const QString& server, const QStringList& settings = {});
    ~Pooler();
    Pooler(const Pooler&) = delete;
    Pooler& operator=(const Pooler&) = delete;

    // The server argument that reaches the pooler: "127.0.0.1:<port>".
    QString server() const;
    // The program's connection string for a database through the pooler.
    QString connectionString(const QString& database) const;
    // What PgBouncer has written to its log so far.
    QString log();

private:
    QTemporaryDir folder_;
    QProcess process_;
    int port_ = 0;
    QString log_;
};

} // namespace testing
