#include "tests/support/TestDb.h"

#include "data/Connection.h"

#include "ProgramInfo.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <libpq-fe.h>
#include <map>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace testing {
namespace {

std::recursive_mutex sessionsMutex;

// One libpq session per database, opened on first use and kept: a process spawn per fixture write
// cost more than most tests' own work.
std::map<QString, PGconn*>& sessions() {
    static std::map<QString, PGconn*> open;
    return open;
}

PGconn* session(const QString& database) {
    PGconn*& conn = sessions()[database];
    if (conn && PQstatus(conn) == CONNECTION_OK) return conn;
    if (conn) PQfinish(conn);
    const std::optional<data::ServerAddress> server = data::parseServer(testServer());
    if (!server)
        throw std::runtime_error("PIECEWORK_TEST_SERVER is no host:port: " + testServer().toStdString());
    const QByteArray info = QStringLiteral("host=%4 port=%5 user=%1 password=%2 dbname=%3 "
                                           "client_encoding=UTF8 application_name=test_fixture")
                                .arg(QLatin1String(piecework::kDatabaseUser),
                                     QLatin1String(piecework::kDatabasePassword), database, server->host)
                                .arg(server->port)
                                .toUtf8();
    conn = PQconnectdb(info.constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        const std::string why = PQerrorMessage(conn);
        PQfinish(conn);
        conn = nullptr;
        throw std::runtime_error("cannot connect to " + database.toStdString() + ": " + why);
    }
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr); // "does not exist, skipping" and such
    return conn;
}

void closeSession(const QString& database) {
    const auto found = sessions().find(database);
    if (found == sessions().end()) return;
    if (found->second) PQfinish(found->second);
    sessions().erase(found);
}

// Runs the statements; every result's rows, as psql -At prints them. On failure sessionLost says
// whether the session itself is gone (the caller opens it again).
QString run(PGconn* conn, const QByteArray& sql, bool* sessionLost) {
    *sessionLost = false;
    if (!PQsendQuery(conn, sql.constData())) {
        *sessionLost = PQstatus(conn) != CONNECTION_OK;
        throw std::runtime_error(std::string("psql failed: ") + PQerrorMessage(conn));
    }
    QString out;
    std::string error;
    while (PGresult* result = PQgetResult(conn)) {
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_TUPLES_OK) {
            for (int row = 0; row < PQntuples(result); ++row) {
                for (int column = 0; column < PQnfields(result); ++column) {
                    if (column > 0) out += QLatin1Char('|');
                    out += QString::fromUtf8(PQgetvalue(result, row, column));
                }
                out += QLatin1Char('\n');
            }
        } else if (status != PGRES_COMMAND_OK && status != PGRES_EMPTY_QUERY && error.empty()) {
            error = PQresultErrorMessage(result);
        }
        PQclear(result);
    }
    if (!error.empty()) {
        *sessionLost = PQstatus(conn) != CONNECTION_OK;
        throw std::runtime_error("psql failed: " + error);
    }
    return out;
}

QString runOn(const QString& database, const QString& sql) {
    std::lock_guard lock(sessionsMutex);
    const QByteArray text = sql.toUtf8();
    bool lost = false;
    try {
        return run(session(database), text, &lost);
    } catch (const std::runtime_error&) {
        // A session the tests' own pg_terminate_backend ended: open it again and run once more.
        if (!lost) throw;
        closeSession(database);
        return run(session(database), text, &lost);
    }
}

QString schemaPath() {
    return QStringLiteral(PIECEWORK_SOURCE_DIR "/db/schema.sql");
}

// The enterprise schema, then the program's own schema steps (db/steps) in order, as the program's
// first run applies them.
QByteArray schemaText() {
    QFile f(schemaPath());
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read db/schema.sql");
    QByteArray text = f.readAll();
    const QDir steps(QStringLiteral(PIECEWORK_SOURCE_DIR "/db/steps"));
    for (const QString& name : steps.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile step(steps.filePath(name));
        if (!step.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read db/steps");
        text += '\n' + step.readAll();
    }
    return text;
}

// The template's name carries a hash of the schema (and of the plant's data), so a changed schema or
// plant gets a new template.
QString templateName(const Plant* plant) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(schemaText());
    if (plant) hash.addData(QByteArray(plant->sql));
    return QStringLiteral("pwtest_tmpl_") + QString::fromLatin1(hash.result().toHex().left(12));
}

// What the marker of the tests' databases says.
const QString kMadeBy = QStringLiteral("tests/support/TestDb.cpp");

bool exists(const QString& database) {
    return runOn(QStringLiteral("postgres"),
                 QStringLiteral("select count(*) from pg_database where datname = '%1'").arg(database))
               .trimmed() == QLatin1String("1");
}

// A database is the tests' own when it holds the marker; one without it, whatever its name, was made
// by someone else and is left alone.
bool madeByTests(const QString& database) {
    bool marked =
        runOn(database,
              QStringLiteral("select to_regclass('%1') is not null").arg(QLatin1String(kMarkerTable)))
            .trimmed() == QLatin1String("t");
    if (marked)
        marked = runOn(database, QStringLiteral("select count(*) from %1 where made_by = '%2'")
                                     .arg(QLatin1String(kMarkerTable), kMadeBy))
                     .trimmed() == QLatin1String("1");
    closeSession(database);
    return marked;
}

