#include "data/Connection.h"

#include "data/ConnectFailure.h"
#include "data/DbError.h"
#include "data/Settings.h"
#include "data/Sql.h"
#include "data/Statement.h"

#include "ProgramInfo.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>

#include <sql.h>
#include <sqlext.h>
#include <utility>

namespace data {

namespace {

// The SQLSTATE of the first diagnostic record of an ODBC handle, as Qt hands the handle out: the
// driver's own error code is not the SQLSTATE.
QString diagnosticState(const QVariant& handle, SQLSMALLINT type) {
    if (!handle.isValid() || qstrcmp(handle.typeName(), "void*") != 0) return {};
    SQLHANDLE h = *static_cast<SQLHANDLE const*>(handle.constData());
    if (!h) return {};
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    const SQLRETURN r = SQLGetDiagRec(type, h, 1, state, &native, nullptr, 0, &length);
    if (r != SQL_SUCCESS && r != SQL_SUCCESS_WITH_INFO) return {};
    return QString::fromLatin1(reinterpret_cast<const char*>(state));
}

QString statementState(const QSqlQuery& query) {
    return query.result() ? diagnosticState(query.result()->handle(), SQL_HANDLE_STMT) : QString();
}

// Whether the driver has found the connection dead. It reports some calls on a connection the server
// has dropped as a general error (a prepared statement's "Error while preparing parameters"), so the
// SQLSTATE alone does not tell.
bool connectionDead(const QSqlDatabase& db) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "void*") != 0) return false;
    SQLHANDLE h = *static_cast<SQLHANDLE const*>(handle.constData());
    SQLUINTEGER dead = SQL_CD_FALSE;
    if (!h || !SQL_SUCCEEDED(SQLGetConnectAttr(h, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr))) return false;
    return dead == SQL_CD_TRUE;
}

// The SQLSTATE of a communication link failure, for a failure the driver words otherwise.
const QString kLinkFailure = QStringLiteral("08S01");

const QString kLostInTransaction = QStringLiteral("Связь с базой данных потеряна во время записи");

} // namespace

std::optional<ServerAddress> parseServer(const QString& server) {
    const QString text = server.trimmed();
    if (text.isEmpty()) return std::nullopt;
    ServerAddress address;
    QString port;
    if (text.startsWith(QLatin1Char('['))) { // [v6 address] or [v6 address]:port
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close < 0) return std::nullopt;
        address.host = text.mid(1, close - 1);
        const QString rest = text.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(QLatin1Char(':'))) return std::nullopt;
            port = rest.mid(1);
        }
    } else if (text.count(QLatin1Char(':')) == 1) {
        address.host = text.section(QLatin1Char(':'), 0, 0);
        port = text.section(QLatin1Char(':'), 1);
    } else {
        address.host = text; // a host name, an IPv4 address or a bare IPv6 address
    }
    if (address.host.isEmpty()) return std::nullopt;
    if (!port.isNull()) {
        bool ok = false;
        address.port = port.toInt(&ok);
        if (!ok || address.port < 1 || address.port > 65535) return std::nullopt;
    }
    return address;
}

QString ServerAddress::text() const {
    const QString shown = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return shown + QLatin1Char(':') + QString::number(port);
}

QString connectionString(const QString& database, const QString& server) {
    return connectionString(database, server, QStringLiteral("allow"),
                            QLatin1String(piecework::kDatabaseUser),
                            QLatin1String(piecework::kDatabasePassword));
}

QString connectionString(const QString& database, const QString& server, const QString& sslMode,
                         const QString& user, const QString& password) {
    // An address that does not parse is passed on as it is: the driver then names what it cannot reach.
    const ServerAddress address = parseServer(server).value_or(ServerAddress{server});
    return QStringLiteral("DRIVER={PostgreSQL UNICODE};DATABASE=") + database + QStringLiteral(";SERVER=") +
           address.host + QStringLiteral(";PORT=") + QString::number(address.port) + QStringLiteral(";UID=") +
           user + QStringLiteral(";PWD=") + password + QStringLiteral(";SSLmode=") + sslMode +
           QStringLiteral(
               ";"
               "ReadOnly=0;Protocol=7.4;FakeOidIndex=0;ShowOidColumn=0;RowVersioning=0;"
               "ShowSystemTables=0;Fetch=100;UnknownSizes=0;MaxVarcharSize=255;MaxLongVarcharSize=8190;"
               "Debug=0;CommLog=0;UseDeclareFetch=0;TextAsLongVarchar=1;UnknownsAsLongVarchar=0;"
               "BoolsAsChar=1;Parse=0;ExtraSysTablePrefixes=;LFConversion=1;UpdatableCursors=1;"
               "TrueIsMinus1=0;BI=0;ByteaAsLongVarBinary=1;UseServerSidePrepare=1;"
               "LowerCaseIdentifier=0;D6=-101;OptionalErrors=0;XaOpt=1");
}

