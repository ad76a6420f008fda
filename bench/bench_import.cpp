// An import of a shift's rows into a small journal and into a large one, on an enterprise-shaped
// database whose journal has no index but its primary key: the demo plant with its journal filled up to
// the size and the test schema's other journal indexes dropped. Each run works on fresh copies:
//   - the whole import as a script runs it: the program's "import" command, start to exit;
//   - the same import made here step by step: the reference lists read, the rows parsed, matched,
//     checked and priced, their duplicates looked up, and the rows saved in one transaction, timing the
//     part under the locks. Meanwhile another workstation saves an entry through the entry editor's store
//     for one of the imported workers' month, begun as the import takes its locks: its time beside that
//     of the same save alone shows how long it waited.
//
//   bench_import           1,500 rows into journals of 10,000 and 500,000 entries, 7 runs each
//   bench_import --small   150 rows into journals of 5,000 and 25,000 entries, 3 runs each (seconds)
//
// Prints a table of the runs, the medians, and "goal import-growth: <ratio> (target <= 1.5)", the median
// whole import into the large journal over that into the small one. Exits 1 when a run did not save
// every row or left a timesheet cell differing from the sums.
#include "bench/Bench.h"
#include "data/Connection.h"
#include "domain/EntryReferences.h"
#include "domain/JournalStore.h"
#include "domain/MonthRebuild.h"
#include "domain/ShiftEntryStore.h"
#include "domain/Write.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace {

struct Mode {
    int rows;
    int small, large; // journal entries
    int runs;
};
constexpr Mode kFull{1500, 10000, 500000, 7};
constexpr Mode kSmall{150, 5000, 25000, 3};

// Colours a painting operation is entered with, one row each.
const int kColours[] = {1, 9003, 3020, 5015, 7035, 6005};

// The demo plant with a journal of the given size, indexed by its primary key alone. The entries added
// are dated years before the demo's months, so the imported month holds the demo's entries only.
const testing::Plant& plantWithJournal(int entries) {
    static std::deque<std::pair<QByteArray, QByteArray>> texts; // the plants' names and statements, kept
    static std::deque<testing::Plant> plants;
    const QString fill = QStringLiteral(R"(
drop index accounts_dep.smena_data;
drop index accounts_dep.smena_worker;
insert into accounts_dep.smena (data, smena, w_id, i_id, o_id, cena, kol_vo, brak, color, time, ok, vvod,
                                prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, id_cons_use)
select date '2016-01-01' + g % 2900, 1 + g % 3, w.ids[1 + g % array_length(w.ids, 1)],
       o.products[1 + g % array_length(o.ids, 1)], o.ids[1 + g % array_length(o.ids, 1)],
       12.5, 10 + g % 30, g % 2, 0, 1 + g % 8, 'ok', date '2016-01-01' + g % 2900, 0, 0, 0, 0, 0, 0
  from generate_series(1, greatest(0, %1 - (select count(*) from accounts_dep.smena))::integer) g,
       (select array_agg(id order by id) as ids from accounts_dep.person) w,
       (select array_agg(id order by id) as ids, array_agg(i_id order by id) as products
          from accounts_dep.oper where i_id < 7777) o;
analyze;
)")
                             .arg(entries);
    texts.emplace_back(QStringLiteral("journal_%1").arg(entries).toUtf8(),
                       (bench::demoPlantSql() + fill).toUtf8());
    plants.push_back({texts.back().first.constData(), texts.back().second.constData()});
    return plants.back();
}

// A header and the rows of different entries: every worker with every operation of the price list (a
// painting one once per colour), the worker named by number in every other row.
QString shiftText(const domain::EntryReferences& references, int count) {
    QStringList rows{QStringLiteral("Рабочий\tМарка\tОперация\tЦвет\tКол-во\tБрак\tВремя")};
    int i = 0;
    for (const domain::Worker& worker : references.workers()) {
        for (const domain::PriceRow& row : references.priceRows()) {
            if (row.product >= 7777) continue; // the extra-work kinds' rows
            const bool painting = domain::isPaintingOperation(row.fullText());
            for (int colour : kColours) {
                if (++i > count) return rows.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
                const QString who =
                    i % 2 && worker.number >= 0 ? QString::number(worker.number) : worker.name;
                rows << QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7")
                            .arg(who, row.mark, row.operationName(),
                                 painting ? QString::number(colour) : QString())
                            .arg(5 + i % 40)
                            .arg(i % 3)
                            .arg(1 + i % 4);
                if (!painting) break;
            }
        }
    }
    qFatal("the plant has too few workers and operations for %d rows", count);
}

