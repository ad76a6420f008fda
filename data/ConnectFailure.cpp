#include "data/ConnectFailure.h"

#include "data/Settings.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QThread>

#include <libpq-fe.h>
#include <sql.h>
#include <sqlext.h>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace data {

namespace {

// What a check found: nothing wrong, or the cause.
using Verdict = std::optional<ConnectCause>;

// How far a check has come, for a check still running when its deadline passes.
enum Stage { Resolving, Connecting, Waiting };

// A check that is still running when its deadline has passed is left to end by itself.
constexpr auto kGrace = std::chrono::milliseconds(300);

// Runs the work on a thread of its own and waits for it until the deadline (and a little grace), the
// calling thread's events handled meanwhile when it is the application's thread. Nothing when the
// deadline came first; the thread then finishes alone, its result unread.
template <typename T> std::optional<T> awaitOnThread(std::function<T()> work, QDeadlineTimer deadline) {
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<T> result;
    };
    auto shared = std::make_shared<Shared>();
    std::thread([shared, work = std::move(work)] {
        T result = work();
        std::lock_guard lock(shared->mutex);
        shared->result = std::move(result);
        shared->done.notify_all();
    }).detach();
    const QCoreApplication* app = QCoreApplication::instance();
    const bool handleEvents = app && QThread::currentThread() == app->thread();
    const QDeadlineTimer until(deadline.deadline() + kGrace.count(), deadline.timerType());
    std::unique_lock lock(shared->mutex);
    while (!shared->result && !until.hasExpired()) {
        shared->done.wait_for(
            lock, std::chrono::milliseconds(qBound(qint64(1), until.remainingTime(), qint64(25))));
        if (handleEvents && !shared->result) {
            lock.unlock();
            QCoreApplication::processEvents();
            lock.lock();
        }
    }
    return shared->result;
}

int remainingMilliseconds(const QDeadlineTimer& deadline) {
    return int(qBound(qint64(0), deadline.remainingTime(), qint64(24 * 3600 * 1000)));
}

// Waits until the socket is ready for the events; false when the deadline passes first.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, remainingMilliseconds(deadline));
        if (n < 0 && errno == EINTR) continue;
        return n > 0;
    }
}

// The first message of a session of the protocol version 3.0 for the role and the database.
QByteArray startupPacket(const QString& user, const QString& database) {
    QByteArray body;
    const auto int32 = [&body](quint32 v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            body.append(char((v >> shift) & 0xff));
    };
    int32(3u << 16);
    const auto parameter = [&body](const char* name, const QString& value) {
        body.append(name).append('\0').append(value.toUtf8()).append('\0');
    };
    parameter("user", user);
    if (!database.isEmpty()) parameter("database", database);
    body.append('\0');
    QByteArray packet;
    const quint32 length = quint32(body.size() + 4);
    for (int shift = 24; shift >= 0; shift -= 8)
        packet.append(char((length >> shift) & 0xff));
    return packet + body;
}

// Sends the start of a session and waits for the server's first reply; the socket is closed after.
Verdict awaitReply(int fd, const QByteArray& startup, const QDeadlineTimer& deadline,
                   std::atomic<int>& stage) {
    Verdict verdict;
    if (!startup.isEmpty()) {
        stage = Waiting;
        const bool sent =
            ::send(fd, startup.constData(), size_t(startup.size()), MSG_NOSIGNAL) == startup.size();
        if (!sent || !waitFor(fd, POLLIN, deadline)) verdict = ConnectCause::NotAnswering;
    }
    ::close(fd);
    return verdict;
}

// A server reached through its socket folder (a host that is a path, as the client library takes it).
Verdict reachSocket(const QByteArray& folder, int port, const QByteArray& startup,
                    const QDeadlineTimer& deadline, std::atomic<int>& stage) {
    stage = Connecting;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = folder + "/.s.PGSQL." + QByteArray::number(port);
    if (size_t(path.size()) >= sizeof address.sun_path) return ConnectCause::Refused;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return ConnectCause::NotAnswering;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        ::close(fd);
        return error == ENOENT || error == ECONNREFUSED ? ConnectCause::Refused : ConnectCause::NotAnswering;
    }
    return awaitReply(fd, startup, deadline, stage);
}