QString builtInConnectionString() {
    return ConnectionSettings().connectionString();
}

QString connectionStringFromArguments(const QStringList& arguments) {
    return SiteSettings::read({}, arguments).connection.connectionString();
}

QString serverMessage(const QSqlError& error) {
    // The ODBC driver prefixes its own state codes and appends a remark of its own ("Error while
    // executing the query"); the server's text is what the user reads.
    static const QRegularExpression driverRemark(QStringLiteral(";\\s*Error while [^\\n]*$"));
    QString text = error.databaseText().trimmed();
    if (text.isEmpty()) text = error.driverText().trimmed();
    if (text.isEmpty()) text = error.text().trimmed();
    text.remove(driverRemark);
    return text;
}

Connection::Connection(const QString& name)
    : name_(name)
    , connectTimeout_(kDefaultConnectTimeout) {
    QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name_);
}

Connection::~Connection() {
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

bool Connection::open(const QString& connectionString, QString* error) {
    connectionString_ = connectionString;
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (db.isOpen()) db.close();
    inTransaction_ = false;
    db.setDatabaseName(connectionString);
    // The driver gives up when the server has not let it in within the timeout.
    db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(connectTimeout_));
    if (!db.open()) {
        if (error) *error = serverMessage(db.lastError());
        return false;
    }
    if (!setUpSession(error)) {
        db.close();
        return false;
    }
    lost_ = false;
    return true;
}

bool Connection::open(const ConnectionSettings& settings, ConnectFailure* failure) {
    return open(settings, QDeadlineTimer(std::chrono::seconds(settings.connectTimeout.value)), failure);
}

bool Connection::open(const ConnectionSettings& settings, QDeadlineTimer deadline, ConnectFailure* failure) {
    // The driver would wait for a server that never replies long past its own timeout, and it words
    // every failure alike: whether the server answers is checked first, and why it did not let the
    // driver in is asked afterwards, all before the deadline.
    if (const std::optional<ConnectFailure> unanswered = checkServerAnswers(settings, deadline)) {
        if (failure) *failure = *unanswered;
        return false;
    }
    connectTimeout_ = int(qMax<qint64>(1, (deadline.remainingTime() + 999) / 1000));
    QString message;
    const bool opened = open(settings.connectionString(), &message);
    connectTimeout_ = settings.connectTimeout.value; // each opening after a lost connection
    if (!opened && failure) *failure = explainRefusal(settings, message, deadline);
    return opened;
}

// Run again whenever the connection is opened again: without it dates would be read month first.
bool Connection::setUpSession(QString* error) {
    QSqlQuery q(database());
    // Quoted DD.MM.YYYY texts and date parameters are read day first whatever the server's setting.
    if (!q.exec(QStringLiteral("SET DateStyle TO 'ISO, DMY'"))) {
        if (error) *error = serverMessage(q.lastError());
        return false;
    }
    // The period reports are large joins that the server's JIT compiler slows down by seconds;
    // a server that does not know the setting simply keeps its own. Behind a pooler this holds only
    // for the server connection it ran on: each transaction sets it again.
    serverKnowsJit_ = q.exec(QStringLiteral("SET jit TO off"));
    // Every statement of a write sees what was committed before the locks it waited for were granted.
    q.exec(QStringLiteral("SET default_transaction_isolation TO 'read committed'"));
    if (!q.exec(waitLimitsSettings(QStringLiteral("SESSION")))) {
        if (error) *error = serverMessage(q.lastError());
        return false;
    }
    return true;
}

