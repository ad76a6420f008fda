// The journal entry editor against the real server: pricing by day off and shift, the statements it
// writes, completeness and duplicate checks, the painting rule, the change opening, and the roll-up
// of the day's hours into the shift timesheet (in the save's transaction, serialized per worker and
// month, recomputing the cell a moved entry left).
#include "ProgramInfo.h"
#include "data/Connection.h"
#include "directories/PriceList.h"
#include "directories/WorkerList.h"
#include "domain/JournalStore.h"
#include "domain/LockOrder.h"
#include "journal/EntryEditor.h"
#include "journal/JournalWindow.h"
#include "startup/Startup.h"
#include "tests/journal/JournalFixture.h"
#include "tests/support/TestMain.h"
#include "ui/ErrorReport.h"
#include "ui/FieldGuard.h"

#include <QElapsedTimer>
#include <QFocusEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <optional>

using testing::JournalProgram;
using testing::kToday;
using testing::ModalScripts;

namespace {

// Norms for the plant's price rows (100 Сварка Б-10 at 10, 101 Покраска А-11 at 4, 102 Сварка А-11 at
// 12.5), a blanks row 103 at 0.3333, and worker 15, product 7 and price row 120 of the worked example.
const char* kPrices =
    "insert into accounts_dep.oper (id, vid, naimen, i_id) values (103, 1, 1, 10), (120, 1, 0, 7);"
    "insert into accounts_dep.norm (o_id, norma, prize, price) values (100, 10, 0, 10), (101, 5, 0, 4), "
    "(102, 1, 0, 12.5), (102, 2, 0, 20), (103, 1, 0, 0.3333), (120, 1, 0, 12.5);"
    "insert into cmn_contractor.person (id, s_caption, s_code) values (15, 'Петров П.П.', '15');"
    "insert into cmn_gds_and_srv.gds_and_srv (id, s_caption) values (7, 'В-7');";

// The completeness test compares the messages shown with exactly this text, so it must match the
// editor's refusal character for character.
const QString kIncomplete = QStringLiteral("Все поля должны быть заполнены!");
// The duplicates test expects this as the only message when a new entry repeats the key of a
// stored one.
const QString kDuplicate = QStringLiteral("Позиция с такими параметрами уже заведена!");

// What the foreman types for one entry.
struct Typed {
    // add() pushes pickWorker with this name, which locates it in the worker list by "fio". A name
    // that is not found only warns, and the picker chooses whatever row is current.
    QString worker = QStringLiteral("Иванов И.И.");
    // The price row id the operation picker locates. 100 is the ordinary row with norm 10 in
    // kPrices.
    int oper = 100;
    // Quantity and hours are kept as the text typed into the boxes, so an empty or blank string
    // exercises the completeness check instead of a number.
    QString quantity = QStringLiteral("3");
    QString hours = QStringLiteral("8");
    // Empty by default. Only a painting row such as 101 needs a colour, and completeness refuses a
    // painting entry without one.
    QString colour = {};
    QDate day = {}; // the journal's date when not given
    // "0" lets default entries pass the check that rejects do not exceed quantity.
    QString rejects = QStringLiteral("0");
};

// A worker's shift row of March 2021 as "smena: d5 d6" ("-" for an empty day).
QStringList shiftRows(const JournalProgram& p, int worker) {
    // Gives one string per shift row, ordered by smena. coalesce turns an empty day cell into "-",
    // so "1: 8 -" means shift 1 has 8 hours on the 5th and nothing on the 6th. Only days 5 and 6
    // are read because the tests write only to those two days.
    return p.program.db.values(
        QStringLiteral("select smena || ': ' || coalesce(d5::text, '-') || ' ' || "
                       "coalesce(d6::text, '-') from accounts_dep.h_tabel where w_id = %1 "
                       "and month = 3 and year = 2021 order by smena")
            .arg(worker));
}

} // namespace

// Each test function calls start() to build a fresh JournalProgram, and cleanup() destroys it, so
// no rows or window state carry from one test or data row to the next.
class EditorTest : public QObject {
    Q_OBJECT
    std::optional<JournalProgram> p;
    // Set by start() to the current program's entry editor. It is left dangling after cleanup()
    // until the next start().
    journal::EntryEditor* editor = nullptr;

    // Returns the query's single value as text, so the tests compare strings such as "1" or
    // "2021-03-05 2021-03-06 no 12.5".
    QString value(const QString& sql) { return p->program.db.value(sql); }

