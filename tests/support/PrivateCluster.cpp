/*
 * Builds a throwaway PostgreSQL 15 cluster in a temporary folder by running initdb, pg_ctl,
 * pg_basebackup and psql as shell commands. Each command goes through run(), which executes it
 * with bash, as the postgres user when the test runs as root. The constructor goes step by step
 * and stops at the first step that fails, leaving ok_ false and problem_ holding that command and
 * its error output. Servers listen on loopback ports from freePort and keep their Unix sockets in
 * the cluster folder, which psql and pg_basebackup get as their -h host. The destructor stops each
 * server that still has a postmaster.pid, the standby first.
 */
#include "tests/support/PrivateCluster.h"

#include <QFile>
#include <QProcess>
#include <QThread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace testing {

namespace {

// Only the server tools are called through this directory. psql is called by bare name, so it is
// found on PATH.
const QString kBin = QStringLiteral("/usr/lib/postgresql/15/bin/");

// A port nothing listens on now: the system's choice for a socket bound to port 0.
int freePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(s);
    return port;
}

// Single-quotes text for bash, turning each embedded ' into '\'' (close, escaped quote, reopen).
// For example, it's becomes 'it'\''s'.
QString quoted(const QString& text) {
    QString q = text;
    q.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// Returns an empty string when the file cannot be opened, for example when that server never wrote
// a log.
QString readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

PrivateCluster::PrivateCluster(bool withStandby)
    : withStandby_(withStandby) {
    if (!dir_.isValid()) {
        problem_ = QStringLiteral("no temporary folder");
        return;
    }
    // As root, the folder is handed to postgres so that initdb, run as that user, can create the
    // data folders inside it.
    if (geteuid() == 0) QProcess::execute(QStringLiteral("chown"), {QStringLiteral("postgres"), dir_.path()});
    const QString primary = dir_.filePath(QStringLiteral("primary"));
    primaryPort_ = freePort();
    // Local socket connections are trusted and TCP connections need a scram-sha-256 password. The
    // superuser is named postgres.
    if (!run(kBin + QStringLiteral("initdb -D %1 -E UTF8 --locale=C.UTF-8 -U postgres --auth-local=trust "
                                   "--auth-host=scram-sha-256 >/dev/null")
                        .arg(quoted(primary))))
        return;
    // The standby copies the primary over a replication connection through the socket.
    if (!run(
            QStringLiteral("echo 'local replication postgres trust' >> %1/pg_hba.conf").arg(quoted(primary))))
        return;
    // The primary must be running before pg_basebackup can copy it.
    if (!startServer(primary, primaryPort_)) return;
    if (withStandby_) {
        const QString standby = dir_.filePath(QStringLiteral("standby"));
        standbyPort_ = freePort();
        // The -h value is a directory, so the copy goes through the primary's socket there. -X
        // stream copies WAL during the backup, and -R writes the settings that make the copy start
        // as a standby of the primary.
        if (!run(kBin + QStringLiteral("pg_basebackup -h %1 -p %2 -U postgres -D %3 -R -X stream")
                            .arg(quoted(dir_.path()))
                            .arg(primaryPort_)
                            .arg(quoted(standby))))
            return;
        if (!startServer(standby, standbyPort_)) return;
    }
    // Set only after every step has succeeded.
    ok_ = true;
}

PrivateCluster::~PrivateCluster() {
    // The standby goes first. A data folder without postmaster.pid is skipped, so a server that
    // never started is not stopped.
    for (const char* name : {"standby", "primary"}) {
        const QString data = dir_.filePath(QString::fromLatin1(name));
        if (QFile::exists(data + QStringLiteral("/postmaster.pid")))
            run(kBin + QStringLiteral("pg_ctl -D %1 -m immediate -w stop >/dev/null").arg(quoted(data)));
    }
}

// Immediate mode stops without a shutdown checkpoint. The result is run's success flag.
bool PrivateCluster::stopStandby() {
    return run(kBin + QStringLiteral("pg_ctl -D %1 -m immediate -w stop >/dev/null")
                          .arg(quoted(dir_.filePath(QStringLiteral("standby")))));
}

// The -o string limits listening to loopback on the given port and puts the socket in the cluster
// folder. It turns fsync off, logs every statement, and sets hot_standby so a standby takes reads.
// -l writes to server.log in the data folder, which primaryLog and standbyLog read, and -w waits
// for startup.
bool PrivateCluster::startServer(const QString& data, int port) {
    return run(kBin + QStringLiteral("pg_ctl -D %1 -l %1/server.log -w -o %2 start >/dev/null")
                          .arg(quoted(data))
                          .arg(quoted(QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -k %2 -c fsync=off "
                                                     "-c log_statement=all -c hot_standby=on")
                                          .arg(port)
                                          .arg(dir_.path()))));
}

