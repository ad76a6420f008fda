// A PostgreSQL cluster of a test's own, in a temporary folder on a free port, with a streaming standby
// beside it when asked: for what the shared test server must not be used for (roles are cluster-wide;
// a standby needs a primary it may copy). Run as postgres when the tests run as root.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testing {

class PrivateCluster {
public:
    // Starts the primary; with a standby, copies it with pg_basebackup -R and starts the copy. Every
    // statement either server runs is logged (log_statement=all). ok() says whether all of it started.
    explicit PrivateCluster(bool withStandby = false);
    ~PrivateCluster();
    PrivateCluster(const PrivateCluster&) = delete;
    PrivateCluster& operator=(const PrivateCluster&) = delete;

    bool ok() const { return ok_; }
    const QString& problem() const { return problem_; }
    // "127.0.0.1:<port>"
    QString primary() const;
    QString standby() const;

    // Runs psql as the superuser on the primary's database (the cluster's "postgres" when empty) with
    // the variables; returns psql's output, throwing std::runtime_error on failure.
    QString psql(const QString& database, const QStringList& arguments) const;
    // Waits until the standby has replayed everything the primary wrote so far.
    void waitForStandby() const;
    // Stops the standby at once, as a crash would; whether it stopped.
    bool stopStandby();
    // The statement logs of the servers, as they stand.
    QString primaryLog() const;
    QString standbyLog() const;

private:
    bool run(const QString& command, QString* output = nullptr, const QByteArray& input = {}) const;
    bool startServer(const QString& data, int port);

    QTemporaryDir dir_;
    int primaryPort_ = 0;
    int standbyPort_ = 0;
    bool withStandby_ = false;
    bool ok_ = false;
    QString problem_;
};

} // namespace testing