    // Scripts for the two pickers: the worker with the name, the price row with the id.
    std::function<int(QDialog*)> pickWorker(const QString& name) {
        // Captures name by value, so the script stays valid after pickWorker returns. It runs when
        // the worker picker is shown, chooses the located row and returns the list's result as the
        // dialog's outcome.
        return [this, name](QDialog*) {
            directories::WorkerList& list = p->program.windows->workers;
            if (!list.list().locate(QStringLiteral("fio"), name)) qWarning("no worker %s", qPrintable(name));
            // Runs even when locate failed, so a missing worker still chooses the current row, and
            // the test fails later on the compared values.
            list.changeOrChooseRow();
            return list.result();
        };
    }
    std::function<int(QDialog*)> pickOperation(int id) {
        // Works like the worker script, but locates the price row by its "id" column.
        return [this, id](QDialog*) {
            directories::PriceList& list = p->program.windows->prices;
            if (!list.list().locate(QStringLiteral("id"), id)) qWarning("no price row %d", id);
            list.changeOrChooseRow();
            return list.result();
        };
    }

    // "Добавить" in the journal, the entry typed and "Запись" pressed; before and after run around the
    // save, while the editor is open.
    void add(const Typed& t, const std::function<void()>& before = {},
             const std::function<void()>& after = {}) {
        // Scripts are pushed in the order their dialogs open. The editor comes first, then the
        // worker picker that pickWorker() opens, then the operation picker that pickOperation()
        // opens.
        ModalScripts scripts;
        // Captures t, before and after by reference. This holds because addEntry() shows the
        // editor and runs this script before add() returns.
        scripts.push([&](QDialog*) {
            editor->pickWorker();
            editor->pickOperation();
            // A default QDate is invalid, so without a day the editor keeps the journal's date.
            if (t.day.isValid()) editor->dateEdit->setDate(t.day);
            editor->quantityBox->setText(t.quantity);
            editor->hoursBox->setText(t.hours);
            editor->colourBox->setText(t.colour);
            editor->rejectsBox->setText(t.rejects);
            // Runs after every box is filled but before the save, so pricing reads the unit price
            // the save will write.
            if (before) before();
            editor->save();
            // Runs after the save while still inside the editor's script. Completeness uses it to
            // see whether a refused save left the editor open.
            if (after) after();
            // The editor's own result becomes the dialog's outcome, whether the save closed it or
            // it was left open.
            return editor->result();
        });
        scripts.push(pickWorker(t.worker));
        scripts.push(pickOperation(t.oper));
        // Shows the editor modally. Every pushed script runs inside this call.
        p->journal.addEntry();
    }

    // "Изменить" on the journal's entry with the hours, the script acting in the editor (and the
    // pickers' scripts for the pickers it opens).
    void change(int hours, const std::function<void()>& script,
                const QList<std::function<int(QDialog*)>>& pickers = {}) {
        ModalScripts scripts;
        // The editor's script is pushed before any picker script, because the editor is shown
        // first and the pickers open from inside it.
        scripts.push([&](QDialog*) {
            script();
            return editor->result();
        });
        for (const auto& picker : pickers)
            scripts.push(picker);
        // The journal row to change is found by its hours, so tests give their entries distinct
        // hours. A failed QVERIFY here returns only from change(), after recording the failure.
        QVERIFY(p->journal.shiftList().locate(QStringLiteral("time"), hours));
        p->journal.changeEntry();
    }

    // The date is the program's current date. workedExample passes 6 March so that vvod differs
    // from the entry's day.
    void start(const QDate& today = kToday) {
        p.emplace(today);
        // Every test starts with the same price, worker and product rows.
        p->program.db.exec(kPrices);
        editor = &p->journal.entryEditor();
        // Logs in last, after the price rows exist and the editor pointer is set.
        QVERIFY(p->logIn());
    }

private Q_SLOTS:
    // Runs after every test function and every data row.
    void cleanup() { p.reset(); }

