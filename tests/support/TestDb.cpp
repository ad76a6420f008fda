#include "tests/support/TestDb.h"

#include "data/Connection.h"

#include "ProgramInfo.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <stdexcept>

namespace testing {
namespace {

QString schemaPath() {
    return QStringLiteral(PIECEWORK_SOURCE_DIR "/db/schema.sql");
}

QString runPsql(const QStringList& args, const QString& input) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), QLatin1String(piecework::kDatabasePassword));
    env.insert(QStringLiteral("PGCLIENTENCODING"), QStringLiteral("UTF8"));
    p.setProcessEnvironment(env);
    QStringList all{QStringLiteral("-h"), QStringLiteral("127.0.0.1"),
                    QStringLiteral("-p"), QStringLiteral("5432"),
                    QStringLiteral("-U"), QLatin1String(piecework::kDatabaseUser),
                    QStringLiteral("-X"), QStringLiteral("-q"),
                    QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1")};
    all << args;
    p.start(QStringLiteral("psql"), all);
    if (!p.waitForStarted()) throw std::runtime_error("psql did not start");
    p.write(input.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(120000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(
            ("psql failed: " + QString::fromUtf8(p.readAllStandardError())).toStdString());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The template's name carries a hash of the schema, so a changed schema gets a new template.
QString ensureTemplate() {
    static QString name;
    if (!name.isEmpty()) return name;
    QFile f(schemaPath());
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read db/schema.sql");
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex().left(12));
    const QString wanted = QStringLiteral("tmpl_") + hash;
    const QStringList onPostgres{QStringLiteral("-d"), QStringLiteral("postgres"), QStringLiteral("-At")};
    const QString have =
        runPsql(onPostgres, QStringLiteral("select count(*) from pg_database where datname = '%1' "
                                           "and datistemplate;\n")
                                .arg(wanted));
    if (have.trimmed() != QLatin1String("1")) {
        // Several test executables may start at once: each builds its own copy, the first to finish
        // becomes the template, so a half-built database is never used.
        const QString build = wanted + QStringLiteral("_b%1").arg(QCoreApplication::applicationPid());
        runPsql(onPostgres, QStringLiteral("drop database if exists %1;\ncreate database %1;\n").arg(build));
        runPsql({QStringLiteral("-d"), build, QStringLiteral("-f"), schemaPath()}, QString());
        runPsql(onPostgres,
                QStringLiteral("select pg_advisory_lock(7395);\n"
                               "select count(*) > 0 as have from pg_database where datname = '%1' \\gset\n"
                               "\\if :have\ndrop database %2;\n\\else\n"
                               "alter database %2 rename to %1;\n"
                               "alter database %1 is_template true;\n"
                               "\\endif\n")
                    .arg(wanted, build));
    }
    name = wanted;
    return name;
}

QAtomicInt counter;

} // namespace

QString psql(const QString& database, const QString& sql, bool tuplesOnly) {
    QStringList args{QStringLiteral("-d"), database};
    if (tuplesOnly) args << QStringLiteral("-At");
    return runPsql(args, sql);
}

TestDb::TestDb() {
    const QString tmpl = ensureTemplate();
    name_ =
        QStringLiteral("t_%1_%2").arg(QCoreApplication::applicationPid()).arg(counter.fetchAndAddRelaxed(1));
    psql(QStringLiteral("postgres"),
         QStringLiteral("drop database if exists %1;\ncreate database %1 template %2;\n").arg(name_, tmpl));
}

TestDb::~TestDb() {
    try {
        psql(QStringLiteral("postgres"),
             QStringLiteral("drop database if exists %1 with (force);\n").arg(name_));
    } catch (...) {
    }
}

QStringList TestDb::arguments() const {
    return {name_, QStringLiteral("127.0.0.1")};
}

QString TestDb::connectionString() const {
    return data::connectionStringFromArguments(arguments());
}

void TestDb::exec(const QString& sql) const {
    psql(name_, sql, false);
}

void TestDb::endSessions() const {
    psql(QStringLiteral("postgres"),
         QStringLiteral(
             "select pg_terminate_backend(pid, 10000) from pg_stat_activity where datname = '%1' and pid "
             "<> pg_backend_pid();\n")
             .arg(name_));
}

void TestDb::allowConnections(bool allowed) const {
    psql(QStringLiteral("postgres"),
         QStringLiteral("alter database %1 allow_connections %2;\n")
             .arg(name_, allowed ? QStringLiteral("true") : QStringLiteral("false")));
}

QStringList TestDb::values(const QString& sql) const {
    QString out = psql(name_, sql);
    if (out.endsWith(QLatin1Char('\n'))) out.chop(1);
    if (out.isEmpty()) return {};
    return out.split(QLatin1Char('\n'));
}

QString TestDb::value(const QString& sql) const {
    return values(sql).value(0);
}

} // namespace testing