double msSince(QElapsedTimer& timer) {
    const double ms = timer.nsecsElapsed() / 1e6;
    timer.restart();
    return ms;
}

// Another workstation saving one entry through the entry editor's store: connected first, it saves
// when told to and keeps how long the save took.
class EditorSave {
public:
    EditorSave(const QString& connectionString, const domain::JournalEntry& entry) {
        thread_.reset(QThread::create([this, connectionString, entry] {
            data::Connection connection(QStringLiteral("editor"));
            const bool open = connection.open(connectionString);
            ready_.release();
            go_.acquire();
            if (!open) return;
            QElapsedTimer timer;
            timer.start();
            result_ = domain::JournalStore(connection).save(entry, QDate::currentDate());
            ms_ = timer.nsecsElapsed() / 1e6;
        }));
        thread_->start();
        ready_.acquire();
    }
    ~EditorSave() {
        go_.release();
        thread_->wait();
    }
    void go() { go_.release(); }
    // The save's time, once it has ended.
    double wait() {
        thread_->wait();
        return result_ == domain::WriteResult::Done ? ms_ : -1;
    }

private:
    std::unique_ptr<QThread> thread_;
    QSemaphore ready_, go_;
    domain::WriteResult result_ = domain::WriteResult::Missing;
    double ms_ = 0;
};

// The whole import as a script runs it, on a fresh copy: the program started with the file, until it
// exits; none when it did not save every row.
std::optional<double> commandImport(const testing::Plant& plant, const QString& file,
                                    const domain::ShiftOfDay& shift) {
    testing::TestDb db(&plant);
    db.value(QStringLiteral("select count(*) from accounts_dep.smena")); // every page read once
    QProcess program;
    QElapsedTimer timer;
    timer.start();
    program.start(QStringLiteral(PIECEWORK_PROGRAM),
                  {QStringLiteral("import"), db.name(), db.arguments().value(1), QStringLiteral("--day"),
                   shift.day.toString(QStringLiteral("dd.MM.yyyy")), QStringLiteral("--shift"),
                   QString::number(shift.shift), file});
    if (!program.waitForFinished(600000) || program.exitStatus() != QProcess::NormalExit ||
        program.exitCode() != 0) {
        std::printf("  the import command failed: %s\n", program.readAllStandardError().constData());
        return std::nullopt;
    }
    return timer.nsecsElapsed() / 1e6;
}