    // Checks the statement text directly, without going through the editor. The initializer's
    // order is worker, product, price row, price, quantity, rejects, hours, day, shift and colour,
    // as the expected text shows.
    void statementsAsWritten() {
        domain::JournalEntry e{15, 7, 120, 12.5, 100, 0, 8, QDate(2021, 3, 5), 1, 0};
        QCOMPARE(
            domain::JournalStore::duplicateEntryStatement(e),
            QStringLiteral("select count(id) as cnt from accounts_dep.SMENA where w_id=15 and o_id=120 and "
                           "i_id=7 and data=to_date('05.03.2021', 'DD.MM.YYYY') and smena=1 and color=0"));
        // With an entry id, the count leaves that entry out (id<>44), so a change is not counted
        // as a duplicate of itself.
        QCOMPARE(
            domain::JournalStore::duplicateEntryStatement(e, 44),
            QStringLiteral("select count(id) as cnt from accounts_dep.SMENA where w_id=15 and o_id=120 and "
                           "i_id=7 and data=to_date('05.03.2021', 'DD.MM.YYYY') and smena=1 and id<>44 and "
                           "color=0"));
        // The price 0.39996 is written as cena=0.4, rounded to four decimals. vvod takes the
        // second argument, 06.03.2021, while data keeps the entry's own day, the 5th.
        e.price = 0.39996;
        e.colour = 12;
        QCOMPARE(
            domain::JournalStore::updateEntryStatement(e, QDate(2021, 3, 6), 44),
            QStringLiteral("update accounts_dep.SMENA set w_id=15, i_id=7, o_id=120, cena=0.4, kol_vo=100, "
                           "brak=0, data=to_date('05.03.2021', 'DD.MM.YYYY'), smena=1, color=12, time=8, "
                           "vvod='06.03.2021', prize=0, id_doc=0, id_doc_item=0, f_gds_qty_use=0, "
                           "id_gds_use=0, id_cons_use=0 where id=44"));
    }

    // Worker 15, product 7, price row 120 at 12.5, 100 pieces on 5 March 2021 in shift 1, 8 hours,
    // saved on Saturday 6 March with the day-off mark taken off.
    void workedExample() {
        // Today is 6 March, so vvod is 06.03.2021 while the entry is dated 5 March.
        start(QDate(2021, 3, 6));
        // With the day-off mark cleared and the default shift 1, the price stays at the norm of
        // 12.5.
        p->journal.dayOffBox->setChecked(false);
        // Records the statements sent on the module's connection from this point on.
        testing::SentStatements sent(p->module.connection);
        // Only the named fields change. Rejects stay "0" and hours stay "8".
        add({.worker = "Петров П.П.", .oper = 120, .quantity = "100", .day = QDate(2021, 3, 5)});
        // The exact insert text is compared, including the 'HH24:MI:SS' date format and the 'no'
        // in ok.
        QVERIFY(sent.carries(QStringLiteral(
            "insert into accounts_dep.SMENA(w_id, i_id, o_id, cena, kol_vo, brak, data, smena, "
            "color, time, vvod,ok, prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, "
            "id_cons_use) values(15, 7, 120, 12.5,100, 0, to_date('05.03.2021', 'DD.MM.YYYY "
            "HH24:MI:SS'), 1, 0, 8, '06.03.2021', 'no', 0, 0, 0, 0, 0, 0)")));
        // Reads the row back to confirm that the day, entry date, ok and price were stored as
        // sent.
        QCOMPARE(
            value("select data || ' ' || vvod::date || ' ' || ok || ' ' || cena from accounts_dep.smena"),
            QStringLiteral("2021-03-05 2021-03-06 no 12.5"));
        // The roll-up put the 8 hours into d5 of worker 15's shift 1 row.
        QCOMPARE(shiftRows(*p, 15), QStringList{"1: 8 -"});
        // A single save creates exactly one timesheet row.
        QCOMPARE(value("select count(*) from accounts_dep.h_tabel"), QStringLiteral("1"));
        // A successful save clears the nine boxes and closes the editor.
        for (QLineEdit* box : editor->findChildren<QLineEdit*>(QRegularExpression("Box$")))
            QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
        // The save closed the editor.
        QVERIFY(!editor->isVisible());
        // After the save the worker list is no longer active while the price list still is. This
        // checks the state the two pickers are left in.
        QVERIFY(!p->program.windows->workers.list().active());
        QVERIFY(p->program.windows->prices.list().active());
    }