// Makes a database: empty with the marker, or a copy of a template (which carries it).
void create(const QString& database, const QString& from = QString()) {
    const QString postgres = QStringLiteral("postgres");
    if (from.isEmpty()) {
        runOn(postgres, QStringLiteral("create database %1").arg(database));
        runOn(database,
              QStringLiteral("create table %1 (made_by text not null); insert into %1 values ('%2')")
                  .arg(QLatin1String(kMarkerTable), kMadeBy));
    } else {
        runOn(postgres, QStringLiteral("create database %1 template %2").arg(database, from));
    }
}

// Drops a database of that name left by an earlier run; a database without the marker is not touched.
void dropLeftOver(const QString& database) {
    if (!exists(database)) return;
    if (!madeByTests(database))
        throw std::runtime_error("database " + database.toStdString() +
                                 " exists without the tests' marker: it is not theirs and is left as it is");
    runOn(QStringLiteral("postgres"),
          QStringLiteral("drop database if exists %1 with (force)").arg(database));
}

bool isTemplate(const QString& name) {
    return runOn(QStringLiteral("postgres"),
                 QStringLiteral("select count(*) from pg_database where datname = '%1' and datistemplate")
                     .arg(name))
               .trimmed() == QLatin1String("1");
}

// Builds the template when it is missing: in a database of its own, renamed to the template's name
// once complete, so that a half-built database is never cloned; should another process have built
// it meanwhile, the copy goes.
QString ensureTemplate(const Plant* plant) {
    static std::map<const Plant*, QString> known;
    std::lock_guard lock(sessionsMutex);
    if (const auto found = known.find(plant); found != known.end()) return found->second;
    const QString wanted = templateName(plant);
    if (!isTemplate(wanted)) {
        const QString build = wanted + QStringLiteral("_b%1").arg(QCoreApplication::applicationPid());
        const QString postgres = QStringLiteral("postgres");
        dropLeftOver(build); // left by a run that stopped midway
        if (plant) {
            create(build, ensureTemplate(nullptr));
            runOn(build, QString::fromUtf8(plant->sql));
        } else {
            create(build);
            runOn(build, QString::fromUtf8(schemaText()));
        }
        closeSession(build);
        runOn(postgres, QStringLiteral("select pg_advisory_lock(7395)"));
        if (isTemplate(wanted)) {
            runOn(postgres, QStringLiteral("drop database %1").arg(build));
        } else {
            runOn(postgres, QStringLiteral("alter database %1 rename to %2").arg(build, wanted));
            runOn(postgres, QStringLiteral("alter database %1 is_template true").arg(wanted));
        }
        runOn(postgres, QStringLiteral("select pg_advisory_unlock(7395)"));
    }
    known[plant] = wanted;
    return wanted;
}

std::vector<const Plant*>& plants() {
    static std::vector<const Plant*> registered;
    return registered;
}

QAtomicInt counter;

} // namespace

QString testServer() {
    const QString server = qEnvironmentVariable("PIECEWORK_TEST_SERVER");
    return server.isEmpty() ? QStringLiteral(PIECEWORK_DEFAULT_TEST_SERVER) : server;
}

PlantRegistration::PlantRegistration(const Plant& plant) {
    plants().push_back(&plant);
}

void buildTemplates() {
    ensureTemplate(nullptr);
    for (const Plant* plant : plants())
        ensureTemplate(plant);
}

TestDb::TestDb(const Plant* plant) {
    const QString tmpl = ensureTemplate(plant);
    name_ = QStringLiteral("pwtest_%1_%2")
                .arg(QCoreApplication::applicationPid())
                .arg(counter.fetchAndAddRelaxed(1));
    std::lock_guard lock(sessionsMutex);
    dropLeftOver(name_); // left by an earlier process of the same number
    create(name_, tmpl);
}

TestDb::~TestDb() {
    try {
        // Made by this object: it goes without asking, even while it takes no connections.
        std::lock_guard lock(sessionsMutex);
        closeSession(name_);
        runOn(QStringLiteral("postgres"),
              QStringLiteral("drop database if exists %1 with (force)").arg(name_));
    } catch (...) {
    }
}

QStringList TestDb::arguments() const {
    return {name_, testServer()};
}

data::SiteSettings TestDb::settings() const {
    return data::SiteSettings::read({}, arguments());
}

QString TestDb::connectionString() const {
    return data::connectionStringFromArguments(arguments());
}

void TestDb::exec(const QString& sql) const {
    runOn(name_, sql);
}

void TestDb::endSessions() const {
    runOn(QStringLiteral("postgres"),
          QStringLiteral(
              "select pg_terminate_backend(pid, 10000) from pg_stat_activity where datname = '%1' and "
              "pid <> pg_backend_pid() and application_name <> 'test_fixture'")
              .arg(name_));
}

void TestDb::allowConnections(bool allowed) const {
    runOn(QStringLiteral("postgres"),
          QStringLiteral("alter database %1 allow_connections %2")
              .arg(name_, allowed ? QStringLiteral("true") : QStringLiteral("false")));
}

QStringList TestDb::values(const QString& sql) const {
    QString out = runOn(name_, sql);
    if (out.endsWith(QLatin1Char('\n'))) out.chop(1);
    if (out.isEmpty()) return {};
    return out.split(QLatin1Char('\n'));
}

QString TestDb::value(const QString& sql) const {
    return values(sql).value(0);
}

} // namespace testing