// Resolves the name, connects to every address it has at once and keeps the first connection
// accepted; then, with a start of a session to send, waits for the server's reply.
Verdict reach(const QByteArray& host, int port, const QByteArray& startup, const QDeadlineTimer& deadline,
              std::atomic<int>& stage) {
    if (host.startsWith('/')) return reachSocket(host, port, startup, deadline, stage);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* addresses = nullptr;
    if (::getaddrinfo(host.constData(), QByteArray::number(port).constData(), &hints, &addresses) != 0)
        return ConnectCause::UnknownHost;
    stage = Connecting;
    bool refusedOnly = true; // every address refused the connection
    int connected = -1;
    std::vector<pollfd> pending;
    for (const addrinfo* a = addresses; a && connected < 0; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            refusedOnly = false;
            continue;
        }
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            connected = fd;
        } else if (errno == EINPROGRESS) {
            pending.push_back({fd, POLLOUT, 0});
        } else {
            refusedOnly = refusedOnly && errno == ECONNREFUSED;
            ::close(fd);
        }
    }
    ::freeaddrinfo(addresses);
    while (connected < 0 && !pending.empty()) {
        const int n = ::poll(pending.data(), nfds_t(pending.size()), remainingMilliseconds(deadline));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (auto p = pending.begin(); p != pending.end();) {
            if (!p->revents) {
                ++p;
                continue;
            }
            int error = 0;
            socklen_t length = sizeof error;
            if (::getsockopt(p->fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
            if (error == 0 && connected < 0) {
                connected = p->fd;
            } else {
                refusedOnly = refusedOnly && error == ECONNREFUSED;
                ::close(p->fd);
            }
            p = pending.erase(p);
        }
    }
    for (const pollfd& p : pending) { // still connecting when the deadline passed, or not needed
        ::close(p.fd);
        if (connected < 0) refusedOnly = false;
    }
    if (connected < 0) return refusedOnly ? ConnectCause::Refused : ConnectCause::NotAnswering;
    return awaitReply(connected, startup, deadline, stage);
}

ConnectCause stageCause(int stage) {
    return stage == Resolving ? ConnectCause::UnknownHost : ConnectCause::NotAnswering;
}

// What became of a session asked for through the client library that the driver is built on.
struct Session {
    bool opened = false;
    bool timedOut = false;
    QString sqlState; // the server's, when it refused the session
};

// The SQLSTATE the client library names when told to report the state alone: the last word of a
// line of its message ("… FATAL:  3D000"), five digits and capitals.
QString reportedState(const QString& message) {
    static const QRegularExpression state(QStringLiteral("^[0-9A-Z]{5}$"));
    QString found;
    for (const QString& line : message.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString word = line.trimmed().section(QLatin1Char(' '), -1);
        if (state.match(word).hasMatch()) found = word;
    }
    return found;
}

Session openSession(const QByteArray& host, int port, const ConnectionSettings& settings,
                    const QDeadlineTimer& deadline) {
    const QByteArray portText = QByteArray::number(port), database = settings.database.value.toUtf8(),
                     user = settings.user.toUtf8(), password = settings.password.toUtf8(),
                     sslMode = settings.sslMode.value.toUtf8(),
                     timeout = QByteArray::number(qMax<qint64>(2, (deadline.remainingTime() + 999) / 1000));
    const char* keywords[] = {"host",     "port",    "dbname",          "user",
                              "password", "sslmode", "connect_timeout", nullptr};
    const char* values[] = {
        host.constData(),     portText.constData(), database.constData(), user.constData(),
        password.constData(), sslMode.constData(),  timeout.constData(),  nullptr};
    Session session;
    PGconn* conn = PQconnectStartParams(keywords, values, 0);
    if (!conn) return session;
    // The message then carries the server's SQLSTATE in place of its wording.
    PQsetErrorVerbosity(conn, PQERRORS_SQLSTATE);
    PostgresPollingStatusType polling =
        PQstatus(conn) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
    while (polling != PGRES_POLLING_OK && polling != PGRES_POLLING_FAILED) {
        if (!waitFor(PQsocket(conn), polling == PGRES_POLLING_READING ? POLLIN : POLLOUT, deadline)) {
            session.timedOut = true;
            break;
        }
        polling = PQconnectPoll(conn);
    }
    session.opened = polling == PGRES_POLLING_OK;
    if (polling == PGRES_POLLING_FAILED)
        session.sqlState = reportedState(QString::fromUtf8(PQerrorMessage(conn)));
    PQfinish(conn);
    return session;
}

// Whether the driver manager loads the driver of the connection string: a failure of its own (class
// IM, or 01000 "cannot open the library") says it cannot, the driver's own failure that it can.
bool driverLoads(const QString& connectionString, int timeoutSeconds) {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return true;
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    bool loads = true;
    if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
        SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(qintptr(timeoutSeconds)),
                          0);
        std::vector<SQLWCHAR> text(connectionString.utf16(),
                                   connectionString.utf16() + connectionString.size());
        text.push_back(0);
        const SQLRETURN r =
            SQLDriverConnectW(dbc, nullptr, text.data(), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
        if (SQL_SUCCEEDED(r)) {
            SQLDisconnect(dbc);
        } else {
            SQLCHAR state[6] = {};
            SQLINTEGER native = 0;
            SQLSMALLINT length = 0;
            if (SQL_SUCCEEDED(SQLGetDiagRec(SQL_HANDLE_DBC, dbc, 1, state, &native, nullptr, 0, &length))) {
                const QByteArray s(reinterpret_cast<const char*>(state));
                loads = !(s.startsWith("IM") || s == "01000");
            }
        }
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return loads;
}

bool encrypted(const QString& sslMode) {
    return sslMode == QLatin1String("require") || sslMode.startsWith(QLatin1String("verify-"));
}

} // namespace

