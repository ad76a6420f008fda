// Closed months and the change history: every write path refused in a closed month (with the message,
// and nothing recorded) and done in an open one (with its history record, before and after); a close
// racing the writes that hold their locks; reopening with a reason.
#include "data/Dataset.h"
#include "data/DbError.h"
#include "domain/ClosedMonths.h"
#include "domain/DirectoryStore.h"
#include "domain/ExtraWorkStore.h"
#include "domain/History.h"
#include "domain/JournalStore.h"
#include "domain/LockOrder.h"
#include "domain/TimesheetStore.h"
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

// A write through the program's stores; the fixture's first entry (or record) is worker 1's 3 hours
// on 5 March.
using Write = std::function<void(StoreFixture& f)>;

// A day outside March, for writes that move a record across the month boundary.
const QDate kApril5(2021, 4, 5);

// Whether the write changed something: the journal, the extra-work records and the timesheet rows, as
// one text.
QString contents(StoreFixture& f) {
    // Every row of the three tables is turned to text, sorted and hashed into one md5. An insert,
    // update or delete in any of them changes the value, while the row order the tables return
    // does not.
    return f.db
        .values(QStringLiteral("select md5(string_agg(t::text, ',' order by t::text)) from "
                               "(select s::text as t from accounts_dep.smena s union all select "
                               "f::text from accounts_dep.fatigue f union all select h::text from "
                               "accounts_dep.h_tabel h) x"))
        .join(u'\n');
}

} // namespace

class ClosedMonthsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The journal column picks the fixture's area. before and after are the expected presence of
    // the row's old and new values in the history records.
    void everyWritePath_data() {
        QTest::addColumn<bool>("journal");
        QTest::addColumn<Write>("prepare"); // the fixture's own changes before the month is closed
        QTest::addColumn<Write>("write");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("before"); // the record holds the row's values before / after
        QTest::addColumn<bool>("after");
        const QString smena = QStringLiteral("accounts_dep.smena");
        const QString fatigue = QStringLiteral("accounts_dep.fatigue");
        const QString tabel = QStringLiteral("accounts_dep.h_tabel");
        const auto area = [](StoreFixture& f) -> const testing::Area& { return f.area; };
        QTest::newRow("journal: add")
            << true << Write([](StoreFixture&) {})
            << Write([&](StoreFixture& f) { area(f).save(f.connection, 0, 1, march(9), 2); })
            << domain::action::kAdd << smena << false << true;
        QTest::newRow("journal: change")
            << true << Write([](StoreFixture&) {})
            << Write([&](StoreFixture& f) { area(f).save(f.connection, f.firstEntry, 1, march(5), 7); })
            << domain::action::kChange << smena << true << true;
        // Leaving closed March for open April must still be refused, because the old day lies in
        // March.
        QTest::newRow("journal: change, moved out of the month")
            << true << Write([](StoreFixture&) {})
            << Write([&](StoreFixture& f) { area(f).save(f.connection, f.firstEntry, 1, kApril5, 7); })
            << domain::action::kChange << smena << true << true;
        // The April entry is made in prepare, before March closes; moving it into closed March
        // must be refused for the new day's month.
        QTest::newRow("journal: change, moved into the month") << true << Write([&](StoreFixture& f) {
            area(f).insert(f.db, 1, kApril5, 2);
        }) << Write([&](StoreFixture& f) {
            // The entry prepare just inserted has the highest id in smena.
            const int april = f.db.value("select max(id) from accounts_dep.smena").toInt();
            area(f).save(f.connection, april, 1, march(9), 2);
        }) << domain::action::kChange << smena << true << true;
        QTest::newRow("journal: delete")
            << true << Write([](StoreFixture&) {})
            << Write([&](StoreFixture& f) { area(f).remove(f.connection, f.firstEntry); })
            << domain::action::kDelete << smena << true << false;
        // Confirming has no Area method, so the journal store is called directly.
        QTest::newRow("journal: confirm")
            << true << Write([](StoreFixture&) {}) << Write([](StoreFixture& f) {
                   domain::JournalStore(f.connection).setConfirmed(f.firstEntry, true);
               })
            << domain::action::kConfirm << smena << true << true;
        QTest::newRow("extra work: add")
            << false << Write([](StoreFixture&) {})
            << Write([&](StoreFixture& f) { area(f).save(f.connection, 0, 2, march(9), 4); })
            << domain::action::kAdd << fatigue << false << true;
        QTest::newRow("extra work: change")
            << false << Write([](StoreFixture&) {})
            << Write([&](StoreFixture& f) { area(f).save(f.connection, f.firstEntry, 1, march(5), 6); })
            << domain::action::kChange << fatigue << true << true;
        QTest::newRow("extra work: delete")
            << false << Write([](StoreFixture&) {})
            << Write([&](StoreFixture& f) { area(f).remove(f.connection, f.firstEntry); })
            << domain::action::kDelete << fatigue << true << false;
        // prepare spoils the shift rows (smena>0) so that the rebuild in an open month has a value
        // to restore. Without it contents would not change and the open run would fail.
        QTest::newRow("shift rows: rebuild") << true << Write([](StoreFixture& f) {
            f.db.exec("update accounts_dep.h_tabel set d5=99 where smena>0");
        }) << Write([](StoreFixture& f) {
            domain::TimesheetStore(f.connection).rebuildShiftRows(testing::kMarch);
        }) << domain::action::kRebuild << tabel
                                             << true << true;
        // Here the extra-work rows, smena=0, are spoiled.
        QTest::newRow("extra-work rows: rebuild") << false << Write([](StoreFixture& f) {
            f.db.exec("update accounts_dep.h_tabel set d5=99 where smena=0");
        }) << Write([](StoreFixture& f) {
            domain::TimesheetStore(f.connection).rebuildExtraWorkRows(testing::kMarch);
        }) << domain::action::kRebuild << tabel << true
                                                  << true;
        // Every record gets id_o 7778 and price -1, so the averaging has prices to change.
        QTest::newRow("average piecework price") << false << Write([](StoreFixture& f) {
            f.db.exec("update accounts_dep.fatigue set id_o=7778, price=-1");
        }) << Write([](StoreFixture& f) {
            domain::ExtraWorkStore(f.connection).priceAveragePiecework(march(1));
        }) << domain::action::kAveragePrice << fatigue
                                                 << true << true;
    }
    // Each write path in a closed March: refused with the message, nothing written, nothing recorded.
    // The same in an open March: done, with its history record holding the row before and after.
    void everyWritePath() {
        QFETCH(bool, journal);
        QFETCH(Write, prepare);
        QFETCH(Write, write);
        QFETCH(QString, action);
        QFETCH(QString, table);
        QFETCH(bool, before);
        QFETCH(bool, after);
        // Each data row runs twice, closed and then open, each time on a fresh fixture so the
        // first run leaves nothing behind.
        for (const bool closed : {true, false}) {
            StoreFixture f(journal ? testing::journalArea() : testing::extraWorkArea());
            prepare(f);
            // The month is closed after prepare, so prepare's own changes are not refused.
            if (closed) domain::closeMonth(f.connection, testing::kMarch);
            const QString was = contents(f);
            const int records = f.db.value("select count(*) from piecework.history").toInt();
            // A closed month must throw MonthClosedError; an open one must return normally.
            try {
                write(f);
                QVERIFY2(!closed, "a write into a closed month went through");
            } catch (const domain::MonthClosedError& e) {
                QVERIFY2(closed, qPrintable(e.message()));
                QVERIFY2(e.message().startsWith(QStringLiteral("Месяц Март 2021 закрыт ")),
                         qPrintable(e.message()));
                QVERIFY(e.message().endsWith(QStringLiteral("). Изменения — только после открытия месяца.")));
            }
            // Whether the write is refused or done, no transaction may stay open on the
            // connection.
            QVERIFY(!f.connection.inTransaction());
            if (closed) {
                QCOMPARE(contents(f), was);
                QCOMPARE(f.db.value("select count(*) from piecework.history").toInt(), records);
                continue;
            }
            QVERIFY(contents(f) != was);
            // Only the records added since the snapshot, with the row's action and table, count.
            // Each row's columns come back joined by '|', as the split below expects.
            const QStringList recorded = f.db.values(
                QStringLiteral("select before is not null, after is not null, workstation, os_user, "
                               "to_char(month, 'MM.YYYY') from piecework.history where id>%1 and action='%2' "
                               "and table_name='%3' order by id")
                    .arg(records)
                    .arg(action, table));
            QVERIFY2(!recorded.isEmpty(), qPrintable(action));
            const QString host = f.connection.writer().workstation, user = f.connection.writer().osUser;
            bool sawBefore = false, sawAfter = false;
            // Each matching record must name this connection's workstation and OS user. The month
            // is March, or April for an entry moved out of March.
            for (const QString& row : recorded) {
                const QStringList v = row.split(u'|');
                sawBefore |= v[0] == QLatin1String("t");
                sawAfter |= v[1] == QLatin1String("t");
                QCOMPARE(v[2], host);
                QCOMPARE(v[3], user);
                QVERIFY(v[4] == QLatin1String("03.2021") || v[4] == QLatin1String("04.2021"));
            }
            // The row's before and after flags are met if any one matching record carries them.
            QCOMPARE(sawBefore, before);
            QCOMPARE(sawAfter, after);
        }
    }

    void directoryDeletes_data() {
        QTest::addColumn<Write>("remove");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("row"); // the condition on the table's row deleted
        // The journal's entries of March are worker 1's and person 2's, of product 10, price row 100 of
        // operation kind 1.
        QTest::newRow("worker") << Write([](StoreFixture& f) {
            domain::DirectoryStore(f.connection).deleteWorker(1);
        }) << "cmn_contractor.person"
                                << "id=1";
        QTest::newRow("product") << Write([](StoreFixture& f) {
            domain::DirectoryStore(f.connection).deleteProduct(10);
        }) << "cmn_gds_and_srv.gds_and_srv"
                                 << "id=10";
        QTest::newRow("product with its entries") << Write([](StoreFixture& f) {
            domain::DirectoryStore(f.connection).deleteProductWithEntries(10);
        }) << "cmn_gds_and_srv.gds_and_srv"
                                                  << "id=10";
        QTest::newRow("the product's price rows")
            << Write([](StoreFixture& f) { domain::DirectoryStore(f.connection).deleteProductPriceRows(10); })
            << "accounts_dep.oper"
            << "i_id=10";
        QTest::newRow("price row") << Write([](StoreFixture& f) {
            domain::DirectoryStore(f.connection).deletePriceRow(100);
        }) << "accounts_dep.oper"
                                   << "id=100";
        // deleteCurrentKind deletes the list's current row, so the loop first moves the list onto
        // kind 1.
        QTest::newRow("operation kind") << Write([](StoreFixture& f) {
            domain::DirectoryStore store(f.connection);
            data::Dataset& kinds = store.kindList();
            kinds.open();
            for (kinds.first(); !kinds.eof(); kinds.next())
                if (kinds.fieldByName(QStringLiteral("id")).asInteger() == 1) break;
            store.deleteCurrentKind();
        }) << "accounts_dep.vid_oper"
                                        << "id=1";
    }
    // A directory row a closed month's entries use stays, with the month's message; in an open month it
    // goes, recorded with its values before. A product's entries go with their timesheet hours.
    void directoryDeletes() {
        QFETCH(Write, remove);
        QFETCH(QString, table);
        QFETCH(QString, row);
        for (const bool closed : {true, false}) {
            // Always the journal area: the plant's directory rows checked here are the ones the
            // journal's entries use.
            StoreFixture f(testing::journalArea());
            if (closed) domain::closeMonth(f.connection, testing::kMarch);
            try {
                remove(f);
                QVERIFY2(!closed, "a delete a closed month's entries use went through");
            } catch (const domain::MonthClosedError& e) {
                QVERIFY2(closed, qPrintable(e.message()));
                QVERIFY2(e.message().startsWith(QStringLiteral("Месяц Март 2021 закрыт ")),
                         qPrintable(e.message()));
            }
            QVERIFY(!f.connection.inTransaction());
            // The condition reads back as PostgreSQL's boolean text, "t" while the row remains and
            // "f" once it is gone.
            QCOMPARE(f.db.value(QStringLiteral("select count(*) > 0 from %1 where %2").arg(table, row)),
                     closed ? QStringLiteral("t") : QStringLiteral("f"));
            if (closed) continue;
            // A worker's deletion is recorded under accounts_dep.person, not under the table the
            // row is deleted from.
            const QString recordedTable = table == QLatin1String("cmn_contractor.person")
                                              ? QStringLiteral("accounts_dep.person")
                                              : table;
            QCOMPARE(f.db.value(
                         QStringLiteral("select count(*) from piecework.history where action='удаление' and "
                                        "table_name='%1' and before is not null and after is null")
                             .arg(recordedTable)),
                     QStringLiteral("1"));
        }
        // The entries gone with their product leave no hours in the month's shift rows.
        if (QTest::currentDataTag() == QLatin1String("product with its entries")) {
            StoreFixture f(testing::journalArea());
            domain::DirectoryStore(f.connection).deleteProductWithEntries(10);
            // All three entries use product 10, so the journal is emptied and no shift rows
            // (smena>0) are left.
            QCOMPARE(f.db.value("select count(*) from accounts_dep.smena"), QStringLiteral("0"));
            QCOMPARE(f.db.value("select count(*) from accounts_dep.h_tabel where smena>0"),
                     QStringLiteral("0"));
        }
    }

    // The record of a change holds the columns as they were and as they are, and names the worker.
    void aChangeRecordsItsValues() {
        StoreFixture f(testing::journalArea());
        // firstEntry's hours change from 3 to 7, so the record must read "3>7", worker 1 and the
        // entry's id.
        QCOMPARE(f.area.save(f.connection, f.firstEntry, 1, march(5), 7), WriteResult::Done);
        QCOMPARE(
            f.db.value("select before->>'time' || '>' || (after->>'time') || ' ' || worker_number || ' ' || "
                       "row_id from piecework.history where action='изменение'"),
            QStringLiteral("3>7 1 %1").arg(f.firstEntry));
    }

    // A worker's own records name him: his addition's (the lookup cannot, he is new to the statement
    // that records it), his change's and his deletion's.
    void aWorkersRecordsNameHim() {
        StoreFixture f(testing::journalArea());
        // Moves the sequence so the new worker's id is above the plant's, and max(id) finds him.
        f.db.exec("select setval('cmn_contractor.person_id_seq', 1000)"); // past the plant's own ids
        domain::DirectoryStore store(f.connection);
        store.addWorker(QStringLiteral("Новиков Н.Н."), QString());
        const int id = f.db.value("select max(id) from cmn_contractor.person").toInt();
        store.changeWorker(id, QStringLiteral("Новиков Н.Н. (2)"), QString());
        store.deleteWorker(id);
        // The addition and the change name him by his first name, and the deletion by the changed
        // name, the one he had when deleted.
        QCOMPARE(f.db.values("select action || ': ' || coalesce(worker_name, '-') from piecework.history "
                             "where table_name='accounts_dep.person' order by id"),
                 (QStringList{QStringLiteral("добавление: Новиков Н.Н."),
                              QStringLiteral("изменение: Новиков Н.Н."),
                              QStringLiteral("удаление: Новиков Н.Н. (2)")}));
    }

    void race_data() {
        QTest::addColumn<bool>("journal");
        QTest::addColumn<int>("kind"); // 0 save, 1 delete, 2 rebuild
        QTest::newRow("journal save") << true << 0;
        QTest::newRow("journal delete") << true << 1;
        QTest::newRow("shift rebuild") << true << 2;
        QTest::newRow("extra-work save") << false << 0;
        QTest::newRow("extra-work delete") << false << 1;
        QTest::newRow("extra-work rebuild") << false << 2;
    }
    // A close arrives while a write holds its locks: it waits, the write lands first; the next write
    // of the month is refused. A write arriving while a close holds its locks is refused once it has
    // the locks.
    void race() {
        QFETCH(bool, journal);
        QFETCH(int, kind);
        StoreFixture f(journal ? testing::journalArea() : testing::extraWorkArea());
        // The first write deletes firstEntry. The refused second write then needs a record that
        // still exists, so victim is set again further down.
        int victim = f.firstEntry; // what a delete deletes
        // The seam is passed into the store call, so a caller can act at each WriteStep of the
        // write.
        const auto write = [&](data::Connection& c, const domain::WriteSeam& seam) {
            if (kind == 0) f.area.save(c, 0, 2, march(12), 5, seam);
            if (kind == 1) f.area.remove(c, victim, seam);
            if (kind == 2) domain::rebuildMonth(c, f.area.rows(), testing::kMarch, {}, seam);
        };
        // A second workstation with its own connection, to close the month while the first holds
        // its locks.
        testing::Workstation closer(f.db.connectionString());
        bool closeWaited = false;
        // At WriteStep::Locked the close starts on the other connection. closeWaited becomes true
        // only if the close is seen waiting on a lock f.connection holds and has not finished by
        // finish(300).
        write(f.connection, [&](WriteStep step) {
            if (step != WriteStep::Locked) return;
            closer.start([](data::Connection& c) { domain::closeMonth(c, testing::kMarch); });
            closeWaited = testing::waitForLockWaiter(f.connection) && !closer.finish(300);
        });
        // Once the write returns and releases its locks, the close must complete without error.
        QVERIFY(closer.finish());
        QVERIFY2(closer.error.isEmpty(), qPrintable(closer.error));
        QVERIFY(closeWaited);
        // The write landed before the close: its history record comes first.
        QVERIFY(f.db.value("select max(id) from piecework.history where action<>'закрытие месяца'").toInt() <
                f.db.value("select id from piecework.history where action='закрытие месяца'").toInt());
        // For a save or a rebuild the new record only changes the month's contents; for a delete
        // it is the row the refused write targets.
        victim = f.area.insert(f.db, 2, march(13), 1);
        const QString closedState = contents(f);
        // The write must now be refused and leave the tables exactly as they were.
        QVERIFY_THROWS_EXCEPTION(domain::MonthClosedError, write(f.connection, {}));
        QCOMPARE(contents(f), closedState);

        // Reopened, and a close holding its locks: the write waits, then is refused.
        domain::reopenMonth(f.connection, testing::kMarch, QStringLiteral("исправление ошибки"));
        // The exclusive month lock for this area's row kind is taken and held, together with
        // another place's close of March, before any write starts.
        const QString exclusive = domain::monthLockStatement(f.area.rows().lock, testing::kMarch, true);
        testing::HeldLock close(f.db.connectionString(),
                                exclusive +
                                    QStringLiteral("; insert into piecework.closed_months(month, closed_by) "
                                                   "values (date '2021-03-01', 'другое место')"));
        testing::Workstation writer(f.db.connectionString());
        // The write starts on its own connection and blocks on the held lock.
        writer.start([&](data::Connection& c) { write(c, {}); });
        // The lock is released only after the writer is seen waiting. The writer then finds March
        // closed and is refused.
        close.releaseOnceWaitedFor();
        QVERIFY(writer.finish());
        QVERIFY2(writer.error.startsWith(QStringLiteral("Месяц Март 2021 закрыт ")),
                 qPrintable(writer.error));
        QCOMPARE(contents(f), closedState);
    }

    // A reopen of an open month and a second close both raise DbError, and so does a reopen with a
    // reason padded by spaces, after which March stays closed. A valid reason reopens the month,
    // allows a save, and is stored in piecework.reopenings and in the history record with the
    // month's date.
    void reopening() {
        StoreFixture f(testing::journalArea());
        QVERIFY_THROWS_EXCEPTION(
            data::DbError, domain::reopenMonth(f.connection, testing::kMarch, QStringLiteral("не закрыт!")));
        domain::closeMonth(f.connection, testing::kMarch);
        QVERIFY_THROWS_EXCEPTION(data::DbError, domain::closeMonth(f.connection, testing::kMarch));
        QVERIFY_THROWS_EXCEPTION(
            data::DbError, domain::reopenMonth(f.connection, testing::kMarch, QStringLiteral("  коротко  ")));
        QVERIFY(domain::closedMonth(f.connection, testing::kMarch));
        domain::reopenMonth(f.connection, testing::kMarch, QStringLiteral("ведомость пересчитана"));
        QVERIFY(!domain::closedMonth(f.connection, testing::kMarch));
        QCOMPARE(f.area.save(f.connection, 0, 1, march(9), 2), WriteResult::Done);
        QCOMPARE(f.db.value("select reason from piecework.reopenings"),
                 QStringLiteral("ведомость пересчитана"));
        QCOMPARE(f.db.value("select reason || ' ' || (before->>'month') from piecework.history where "
                            "action='открытие месяца'"),
                 QStringLiteral("ведомость пересчитана 2021-03-01"));
    }
};

PIECEWORK_TEST(ClosedMonthsTest)

#include "tst_closed_months.moc"