// The input is written and stdin closed, so a command reading to EOF ends. The wait lasts up to
// two minutes. Only a normal exit with code 0 counts as success. Otherwise problem_ gets the
// command and its error output, which needs const_cast because run is const.
bool PrivateCluster::run(const QString& command, QString* output, const QByteArray& input) const {
    QProcess process;
    // The server's owner may not enter the test's folders or read the sources (a clone in a private
    // folder): it works in the cluster's own folder and gets files on its standard input.
    process.setWorkingDirectory(dir_.path());
    if (geteuid() == 0)
        process.start(QStringLiteral("su"), {QStringLiteral("postgres"), QStringLiteral("-s"),
                                             QStringLiteral("/bin/bash"), QStringLiteral("-c"), command});
    else
        process.start(QStringLiteral("bash"), {QStringLiteral("-c"), command});
    if (process.waitForStarted()) {
        process.write(input);
        process.closeWriteChannel();
    }
    process.waitForFinished(120000);
    if (output) *output = QString::fromUtf8(process.readAllStandardOutput());
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) return true;
    const_cast<PrivateCluster*>(this)->problem_ =
        command + QStringLiteral(": ") + QString::fromUtf8(process.readAllStandardError());
    return false;
}

QString PrivateCluster::primary() const {
    return QStringLiteral("127.0.0.1:%1").arg(primaryPort_);
}

QString PrivateCluster::standby() const {
    return QStringLiteral("127.0.0.1:%1").arg(standbyPort_);
}

// Each "-f FILE" pair is removed and the file's contents, plus a newline, are appended to input. A
// single "-f -" then reads every file in the given order. The other arguments are quoted one by
// one.
QString PrivateCluster::psql(const QString& database, const QStringList& arguments) const {
    // A file ("-f FILE") is read here and given on standard input: the server's owner may not read it.
    QStringList quotedArguments;
    QByteArray input;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("-f") && i + 1 < arguments.size()) {
            QFile file(arguments[++i]);
            if (!file.open(QIODevice::ReadOnly))
                throw std::runtime_error(("cannot read " + arguments[i]).toStdString());
            input += file.readAll() + '\n';
            continue;
        }
        quotedArguments << quoted(arguments[i]);
    }
    if (!input.isEmpty()) quotedArguments << QStringLiteral("-f -");
    QString output;
    // -qAtX gives bare rows without a psqlrc, so {"-c", "select 1"} returns "1". ON_ERROR_STOP
    // makes a failing statement end psql with a nonzero code, which turns into the exception.
    if (!run(QStringLiteral("psql -h %1 -p %2 -U postgres -d %3 -qAtX -v ON_ERROR_STOP=1 %4")
                 .arg(quoted(dir_.path()))
                 .arg(primaryPort_)
                 .arg(quoted(database.isEmpty() ? QStringLiteral("postgres") : database),
                      quotedArguments.join(QLatin1Char(' '))),
             &output, input))
        throw std::runtime_error(problem_.toStdString());
    // Trimming drops psql's trailing newline.
    return output.trimmed();
}

// Reads the primary's current WAL position, then asks the standby up to 200 times, 50 ms apart,
// whether its replay has reached it. After those tries it returns without error either way. run is
// called directly because psql() always targets the primary's port.
void PrivateCluster::waitForStandby() const {
    const QString lsn =
        psql(QString(), {QStringLiteral("-c"), QStringLiteral("select pg_current_wal_lsn()")});
    for (int i = 0; i < 200; ++i) {
        QString replayed;
        run(QStringLiteral("psql -h %1 -p %2 -U postgres -d postgres -qAtX -c %3")
                .arg(quoted(dir_.path()))
                .arg(standbyPort_)
                .arg(quoted(QStringLiteral("select pg_last_wal_replay_lsn() >= '%1'").arg(lsn))),
            &replayed);
        if (replayed.trimmed() == QLatin1String("t")) return;
        QThread::msleep(50);
    }
}

QString PrivateCluster::primaryLog() const {
    return readAll(dir_.filePath(QStringLiteral("primary/server.log")));
}

QString PrivateCluster::standbyLog() const {
    return readAll(dir_.filePath(QStringLiteral("standby/server.log")));
}

} // namespace testing