QString causeText(ConnectCause cause) {
    switch (cause) {
    case ConnectCause::NotAnswering:
        return QStringLiteral("Сервер не отвечает");
    case ConnectCause::Refused:
        return QStringLiteral("Сервер отказал в соединении");
    case ConnectCause::UnknownHost:
        return QStringLiteral("Имя сервера не найдено");
    case ConnectCause::MissingDatabase:
        return QStringLiteral("На сервере нет базы данных");
    case ConnectCause::LoginRefused:
        return QStringLiteral("Сервер не принял имя или пароль");
    case ConnectCause::MissingDriver:
        return QStringLiteral("Не установлен драйвер ODBC «PostgreSQL UNICODE» (пакет odbc-postgresql)");
    case ConnectCause::Other:
        break;
    }
    return QStringLiteral("Сервер или драйвер сообщил об ошибке");
}

QString ConnectFailure::reason() const {
    if (cause == ConnectCause::Other && !message.isEmpty()) return message;
    return causeText(cause);
}

std::optional<ConnectFailure> checkServerAnswers(const ConnectionSettings& settings,
                                                 QDeadlineTimer deadline) {
    const QByteArray host = settings.server.value.host.toUtf8();
    const int port = settings.server.value.port;
    // An encrypted session cannot be started without encryption: the connection alone is checked.
    const QByteArray startup = encrypted(settings.sslMode.value)
                                   ? QByteArray()
                                   : startupPacket(settings.user, settings.database.value);
    auto stage = std::make_shared<std::atomic<int>>(Resolving);
    const std::optional<Verdict> verdict =
        awaitOnThread<Verdict>([=] { return reach(host, port, startup, deadline, *stage); }, deadline);
    if (!verdict) return ConnectFailure{stageCause(*stage), {}};
    if (!*verdict) return std::nullopt;
    return ConnectFailure{**verdict, {}};
}

ConnectFailure explainRefusal(const ConnectionSettings& settings, const QString& driverMessage,
                              QDeadlineTimer deadline) {
    const QByteArray host = settings.server.value.host.toUtf8();
    const int port = settings.server.value.port;
    const ConnectionSettings copy = settings;
    const std::optional<Session> session =
        awaitOnThread<Session>([=] { return openSession(host, port, copy, deadline); }, deadline);
    if (!session || session->timedOut) return {ConnectCause::NotAnswering, driverMessage};
    if (session->opened) {
        // The server admits the session: the driver is what failed.
        const QString connectionString = settings.connectionString();
        const int seconds = settings.connectTimeout.value;
        const std::optional<bool> loads =
            awaitOnThread<bool>([=] { return driverLoads(connectionString, seconds); }, deadline);
        if (loads && !*loads) return {ConnectCause::MissingDriver, driverMessage};
        return {ConnectCause::Other, driverMessage};
    }
    const QString& state = session->sqlState;
    if (state == QLatin1String("3D000")) return {ConnectCause::MissingDatabase, driverMessage};
    // Class 28: no such role, a wrong password, no line of the server's access rules admits the role;
    // 42501: the role may not connect to that database.
    if (state.startsWith(QLatin1String("28")) || state == QLatin1String("42501"))
        return {ConnectCause::LoginRefused, driverMessage};
    return {ConnectCause::Other, driverMessage};
}

} // namespace data
