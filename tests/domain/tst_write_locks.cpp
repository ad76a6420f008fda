// What the locks of the stores' writes allow and what the server's aborts cost: saves of different
// workers never wait on each other, and a deadlock or serialization failure is retried once without a
// word.
#include "data/DbError.h"
#include "domain/LockOrder.h"
#include "domain/Write.h"
#include "tests/domain/StoreFixture.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"

#include <QTest>
#include <memory>

using domain::WriteResult;
using domain::WriteStep;
using testing::march;
using testing::StoreFixture;

class WriteLocksTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void savesOfDifferentWorkersDoNotWait_data() {
        QTest::addColumn<bool>("journal");
        QTest::newRow("journal entries") << true;
        QTest::newRow("extra-work records") << false;
    }
    // This workstation holds its save of worker 1 open; the other one's save of worker 2 in the same
    // month goes through meanwhile.
    void savesOfDifferentWorkersDoNotWait() {
        QFETCH(bool, journal);
        StoreFixture f(journal ? testing::journalArea() : testing::extraWorkArea());
        testing::Workstation other(f.db.connectionString());
        WriteResult theirs = WriteResult::Missing;
        bool passed = false;
        const WriteResult mine = f.area.save(f.connection, 0, 1, march(7), 5, [&](WriteStep step) {
            if (step != WriteStep::Written) return;
            other.start([&](data::Connection& c) { theirs = f.area.save(c, 0, 2, march(7), 6); });
            passed = other.finish(10000);
        });
        QVERIFY(other.finish());
        QVERIFY(passed);
        QCOMPARE(mine, WriteResult::Done);
        QCOMPARE(theirs, WriteResult::Done);
        QCOMPARE(f.differingCells(), 0);
    }

    void locksTravelInOneStatement_data() {
        QTest::addColumn<bool>("held");
        QTest::newRow("nobody in the way") << false;
        QTest::newRow("the last lock held by a write that commits a mark") << true;
    }
    // A write's locks and the checks riding with them take one statement; when another workstation
    // holds one of them, the write holds those before it, waits for that one alone, and reads the checks
    // after the locks, so that it sees what the holder committed.
    void locksTravelInOneStatement() {
        QFETCH(bool, held);
        StoreFixture f(testing::journalArea());
        f.db.exec(QStringLiteral("create table public.marks (n integer)"));
        const QString lastLock = domain::workerMonthLockStatement({2, 2021, 3});
        std::unique_ptr<testing::HeldLock> other;
        if (held) {
            other = std::make_unique<testing::HeldLock>(
                f.db.connectionString(), lastLock + QStringLiteral("; insert into public.marks values (1)"));
            other->releaseOnceWaitedFor();
        }
        domain::WriteLocks locks;
        locks.add(domain::TimesheetRows::Shift, 2, march(7));
        locks.add(domain::TimesheetRows::Shift, 1, march(7));
        locks.alsoSelect(QStringLiteral("(select count(*) from public.marks)"));
        QStringList sent;
        f.connection.watch([&](const QString& statement) { sent << statement; });
        data::Transaction transaction(f.connection);
        const QVariantList values = locks.take(f.connection);
        transaction.commit();
        f.connection.watch({});
        QCOMPARE(values.value(0).toInt(), held ? 1 : 0);
        QCOMPARE(sent.size(), held ? 3 : 1);
        if (held) QCOMPARE(sent.at(1), lastLock);
    }

    void conflictsAreRetriedOnce_data() {
        QTest::addColumn<bool>("journal");
        QTest::addColumn<bool>("rebuild");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("conflicts"); // how many attempts the server aborts
        QTest::addColumn<bool>("done");
        QTest::addColumn<int>("rowWrites"); // the timesheet row writes tried, the aborted ones included
        QTest::newRow("journal save, a deadlock") << true << false << "40P01" << 1 << true << 2;
        QTest::newRow("extra-work save, a serialization failure")
            << false << false << "40001" << 1 << true << 2;
        QTest::newRow("rebuild, a deadlock") << true << true << "40P01" << 1 << true << 3;
        QTest::newRow("journal save, a deadlock every time") << true << false << "40P01" << 9 << false << 2;
    }
    // The server aborts the first attempts of the write as it would for a deadlock or a serialization
    // failure (a trigger raises the condition).
    void conflictsAreRetriedOnce() {
        QFETCH(bool, journal);
        QFETCH(bool, rebuild);
        QFETCH(QString, state);
        QFETCH(int, conflicts);
        QFETCH(bool, done);
        QFETCH(int, rowWrites);
        StoreFixture f(journal ? testing::journalArea() : testing::extraWorkArea());
        // A rebuild writes only the rows that change: the month's rows are gone, so it writes them all.
        if (rebuild) f.db.exec("delete from accounts_dep.h_tabel");
        f.db.exec(QStringLiteral(
                      "create sequence public.attempts;"
                      "create function public.conflict() returns trigger language plpgsql as $$ begin "
                      "if nextval('public.attempts') <= %1 then raise exception 'conflict' using errcode = "
                      "'%2'; end if; return new; end $$;"
                      "create trigger conflict before insert or update on accounts_dep.h_tabel for each "
                      "row execute function public.conflict();")
                      .arg(conflicts)
                      .arg(state));
        try {
            if (rebuild)
                domain::rebuildMonth(f.connection, f.area.rows(), testing::kMarch);
            else
                QCOMPARE(f.area.save(f.connection, 0, 1, march(7), 5), WriteResult::Done);
            QVERIFY(done);
        } catch (const data::DbError& e) {
            QVERIFY2(!done, qPrintable(e.message()));
            QCOMPARE(e.sqlState(), state);
            QVERIFY(e.concurrencyConflict());
        }
        QCOMPARE(f.db.value("select last_value from public.attempts").toInt(), rowWrites);
        QVERIFY(!f.connection.inTransaction());
        QCOMPARE(f.duplicateRows(), 0);
        QCOMPARE(f.differingCells(), 0);
    }
};

PIECEWORK_TEST(WriteLocksTest)

#include "tst_write_locks.moc"
