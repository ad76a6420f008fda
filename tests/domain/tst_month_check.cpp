// The month check: clean on the demo's months; what a test breaks in a month's timesheet is found with
// what the timesheet and the records say, and is gone after the repair; records no row can count (their
// worker, product, price row, kind or shift is none, or they have no hours) stay listed after it and
// get no row; the repair waits for a save in progress.
#include "domain/JournalStore.h"
#include "domain/MonthCheckStore.h"
#include "tests/support/Plants.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"

#include <QTest>

using domain::checkMonth;
using domain::MonthCheck;
using testing::kMarch;

namespace {

// Keeps the findings in the order the check gives them, so each comparison with an expected list
// checks that order too.
QStringList described(const MonthCheck& check) {
    QStringList lines;
    for (const domain::Finding& f : check.findings)
        lines << domain::describe(f);
    return lines;
}

// Every timesheet row of the plant, to see the repair leave what a rebuild leaves.
QString timesheetRows(const testing::TestDb& db) {
    // Each row is cast to text and the rows are sorted, so two states compare equal when they hold
    // the same rows in any physical order. Only the key columns and the 31 day cells are taken.
    return db
        .values(QStringLiteral("select h::text from (select smena, w_id, month, year, i_type, i_night, d1, "
                               "d2, d3, d4, d5, d6, d7, d8, d9, d10, d11, d12, d13, d14, d15, d16, d17, "
                               "d18, d19, d20, d21, d22, d23, d24, d25, d26, d27, d28, d29, d30, d31 from "
                               "accounts_dep.h_tabel) h order by 1"))
        .join(QLatin1Char('\n'));
}

} // namespace