QString Connection::transactionSettings(TransactionKind kind) const {
    const bool consistent = kind == TransactionKind::ConsistentRead;
    QString settings =
        QStringLiteral("SET TRANSACTION ISOLATION LEVEL %1, %2")
            .arg(consistent ? QStringLiteral("REPEATABLE READ") : QStringLiteral("READ COMMITTED"),
                 consistent || readOnly_ ? QStringLiteral("READ ONLY") : QStringLiteral("READ WRITE"));
    if (serverKnowsJit_) settings += QStringLiteral("; SET LOCAL jit TO off");
    // Who writes, for the change history of the program's own schema.
    const auto writer = [](const char* name, const QString& value) {
        return QStringLiteral("; SET LOCAL piecework.%1 TO %2").arg(QLatin1String(name), sql::quoted(value));
    };
    settings += writer("workstation", writer_.workstation) + writer("os_user", writer_.osUser) +
                writer("profile", writer_.profile);
    return settings + QStringLiteral("; ") + waitLimitsSettings(QStringLiteral("LOCAL"));
}

// The one place the limits become settings: the session's, and each transaction's again (behind a
// pooler the session's hold only for the server connection they ran on).
QString Connection::waitLimitsSettings(const QString& scope) const {
    const auto seconds = [](int s) { return QStringLiteral("'%1s'").arg(std::max(0, s)); };
    return QStringLiteral("SET %1 lock_timeout TO %2; SET %1 statement_timeout TO %3")
        .arg(scope, seconds(limits_.lockSeconds), seconds(limits_.statementSeconds));
}

void Connection::setWaitLimits(const WaitLimits& limits) {
    limits_ = limits;
    if (isOpen() && !lost_) execute(waitLimitsSettings(QStringLiteral("SESSION")));
}

void Connection::setWaiter(Waiter* waiter) {
    Q_ASSERT(!busy_);
    waiter_ = waiter;
}

void Connection::tryAgainOrThrow(const DbError& error) {
    if (!waiter_) throw error;
    if (waiter_->tryAgain(error)) return;
    DbError declined(error);
    throw declined.markCancelled();
}

void Connection::reconnect() {
    QSqlDatabase db = database();
    if (db.isOpen()) db.close();
    inTransaction_ = false;
    lost_ = true; // until the session is set up again
    QString message;
    db.setDatabaseName(connectionString_);
    if (!db.open() && !openFallback(db))
        throw DbError(serverMessage(db.lastError()), QString(), QLatin1String(kCannotConnect));
    if (!setUpSession(&message)) {
        db.close();
        throw DbError(message, QString(), QLatin1String(kCannotConnect));
    }
    lost_ = false;
}

void Connection::setFallback(const QString& connectionString,
                             std::function<void(const QString& reason)> told) {
    fallback_ = connectionString;
    fellBack_ = std::move(told);
}

bool Connection::openFallback(QSqlDatabase& db) {
    if (fallback_.isEmpty()) return false;
    const QString reason = serverMessage(db.lastError()).section(QLatin1Char('\n'), 0, 0).trimmed();
    connectionString_ = std::exchange(fallback_, QString());
    db.setDatabaseName(connectionString_);
    if (!db.open()) return false;
    if (fellBack_) fellBack_(reason);
    return true;
}

void Connection::close() {
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (db.isOpen()) db.close();
}

bool Connection::isOpen() const {
    return QSqlDatabase::database(name_, false).isOpen();
}

QSqlDatabase Connection::database() const {
    return QSqlDatabase::database(name_, false);
}

DbError Connection::failure(const QSqlQuery& query, const QString& statement) {
    QString state = statementState(query);
    if (!DbError::isConnectionLost(state) && connectionDead(database())) state = kLinkFailure;
    if (DbError::isConnectionLost(state)) lost_ = true;
    return DbError(serverMessage(query.lastError()), statement, state);
}

DbError Connection::connectionFailure(const QString& statement) {
    QSqlDatabase db = database();
    QString state = db.driver() ? diagnosticState(db.driver()->handle(), SQL_HANDLE_DBC) : QString();
    if (!DbError::isConnectionLost(state) && connectionDead(db)) state = kLinkFailure;
    if (DbError::isConnectionLost(state)) lost_ = true;
    return DbError(serverMessage(db.lastError()), statement, state);
}

