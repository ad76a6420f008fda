// Several workstations on one database: client processes save, change and delete journal entries and
// extra-work records of a few shared worker-days through the program's own stores, while rebuilder
// processes rebuild the same months; at the end the month's timesheet rows of those workers are
// checked against the records.
//
//   bench_workstations [--small] [--pooler] [<database> [clients=10] [operations-per-client=300]
//                      [rebuilders=2] [server]]
//
// The server is "host" or "host:port", by default the tests' (PIECEWORK_TEST_SERVER or their private
// server). Without a database it runs on a fresh copy of the demo plant on
// the tests' server (tests/support/TestDb), dropped afterwards. --small: 3 clients of 40 operations
// and one rebuilder, done in seconds. --pooler: PgBouncer in transaction mode with its default settings is
// started on a port of its own in front of the server (the test fixture, tests/support/Pooler.h), and every
// workstation connects through it, as at a site that pools its connections.
//
// The benchmark adds its own workers as the worker editor adds them (the directories store), and its
// own product, operation kind and price row, in an existing nomenclature group, so it runs on a
// database shaped as a site's is; it removes them and their records again at the end. Exit status 0
// only when no operation failed, no timesheet row is duplicated and no cell differs from the records'
// sums.
#include "bench/Bench.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/DbError.h"
#include "domain/DirectoryStore.h"
#include "domain/JournalStore.h"
#include "domain/MonthRebuild.h"
#include "domain/ProgramSchema.h"
#include "domain/TimesheetStore.h"
#include "tests/support/Pooler.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <QThread>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace {

// The caption the benchmark's own workers carry, so that the leftovers of a run stopped midway are
// found again.
const QString kWorkerCaption = QStringLiteral("bench_workstations №%1");
constexpr int kWorkers = 4;
// The shared days of each month.
constexpr int kDays[] = {3, 4, 5};

// What the benchmark works on: its own rows and the two months.
struct Plant {
    QList<int> workers;
    int product = 0;
    int kind = 0;
    int operation = 0;
    int group = 0;
    std::vector<domain::Month> months;

    QString text() const {
        QStringList ids;
        for (int w : workers)
            ids << QString::number(w);
        return QStringLiteral("%1;%2;%3;%4;%5;%6-%7;%8-%9")
            .arg(ids.join(QLatin1Char(',')))
            .arg(product)
            .arg(kind)
            .arg(operation)
            .arg(group)
            .arg(months[0].year)
            .arg(months[0].month)
            .arg(months[1].year)
            .arg(months[1].month);
    }
    static Plant of(const QString& text) {
        const QStringList parts = text.split(QLatin1Char(';'));
        Plant p;
        for (const QString& w : parts.value(0).split(QLatin1Char(',')))
            p.workers << w.toInt();
        p.product = parts.value(1).toInt();
        p.kind = parts.value(2).toInt();
        p.operation = parts.value(3).toInt();
        p.group = parts.value(4).toInt();
        for (int i = 5; i <= 6; ++i) {
            const QStringList ym = parts.value(i).split(QLatin1Char('-'));
            p.months.push_back({ym.value(0).toInt(), ym.value(1).toInt()});
        }
        return p;
    }
    QString workerList() const {
        QStringList ids;
        for (int w : workers)
            ids << QString::number(w);
        return ids.join(QLatin1Char(','));
    }
};

// The operations a client makes, and how each ended.
enum Operation {
    JournalAdd,
    JournalChange,
    JournalDelete,
    ExtraAdd,
    ExtraChange,
    ExtraDelete,
    Rebuild,
    kOperations
};
const char* const kOperationNames[] = {
    "journal entry added", "journal entry changed", "journal entry deleted", "extra work added",
    "extra work changed",  "extra work deleted",    "month rebuilt"};
enum Outcome { Done, Duplicate, Missing, Deadlock, Serialization, Connection, Other, kOutcomes };
const char* const kOutcomeNames[] = {"done",      "duplicate",  "missing", "deadlock",
                                     "serialize", "connection", "other"};

using Tally = std::array<std::array<int, kOutcomes>, kOperations>;

Outcome outcomeOf(domain::WriteResult result) {
    switch (result) {
    case domain::WriteResult::Done:
        return Done;
    case domain::WriteResult::Duplicate:
        return Duplicate;
    case domain::WriteResult::Missing:
        return Missing;
    }
    return Other;
}

