#include "data/Connection.h"

#include "data/DbError.h"

#include "ProgramInfo.h"

#include <QSqlError>
#include <QSqlQuery>

namespace data {

QString connectionString(const QString& database, const QString& server) {
    return QStringLiteral("DRIVER={PostgreSQL UNICODE};DATABASE=") + database + QStringLiteral(";SERVER=") +
           server + QStringLiteral(";PORT=5432;UID=") + QLatin1String(piecework::kDatabaseUser) +
           QStringLiteral(";PWD=") + QLatin1String(piecework::kDatabasePassword) +
           QStringLiteral(
               ";SSLmode=allow;"
               "ReadOnly=0;Protocol=7.4;FakeOidIndex=0;ShowOidColumn=0;RowVersioning=0;"
               "ShowSystemTables=0;Fetch=100;UnknownSizes=0;MaxVarcharSize=255;MaxLongVarcharSize=8190;"
               "Debug=0;CommLog=0;UseDeclareFetch=0;TextAsLongVarchar=1;UnknownsAsLongVarchar=0;"
               "BoolsAsChar=1;Parse=0;ExtraSysTablePrefixes=;LFConversion=1;UpdatableCursors=1;"
               "TrueIsMinus1=0;BI=0;ByteaAsLongVarBinary=1;UseServerSidePrepare=1;"
               "LowerCaseIdentifier=0;D6=-101;OptionalErrors=0;XaOpt=1");
}

QString builtInConnectionString() {
    return connectionString(QString::fromLatin1(kDefaultDatabase), QString::fromLatin1(kDefaultServer));
}

QString connectionStringFromArguments(const QStringList& arguments) {
    const QString database = arguments.value(0);
    const QString server = arguments.value(1);
    if (server.isEmpty()) return builtInConnectionString();
    return connectionString(database, server);
}

QString serverMessage(const QSqlError& error) {
    // The ODBC driver prefixes its own state codes; the server's text is what the user reads.
    QString text = error.databaseText().trimmed();
    if (text.isEmpty()) text = error.driverText().trimmed();
    if (text.isEmpty()) text = error.text().trimmed();
    return text;
}

Connection::Connection(const QString& name)
    : name_(name) {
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
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (db.isOpen()) db.close();
    db.setDatabaseName(connectionString);
    if (!db.open()) {
        if (error) *error = serverMessage(db.lastError());
        return false;
    }
    // Quoted DD.MM.YYYY texts and date parameters are read day first whatever the server's setting.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SET DateStyle TO 'ISO, DMY'"))) {
        if (error) *error = serverMessage(q.lastError());
        db.close();
        return false;
    }
    // The period reports are large joins that the server's JIT compiler slows down by seconds;
    // a server that does not know the setting simply keeps its own.
    q.exec(QStringLiteral("SET jit TO off"));
    depth_ = 0;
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

void Connection::begin() {
    if (depth_++ > 0) return;
    failed_ = false;
    QSqlDatabase db = database();
    if (!db.transaction()) {
        depth_ = 0;
        throw DbError(serverMessage(db.lastError()), QStringLiteral("BEGIN"));
    }
}

void Connection::commit() {
    if (depth_ == 0) return;
    if (--depth_ > 0) return;
    QSqlDatabase db = database();
    if (failed_) {
        db.rollback();
        throw DbError(QStringLiteral("Транзакция отменена"), QStringLiteral("COMMIT"));
    }
    if (!db.commit()) {
        const QString message = serverMessage(db.lastError());
        db.rollback();
        throw DbError(message, QStringLiteral("COMMIT"));
    }
}

void Connection::rollback() {
    if (depth_ == 0) return;
    if (--depth_ > 0) {
        failed_ = true; // an inner failure dooms the outer transaction
        return;
    }
    database().rollback();
}

int Connection::execute(const QString& statement) {
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!q.exec(statement)) throw DbError(serverMessage(q.lastError()), statement);
    return q.numRowsAffected();
}

Transaction::Transaction(Connection& connection)
    : connection_(connection) {
    connection_.begin();
}

Transaction::~Transaction() {
    if (!done_) connection_.rollback();
}

void Transaction::commit() {
    done_ = true;
    connection_.commit();
}

} // namespace data