void Connection::ensureUsable() {
    if (!lost_) return;
    if (inTransaction_) throw DbError(kLostInTransaction, QString(), QStringLiteral("08003"));
    reconnect();
}

void Connection::begin(TransactionKind kind) {
    if (inTransaction_) throw DbError(QStringLiteral("Транзакция уже открыта"), QStringLiteral("BEGIN"));
    ensureUsable();
    if (!database().transaction()) throw connectionFailure(QStringLiteral("BEGIN"));
    inTransaction_ = true;
    // The driver sends BEGIN with the first statement, so the settings open the transaction on the
    // server connection it runs on. They go past the watcher: they are this layer's, not a store's.
    QSqlQuery settings(database());
    const QString text = transactionSettings(kind);
    if (!settings.exec(text)) {
        const DbError error = failure(settings, text);
        rollback();
        throw error;
    }
}

void Connection::commit() {
    if (!inTransaction_) return;
    inTransaction_ = false;
    QSqlDatabase db = database();
    if (!db.commit()) {
        const DbError error = connectionFailure(QStringLiteral("COMMIT"));
        db.rollback();
        throw error;
    }
}

void Connection::rollback() {
    if (!inTransaction_) return;
    inTransaction_ = false;
    database().rollback();
}

QSqlQuery Connection::exec(const QString& statement, const QVector<QVariant>& binds) {
    if (readOnly_ && !inTransaction_) {
        // The result is fetched whole before the commit and stays readable after it.
        Transaction transaction(*this);
        QSqlQuery q = exec(statement, binds);
        transaction.commit();
        return q;
    }
    for (;;) {
        try {
            return execOnce(statement, binds);
        } catch (const DbError& e) {
            // Inside a transaction only the whole transaction can run again: its owner asks.
            if (!e.gaveUpWaiting() || inTransaction_) throw;
            tryAgainOrThrow(e);
        }
    }
}

QSqlQuery Connection::execOnce(const QString& statement, const QVector<QVariant>& binds) {
    // A timer or a queued call that reaches the connection while it waits for a statement must not send
    // another on it (the windows defer their handlers meanwhile; this is the last guard).
    if (busy_)
        throw DbError(
            QStringLiteral("Программа обратилась к базе данных, пока ждала ответа на другой запрос; "
                           "действие не выполнено."),
            statement);
    ensureUsable();
    QSqlQuery q(database());
    q.setForwardOnly(true);
    const QString text = binds.isEmpty() ? statement : withValues(statement, binds);
    const auto send = [&q, &text] { return q.exec(text); };
    QElapsedTimer clock;
    clock.start();
    bool cancelled = false;
    const bool sent = waiter_ ? runWaited(q, send, &cancelled) : send();
    if (!sent || cancelled) {
        DbError error = sent ? DbError(QStringLiteral("Запрос отменён"), statement, QStringLiteral("57014"))
                             : failure(q, statement);
        error.setWait(waitingFor_.isEmpty() ? waitingForServer() : waitingFor_, clock.elapsed());
        if (cancelled) error.markCancelled();
        throw error;
    }
    if (watcher_) watcher_(statement);
    return q;
}

bool Connection::runWaited(QSqlQuery& query, const std::function<bool()>& work, bool* cancelled) {
    if (!statementThread_) statementThread_ = std::make_unique<StatementThread>();
    RunningStatement running(query, waitingFor_.isEmpty() ? waitingForServer() : waitingFor_);
    busy_ = true;
    statementThread_->start(running, work);
    {
        // However the waiter returns, the statement has finished before its query is looked at again.
        const auto finished = qScopeGuard([&] {
            if (!running.finished()) {
                running.cancel();
                running.waitFinished(-1);
            }
            busy_ = false;
        });
        waiter_->wait(running);
    }
    *cancelled = running.cancelled();
    return running.succeeded();
}

int Connection::execute(const QString& statement) {
    return exec(statement).numRowsAffected();
}

Transaction::Transaction(Connection& connection, TransactionKind kind)
    : connection_(connection) {
    connection_.begin(kind);
}

Transaction::~Transaction() {
    if (!done_) connection_.rollback();
}

void Transaction::commit() {
    done_ = true;
    connection_.commit();
}

} // namespace data
