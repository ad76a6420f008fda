// Two workstations writing the same month at once, through the stores on two connections: journal
// entries and extra-work records alike, each pair of operations held open at one step while the other
// runs. Every run must end with one timesheet row per key, every cell equal to its records' sums, and
// no operation failed (no deadlock).
#include "data/DbError.h"
#include "domain/Write.h"
#include "tests/domain/StoreFixture.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"

#include <QTest>
#include <functional>

using domain::WriteResult;
using domain::WriteStep;
using testing::march;
using testing::StoreFixture;

namespace {

// The pairs of operations: what this workstation does (held at its step while the other workstation
// starts), and what the other one does.
enum class Race {
    RebuildWhileRebuildHeld,
    RebuildWhileSaveHeld,
    SaveWhileRebuildHeld,
    SameSaveTwice,
    DeleteWhileSaveHeld,
    DeleteWhileChangeHeld,
    ChangeWhileDeleteHeld,
    // The changing save is held after its read and before its locks; the other workstation's
    // delete runs to its end in that gap, so nobody waits, and the change then reports Missing for
    // the entry it had read.
    DeleteBetweenChangesReadAndLocks,
    MoveBetweenChangesReadAndLocks,
};

// What one run yields: each side's result, and whether the other side was seen blocked on this
// side's locks.
struct Outcome {
    WriteResult mine = WriteResult::Done;
    WriteResult theirs = WriteResult::Done;
    // The value also steers the run: while true, the held write goes on once the other side
    // blocks; set false, it goes on once the other side has finished.
    bool theyWaited = true; // the other workstation waited for this one's locks
};

} // namespace

// Registered so that QTest::addColumn and QFETCH can carry the race and the expected results as
// data columns.
Q_DECLARE_METATYPE(Race)
Q_DECLARE_METATYPE(WriteResult)

class WorkstationsTest : public QObject {
    Q_OBJECT

