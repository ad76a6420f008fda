// A shift's rows pasted or imported at once, against the real server: each faulty row marked with what
// is wrong and none of them saved while the valid rows are (or, for an import, nothing when any row is
// faulty); prices as the entry editor writes them; a thousand rows with the timesheet equal to the
// sums; and the save's one transaction under a duplicate saved meanwhile, a dropped connection and a
// save of another workstation.
#include "data/Dataset.h"
#include "data/DbError.h"
#include "data/Sql.h"
#include "domain/ClosedMonths.h"
#include "domain/JournalStore.h"
#include "domain/ShiftEntryStore.h"
#include "tests/support/ShiftFixture.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"

#include <QTest>
#include <algorithm>

using domain::CheckedRow;
using domain::EntryField;
using testing::kSavedOn;
using testing::kShiftDay;
using testing::kValidBlanks;
using testing::kValidBlanksSaved;
using testing::kValidWelding;
using testing::kValidWeldingSaved;
using testing::lines;
using testing::marks;
using testing::ShiftFixture;
using testing::thousandRows;
using testing::thousandRowsPlant;

class ShiftEntriesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pasteCases_data() { testing::pasteCaseTable(); }
    // Checked and saved as the grid does: the faulty rows are marked and stay unsaved, the valid ones are
    // saved in one go and their hours reach the timesheet.
    void pasteCases() {
        QFETCH(QString, text);
        QFETCH(QStringList, marked);
        QFETCH(QStringList, saved);
        ShiftFixture f;
        QList<CheckedRow> rows = domain::checkShiftText(f.references, kShiftDay, text);
        domain::markDuplicates(f.connection, rows);
        QCOMPARE(marks(rows), marked);
        saved << kValidWeldingSaved << kValidBlanksSaved;
        QCOMPARE(domain::saveShiftRows(f.connection, rows, kSavedOn), saved.size());
        QCOMPARE(marks(rows), marked);
        saved.sort();
        QCOMPARE(f.savedEntries(), saved);
        QCOMPARE(f.duplicateRows(), 0);
        QCOMPARE(f.differingCells(), 0);
    }

    void importIsAllOrNone_data() { pasteCases_data(); }
    // Imported: the same rows are all saved only when none is faulty.
    void importIsAllOrNone() {
        QFETCH(QString, text);
        QFETCH(QStringList, marked);
        QFETCH(QStringList, saved);
        ShiftFixture f;
        const domain::ShiftImport import =
            domain::importShiftText(f.connection, f.references, kShiftDay, text, kSavedOn);
        QCOMPARE(marks(import.rows), marked);
        QCOMPARE(import.done(), marked.isEmpty());
        if (!marked.isEmpty()) {
            QCOMPARE(import.saved, 0);
            QCOMPARE(f.savedEntries(), QStringList{});
        } else {
            QCOMPARE(import.saved, import.rows.size());
            QCOMPARE(f.savedEntries().size(), import.rows.size());
        }
        QCOMPARE(f.differingCells(), 0);
    }

    // The editor's own pricing cases, with the prices its tests expect in its insert statement.
    void pricesAsTheEditorWrites_data() {
        QTest::addColumn<QString>("operation"); // mark and operation cells
        QTest::addColumn<bool>("dayOff");
        QTest::addColumn<int>("shift");
        QTest::addColumn<QString>("price");
        const QString welding = QStringLiteral("Б-10\tСварка; Готовая продукция");
        QTest::newRow("day off, overtime") << welding << true << 4 << "30";
        QTest::newRow("day off, shift 3") << welding << true << 3 << "24";
        QTest::newRow("working day, shift 1") << welding << false << 1 << "10";
        QTest::newRow("working day, shift 2") << welding << false << 2 << "10";
        QTest::newRow("shift 3 rounds to four decimals") << "Б-10\tСварка; Заготовки" << false << 3 << "0.4";
    }
    void pricesAsTheEditorWrites() {
        QFETCH(QString, operation);
        QFETCH(bool, dayOff);
        QFETCH(int, shift);
        QFETCH(QString, price);
        ShiftFixture f;
        const domain::ShiftOfDay day{kShiftDay.day, shift, dayOff};
        QList<CheckedRow> rows = domain::checkShiftText(
            f.references, day, QStringLiteral("Иванов И.И.\t%1\t3\t0\t8\n").arg(operation));
        QCOMPARE(marks(rows), QStringList{});
        QCOMPARE(data::sql::price(rows[0].unitPrice), price);
        const QString insert = domain::JournalStore::insertEntryStatement(*rows[0].entry, kSavedOn);
        QVERIFY2(insert.contains(QStringLiteral(", %1,3, 0, ").arg(price)), qPrintable(insert));
        QCOMPARE(domain::saveShiftRows(f.connection, rows, kSavedOn), 1);
        QCOMPARE(f.db.value("select cena || ' ' || smena from accounts_dep.smena where w_id = 11"),
                 price + ' ' + QString::number(shift));
    }

    // The editor's worked example: worker 15, product 7, price row 120 (norms at 12.5 and 20), 100
    // pieces on 5 March 2021 in shift 1, 8 hours, saved on 6 March.
    void workedExample() {
        ShiftFixture f;
        QList<CheckedRow> rows = domain::checkShiftText(f.references, kShiftDay, kValidWelding);
        QCOMPARE(rows[0].basePrice, 12.5);
        QCOMPARE(rows[0].sum, 1250.0);
        QCOMPARE(domain::JournalStore::insertEntryStatement(*rows[0].entry, kSavedOn),
                 QStringLiteral(
                     "insert into accounts_dep.SMENA(w_id, i_id, o_id, cena, kol_vo, brak, data, smena, "
                     "color, time, vvod,ok, prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, "
                     "id_cons_use) values(15, 7, 120, 12.5,100, 0, to_date('05.03.2021', 'DD.MM.YYYY "
                     "HH24:MI:SS'), 1, 0, 8, '06.03.2021', 'no', 0, 0, 0, 0, 0, 0)"));
        QCOMPARE(domain::saveShiftRows(f.connection, rows, kSavedOn), 1);
        QCOMPARE(f.db.value("select smena || ': ' || d5 from accounts_dep.h_tabel where w_id = 15"),
                 QStringLiteral("1: 8"));
    }

    // A thousand rows with a header and Windows line ends: first with one faulty row (nothing saved,
    // its line named), then as they should be (all saved, every cell of the timesheet the sum).
    void aThousandRows() {
        ShiftFixture f;
        f.db.exec(thousandRowsPlant());
        f.reload();
        const QString good = thousandRows();
        QStringList faulty = good.split(QStringLiteral("\r\n"));
        faulty[500].replace(QStringLiteral("Рабочий 1050"), QStringLiteral("Рабочий 1500"));
        domain::ShiftImport import = domain::importShiftText(f.connection, f.references, kShiftDay,
                                                             faulty.join(QStringLiteral("\r\n")), kSavedOn);
        QCOMPARE(import.rows.size(), 1000);
        QCOMPARE(marks(import.rows), QStringList{"501 ФИО: Рабочий «Рабочий 1500» не найден"});
        QCOMPARE(import.saved, 0);
        QCOMPARE(f.db.value("select count(*) from accounts_dep.smena"), QStringLiteral("1"));

        import = domain::importShiftText(f.connection, f.references, kShiftDay, good, kSavedOn);
        QVERIFY(import.headerSkipped);
        QCOMPARE(import.saved, 1000);
        QCOMPARE(f.db.value("select count(*) from accounts_dep.smena where vvod is not null"),
                 QStringLiteral("1000"));
        QCOMPARE(f.db.value("select count(*) from accounts_dep.h_tabel where w_id > 1000 and d5 > 0"),
                 QStringLiteral("100"));
        QCOMPARE(f.duplicateRows(), 0);
        QCOMPARE(f.differingCells(), 0);
    }

    // Another workstation saves one of the rows between the check and the save: the save refuses it and
    // writes none of the rows.
    void aDuplicateSavedMeanwhileRefusesTheWholeSave() {
        ShiftFixture f;
        QList<CheckedRow> rows =
            domain::checkShiftText(f.references, kShiftDay, lines({kValidWelding, kValidBlanks}));
        domain::markDuplicates(f.connection, rows);
        QCOMPARE(marks(rows), QStringList{});
        testing::Workstation other(f.db.connectionString());
        other.start([&](data::Connection& c) { domain::JournalStore(c).save(*rows[1].entry, kSavedOn); });
        QVERIFY(other.finish());
        QCOMPARE(domain::saveShiftRows(f.connection, rows, kSavedOn), 0);
        QCOMPARE(marks(rows), QStringList{"2 строка: Позиция с такими параметрами уже заведена!"});
        QCOMPARE(f.savedEntries(), QStringList{kValidBlanksSaved});
        QVERIFY(!f.connection.inTransaction());
        // The row left is saved on the next go.
        QCOMPARE(domain::saveShiftRows(f.connection, rows, kSavedOn), 1);
        QCOMPARE(f.savedEntries(), QStringList({kValidBlanksSaved, kValidWeldingSaved}));
        QCOMPARE(f.differingCells(), 0);
    }

    // Between the rows' check and their locks another workstation saves for one of their workers' days:
    // that day is checked again under the locks. The same entry refuses the whole save; another entry of
    // the day is saved beside the rows and the day's cell sums both.
    void aDayChangedBetweenCheckAndLocks_data() {
        QTest::addColumn<bool>("sameEntry");
        QTest::addColumn<int>("saved");
        QTest::addColumn<QStringList>("marked");
        QTest::addColumn<QString>("hours"); // worker 15's cell of the day
        QTest::newRow("the same entry")
            << true << 0 << QStringList{"1 строка: Позиция с такими параметрами уже заведена!"} << "8";
        QTest::newRow("another entry of the day") << false << 2 << QStringList{} << "10";
    }
    void aDayChangedBetweenCheckAndLocks() {
        QFETCH(bool, sameEntry);
        QFETCH(int, saved);
        QFETCH(QStringList, marked);
        QFETCH(QString, hours);
        ShiftFixture f;
        QList<CheckedRow> rows =
            domain::checkShiftText(f.references, kShiftDay, lines({kValidWelding, kValidBlanks}));
        const domain::JournalDays checked = domain::markDuplicates(f.connection, rows);
        const domain::JournalEntry assembly{15, 20, 105, 3, 1, 0, 2, kShiftDay.day, 1, 0};
        const domain::JournalEntry theirs = sameEntry ? *rows[0].entry : assembly;
        testing::Workstation other(f.db.connectionString());
        const int done = domain::saveShiftRows(
            f.connection, rows, kSavedOn, checked, {.seam = [&](domain::WriteStep step) {
                if (step != domain::WriteStep::Read) return;
                other.start([&](data::Connection& c) { domain::JournalStore(c).save(theirs, kSavedOn); });
                QVERIFY(other.finish());
            }});
        QCOMPARE(other.error, QString());
        QCOMPARE(done, saved);
        QCOMPARE(marks(rows), marked);
        QCOMPARE(f.savedEntries().size(), saved + 1);
        QCOMPARE(f.db.value("select d5 from accounts_dep.h_tabel where w_id = 15"), hours);
        QCOMPARE(f.duplicateRows(), 0);
        QCOMPARE(f.differingCells(), 0);
    }

    // A close arriving while a shift's rows hold their locks waits, and the rows land before it. The
    // next rows of the closed month, pasted or imported, are each refused with the month's message.
    void aCloseWaitsForTheRowsThenRefusesTheNext() {
        ShiftFixture f;
        const domain::Month month = domain::Month::of(kShiftDay.day);
        QList<CheckedRow> rows = domain::checkShiftText(f.references, kShiftDay, lines({kValidWelding}));
        const domain::JournalDays checked = domain::markDuplicates(f.connection, rows);
        testing::Workstation closer(f.db.connectionString());
        bool closeWaited = false;
        const int done = domain::saveShiftRows(
            f.connection, rows, kSavedOn, checked, {.seam = [&](domain::WriteStep step) {
                if (step != domain::WriteStep::Locked) return;
                closer.start([&](data::Connection& c) { domain::closeMonth(c, month); });
                closeWaited = testing::waitForLockWaiter(f.connection) && !closer.finish(300);
            }});
        QVERIFY(closer.finish());
        QCOMPARE(closer.error, QString());
        QVERIFY(closeWaited);
        QCOMPARE(done, 1);

        const QString refused = QStringLiteral("1 строка: Месяц Март 2021 закрыт ");
        QList<CheckedRow> pasted = domain::checkShiftText(f.references, kShiftDay, lines({kValidBlanks}));
        domain::markDuplicates(f.connection, pasted);
        QCOMPARE(domain::saveShiftRows(f.connection, pasted, kSavedOn), 0);
        QCOMPARE(marks(pasted).size(), 1);
        QVERIFY2(marks(pasted).first().startsWith(refused), qPrintable(marks(pasted).first()));
        const domain::ShiftImport imported =
            domain::importShiftText(f.connection, f.references, kShiftDay, lines({kValidBlanks}), kSavedOn);
        QCOMPARE(imported.saved, 0);
        QCOMPARE(marks(imported.rows).size(), 1);
        QVERIFY2(marks(imported.rows).first().startsWith(refused), qPrintable(marks(imported.rows).first()));
        QCOMPARE(f.savedEntries().size(), 1);
        QCOMPARE(f.differingCells(), 0);
    }

    // However many rows, the journal is read twice (once before the locks, once under them), the rows go
    // in a few statements and each worker's day cell is written once, all cells in one round trip; the
    // progress is told per row checked and per statement of rows written.
    void aThousandRowsInAFewStatements() {
        ShiftFixture f;
        f.db.exec(thousandRowsPlant());
        f.reload();
        QStringList sent;
        f.connection.watch([&sent](const QString& statement) { sent << statement; });
        QList<std::pair<domain::RowStage, int>> progress;
        const domain::ShiftImport import =
            domain::importShiftText(f.connection, f.references, kShiftDay, thousandRows(), kSavedOn,
                                    [&](domain::RowStage stage, int done, int all) {
                                        QCOMPARE(all, 1000);
                                        if (stage == domain::RowStage::Written || done % 500 == 0)
                                            progress << std::pair{stage, done};
                                    });
        f.connection.watch({});
        QCOMPARE(import.saved, 1000);
        const auto count = [&sent](const QString& start) {
            return std::count_if(sent.cbegin(), sent.cend(),
                                 [&](const QString& s) { return s.contains(start); });
        };
        QCOMPARE(count(QStringLiteral(
                     "select id, w_id, smena, data, i_id, o_id, color, time from accounts_dep.smena")),
                 2);
        QCOMPARE(count(QStringLiteral("insert into accounts_dep.SMENA")), 4);
        // The hundred cells' statements in one text.
        const QStringList cellTexts = sent.filter(QStringLiteral("accounts_dep.h_tabel(smena, w_id"));
        QCOMPARE(cellTexts.size(), 1);
        QCOMPARE(cellTexts[0].count(QStringLiteral("insert into accounts_dep.h_tabel")), 100);
        using domain::RowStage;
        QCOMPARE(progress, (QList<std::pair<RowStage, int>>{{RowStage::Checked, 500},
                                                            {RowStage::Checked, 1000},
                                                            {RowStage::Written, 250},
                                                            {RowStage::Written, 500},
                                                            {RowStage::Written, 750},
                                                            {RowStage::Written, 1000}}));
        QCOMPARE(f.duplicateRows(), 0);
        QCOMPARE(f.differingCells(), 0);
    }

    // The server drops the connection once every row is written: nothing is saved, and the next save
    // connects again and saves them all.
    void aDroppedConnectionSavesNothing() {
        ShiftFixture f;
        QList<CheckedRow> rows =
            domain::checkShiftText(f.references, kShiftDay, lines({kValidWelding, kValidBlanks}));
        bool dropped = false;
        try {
            domain::saveShiftRows(f.connection, rows, kSavedOn, {.seam = [&](domain::WriteStep step) {
                                      if (step != domain::WriteStep::Written) return;
                                      f.db.endSessions();
                                      dropped = true;
                                  }});
            QFAIL("no error raised");
        } catch (const data::DbError& e) {
            QVERIFY2(e.connectionLost(), qPrintable(e.sqlState() + ' ' + e.message()));
        }
        QVERIFY(dropped);
        QCOMPARE(f.savedEntries(), QStringList{});
        QCOMPARE(marks(rows), QStringList{});
        QCOMPARE(domain::saveShiftRows(f.connection, rows, kSavedOn), 2);
        QCOMPARE(f.savedEntries(), QStringList({kValidBlanksSaved, kValidWeldingSaved}));
    }

    // While a save of rows is held with its locks taken, a save for one of its workers waits and a save
    // for another worker goes through; in the end every cell is the sum.
    void otherWorkstationsWhileRowsAreSaved() {
        ShiftFixture f;
        QList<CheckedRow> rows =
            domain::checkShiftText(f.references, kShiftDay, lines({kValidWelding, kValidBlanks}));
        const domain::JournalEntry sameWorker{15, 20, 105, 3, 1, 0, 2, kShiftDay.day, 1, 0};
        const domain::JournalEntry otherWorker{11, 20, 105, 3, 1, 0, 3, kShiftDay.day, 1, 0};
        testing::Workstation first(f.db.connectionString());
        testing::Workstation second(f.db.connectionString());
        bool otherPassed = false;
        bool sameWaited = false;
        const int saved =
            domain::saveShiftRows(f.connection, rows, kSavedOn, {.seam = [&](domain::WriteStep step) {
                                      if (step != domain::WriteStep::Locked) return;
                                      first.start([&](data::Connection& c) {
                                          domain::JournalStore(c).save(otherWorker, kSavedOn);
                                      });
                                      otherPassed = first.finish(10000);
                                      second.start([&](data::Connection& c) {
                                          domain::JournalStore(c).save(sameWorker, kSavedOn);
                                      });
                                      sameWaited = testing::waitForLockWaiter(f.connection);
                                  }});
        QVERIFY(second.finish());
        QCOMPARE(saved, 2);
        QVERIFY(otherPassed);
        QVERIFY(sameWaited);
        QCOMPARE(first.error + second.error, QString());
        QCOMPARE(f.savedEntries().size(), 4);
        QCOMPARE(f.db.value("select d5 from accounts_dep.h_tabel where w_id = 15"), QStringLiteral("10"));
        QCOMPARE(f.duplicateRows(), 0);
        QCOMPARE(f.differingCells(), 0);
    }
};

PIECEWORK_TEST(ShiftEntriesTest)

#include "tst_shift_entries.moc"