Outcome failureOf(const data::DbError& e) {
    if (e.sqlState() == QLatin1String("40P01")) return Deadlock;
    if (e.sqlState() == QLatin1String("40001")) return Serialization;
    if (e.connectionLost()) return Connection;
    return Other;
}

int readInteger(data::Connection& connection, const QString& statement) {
    data::Query query(connection);
    query.setText(statement);
    query.open();
    return query.isEmpty() ? 0 : query.currentValue(0).toInt();
}

// The ids of the workers whose names begin with the text, as the workers list shows them.
QList<int> workersNamed(data::Connection& c, const QString& start) {
    data::Query workers(c);
    workers.setText(domain::DirectoryStore::workerListStatement());
    workers.open();
    QList<int> ids;
    for (; !workers.eof(); workers.next())
        if (workers.fieldByName(QStringLiteral("fio")).asString().startsWith(start))
            ids << workers.fieldByName(QStringLiteral("id")).asInteger();
    return ids;
}

QString listOf(const QList<int>& ids) {
    QStringList texts;
    for (int id : ids)
        texts << QString::number(id);
    return texts.join(QLatin1Char(','));
}

// The benchmark's workers go with their records, as the worker editor deletes a worker.
void removeWorkers(data::Connection& c, const QList<int>& workers) {
    if (workers.isEmpty()) return;
    const QString ids = listOf(workers);
    c.execute(QStringLiteral("delete from accounts_dep.smena where w_id in (%1)").arg(ids));
    c.execute(QStringLiteral("delete from accounts_dep.fatigue where id_p in (%1)").arg(ids));
    c.execute(QStringLiteral("delete from accounts_dep.h_tabel where w_id in (%1)").arg(ids));
    for (int id : workers)
        domain::DirectoryStore(c).deleteWorker(id);
}

// The benchmark's own workers (added as the worker editor adds them), product, kind and price row, in
// the first nomenclature group the database has; the months are this one and the one before. Returns
// nothing when the database has no nomenclature group.
std::optional<Plant> createPlant(data::Connection& c) {
    const QString bench = QStringLiteral("bench_workstations");
    removeWorkers(c, workersNamed(c, kWorkerCaption.arg(QString())));
    const domain::DirectoryStore directories(c);
    Plant p;
    data::Query groups(c);
    groups.setText(domain::DirectoryStore::nomenclatureListStatement());
    groups.open();
    if (groups.isEmpty()) return std::nullopt;
    p.group = groups.fieldByName(QStringLiteral("id")).asInteger();
    for (int i = 1; i <= kWorkers; ++i)
        directories.addWorker(kWorkerCaption.arg(i), QString());
    p.workers = workersNamed(c, kWorkerCaption.arg(QString()));
    // A product left by a run stopped midway is used again.
    const auto product = [&] {
        return readInteger(c,
                           QStringLiteral("select id from accounts_dep.izdel where marka = '%1'").arg(bench));
    };
    if ((p.product = product()) == 0) {
        directories.addProduct(bench, 0, p.group);
        p.product = product();
    }
    p.kind = readInteger(
        c, QStringLiteral("insert into accounts_dep.vid_oper (vid) values ('%1') returning id").arg(bench));
    directories.addPriceRow(p.kind, 0, p.product);
    p.operation = readInteger(
        c, QStringLiteral("select id from accounts_dep.oper where vid = %1 and i_id = %2 and naimen = 0")
               .arg(p.kind)
               .arg(p.product));
    const QDate today = QDate::currentDate();
    p.months = {domain::Month::of(today.addMonths(-1)), domain::Month::of(today)};
    return p;
}

void removePlant(data::Connection& c, const Plant& p) {
    removeWorkers(c, p.workers);
    c.execute(QStringLiteral("delete from accounts_dep.norm where o_id = %1").arg(p.operation));
    domain::DirectoryStore(c).deletePriceRow(p.operation);
    c.execute(QStringLiteral("delete from accounts_dep.vid_oper where id = %1").arg(p.kind));
    domain::DirectoryStore(c).deleteProduct(p.product);
}

// One workstation making its operations on the shared worker-days.
class Client {
public:
    Client(data::Connection& connection, const Plant& plant, quint32 seed)
        : c_(connection)
        , plant_(plant)
        , random_(seed) {}

