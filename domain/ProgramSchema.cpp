/*
 * Loads the numbered SQL steps built into the program's resources, finds the versions the database
 * has recorded, and applies the rest in version order. upgradeProgramSchema checks for pending
 * steps before taking the session advisory lock, and reads the applied versions again once it
 * holds the lock. Each step runs in a transaction of its own. From the first step refused for lack
 * of rights on, the remaining unapplied steps are collected for adviceForAdministrator to list.
 */
#include "domain/ProgramSchema.h"

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/DbError.h"
#include "domain/MonthReads.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>

namespace domain {

namespace {

// Where the build puts db/steps (a resource of this library).
const QString kStepsFolder = QStringLiteral(":/db/steps");

// One workstation upgrades at a time: the key of a session advisory lock ("pwschema").
constexpr qint64 kUpgradeLockKey = Q_INT64_C(0x7077736368656d61);

// The SQLSTATEs of a role without the right: insufficient privilege, and a schema it may not create in.
bool lacksRight(const data::DbError& e) {
    return e.sqlState() == QLatin1String("42501");
}

} // namespace

const QList<SchemaStep>& schemaSteps() {
    // Built once on first call. A file whose name does not match "<digits>_….sql", or that cannot
    // be opened, is skipped; "001_program_schema.sql" gets version 1.
    static const QList<SchemaStep> steps = [] {
        QList<SchemaStep> read;
        static const QRegularExpression numbered(QStringLiteral("^(\\d+)_.*\\.sql$"));
        const QStringList names = QDir(kStepsFolder).entryList({QStringLiteral("*.sql")}, QDir::Files);
        for (const QString& name : names) {
            const QRegularExpressionMatch m = numbered.match(name);
            QFile file(kStepsFolder + QLatin1Char('/') + name);
            if (!m.hasMatch() || !file.open(QIODevice::ReadOnly)) continue;
            read << SchemaStep{m.captured(1).toInt(), name, QString::fromUtf8(file.readAll())};
        }
        // Sorting by the numeric version puts "10_…" after "9_…", which the name order from
        // entryList would not.
        std::sort(read.begin(), read.end(),
                  [](const SchemaStep& a, const SchemaStep& b) { return a.version < b.version; });
        return read;
    }();
    return steps;
}

QList<int> appliedSchemaSteps(data::Connection& connection) {
    QList<int> versions;
    // Without the table there is nothing to select from, so an empty list is returned.
    if (data::scalar(connection, QStringLiteral("select to_regclass('piecework.schema_steps') is not null"))
            .toString() != QLatin1String("1"))
        return versions;
    forEachRow(
        connection, QStringLiteral("select version from piecework.schema_steps order by version"),
        [&versions](const ResultRow& row) { versions << row.value(QStringLiteral("version")).toInt(); });
    return versions;
}

QString SchemaUpgrade::adviceForAdministrator() const {
    if (missing.isEmpty()) return QString();
    QStringList names;
    for (const SchemaStep& step : missing)
        names << step.name;
    return QStringLiteral(
               "Собственная схема программы (piecework: закрытые месяцы и история изменений) не создана "
               "или устарела, а у роли программы нет прав это сделать. Пока администратор базы данных "
               "не выполнит эти файлы из db/steps (в пакете: /usr/share/doc/piecework/steps) по порядку "
               "(psql -f <файл>): %1 — записи в базу "
               "невозможны.")
        .arg(names.join(QStringLiteral(", ")));
}

SchemaUpgrade upgradeProgramSchema(data::Connection& connection) {
    SchemaUpgrade upgrade;
    const QList<SchemaStep>& steps = schemaSteps();
    QList<int> applied = appliedSchemaSteps(connection);
    const auto pending = [&] {
        return std::any_of(steps.begin(), steps.end(),
                           [&](const SchemaStep& s) { return !applied.contains(s.version); });
    };
    // When nothing is pending, the function returns without taking the lock.
    if (!pending()) return upgrade;
    // Waits until this session holds the lock. The guard below releases it on every way out,
    // including a rethrown error.
    connection.execute(QStringLiteral("select pg_advisory_lock(%1)").arg(kUpgradeLockKey));
    const auto unlock = qScopeGuard([&connection] {
        try {
            connection.execute(QStringLiteral("select pg_advisory_unlock(%1)").arg(kUpgradeLockKey));
        } catch (const data::DbError&) {
            // the session is gone, and its lock with it
        }
    });
    applied = appliedSchemaSteps(connection); // another workstation may have applied them meanwhile
    for (const SchemaStep& step : steps) {
        if (applied.contains(step.version)) continue;
        // Once one step is missing, each later unapplied step is listed without being run, so no
        // step runs ahead of one before it.
        if (!upgrade.missing.isEmpty()) {
            upgrade.missing << step;
            continue;
        }
        try {
            data::Transaction transaction(connection);
            connection.execute(step.text);
            transaction.commit();
            // Only a step whose transaction committed is recorded as applied.
            upgrade.applied << step.version;
        } catch (const data::DbError& e) {
            // Any other database error propagates to the caller; the unlock guard still runs as
            // the stack unwinds.
            if (!lacksRight(e)) throw;
            upgrade.missing << step;
        }
    }
    return upgrade;
}

} // namespace domain
