/*
 * Runs PgBouncer as a child process in front of a given PostgreSQL server, for as long as the
 * object lives. The constructor picks a loopback port and writes an auth file and an INI file into
 * the object's temporary folder. It then launches the binary, through setpriv as nobody when
 * running as root, and polls the port until it accepts a connection, the process dies, or ten
 * seconds pass. server() and connectionString() give clients that port, and log() gathers the
 * process's merged output. The destructor asks the process to stop and kills it if it lingers.
 */
#include "tests/support/Pooler.h"

#include "data/Connection.h"

#include "ProgramInfo.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace testing {

namespace {

// A port nobody listens on now: the one the system hands out for port 0.
int freePort() {
    // Binding to port 0 on loopback lets the kernel choose a port, and getsockname reads that
    // choice back. Closing the socket releases the port so PgBouncer can bind it.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(s);
    // If either bind or getsockname fails, this throws rather than return a port that was never
    // assigned.
    if (!bound) throw std::runtime_error("no free port for the pooler");
    return ntohs(address.sin_port);
}

// A probe that is true once a TCP connect to the port on loopback succeeds. The connection is
// closed at once, so it only shows that a listener exists.
bool accepts(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return connected;
}

// Replaces the file with the UTF-8 text and throws if open or write fails. The mode then allows
// owner read/write and group/other read, so a process running as another user can read the file.
void write(const QString& path, const QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        throw std::runtime_error(("cannot write " + path).toStdString());
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

} // namespace

Pooler::Pooler(const QString& server, const QStringList& settings)
    : port_(freePort()) {
    // /usr/sbin is not on an ordinary user's PATH.
    QString pgbouncer = QStandardPaths::findExecutable(QStringLiteral("pgbouncer"));
    // PATH is searched first, and /usr/sbin is the only fallback.
    if (pgbouncer.isEmpty())
        pgbouncer =
            QStandardPaths::findExecutable(QStringLiteral("pgbouncer"), {QStringLiteral("/usr/sbin")});
    if (pgbouncer.isEmpty())
        throw std::runtime_error("pgbouncer not found: install the Debian package pgbouncer "
                                 "(scripts/install-deps.sh)");
    if (!folder_.isValid()) throw std::runtime_error("no folder for the pooler's files");
    // Run as root, PgBouncer is started as nobody, who must read its files (and nothing else).
    QFile::setPermissions(folder_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                              QFile::ExeOther);
    // A server string that parseServer cannot read is kept whole as the host, and the other
    // ServerAddress fields keep their defaults.
    const data::ServerAddress pooled = data::parseServer(server).value_or(data::ServerAddress{server});
    const QString users = folder_.filePath(QStringLiteral("users.txt"));
    // The auth file holds one quoted user/password pair, taken from the piecework database
    // constants.
    write(users,
          QStringLiteral("\"%1\" \"%2\"\n")
              .arg(QLatin1String(piecework::kDatabaseUser), QLatin1String(piecework::kDatabasePassword)));
    const QString ini = folder_.filePath(QStringLiteral("pgbouncer.ini"));
    // No log or pid file and no Unix socket: PgBouncer writes nothing, its log goes to its error output.
    write(ini, QStringLiteral("[databases]\n"
                              "* = host=%1 port=%2\n"
                              "[pgbouncer]\n"
                              "listen_addr = 127.0.0.1\n"
                              "listen_port = %3\n"
                              "unix_socket_dir =\n"
                              "auth_file = %4\n"
                              "pool_mode = transaction\n")
                       .arg(pooled.host)
                       .arg(pooled.port)
                       .arg(port_)
                       .arg(users) +
                   settings.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    // Merging the channels puts the error output, where PgBouncer's log goes under this INI, into
    // the one stream that log() reads.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // With effective uid 0, setpriv switches to nobody/nogroup and clears supplementary groups
    // before running pgbouncer. That is why the folder and both files were made readable by
    // others.
    if (::geteuid() == 0)
        process_.start(QStringLiteral("setpriv"),
                       {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                        QStringLiteral("--clear-groups"), pgbouncer, ini});
    else
        process_.start(pgbouncer, {ini});
    // Polls every 20 ms for at most 10 s. On failure the process is killed and given 2 s to
    // finish, so its output can be read, and then log() goes into the exception text.
    const QDeadlineTimer deadline(10000);
    while (!accepts(port_)) {
        if (process_.state() == QProcess::NotRunning || deadline.hasExpired()) {
            process_.kill();
            process_.waitForFinished(2000);
            throw std::runtime_error("pgbouncer did not start: " + log().toStdString());
        }
        QThread::msleep(20);
    }
}

// SIGTERM first, and SIGKILL only after 5 s without exit. folder_ is destroyed after this body
// runs, so the process stops before its INI and auth files disappear.
Pooler::~Pooler() {
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(2000);
    }
}

QString Pooler::server() const {
    return QStringLiteral("127.0.0.1:%1").arg(port_);
}

QString Pooler::connectionString(const QString& database) const {
    return data::connectionString(database, server());
}

// readAll returns only what arrived since the last call, so log_ keeps the earlier text and each
// call appends to it.
QString Pooler::log() {
    log_ += QString::fromUtf8(process_.readAll());
    return log_;
}

} // namespace testing