    void run(int operations, Tally& tally) {
        for (int i = 0; i < operations; ++i) {
            const int roll = random_.bounded(100);
            const bool journal = roll < 50;
            const int within = roll % 50;
            const Operation op = within < 25   ? (journal ? JournalAdd : ExtraAdd)
                                 : within < 40 ? (journal ? JournalChange : ExtraChange)
                                               : (journal ? JournalDelete : ExtraDelete);
            try {
                ++tally[op][outcomeOf(make(op))];
            } catch (const data::DbError& e) {
                ++tally[op][failureOf(e)];
            }
        }
    }

private:
    int worker() { return plant_.workers[random_.bounded(int(plant_.workers.size()))]; }
    QDate day() {
        const domain::Month& m = plant_.months[random_.bounded(int(plant_.months.size()))];
        return m.day(kDays[random_.bounded(int(std::size(kDays)))]);
    }
    // One of the benchmark's records, as any workstation sees it now; 0 when there is none.
    int someRecord(bool journal) {
        return readInteger(c_, journal
                                   ? QStringLiteral("select id from accounts_dep.smena where w_id in (%1) "
                                                    "order by random() limit 1")
                                         .arg(plant_.workerList())
                                   : QStringLiteral("select id from accounts_dep.fatigue where id_p in "
                                                    "(%1) order by random() limit 1")
                                         .arg(plant_.workerList()));
    }
    domain::JournalEntry entry() {
        const int hours = 1 + random_.bounded(8);
        return {worker(), plant_.product, plant_.operation,       10, 1 + int(random_.bounded(20)), 0,
                hours,    day(),          1 + random_.bounded(4), 0};
    }
    domain::ExtraWorkRecord record() {
        return {
            plant_.group,      7777 + random_.bounded(2), worker(), day(), 1, 1 + random_.bounded(8), 150, 0,
            random_.bounded(2)};
    }

    domain::WriteResult make(Operation op) {
        const QDate today = QDate::currentDate();
        switch (op) {
        case JournalAdd:
            return domain::JournalStore(c_).save(entry(), today);
        case ExtraAdd:
            return domain::ExtraWorkStore(c_).save(record());
        case JournalChange:
        case JournalDelete:
        case ExtraChange:
        case ExtraDelete:
            break;
        default:
            return domain::WriteResult::Missing;
        }
        const bool journal = op == JournalChange || op == JournalDelete;
        const int id = someRecord(journal);
        if (id == 0) return domain::WriteResult::Missing;
        switch (op) {
        case JournalChange:
            return domain::JournalStore(c_).save(entry(), today, id);
        case JournalDelete:
            return domain::JournalStore(c_).remove(id);
        case ExtraChange:
            return domain::ExtraWorkStore(c_).save(record(), id);
        default:
            return domain::ExtraWorkStore(c_).remove(id);
        }
    }

    data::Connection& c_;
    const Plant& plant_;
    QRandomGenerator random_;
};

// Whether the parent has closed the rebuilder's input (the clients are done).
bool told() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 0) <= 0) return false;
    char c;
    return read(STDIN_FILENO, &c, 1) <= 0;
}

// A rebuilder: both kinds of rows of both months, over and over, until told to stop.
void rebuildUntilTold(data::Connection& c, const Plant& plant, Tally& tally) {
    for (int round = 0; !told(); ++round) {
        const domain::Month& month = plant.months[round % plant.months.size()];
        const domain::RowKind& kind = (round / 2) % 2 == 0 ? domain::shiftRows() : domain::extraWorkRows();
        try {
            domain::rebuildMonth(c, kind, month);
            ++tally[Rebuild][Done];
        } catch (const data::DbError& e) {
            ++tally[Rebuild][failureOf(e)];
        }
        QThread::msleep(10); // an office that rebuilds a month every moment, not every microsecond
    }
}

void printTally(const Tally& tally) {
    std::printf("RESULT");
    for (const auto& outcomes : tally)
        for (int n : outcomes)
            std::printf(" %d", n);
    std::printf("\n");
    std::fflush(stdout);
}

bool readTally(const QString& output, Tally& sum) {
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("RESULT "))) continue;
        const QStringList numbers = line.mid(7).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (numbers.size() != int(kOperations) * int(kOutcomes)) return false;
        for (int op = 0; op < kOperations; ++op)
            for (int o = 0; o < kOutcomes; ++o)
                sum[op][o] += numbers[op * kOutcomes + o].toInt();
        return true;
    }
    return false;
}