    // The price column is both the text the editor shows and the cena value written in the insert.
    void pricing_data() {
        QTest::addColumn<int>("oper");
        QTest::addColumn<bool>("dayOff");
        QTest::addColumn<int>("shift");
        QTest::addColumn<QString>("price");
        // Row 100 has norm 10. On a day off it becomes 30 in shift 4 and 24 in shift 3.
        QTest::newRow("day off, overtime") << 100 << true << 4 << "30";
        QTest::newRow("day off, shift 3") << 100 << true << 3 << "24";
        // On a working day, shifts 1 and 2 keep the norm of 10.
        QTest::newRow("working day, shift 1") << 100 << false << 1 << "10";
        QTest::newRow("working day, shift 2") << 100 << false << 2 << "10";
        // Row 103 has norm 0.3333. In shift 3 on a working day it becomes 0.3333 × 1.2 = 0.39996,
        // which is shown and written as 0.4.
        QTest::newRow("shift 3 rounds to four decimals") << 103 << false << 3 << "0.4";
    }
    void pricing() {
        QFETCH(int, oper);
        QFETCH(bool, dayOff);
        QFETCH(int, shift);
        QFETCH(QString, price);
        start();
        // Lets a shift number from 1 to 4 index shiftButtons 0 to 3.
        QRadioButton* shifts[] = {p->journal.shiftButtons[0], p->journal.shiftButtons[1],
                                  p->journal.shiftButtons[2], p->journal.shiftButtons[3]};
        // The shift and the day-off mark are set before the editor opens, and the editor prices
        // the entry from them.
        shifts[shift - 1]->setChecked(true);
        p->journal.dayOffBox->setChecked(dayOff);
        QString shown;
        testing::SentStatements sent(p->module.connection);
        // Captures the unit price after the operation is picked but before the save.
        add({.oper = oper}, [&] { shown = editor->unitPriceBox->text(); });
        QCOMPARE(shown, price);
        const QStringList inserts = sent.statements.filter(QStringLiteral("insert into accounts_dep.SMENA"));
        QCOMPARE(inserts.size(), 1);
        // Looks for the price followed by ",3, 0, ", which are kol_vo 3 and brak 0 in the insert's
        // values, the same layout as "12.5,100, 0," in the worked example.
        QVERIFY2(inserts.first().contains(QStringLiteral(", %1,3, 0, ").arg(price)),
                 qPrintable(inserts.first()));
        // For the day-off overtime row this reads "30 4".
        QCOMPARE(value("select cena || ' ' || smena from accounts_dep.smena"),
                 price + ' ' + QString::number(shift));
        // The journal shows the new entry in the shift's list.
        QCOMPARE(p->journal.shiftList().recordCount(), 1);
    }

    // Leaving the quantity or the hours fills an empty box with 0 and shows the prices with "." (the
    // program's Russian locale does not change it) and the sum as the journal will show it.
    void recomputeOnLeavingABox_data() {
        QTest::addColumn<QString>("quantity");
        // Both rows use price row 102 at 12.5. Three pieces give 3 × 12.5 = 37.50, and no quantity
        // becomes 0, giving 0.00. The cleared hours box shows "0" in both rows, even though only
        // the quantity box is left.
        QTest::addColumn<QStringList>("shown"); // quantity, hours, final price, base price, sum
        QTest::newRow("three pieces") << "3" << QStringList{"3", "0", "12.5", "12.5", "37.50"};
        QTest::newRow("no quantity") << "" << QStringList{"0", "0", "12.5", "12.5", "0.00"};
    }
    void recomputeOnLeavingABox() {
        QFETCH(QString, quantity);
        QFETCH(QStringList, shown);
        start();
        QStringList boxes;
        ModalScripts scripts;
        scripts.push([&](QDialog*) {
            editor->pickOperation();
            editor->quantityBox->setText(quantity);
            editor->hoursBox->clear();
            // A FocusOut event sent straight to the box acts as leaving it, without needing real
            // window focus.
            QFocusEvent out(QEvent::FocusOut);
            QCoreApplication::sendEvent(editor->quantityBox, &out);
            for (QLineEdit* box : {editor->quantityBox, editor->hoursBox, editor->unitPriceBox,
                                   editor->basePriceBox, editor->sumBox})
                boxes << box->text();
            // Rejected, so nothing is saved.
            return int(QDialog::Rejected);
        });
        scripts.push(pickOperation(102));
        p->journal.addEntry();
        QCOMPARE(boxes, shown);
    }