// Each test builds its own plant, so the damage one test does never reaches another.
class MonthCheckTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The demo's timesheets are taken to agree with its records, so any finding here is a false
    // alarm.
    void cleanOnTheDemo() {
        testing::DemoPlant demo;
        for (const domain::Month& month : demo.months)
            QCOMPARE(described(checkMonth(demo.connection, month)), QStringList());
    }

    // Each row gives a month of 2021, the SQL that damages its timesheet, and the finding texts
    // expected, in order.
    void findsWhatIsPutThere_data() {
        QTest::addColumn<int>("month"); // of 2021
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QStringList>("findings");
        // The inserted row repeats worker 1's shift-1 row with d1=8, so the timesheet counts 16 h
        // against the journal's 8 h; d31 of shift 2 becomes 5 where the journal has 3.
        QTest::newRow("a duplicate row and a changed cell")
            << 3
            << "insert into accounts_dep.h_tabel (w_id, month, year, smena, d1) values (1, 3, 2021, 1, 8);"
               "update accounts_dep.h_tabel set d31=5 where w_id=1 and smena=2 and month=3;"
            << QStringList{
                   "Лишние строки табеля: Иванов И.И. (1), смена 1 — строк 2; табель 16 ч, журнал 8 ч",
                   "Часы дня не сходятся: Иванов И.И. (1), смена 2, 31 число — табель 5 ч, журнал 3 ч"};
        // Extra-work rows are keyed by i_type (7777, 7778) and i_night instead of a shift, and the
        // findings name the kind and day or night.
        QTest::newRow("a duplicate extra-work row and a changed cell")
            << 3
            << "insert into accounts_dep.h_tabel (w_id, month, year, i_type, i_night, d5) values (2, 3, "
               "2021, "
               "7777, 0, 4);"
               "update accounts_dep.h_tabel set d6=1 where w_id=2 and i_type=7778 and month=3;"
            << QStringList{"Лишние строки табеля: Петров П.П. (2), хоз. работы, дн. — строк 2; табель 8 ч, "
                           "записи 4 ч",
                           "Часы дня не сходятся: Петров П.П. (2), ср. сдельная, ноч., 6 число — табель 1 ч, "
                           "записи 3 ч"};
        // Worker 3's only March row is deleted; the finding reports the timesheet side as "—".
        QTest::newRow("a missing row")
            << 3 << "delete from accounts_dep.h_tabel where w_id=3 and month=3;"
            << QStringList{"Нет строки табеля: Сидоров С.С. (3), смена 1 — табель —, журнал 4 ч"};
        // Worker 5 has no March entries, so any row of his is surplus.
        QTest::newRow("a row of a worker without entries")
            << 3
            << "insert into accounts_dep.h_tabel (w_id, month, year, smena, d3) values (5, 3, 2021, 1, 8);"
            << QStringList{"Строка табеля без записей: Тихонов Т.Т. (5), смена 1 — табель 8 ч, журнал —"};
        // An empty cell is reported as "—" on whichever side it is missing, timesheet or journal.
        QTest::newRow("hours on a day without entries, an emptied cell")
            << 3
            << "update accounts_dep.h_tabel set d2=8 where w_id=1 and smena=1 and month=3;"
               "update accounts_dep.h_tabel set d15=null where w_id=4 and month=3;"
            << QStringList{"Часы дня не сходятся: Иванов И.И. (1), смена 1, 2 число — табель 8 ч, журнал —",
                           "Часы дня не сходятся: Орлова О.О. (4), смена 1, 15 число — табель —, журнал 5 ч"};
        // The piecework view leaves a shift row marked as extra work out: its hours vanish from the pay.
        QTest::newRow("a shift row marked as extra work")
            << 3 << "update accounts_dep.h_tabel set i_type=7777 where w_id=3 and smena=1 and month=3;"
            << QStringList{
                   "Строка смены помечена как доп. работы: Сидоров С.С. (3), смена 1 — вид работ 7777, "
                   "ночные 0; в табеле сделки её часов не видно"};
        // April has 30 days, yet a d31 cell is still checked, and any hours in it are a finding.
        QTest::newRow("hours after the end of a 30-day month")
            << 4 << "update accounts_dep.h_tabel set d31=4 where w_id=1 and month=4;"
            << QStringList{"Часы дня не сходятся: Иванов И.И. (1), смена 1, 31 число — табель 4 ч, журнал —"};
    }
    // The flow is: snapshot the rows, confirm the month is clean, damage it, expect exactly the
    // listed findings, all of them repairable, repair, and expect a clean check and the snapshot's
    // rows.
    void findsWhatIsPutThere() {
        QFETCH(int, month);
        QFETCH(QString, damage);
        QFETCH(QStringList, findings);
        testing::MarchPlant plant;
        // Taken before any damage, so it is what a rebuild of the clean month leaves.
        const QString rebuilt = timesheetRows(plant.db);
        const domain::Month chosen{2021, month};
        QCOMPARE(described(checkMonth(plant.connection, chosen)), QStringList());

        plant.db.exec(damage);
        const MonthCheck check = checkMonth(plant.connection, chosen);
        QCOMPARE(described(check), findings);
        // Every finding in these rows counts as one mendable finding.
        QCOMPARE(check.repairable(), int(findings.size()));

        domain::repairMonth(plant.connection, chosen);
        QCOMPARE(described(checkMonth(plant.connection, chosen)), QStringList());
        // The repair must restore exactly the undamaged rows: no row left over, none missing, no
        // cell changed.
        QCOMPARE(timesheetRows(plant.db), rebuilt);
    }

    // Records no timesheet row can count are listed for a person to resolve; the check counts none of
    // them as mendable, and the repair writes no row for any of them.
    void unresolvedRecordsGetNoRow() {
        testing::MarchPlant plant;
        const QString rebuilt = timesheetRows(plant.db);
        // Each inserted record breaks one thing: an unknown worker (77, 88), product 99, operation
        // 999, shift 5, work kind 7790, or null hours (time in the journal, cnt in the extra
        // work).
        plant.db.exec(QStringLiteral(
            "insert into accounts_dep.smena (data, smena, w_id, i_id, o_id, cena, kol_vo, brak, color, time, "
            "ok) "
            "values ('2021-03-12', 1, 77, 10, 100, 1, 1, 0, 0, 6, 'ok'), "
            "('2021-03-13', 1, 1, 99, 100, 1, 1, 0, 0, 2, 'ok'), ('2021-03-14', 1, 1, 10, 999, 1, 1, 0, 0, "
            "1, 'ok'), ('2021-03-18', 5, 1, 10, 100, 1, 1, 0, 0, 4, 'ok'), "
            "('2021-03-19', 1, 1, 10, 100, 1, 1, 0, 0, null, 'ok');"
            "insert into accounts_dep.fatigue (id_nom, id_o, id_p, d_date, i_mnth, i_year, i_smena, cnt, "
            "price, "
            "i_holiday, i_night) values (5, 7777, 88, '2021-03-16', 3, 2021, 1, 2, 150, 0, 0), "
            "(5, 7790, 2, '2021-03-17', 3, 2021, 1, 3, 150, 0, 0), "
            "(5, 7777, 2, '2021-03-20', 3, 2021, 1, null, 150, 0, 0);"));
        // The journal records come first, then the extra-work ones, each with its record number
        // and date.
        const QStringList unresolved{
            "Нет такого работника: запись журнала 10 от 12.03.2021, смена 1 — работник 77",
            "Нет такого изделия: запись журнала 11 от 13.03.2021, смена 1 — изделие 99",
            "Нет такой операции: запись журнала 12 от 14.03.2021, смена 1 — операция 999",
            "Нет такой смены: запись журнала 13 от 18.03.2021, смена 5 — смены 5 в журнале нет",
            "Нет часов: запись журнала 14 от 19.03.2021, смена 1 — часы не указаны",
            "Нет такого работника: запись хоз. работ 3 от 16.03.2021 — работник 88",
            "Нет такой операции: запись хоз. работ 4 от 17.03.2021 — вид работ 7790",
            "Нет часов: запись хоз. работ 5 от 20.03.2021 — часы не указаны"};
        const MonthCheck before = checkMonth(plant.connection, kMarch);
        QCOMPARE(described(before), unresolved);
        // None of these is mendable, so repairable() is zero even with eight findings.
        QCOMPARE(before.repairable(), 0);

        // The repair must leave the findings as they were and write no row, so the rows still
        // equal the snapshot.
        domain::repairMonth(plant.connection, kMarch);
        const MonthCheck after = checkMonth(plant.connection, kMarch);
        QCOMPARE(described(after), unresolved);
        QCOMPARE(after.repairable(), 0);
        QCOMPARE(timesheetRows(plant.db), rebuilt);
    }

    // The repair is the month's rebuild under its exclusive lock: it waits while a save of the month
    // holds its shared lock, and then leaves the saved hours in place.
    void repairWaitsForASaveInProgress() {
        testing::MarchPlant plant;
        // Gives the repair something to remove; the clean check at the end proves the repair did
        // run.
        plant.db.exec(QStringLiteral(
            "insert into accounts_dep.h_tabel (w_id, month, year, smena, d1) values (1, 3, 2021, 1, 8);"));
        // A second workstation on the same database, so the repair runs in a separate session that
        // can block on the save's lock.
        testing::Workstation other(plant.db.connectionString());
        bool waited = false;
        const domain::JournalEntry entry{5, 10, 100, 10, 1, 0, 6, QDate(2021, 3, 20), 1, 0};
        const domain::WriteResult saved =
            domain::JournalStore(plant.connection)
                .save(entry, QDate(2021, 3, 20), 0, {.seam = [&](domain::WriteStep step) {
                          if (step != domain::WriteStep::Locked) return;
                          other.start([&](data::Connection& c) { domain::repairMonth(c, kMarch); });
                          // True only if the repair was seen blocked behind the save.
                          waited = testing::waitForLockWaiter(plant.connection);
                      }});
        // Waits for the repair to end; it must finish without an error.
        QVERIFY(other.finish());
        QCOMPARE(other.error, QString());
        QVERIFY(waited);
        QCOMPARE(saved, domain::WriteResult::Done);
        // Clean afterwards: the duplicate row is gone and the saved entry is counted.
        QCOMPARE(described(checkMonth(plant.connection, kMarch)), QStringList());
        // The 6 read from worker 5's day-20 cell shows the repair ran after the save and kept its
        // hours.
        QCOMPARE(plant.db.value(QStringLiteral(
                     "select d20 from accounts_dep.h_tabel where w_id=5 and smena=1 and month=3")),
                 QStringLiteral("6"));
    }
};

PIECEWORK_TEST(MonthCheckTest)
#include "tst_month_check.moc"