std::unique_ptr<data::Connection> connect(const QString& database, const QString& server) {
    auto connection = std::make_unique<data::Connection>(QStringLiteral("bench"));
    QString error;
    if (!connection->open(data::connectionString(database, server), &error)) {
        std::fprintf(stderr, "cannot connect to %s on %s: %s\n", qPrintable(database), qPrintable(server),
                     qPrintable(error));
        return nullptr;
    }
    return connection;
}

// A child process: "--client <database> <server> <plant> <operations> <seed>" or
// "--rebuilder <database> <server> <plant>".
int child(const QStringList& args) {
    const bool client = args[1] == QLatin1String("--client");
    auto connection = connect(args.value(2), args.value(3));
    if (!connection) return 2;
    const Plant plant = Plant::of(args.value(4));
    Tally tally{};
    if (client)
        Client(*connection, plant, args.value(6).toUInt()).run(args.value(5).toInt(), tally);
    else
        rebuildUntilTold(*connection, plant, tally);
    printTally(tally);
    return 0;
}

// The demo plant, for a run on a database of the benchmark's own.
const testing::Plant& demoPlant() {
    static const QByteArray sql = bench::demoPlantSql().toUtf8();
    static const testing::Plant plant{"demo", sql.constData()};
    return plant;
}

int count(data::Connection& c, const QString& statement) {
    data::Query query(c);
    query.setText(statement);
    query.open();
    return query.fieldByName(QStringLiteral("cnt")).asInteger();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    if (args.size() > 1 && (args[1] == QLatin1String("--client") || args[1] == QLatin1String("--rebuilder")))
        return child(args);
    const bench::Arguments arguments = bench::Arguments::of(app);
    args = arguments.rest;
    const bool pooled = args.removeAll(QStringLiteral("--pooler")) > 0;
    if (!args.isEmpty() && args[0].startsWith(QLatin1String("--"))) {
        std::fprintf(stderr, "usage: bench_workstations [--small] [--pooler] [<database> [clients=10] "
                             "[operations-per-client=300] [rebuilders=2] [server host:port]]\n");
        return 2;
    }
    std::optional<testing::TestDb> own;
    if (args.isEmpty()) own.emplace(&demoPlant());
    const QString database = own ? own->name() : args[0];
    const int clients = args.size() > 1 ? args[1].toInt() : arguments.size(10, 3);
    const int operations = args.size() > 2 ? args[2].toInt() : arguments.size(300, 40);
    const int rebuilders = args.size() > 3 ? args[3].toInt() : arguments.size(2, 1);
    const QString databaseServer = own               ? own->arguments().value(1)
                                   : args.size() > 4 ? args[4]
                                                     : testing::testServer();
    std::unique_ptr<testing::Pooler> pooler;
    if (pooled) {
        try {
            pooler = std::make_unique<testing::Pooler>(databaseServer);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 2;
        }
    }
    const QString server = pooler ? pooler->server() : databaseServer;

    auto connection = connect(database, server);
    if (!connection) return 2;
    // A database given by name gets the program's own schema brought up to date, as the program's first
    // run there would.
    const domain::SchemaUpgrade upgrade = domain::upgradeProgramSchema(*connection);
    if (!upgrade.upToDate()) {
        std::fprintf(stderr, "%s\n", qPrintable(upgrade.adviceForAdministrator()));
        return 2;
    }
    const std::optional<Plant> created = createPlant(*connection);
    if (!created) {
        std::fprintf(stderr,
                     "%s has no nomenclature group (cmn_classifier.item of level 2) to record extra "
                     "work in\n",
                     qPrintable(database));
        return 2;
    }
    const Plant& plant = *created;
    // The months start consistent, whatever the database held before.
    for (const domain::Month& month : plant.months)
        for (const domain::RowKind* kind : {&domain::shiftRows(), &domain::extraWorkRows()})
            domain::rebuildMonth(*connection, *kind, month);

    // Deadlocks the server breaks are retried by the stores; the server counts them.
    const QString deadlocks =
        QStringLiteral("select deadlocks from pg_stat_database where datname = current_database()");
    const int deadlocksBefore = readInteger(*connection, deadlocks);

    const auto start = [&](const QStringList& childArgs) {
        auto* process = new QProcess(&app);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QCoreApplication::applicationFilePath(), childArgs);
        return process;
    };
    QElapsedTimer wall;
    wall.start();
    std::vector<QProcess*> rebuilderProcesses, clientProcesses;
    for (int r = 0; r < rebuilders; ++r)
        rebuilderProcesses.push_back(start({QStringLiteral("--rebuilder"), database, server, plant.text()}));
    for (int c = 0; c < clients; ++c)
        clientProcesses.push_back(start({QStringLiteral("--client"), database, server, plant.text(),
                                         QString::number(operations), QString::number(7919u * (c + 1))}));
    Tally tally{};
    int lostChildren = 0;
    for (QProcess* p : clientProcesses) {
        p->waitForFinished(-1);
        if (!readTally(QString::fromUtf8(p->readAllStandardOutput()), tally)) ++lostChildren;
    }
    const double seconds = wall.nsecsElapsed() / 1e9;
    for (QProcess* p : rebuilderProcesses) {
        p->closeWriteChannel();
        p->waitForFinished(-1);
        if (!readTally(QString::fromUtf8(p->readAllStandardOutput()), tally)) ++lostChildren;
    }

    const int deadlocksBroken = readInteger(*connection, deadlocks) - deadlocksBefore;
    int duplicates = 0, differing = 0;
    for (const domain::Month& month : plant.months)
        for (const domain::RowKind* kind : {&domain::shiftRows(), &domain::extraWorkRows()}) {
            duplicates += count(*connection, domain::duplicateRowsStatement(*kind, month, plant.workers));
            differing += count(*connection, domain::differingCellsStatement(*kind, month, plant.workers));
        }
    removePlant(*connection, plant);

    std::printf(
        "bench_workstations: %s on %s%s, %d clients x %d operations, %d rebuilders; %d workers x %d "
        "days in %s and %s\n\n",
        qPrintable(database), qPrintable(server),
        pooler
            ? qPrintable(QStringLiteral(" (PgBouncer, transaction mode, in front of %1)").arg(databaseServer))
            : "",
        clients, operations, rebuilders, kWorkers, int(std::size(kDays)),
        qPrintable(plant.months[0].caption()), qPrintable(plant.months[1].caption()));
    std::printf("%-24s %6s", "operation", "made");
    for (const char* name : kOutcomeNames)
        std::printf(" %10s", name);
    std::printf("\n");
    std::array<int, kOutcomes> total{};
    int made = 0, clientMade = 0, failed = 0;
    for (int op = 0; op < kOperations; ++op) {
        int n = 0;
        for (int o = 0; o < kOutcomes; ++o) {
            n += tally[op][o];
            total[o] += tally[op][o];
            if (o >= Deadlock) failed += tally[op][o];
        }
        made += n;
        if (op != Rebuild) clientMade += n;
        std::printf("%-24s %6d", kOperationNames[op], n);
        for (int o = 0; o < kOutcomes; ++o)
            std::printf(" %10d", tally[op][o]);
        std::printf("\n");
    }
    std::printf("%-24s %6d", "all", made);
    for (int o = 0; o < kOutcomes; ++o)
        std::printf(" %10d", total[o]);
    std::printf("\n\n");
    std::printf(
        "failed operations:               %d (deadlock %d, serialization %d, connection %d, other %d)\n",
        failed, total[Deadlock], total[Serialization], total[Connection], total[Other]);
    std::printf("deadlocks the server broke:      %d (each retried once without a word)\n", deadlocksBroken);
    std::printf("duplicate timesheet rows:        %d\n", duplicates);
    std::printf("cells differing from the sums:   %d\n", differing);
    std::printf("wall time of the clients:        %.2f s\n", seconds);
    std::printf("client operations per second:    %.1f\n", clientMade / seconds);
    if (lostChildren > 0) std::printf("processes without a result:      %d\n", lostChildren);
    std::printf("(duplicate: a journal entry refused as existing; missing: the record was deleted meanwhile "
                "or none was there)\n");
    bench::Checks check;
    check(failed == 0 && lostChildren == 0, QStringLiteral("every operation made, none failed"));
    check(duplicates == 0 && differing == 0,
          QStringLiteral("no duplicate timesheet row, no cell differing from the records"));
    return check.report();
}