    // The number boxes keep what their fields take; what they refuse is said beside the box, and the keys
    // typed on after a refused one are refused too (the rest of a refused number is not taken).
    void keyFilters_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("note");
        // "1a2,5 -" keeps only "1". The "a" is refused, and so is everything typed after it,
        // including the "2".
        QTest::newRow("quantity") << "quantityBox"
                                  << "1a2,5 -"
                                  << "1"
                                  << "Кол-во — целое число от 0 до 999 999";
        // The leading "+" is refused, so the "7" after it is not taken either, and the box stays
        // empty.
        QTest::newRow("rejects") << "rejectsBox"
                                 << "+7е"
                                 << ""
                                 << "Брак — целое число от 0 до 999 999";
        // Eleven digits are typed, but only seven are kept, the most that fits under 9 999 999.
        QTest::newRow("colour") << "colourBox"
                                << "12345678901"
                                << "1234567"
                                << "Цвет — целое число от 0 до 9 999 999";
        // "8.5 ч 123" keeps "8". The "." is refused, and the rest with it.
        QTest::newRow("hours") << "hoursBox"
                               << "8.5 ч 123"
                               << "8"
                               << "Время — целое число от 0 до 24 ч";
    }
    void keyFilters() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QString, note);
        start();
        // Finds the box by object name, among the names ending in "Box".
        auto* edit = editor->findChild<QLineEdit*>(box);
        QVERIFY(edit);
        // The editor is shown and the box enabled so the typed keys reach it. The colour box is
        // otherwise closed unless a painting operation is picked.
        editor->show();
        edit->setEnabled(true);
        edit->clear();
        testing::typeText(edit, typed);
        QCOMPARE(edit->text(), kept);
        // Waits until the note appears, since it may be shown after the keys are processed.
        QTRY_COMPARE(ui::fieldNote(edit), note);
        editor->hide();
    }

    // An incomplete entry, and one with more rejects than pieces (the fast entry grid's check too), are
    // refused with a message and the editor stays open.
    void completeness_data() {
        QTest::addColumn<int>("oper");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("rejects");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("colour");
        // An empty refusal means the entry is expected to be saved.
        QTest::addColumn<QString>("refusal"); // none: saved
        // A quantity of one space counts as missing.
        QTest::newRow("no quantity") << 100 << " "
                                     << "0"
                                     << "8"
                                     << "" << kIncomplete;
        QTest::newRow("no rejects") << 100 << "3"
                                    << ""
                                    << "8"
                                    << "" << kIncomplete;
        QTest::newRow("no hours") << 100 << "3"
                                  << "0"
                                  << ""
                                  << "" << kIncomplete;
        // Row 101 is a painting operation, so its colour is required. The next row saves the same
        // entry once colour 7 is given.
        QTest::newRow("painting without a colour") << 101 << "3"
                                                   << "0"
                                                   << "8"
                                                   << "" << kIncomplete;
        QTest::newRow("painting with a colour") << 101 << "3"
                                                << "0"
                                                << "8"
                                                << "7" << QString();
        // The refusal names both numbers. Rejects equal to the quantity, in the next row, are
        // accepted.
        QTest::newRow("rejects greater than quantity")
            << 101 << "5"
            << "6"
            << "8"
            << "7" << QStringLiteral("Брак (6) больше количества (5)");
        QTest::newRow("all rejected") << 101 << "5"
                                      << "5"
                                      << "8"
                                      << "7" << QString();
    }
    void completeness() {
        QFETCH(int, oper);
        QFETCH(QString, quantity);
        QFETCH(QString, rejects);
        QFETCH(QString, hours);
        QFETCH(QString, colour);
        QFETCH(QString, refusal);
        // Derived from the data row: no expected refusal means the entry should be saved.
        const bool saved = refusal.isEmpty();
        start();
        bool stayedOpen = false;
        // Checked inside the editor's script after the save. A refused entry leaves the editor
        // visible with the worker still filled in.
        add({.oper = oper, .quantity = quantity, .hours = hours, .colour = colour, .rejects = rejects}, {},
            [&] { stayedOpen = editor->isVisible() && !editor->workerBox->text().isEmpty(); });
        // The hours box is filled only on leaving it: the save finds it empty.
        QCOMPARE(p->messages.texts(), saved ? QStringList() : QStringList{refusal});
        // A refused save must leave the editor open, and a saved one must close it.
        QCOMPARE(stayedOpen, !saved);
        // The only rows that save are painting rows with colour 7, so a saved entry reads "1 7".
        // On an empty table, coalesce gives "0 -1".
        QCOMPARE(value("select count(*) || ' ' || coalesce(max(color), -1) from accounts_dep.smena"),
                 saved ? QStringLiteral("1 7") : QStringLiteral("0 -1"));
    }

    // Picking an ordinary operation after a painting one empties and closes the colour box; the entry
    // is written with colour 0.
    void colourFollowsTheOperation() {
        start();
        bool openForPainting = false;
        bool closedAfter = true;
        // Four scripts, in order: the editor, the worker picker, the painting row 101, then the
        // ordinary row 100 for the editor's second pickOperation().
        ModalScripts scripts;
        scripts.push([&](QDialog*) {
            editor->pickWorker();
            editor->pickOperation();
            // After the painting row is picked, both the colour box and its label are enabled.
            openForPainting = editor->colourBox->isEnabled() && editor->colourLabel->isEnabled();
            editor->colourBox->setText("5");
            editor->pickOperation();
            // After the ordinary row is picked, both are disabled and the "5" typed earlier is
            // gone.
            closedAfter = !editor->colourBox->isEnabled() && !editor->colourLabel->isEnabled() &&
                          editor->colourBox->text().isEmpty();
            editor->quantityBox->setText("3");
            editor->hoursBox->setText("8");
            editor->save();
            return editor->result();
        });
        scripts.push(pickWorker("Иванов И.И."));
        scripts.push(pickOperation(101));
        scripts.push(pickOperation(100));
        p->journal.addEntry();
        QVERIFY(openForPainting);
        QVERIFY(closedAfter);
        // The saved entry has the ordinary row and colour 0.
        QCOMPARE(value("select o_id || ' ' || color from accounts_dep.smena"), QStringLiteral("100 0"));
    }

    // A new entry with the key of an existing one is refused; a change does not count the entry itself.
    void duplicates() {
        start();
        // Stores an entry for worker 1 with 4 hours. refresh() makes the journal list it.
        p->add({.worker = 1, .oper = 100, .hours = 4});
        p->journal.refresh();
        // The default entry matches the stored one on every column of the duplicate query. Its 8
        // hours differ, but hours are not part of that query.
        add({});
        QCOMPARE(p->messages.texts(), QStringList{kDuplicate});
        QCOMPARE(value("select count(*) from accounts_dep.smena"), QStringLiteral("1"));
        p->messages.clear();
        // Saves the stored entry unchanged. Its own id is left out of the count, so it raises no
        // duplicate message.
        change(4, [&] { editor->save(); });
        QCOMPARE(p->messages.count(), 0);
        // The change writes today's date as vvod and keeps price 10.5 and 4 hours.
        QCOMPARE(value("select vvod::date || ' ' || cena || ' ' || time from accounts_dep.smena"),
                 QStringLiteral("2021-03-05 10.5 4"));
        // The change rolled up worker 1's 5 March as 4 hours.
        QCOMPARE(shiftRows(*p, 1), QStringList{"1: 4 -"});
    }

    void changeOpening_data() {
        QTest::addColumn<int>("oper");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("colour"); // empty: the box is closed
        // The operation box shows its text with the colour box closed and empty.
        QTest::newRow("ordinary") << 100 << "Б-10; Сварка; Готовая продукция"
                                  << "";
        QTest::newRow("painting") << 101 << "А-11; Покраска; Заготовки"
                                  << "7";
    }
    void changeOpening() {
        QFETCH(int, oper);
        QFETCH(QString, operation);
        QFETCH(QString, colour);
        start();
        // A first entry with 1 hour makes the changed entry the second row of the shift list,
        // which the check of at == 2 confirms.
        p->add({.worker = 2, .oper = 102, .hours = 1});
        // Both kinds of row get colour 7, but only the painting row shows it.
        p->add({.worker = 1, .oper = oper, .hours = 8, .colour = 7});
        p->journal.refresh();
        QStringList shown;
        int pickerRow = 0;
        ModalScripts scripts;
        // Records everything the editor shows on opening, then opens the operation picker.
        scripts.push([&](QDialog*) {
            shown << editor->windowTitle() << editor->workerBox->text() << editor->operationBox->text()
                  << editor->quantityBox->text() << editor->rejectsBox->text() << editor->hoursBox->text()
                  << editor->colourBox->text() << QString::number(editor->colourBox->isEnabled())
                  << editor->unitPriceBox->text() << editor->sumBox->text()
                  << editor->dateEdit->date().toString(Qt::ISODate);
            editor->pickOperation();
            return int(QDialog::Rejected);
        });
        // Records the price list's current id and returns the picker's result without choosing
        // anything. This shows that the picker opens positioned on the entry's own price row.
        scripts.push([&](QDialog* picker) {
            pickerRow = p->program.windows->prices.list().fieldByName("id").asInteger();
            return int(picker->result());
        });
        QVERIFY(p->journal.shiftList().locate("time", 8));
        const int at = p->journal.shiftList().recNo();
        QCOMPARE(at, 2);
        p->journal.changeEntry();
        // The sum 105.00 equals 10.5 × (12 − 2): the price times the quantity less the rejects.
        QCOMPARE(shown,
                 QStringList({"Изменение данных о позиции (11)", "Иванов И.И.", operation, "12", "2", "8",
                              colour, colour.isEmpty() ? "0" : "1", "10.5", "105.00", "2021-03-05"}));
        QCOMPARE(pickerRow, oper);
        // After closing, the price list is still active and unfiltered.
        QVERIFY(p->program.windows->prices.list().active());
        QVERIFY(!p->program.windows->prices.list().filtered());
        // Opening and cancelling the change leaves the journal on the same row.
        QCOMPARE(p->journal.shiftList().recNo(), at);
        QCOMPARE(p->messages.count(), 0);
        // Opening an entry without saving writes no roll-up.
        QCOMPARE(value("select count(*) from accounts_dep.h_tabel"), QStringLiteral("0"));
    }

    void changeOnAnEmptyJournalDoesNothing() {
        start();
        ModalScripts scripts;
        // Nothing is shown and no script is consumed, because the journal has no row to change.
        p->journal.changeEntry();
        QVERIFY(scripts.shown.isEmpty());
    }

    void hoursOfOneDayAddUp() {
        start();
        // The first entry's 3 hours fill d5 of shift 1.
        add({.oper = 100, .hours = "3"});
        QCOMPARE(shiftRows(*p, 1), QStringList{"1: 3 -"});
        add({.oper = 102, .hours = "5"});
        // A second entry on the same day and shift adds its hours to the same cell: 3 + 5 = 8.
        QCOMPARE(shiftRows(*p, 1), QStringList{"1: 8 -"});
        // No other day column is touched.
        QCOMPARE(value("select count(*) from accounts_dep.h_tabel where d1 is not null or d4 is not null"),
                 QStringLiteral("0"));
    }

    // Moving an entry recomputes the day it left as well as the one it reached.
    void movingAnEntry_data() {
        QTest::addColumn<bool>("twoEntries");
        QTest::addColumn<bool>("toWorker3");
        QTest::addColumn<QStringList>("worker1");
        QTest::addColumn<QStringList>("worker3");
        // The 5-hour entry moves to the 6th, and the 3 hours stay on the 5th.
        QTest::newRow("to the 6th") << true << false << QStringList{"1: 3 5"} << QStringList();
        QTest::newRow("to another worker") << true << true << QStringList{"1: 3 -"} << QStringList{"1: 5 -"};
        // The 5th, left without entries, reads "-" again rather than 0.
        QTest::newRow("the day's only entry to the 6th")
            << false << false << QStringList{"1: - 5"} << QStringList();
        // Worker 1 is left with no entry in March, so their row is gone entirely.
        QTest::newRow("the month's only entry to another worker")
            << false << true << QStringList() << QStringList{"1: 5 -"};
    }
    void movingAnEntry() {
        QFETCH(bool, twoEntries);
        QFETCH(bool, toWorker3);
        QFETCH(QStringList, worker1);
        QFETCH(QStringList, worker3);
        start();
        // The 3-hour entry is added first, so locating by 5 hours always finds the second entry.
        if (twoEntries) add({.oper = 100, .hours = "3"});
        add({.oper = 102, .hours = "5"});
        change(5,
               [&] {
                   // Opens the worker picker, whose script from the pickers list chooses worker 3.
                   if (toWorker3)
                       editor->pickWorker();
                   else
                       editor->dateEdit->setDate(kToday.addDays(1));
                   editor->save();
               },
               {pickWorker("Яковлев Я.Я.")});
        QCOMPARE(p->messages.count(), 0);
        QCOMPARE(shiftRows(*p, 1), worker1);
        QCOMPARE(shiftRows(*p, 3), worker3);
    }

    // The entry and its roll-up are written together: a roll-up the database refuses leaves no entry.
    void saveAndRollUpCommitTogether() {
        start();
        // The trigger raises an exception on every insert or update of h_tabel, so the roll-up
        // fails inside the save.
        p->program.db.exec(
            "create function public.refuse() returns trigger language plpgsql as $$ begin raise "
            "exception 'табель закрыт'; end $$;"
            "create trigger refuse before insert or update on accounts_dep.h_tabel for each row "
            "execute function public.refuse();");
        // Starts as true, so the test also fails if the script never runs.
        bool reported = true;
        bool kept = false;
        ModalScripts scripts;
        scripts.push([&](QDialog*) {
            editor->pickWorker();
            editor->pickOperation();
            editor->quantityBox->setText("3");
            editor->hoursBox->setText("8");
            // runReported returns false when the save fails, and the failure reaches p->messages.
            reported = ui::runReported([&] { editor->save(); });
            // After the failed save, the editor is still open with the worker as typed.
            kept = editor->isVisible() && editor->workerBox->text() == QStringLiteral("Иванов И.И.");
            return editor->result();
        });
        scripts.push(pickWorker("Иванов И.И."));
        scripts.push(pickOperation(100));
        p->journal.addEntry();
        QVERIFY(!reported);
        QVERIFY(kept);
        // The database's exception text reaches the detail of the last message.
        QVERIFY2(p->messages.last().detail.contains("табель закрыт"), qPrintable(p->messages.last().detail));
        // No entry remains, because it was rolled back together with the refused roll-up.
        QCOMPARE(value("select count(*) from accounts_dep.smena"), QStringLiteral("0"));
        // The module's connection is not left inside a transaction.
        QVERIFY(!p->module.connection.inTransaction());
    }

    // An entry deleted at another workstation while it was being changed is not written again.
    void changeOfADeletedEntry() {
        start();
        p->add({.worker = 1, .oper = 100, .hours = 4});
        p->journal.refresh();
        change(4, [&] {
            // Deletes every entry while the editor is open and before the save, as another
            // workstation would.
            p->program.db.exec("delete from accounts_dep.smena");
            editor->save();
        });
        // Instead of inserting again, the save reports that the entry is gone.
        QCOMPARE(p->messages.texts(), QStringList{"Позиция не найдена: её удалили на другом рабочем месте."});
        QCOMPARE(value("select count(*) from accounts_dep.smena"), QStringLiteral("0"));
        // Nothing was rolled up for the deleted entry.
        QCOMPARE(value("select count(*) from accounts_dep.h_tabel"), QStringLiteral("0"));
    }

    // Another workstation rolls up worker 1's 5 March (3 hours) and holds its transaction open; this
    // workstation's save of 5 hours waits for it and then finds its row, so one row holds the 8 hours.
    void rollUpsOfOneWorkerMonthWaitForEachOther() {
        start();
        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Sets the password psql reads from its environment.
        env.insert("PGPASSWORD", piecework::kDatabasePassword);
        other.setProcessEnvironment(env);
        const data::ServerAddress server = *data::parseServer(testing::testServer());
        // -X skips the user's psql startup file, and ON_ERROR_STOP=1 makes a failing statement end
        // psql with a nonzero exit code, which is checked after it finishes.
        other.start("psql",
                    {"-h", server.host, "-p", QString::number(server.port), "-U", piecework::kDatabaseUser,
                     "-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", p->program.db.name()});
        QVERIFY(other.waitForStarted());
        // Takes the program's own lock for worker 1, March 2021, inserts a 3-hour entry and its d5
        // = 3 row, and leaves the transaction open.
        other.write((QStringLiteral("begin;\n") + domain::workerMonthLockStatement({1, 2021, 3}) +
                     QStringLiteral(
                         ";\n"
                         "insert into accounts_dep.smena (data, smena, w_id, i_id, o_id, cena, kol_vo, "
                         "brak, color, time, ok) values ('2021-03-05', 1, 1, 11, 102, 12.5, 1, 0, 0, 3, "
                         "'no');\n"
                         "insert into accounts_dep.h_tabel (smena, w_id, month, year, d5) values (1, 1, 3, "
                         "2021, 3);\n"))
                        .toUtf8());
        QElapsedTimer waited;
        waited.start();
        // Polls every 20 ms, for at most 20 s, until one advisory lock is granted in this
        // database: the one the other session took.
        while (value("select count(*) from pg_locks where locktype = 'advisory' and granted and database = "
                     "(select "
                     "oid from pg_database where datname = current_database())") != "1") {
            QVERIFY2(waited.elapsed() < 20000, "the other workstation never took the lock");
            QTest::qWait(20);
        }
        // The window's events go on while the save waits: the other workstation commits once this
        // workstation's server process is seen waiting for a lock.
        QTimer commitOnceWaited;
        // Guards against sending "commit" twice, since the timer keeps firing after it.
        bool committed = false;
        // Fires during add()'s modal loop. It commits only once some session in this database is
        // waiting on a lock.
        connect(&commitOnceWaited, &QTimer::timeout, this, [&] {
            if (committed || value("select count(*) from pg_stat_activity where datname = current_database() "
                                   "and wait_event_type = 'Lock'") == "0")
                return;
            committed = true;
            other.write("commit;\n");
            // Closing the input ends psql after the commit.
            other.closeWriteChannel();
        });
        commitOnceWaited.start(20);
        // The save blocks on the lock until the other session commits, then adds its 5 hours.
        add({.oper = 100, .hours = "5"});
        commitOnceWaited.stop();
        QVERIFY2(committed, "the save never waited for the other workstation's lock");
        // psql may already have exited by the time this is checked.
        QVERIFY(other.state() == QProcess::NotRunning || other.waitForFinished(20000));
        QCOMPARE(other.exitCode(), 0);
        // A single row holds 3 + 5 = 8, so the save found the other session's row instead of
        // inserting a second one.
        QCOMPARE(shiftRows(*p, 1), QStringList{"1: 8 -"});
    }
};

PIECEWORK_TEST(EditorTest)
#include "tst_editor.moc"