    // Runs this workstation's operation; at the step the other workstation's operation starts and, when
    // it must wait, this one goes on once it waits (otherwise once it has finished).
    static Outcome run(StoreFixture& f, Race race) {
        const testing::Area& area = f.area;
        Outcome out;
        // The other workstation has its own connection to the same database, so its statements run
        // in a separate session and can block on this one's locks.
        testing::Workstation other(f.db.connectionString());
        std::function<WriteResult(data::Connection&)> theirs;
        std::function<WriteResult(const domain::WriteSeam&)> mine;
        // Saves and rebuilds are held once written; the changes and deletes of an existing entry
        // below are held earlier, at their locks or at their read.
        WriteStep holdAt = WriteStep::Written;
        // Without a seam the other side's rebuild runs unhooked; it is taken as Done, since its
        // failures surface as exceptions.
        const auto rebuild = [&area](data::Connection& c, const domain::WriteSeam& seam = {}) {
            domain::rebuildMonth(c, area.rows(), testing::kMarch, {}, seam);
            return WriteResult::Done;
        };
        // The fixture's existing entry; judging by the expected rows, it carries worker 1's 3 on
        // the 5th.
        const int entry = f.firstEntry;
        switch (race) {
        case Race::RebuildWhileRebuildHeld:
            mine = [&](const domain::WriteSeam& seam) { return rebuild(f.connection, seam); };
            theirs = [&](data::Connection& c) { return rebuild(c); };
            break;
        case Race::RebuildWhileSaveHeld:
            mine = [&](const domain::WriteSeam& seam) {
                // An entry of 0 saves a new record rather than changing one: worker 1, 7 March, 5.
                return area.save(f.connection, 0, 1, march(7), 5, seam);
            };
            theirs = [&](data::Connection& c) { return rebuild(c); };
            break;
        case Race::SaveWhileRebuildHeld:
            mine = [&](const domain::WriteSeam& seam) { return rebuild(f.connection, seam); };
            theirs = [&](data::Connection& c) { return area.save(c, 0, 1, march(7), 5); };
            break;
        case Race::SameSaveTwice:
            mine = [&](const domain::WriteSeam& seam) {
                return area.save(f.connection, 0, 1, march(7), 5, seam);
            };
            theirs = [&](data::Connection& c) { return area.save(c, 0, 1, march(7), 5); };
            break;
        case Race::DeleteWhileSaveHeld:
            mine = [&](const domain::WriteSeam& seam) {
                return area.save(f.connection, 0, 1, march(5), 2, seam);
            };
            theirs = [&](data::Connection& c) { return area.remove(c, entry); };
            break;
        case Race::DeleteWhileChangeHeld:
            holdAt = WriteStep::Locked;
            mine = [&](const domain::WriteSeam& seam) {
                return area.save(f.connection, entry, 1, march(5), 6, seam);
            };
            theirs = [&](data::Connection& c) { return area.remove(c, entry); };
            break;
        case Race::ChangeWhileDeleteHeld:
            holdAt = WriteStep::Locked;
            mine = [&](const domain::WriteSeam& seam) { return area.remove(f.connection, entry, seam); };
            theirs = [&](data::Connection& c) { return area.save(c, entry, 1, march(5), 6); };
            break;
        case Race::DeleteBetweenChangesReadAndLocks:
            holdAt = WriteStep::Read;
            out.theyWaited = false;
            mine = [&](const domain::WriteSeam& seam) {
                return area.save(f.connection, entry, 1, march(5), 6, seam);
            };
            theirs = [&](data::Connection& c) { return area.remove(c, entry); };
            break;
        case Race::MoveBetweenChangesReadAndLocks:
            holdAt = WriteStep::Read;
            out.theyWaited = false;
            mine = [&](const domain::WriteSeam& seam) {
                return area.save(f.connection, entry, 1, march(5), 6, seam);
            };
            // The other side moves the entry to worker 2 with 1; the held change still ends with
            // worker 1 at 6 on the 5th.
            theirs = [&](data::Connection& c) { return area.save(c, entry, 2, march(5), 1); };
            break;
        }
        // The hook is called at every step of this write; the other side starts at most once, on
        // the first arrival at holdAt.
        bool held = false;
        bool waited = false;
        out.mine = mine([&](WriteStep step) {
            if (step != holdAt || held) return; // a write that starts again passes on
            held = true;
            other.start([&](data::Connection& c) { out.theirs = theirs(c); });
            // This returns inside the hook, so this write's transaction stays open, with its locks
            // held, until the other side waits or finishes.
            waited = out.theyWaited ? testing::waitForLockWaiter(f.connection) : other.finish();
        });
        // Once this write has committed, a blocked other side gets its locks and completes here.
        other.finish();
        // Failures on the other connection, a deadlock for instance, become a DbError with their
        // SQLSTATE, which the test turns into a failure.
        if (!other.error.isEmpty()) throw data::DbError(other.error, QString(), other.sqlState);
        // Only counted as waiting when waiting was expected and the lock waiter was seen.
        out.theyWaited = waited && out.theyWaited;
        return out;
    }

private Q_SLOTS:
    void oneRowPerKeyAndEveryCellTheSum_data() {
        QTest::addColumn<bool>("journal");
        QTest::addColumn<Race>("race");
        QTest::addColumn<WriteResult>("mine");
        QTest::addColumn<WriteResult>("theirs");
        QTest::addColumn<bool>("waited");
        QTest::addColumn<QStringList>("rows"); // "worker: d5 d6" of the month's rows
        for (const bool journal : {true, false}) {
            const char* area = journal ? "journal" : "extra work";
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::addRow("%s: %s", area, name) << journal;
            };
            // Saves on 7 March fall outside the d5 and d6 columns, so these rows stay at the
            // fixture's "1: 3 4".
            row("rebuild while a rebuild is held")
                << Race::RebuildWhileRebuildHeld << WriteResult::Done << WriteResult::Done << true
                << QStringList{"1: 3 4", "2: 8 -"};
            row("rebuild while a save is held")
                << Race::RebuildWhileSaveHeld << WriteResult::Done << WriteResult::Done << true
                << QStringList{"1: 3 4", "2: 8 -"};
            row("save while a rebuild is held")
                << Race::SaveWhileRebuildHeld << WriteResult::Done << WriteResult::Done << true
                << QStringList{"1: 3 4", "2: 8 -"};
            // Extra-work records have no duplicate check: both are saved and their hours add up.
            row("the same save twice") << Race::SameSaveTwice << WriteResult::Done
                                       << (journal ? WriteResult::Duplicate : WriteResult::Done) << true
                                       << QStringList{"1: 3 4", "2: 8 -"};
            // The entry's 3 on the 5th is deleted and the held save adds 2 there, leaving "1: 2
            // 4".
            row("delete while a save of that day is held")
                << Race::DeleteWhileSaveHeld << WriteResult::Done << WriteResult::Done << true
                << QStringList{"1: 2 4", "2: 8 -"};
            row("delete while a change is held")
                << Race::DeleteWhileChangeHeld << WriteResult::Done << WriteResult::Done << true
                << QStringList{"1: - 4", "2: 8 -"};
            // The delete commits first; the change waited on its locks and then finds its entry
            // gone.
            row("change while a delete is held")
                << Race::ChangeWhileDeleteHeld << WriteResult::Done << WriteResult::Missing << true
                << QStringList{"1: - 4", "2: 8 -"};
            row("delete between a change's read and its locks")
                << Race::DeleteBetweenChangesReadAndLocks << WriteResult::Missing << WriteResult::Done
                << false << QStringList{"1: - 4", "2: 8 -"};
            row("move between a change's read and its locks")
                << Race::MoveBetweenChangesReadAndLocks << WriteResult::Done << WriteResult::Done << false
                << QStringList{"1: 6 4", "2: 8 -"};
        }
    }
    void oneRowPerKeyAndEveryCellTheSum() {
        QFETCH(bool, journal);
        QFETCH(Race, race);
        QFETCH(WriteResult, mine);
        QFETCH(WriteResult, theirs);
        QFETCH(bool, waited);
        QFETCH(QStringList, rows);
        // Each data row gets a fresh fixture, so the races start from the same month.
        StoreFixture f(journal ? testing::journalArea() : testing::extraWorkArea());
        Outcome out;
        try {
            // Only the other workstation's error is turned into an exception by run.
            out = run(f, race);
        } catch (const data::DbError& e) {
            QFAIL(qPrintable(e.sqlState() + QLatin1Char(' ') + e.message()));
        }
        QCOMPARE(out.mine, mine);
        QCOMPARE(out.theirs, theirs);
        QCOMPARE(out.theyWaited, waited);
        // A race that let both sides insert the same key would leave a second timesheet row.
        QCOMPARE(f.duplicateRows(), 0);
        // A cell differs when it no longer equals the sum of its records.
        QCOMPARE(f.differingCells(), 0);
        QCOMPARE(f.rows(), rows);
    }
};

PIECEWORK_TEST(WorkstationsTest)

#include "tst_workstations.moc"