struct Figures {
    std::vector<double> command, steps, locked, concurrent, alone;
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const Mode mode = bench::Arguments::of(app).size(kFull, kSmall);
    // A day after everything the demo holds: no row is a duplicate of an earlier entry.
    const QDate later = QDate::currentDate().addMonths(2);
    const domain::ShiftOfDay shift{QDate(later.year(), later.month(), 10), 2, false};
    const domain::Month month = domain::Month::of(shift.day);
    std::printf("%d rows of shift %d on %s into journals of %d and %d entries (no index but the primary "
                "key), demo plant, a fresh copy each run\n",
                mode.rows, shift.shift, qPrintable(shift.day.toString(QStringLiteral("dd.MM.yyyy"))),
                mode.small, mode.large);
    std::printf("| %7s | %3s | %13s | %5s | %5s | %10s | %11s | %8s | %15s | %10s | %5s | %9s |\n", "journal",
                "run", "whole import", "lists", "check", "duplicates", "under locks", "steps",
                "concurrent save", "save alone", "saved", "differing");
    bench::Checks check;
    QTemporaryDir folder;
    std::vector<std::pair<int, Figures>> sizes;
    for (const int entries : {mode.small, mode.large}) {
        const testing::Plant& plant = plantWithJournal(entries);
        Figures figures;
        bool allWell = true;
        for (int run = 1; run <= mode.runs; ++run) {
            testing::TestDb db(&plant);
            // Every page read once, as a journal in daily use is: the first scan of a copy writes them.
            const QString journal = db.value(QStringLiteral("select count(*) from accounts_dep.smena"));
            const QString indexes = db.value(
                QStringLiteral("select count(*) from pg_indexes where schemaname = 'accounts_dep' and "
                               "tablename = 'smena'"));
            if (journal.toInt() != entries || indexes != QLatin1String("1"))
                qFatal("the journal has %s entries and %s indexes", qPrintable(journal), qPrintable(indexes));
            data::Connection connection(QStringLiteral("bench"));
            if (!connection.open(db.connectionString())) return 1;
            const domain::EntryReferences before = domain::EntryReferences::load(connection);
            const QString text = shiftText(before, mode.rows);
            const QString file = folder.filePath(QStringLiteral("shift.txt"));
            QFile out(file);
            if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0)
                qFatal("cannot write %s", qPrintable(file));
            out.close();
            const std::optional<double> command = commandImport(plant, file, shift);

            // The other workstation saves for the first row's worker, a day later (no duplicate).
            const domain::JournalEntry first = *domain::checkShiftText(before, shift, text).at(0).entry;
            domain::JournalEntry concurrent = first;
            concurrent.day = shift.day.addDays(1);
            EditorSave editor(db.connectionString(), concurrent);

            QElapsedTimer step, whole, locked;
            step.start();
            whole.start();
            const domain::EntryReferences references = domain::EntryReferences::load(connection);
            const double lists = msSince(step);
            QList<domain::CheckedRow> rows = domain::checkShiftText(references, shift, text);
            const double check = msSince(step);
            const domain::JournalDays checked = domain::markDuplicates(connection, rows);
            const double duplicates = msSince(step);
            int saved = 0;
            if (std::all_of(rows.begin(), rows.end(), [](const domain::CheckedRow& r) { return r.valid(); }))
                saved = domain::saveShiftRows(connection, rows, QDate::currentDate(), checked,
                                              {.seam = [&](domain::WriteStep at) {
                                                  if (at != domain::WriteStep::Locked) return;
                                                  locked.start();
                                                  editor.go();
                                              }});
            const double underLocks = locked.isValid() ? locked.nsecsElapsed() / 1e6 : 0;
            const double steps = whole.nsecsElapsed() / 1e6;
            const double waited = editor.wait();
            domain::JournalEntry alone = first;
            alone.day = shift.day.addDays(2);
            QElapsedTimer single;
            single.start();
            const bool aloneSaved = domain::JournalStore(connection).save(alone, QDate::currentDate()) ==
                                    domain::WriteResult::Done;
            const double aloneMs = single.nsecsElapsed() / 1e6;

            const int differing =
                domain::readInteger(connection, domain::differingCellsStatement(domain::shiftRows(), month)) +
                domain::readInteger(connection, domain::duplicateRowsStatement(domain::shiftRows(), month));
            allWell = allWell && command && saved == mode.rows && differing == 0 && waited >= 0 && aloneSaved;
            figures.command.push_back(command.value_or(0));
            figures.steps.push_back(steps);
            figures.locked.push_back(underLocks);
            figures.concurrent.push_back(waited);
            figures.alone.push_back(aloneMs);
            std::printf(
                "| %7d | %3d | %10.0f ms | %5.0f | %5.0f | %10.0f | %8.0f ms | %5.0f ms | %12.0f ms | %7.0f "
                "ms | %5d | %9d |\n",
                entries, run, command.value_or(0), lists, check, duplicates, underLocks, steps, waited,
                aloneMs, saved, differing);
            for (const domain::CheckedRow& row : rows)
                if (!row.valid()) std::printf("  line %d: %s\n", row.line, qPrintable(row.message()));
            std::fflush(stdout);
        }
        check(allWell, QStringLiteral("journal of %1: every row saved by the command and by the steps, the "
                                      "other save done, 0 differing cells")
                           .arg(entries));
        sizes.emplace_back(entries, figures);
    }
    std::printf("\nmedians of %d runs (whole import: the command from start to exit; steps: lists, check, "
                "duplicates and save on an open connection):\n",
                mode.runs);
    std::printf("| %7s | %13s | %8s | %11s | %15s | %10s |\n", "journal", "whole import", "steps",
                "under locks", "concurrent save", "save alone");
    for (const auto& [entries, f] : sizes)
        std::printf("| %7d | %10.0f ms | %5.0f ms | %8.0f ms | %12.0f ms | %7.0f ms |\n", entries,
                    bench::median(f.command), bench::median(f.steps), bench::median(f.locked),
                    bench::median(f.concurrent), bench::median(f.alone));
    std::printf("steps growth: %.2f\n",
                bench::median(sizes[1].second.steps) / bench::median(sizes[0].second.steps));
    const int status = check.report();
    bench::goal("import-growth",
                bench::median(sizes[1].second.command) / bench::median(sizes[0].second.command), 1.5);
    return status;
}
