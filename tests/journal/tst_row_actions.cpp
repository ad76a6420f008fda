// The journal's row actions (delete with its timesheet adjustment, the confirmation toggle) and its
// main menu with the directory openers and the about item.
#include "ProgramInfo.h"
#include "directories/OperationKindList.h"
#include "directories/PriceList.h"
#include "directories/ProductList.h"
#include "directories/WorkerList.h"
#include "journal/JournalWindow.h"
#include "startup/LoginWindow.h"
#include "startup/Startup.h"
#include "tests/journal/JournalFixture.h"
#include "tests/support/TestMain.h"
#include "ui/Clock.h"
#include "ui/ErrorReport.h"
#include "ui/ListWindow.h"
#include "ui/Messages.h"

#include <QTest>

using testing::Entry;
using testing::JournalProgram;
using testing::kToday;

namespace {

// The worker's shift rows as "smena: d4 d5 d6" ("-" for an empty day).
QStringList shiftRows(const JournalProgram& p, int worker) {
    // Each worker's rows come back ordered by shift, and a null day prints as "-". For example, a
    // row of shift 1 with d4 = 7, d5 = 8 and no d6 reads "1: 7 8 -". The query does not filter on
    // month or year.
    return p.program.db.values(QStringLiteral("select smena || ': ' || coalesce(d4::text, '-') || ' ' || "
                                              "coalesce(d5::text, '-') || ' ' || coalesce(d6::text, '-') "
                                              "from accounts_dep.h_tabel where w_id = %1 order by smena")
                                   .arg(worker));
}

// The row always belongs to March 2021. d4 and d5 go into the statement as written, so callers
// pass digit strings such as "7", and these become numeric literals.
void addShiftRow(const JournalProgram& p, int worker, int shift, const QString& d4, const QString& d5) {
    p.program.db.exec(QStringLiteral("insert into accounts_dep.h_tabel (w_id, month, year, smena, d4, d5) "
                                     "values (%1, 3, 2021, %2, %3, %4)")
                          .arg(worker)
                          .arg(shift)
                          .arg(d4, d5));
}

// Selects the row of the list whose hours are the given ones.
void selectHours(data::Dataset& list, int hours) {
    // locate moves the dataset's current record to a row whose time column equals hours. If no row
    // matches, the test fails here.
    QVERIFY(list.locate(QStringLiteral("time"), hours));
}

} // namespace

// Each test builds its own JournalProgram, so the database and the recorded messages start fresh
// for every case.
class DeleteTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Worker 1's entries of today in the shift (hours), the one deleted, his shift rows before and after.
    void deleteAdjustsTheTimesheet_data() {
        QTest::addColumn<int>("shift");
        QTest::addColumn<QList<int>>("hours");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<QStringList>("after");
        // The timesheet row of shift 1 starts with d5 = 8, and the deleted entry's hours fall on
        // d5. After the 5 is deleted, d5 = 3: the hours that remain. Row 4 is left alone.
        QTest::newRow("3 + 5 hours, the 5 deleted")
            << 1 << QList<int>{3, 5} << 5 << QStringList({"1: 7 3 -", "4: 2 2 -"});
        // The entries sum to 11, but d5 holds 8. The expected 3 is the hours left after the 8
        // goes, not 8 − 8 = 0. So the cell follows the entries that remain, not a subtraction from
        // what it held.
        QTest::newRow("8 + 3 hours, the 8 deleted")
            << 1 << QList<int>{8, 3} << 8 << QStringList({"1: 7 3 -", "4: 2 2 -"});
        // With no hours left on that day, d5 becomes empty ("-"), not 0. The row stays because d4
        // still holds 7.
        QTest::newRow("the day's last entry")
            << 1 << QList<int>{8} << 8 << QStringList({"1: 7 - -", "4: 2 2 -"});
        // An overtime entry adjusts only the row of shift 4. The shift 1 row keeps 7 and 8.
        QTest::newRow("overtime") << 4 << QList<int>{2} << 2 << QStringList({"1: 7 8 -", "4: 2 - -"});
    }
    void deleteAdjustsTheTimesheet() {
        QFETCH(int, shift);
        QFETCH(QList<int>, hours);
        QFETCH(int, deleted);
        QFETCH(QStringList, after);
        // Worker 3's one-hour entry shares the shift. His entry must survive, and he has no
        // timesheet rows to change.
        JournalProgram p;
        for (int h : hours)
            p.add({.shift = shift, .worker = 1, .hours = h});
        p.add({.shift = shift, .worker = 3, .hours = 1});
        addShiftRow(p, 1, 1, "7", "8");
        addShiftRow(p, 1, 4, "2", "2");
        QVERIFY(p.logIn());
        p.journal.showShift(shift);
        data::Dataset& list = p.journal.shiftList();
        // No answers are queued, so the delete question is answered in a way that lets the
        // deletion go on, as the counts below show.
        selectHours(list, deleted);
        p.journal.deleteEntry();
        QCOMPARE(p.messages.count(), 1);
        QCOMPARE(p.messages.last().kind, ui::MessageKind::Question);
        QCOMPARE(p.messages.last().text, QStringLiteral("Удалить позицию из списка?"));
        QCOMPARE(p.messages.last().caption, QStringLiteral("Удаление"));
        // Only one entry with the deleted hours goes. For {3, 5} with the 5 deleted, 1 − 1 = 0
        // such rows remain.
        QCOMPARE(p.program.db.value(
                     QStringLiteral("select count(*) from accounts_dep.smena where w_id = 1 and smena = %1 "
                                    "and time = %2")
                         .arg(shift)
                         .arg(deleted)),
                 QString::number(hours.count(deleted) - 1));
        QCOMPARE(shiftRows(p, 1), after);
        // Worker 3's row plus worker 1's entries make hours.size() + 1 rows before the delete. For
        // {3, 5} that is 3 rows, and 2 remain.
        QCOMPARE(list.recordCount(), int(hours.size())); // read again, on its first row
        // recNo counts from 1, so 1 is the first row of the reread list.
        QCOMPARE(list.recNo(), 1);
    }

    // The row goes once none of its days holds hours.
    void lastHoursOfTheRowDeleteIt() {
        JournalProgram p;
        p.add({.worker = 1, .hours = 8});
        // d4 holds "0", which the deletion treats as no hours. Once d5 is cleared, no day holds
        // hours and the whole row is removed.
        addShiftRow(p, 1, 1, "0", "8");
        QVERIFY(p.logIn());
        p.journal.showShift(1);
        p.journal.deleteEntry();
        QCOMPARE(shiftRows(p, 1), QStringList());
        // The journal's shift list is reread after the delete and holds nothing.
        QVERIFY(p.journal.shiftList(1).isEmpty());
    }

    void noChangesNothing() {
        JournalProgram p;
        p.add({.worker = 1, .hours = 8});
        addShiftRow(p, 1, 1, "7", "8");
        QVERIFY(p.logIn());
        p.journal.showShift(1);
        // The single queued false answers the delete question with no. Neither the entry nor the
        // timesheet is touched.
        p.messages.answers = {false};
        p.journal.deleteEntry();
        QCOMPARE(p.messages.count(), 1);
        QCOMPARE(p.program.db.value("select count(*) from accounts_dep.smena"), QStringLiteral("1"));
        QCOMPARE(shiftRows(p, 1), QStringList({"1: 7 8 -"}));
    }

    void emptyListAsksNothing() {
        JournalProgram p;
        // The only entry belongs to shift 2 while shift 1 is shown. The empty list means no
        // question is asked.
        p.add({.shift = 2, .worker = 1});
        QVERIFY(p.logIn());
        p.journal.showShift(1);
        p.journal.deleteEntry();
        QCOMPARE(p.messages.count(), 0);
        QCOMPARE(p.program.db.value("select count(*) from accounts_dep.smena"), QStringLiteral("1"));
    }

    // A failing timesheet statement leaves the entry and the timesheet as they were and shows the
    // server's message below the report's sentence.
    void failureChangesNothing() {
        JournalProgram p;
        p.add({.worker = 1, .hours = 3});
        p.add({.worker = 1, .hours = 5});
        addShiftRow(p, 1, 1, "7", "8");
        // The trigger fires only on updates. With d4 still holding 7, the row is updated rather
        // than deleted, so the statement reaches the trigger. The smena count staying at 2 shows
        // the entry's delete is undone with it.
        p.program.db.exec("create function public.closed() returns trigger language plpgsql as "
                          "$$ begin raise exception 'табель закрыт'; end $$;"
                          "create trigger closed before update on accounts_dep.h_tabel "
                          "for each row execute function public.closed();");
        QVERIFY(p.logIn());
        p.journal.showShift(1);
        selectHours(p.journal.shiftList(1), 5);
        // runReported returns false when the action fails and records the report. That makes the
        // second message, after the delete question.
        QVERIFY(!ui::runReported([&] { p.journal.deleteEntry(); }));
        QCOMPARE(p.messages.count(), 2);
        QCOMPARE(p.messages.last().text, QStringLiteral("База данных не выполнила действие."));
        QVERIFY2(p.messages.last().detail.contains(QStringLiteral("табель закрыт")),
                 qPrintable(p.messages.last().detail));
        QCOMPARE(p.messages.last().kind, ui::MessageKind::Error);
        QCOMPARE(p.program.db.value("select count(*) from accounts_dep.smena"), QStringLiteral("2"));
        QCOMPARE(shiftRows(p, 1), QStringList({"1: 7 8 -"}));
        // The connection works on.
        p.program.db.exec("drop trigger closed on accounts_dep.h_tabel");
        // The same call now succeeds and still removes the 5-hour entry, leaving d5 = 3.
        p.journal.deleteEntry();
        QCOMPARE(shiftRows(p, 1), QStringList({"1: 7 3 -"}));
    }

    // The timesheet day is the deleted entry's own day, even when another date has been typed into the
    // picker since the list was read.
    void theEntrysOwnDayIsAdjusted() {
        JournalProgram p;
        p.add({.worker = 1, .hours = 8});
        addShiftRow(p, 1, 1, "7", "8");
        QVERIFY(p.logIn());
        p.journal.showShift(1);
        // Moving the date picker to the day before does not redirect the adjustment. d5, the
        // entry's day, is still cleared and d4 keeps 7.
        p.journal.dateEdit->setDate(kToday.addDays(-1));
        p.journal.deleteEntry();
        QCOMPARE(shiftRows(p, 1), QStringList({"1: 7 - -"}));
    }
};

// The data rows imply the toggle's rule: "ok" and "да" count as confirmed and become "no", while
// "no" and any other mark become "ok".
class ConfirmationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void toggle_data() {
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("toggled");
        QTest::newRow("no") << "no"
                            << "ok";
        QTest::newRow("ok") << "ok"
                            << "no";
        QTest::newRow("да") << "да"
                            << "no";
        QTest::newRow("other") << "?"
                               << "ok";
    }
    // A double click on the second of three rows toggles it; the row stays selected.
    void toggle() {
        QFETCH(QString, mark);
        QFETCH(QString, toggled);
        JournalProgram p;
        p.add({.shift = 2, .worker = 2});
        // The list is ordered by worker name, so this entry is grid row 1. In the dataset, whose
        // recNo counts from 1, it is record 2.
        p.add({.shift = 2, .worker = 1, .ok = mark}); // Иванов, between Алексеев and Яковлев
        p.add({.shift = 2, .worker = 3});
        QVERIFY(p.logIn());
        journal::JournalWindow& j = p.journal;
        // shiftButtons is indexed from 0, so index 1 shows shift 2, where all three entries were
        // added.
        j.shiftButtons[1]->click();
        j.show();
        j.entryGrid->selectRow(1);
        QCOMPARE(p.journal.shiftList(2).recNo(), 2);
        // The double click lands on the centre of the first column of grid row 1, the row already
        // selected.
        const QRect cell = j.entryGrid->visualRect(j.entryGrid->model()->index(1, 0));
        QTest::mouseDClick(j.entryGrid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(p.program.db.value("select ok from accounts_dep.smena where w_id = 1"), toggled);
        QCOMPARE(p.journal.shiftList(2).recNo(), 2);
        QCOMPARE(p.journal.shiftList(2).fieldByName("ok").asString(), toggled);
        QCOMPARE(j.entryGrid->currentIndex().row(), 1);
        // A second toggle undoes a first one that confirmed.
        if (toggled == QLatin1String("ok")) {
            // toggleConfirmation works on the current row, which the double click left in place.
            j.toggleConfirmation();
            QCOMPARE(p.program.db.value("select ok from accounts_dep.smena where w_id = 1"),
                     QStringLiteral("no"));
        }
        QCOMPARE(p.messages.count(), 0);
        j.hide();
    }

    void foremanSendsNothing() {
        JournalProgram p;
        p.add({.worker = 1});
        // Logged in as "foreler", the toggle neither writes to the database nor rereads the list.
        // The entry added after login stays out of it, so recordCount is still 1.
        QVERIFY(p.logIn(QStringLiteral("foreler")));
        p.add({.worker = 3}); // would show if the list were read again
        p.journal.toggleConfirmation();
        QCOMPARE(p.program.db.values("select ok from accounts_dep.smena"), QStringList({"no", "no"}));
        QCOMPARE(p.journal.shiftList(1).recordCount(), 1);
    }

    // With no entries, toggling shows no message.
    void emptyListDoesNothing() {
        JournalProgram p;
        QVERIFY(p.logIn());
        p.journal.toggleConfirmation();
        QCOMPARE(p.messages.count(), 0);
    }
};

class MainMenuTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void itemsInOrder() {
        JournalProgram p;
        QStringList items;
        // The walk covers top-level actions and, for those with a menu, their items, indented by
        // two spaces. Every action must be visible and carry no shortcut.
        for (QAction* top : p.journal.menuBar->actions()) {
            items << top->objectName() + QLatin1Char(' ') + top->text();
            QVERIFY(top->isVisible() && top->shortcut().isEmpty());
            if (QMenu* menu = top->menu()) {
                QCOMPARE(menu->objectName(), top->objectName());
                for (QAction* a : menu->actions()) {
                    items << QStringLiteral("  ") + a->objectName() + QLatin1Char(' ') + a->text();
                    QVERIFY(a->isVisible() && a->shortcut().isEmpty());
                }
            }
        }
        // The last three actions sit on the bar itself with no submenu, so no indented lines
        // follow them.
        QCOMPARE(items, QStringList({"directoriesMenu Справочники",
                                     "  workersItem Рабочие",
                                     "  productsItem Изделия",
                                     "  pricesItem Цены",
                                     "  operationKindsItem Операции",
                                     "  overtimeItem Внеурочное",
                                     "timesheetMenu Табель",
                                     "  pieceworkItem Табель сделка",
                                     "  shiftTimesheetItem Табель по сменам",
                                     "  housekeepingItem Табель хоз. работ",
                                     "  averagePieceworkItem Табель ср. сдельная",
                                     "  generalTimesheetItem Общий табель",
                                     "  closeMonthItem Закрыть месяц…",
                                     "  reopenMonthItem Открыть месяц…",
                                     "reportsMenu Отчеты",
                                     "  summaryReportsItem Сводные отчеты",
                                     "  payStatementsItem Расчётные листки",
                                     "  monthChartsItem Месяц в графиках",
                                     "  monthCheckItem Проверка табеля",
                                     "  historyItem История изменений",
                                     "fastEntryItem Быстрый ввод",
                                     "exitItem Выход",
                                     "aboutItem О программе"}));
    }

    // The last item of the menu bar, clicked, tells the version, the build and the licence.
    void aboutTellsVersionBuildAndLicence() {
        // The stamp is given in the form "Mar  5 2021" and "08:30:00". The expected
        // "20210305.30600" joins the date with the seconds since midnight: 8 × 3600 + 30 × 60 =
        // 30600.
        ui::setBuildStampText({QStringLiteral("Mar  5 2021"), QStringLiteral("08:30:00")});
        JournalProgram p;
        QVERIFY(p.logIn());
        p.journal.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.journal));
        QMenuBar* bar = p.journal.menuBar;
        // The about item has no submenu, so a click at its place on the bar triggers it directly.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(p.journal.aboutItem).center());
        p.journal.hide();
        // The stamp is cleared before any check can fail, so later tests see no stamp.
        ui::setBuildStampText({});
        QCOMPARE(p.messages.count(), 1);
        const ui::Message shown = p.messages.last();
        QCOMPARE(shown.caption, QStringLiteral("О программе"));
        QCOMPARE(shown.kind, ui::MessageKind::Information);
        QVERIFY2(
            shown.text.startsWith(QStringLiteral("Piecework %1\n").arg(QLatin1String(piecework::kVersion))),
            qPrintable(shown.text));
        QVERIFY(shown.text.contains(QStringLiteral("Сборка: 20210305.30600")));
        QVERIFY(shown.text.contains(QStringLiteral("GNU General Public License версии 3")));
    }

    void extraTimeItemDoesNothing() {
        JournalProgram p;
        QVERIFY(p.logIn());
        testing::ModalScripts scripts;
        // Triggering the overtime item opens no window and shows no message.
        p.journal.menuBar->findChild<QAction*>(QStringLiteral("overtimeItem"))->trigger();
        QCOMPARE(scripts.shown.size(), 0);
        QCOMPARE(p.messages.count(), 0);
    }

    void exitClosesTheJournal_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("menu Выход") << "exitItem";
        QTest::newRow("button Выход") << "exitButton";
        QTest::newRow("Esc") << "Esc";
    }
    void exitClosesTheJournal() {
        QFETCH(QString, how);
        JournalProgram p;
        testing::ModalScripts scripts;
        bool closed = false;
        // Logging in opens the journal as a modal window, and this script runs while it is shown.
        // Visibility is read right after the chosen way of exiting, before the script returns.
        scripts.push([&](QDialog* d) {
            if (how == QLatin1String("exitItem"))
                p.journal.exitItem->trigger();
            else if (how == QLatin1String("exitButton"))
                p.journal.exitButton->click();
            else
                QTest::keyClick(d, Qt::Key_Escape);
            closed = !d->isVisible();
            return int(QDialog::Accepted);
        });
        testing::EndRecorder ends;
        p.login.codeBox->setText(QStringLiteral("7395"));
        p.login.logIn();
        QVERIFY(closed);
        // EndRecorder counts endings of the program. Exactly one must follow once the journal
        // closes.
        QCOMPARE(ends.count, 1); // the login closes behind it, ending the program
    }

    // The four openers show a list in directory mode and close its dataset afterwards.
    void directoryOpeners_data() {
        QTest::addColumn<QString>("item");
        // Workers and products keep filtering by the search a picker left, while prices and
        // operation kinds do not.
        QTest::addColumn<bool>("filtered"); // the search a picker left still filters the list
        QTest::newRow("Рабочие") << "workersItem" << true;
        QTest::newRow("Изделия") << "productsItem" << true;
        QTest::newRow("Цены") << "pricesItem" << false;
        QTest::newRow("Операции") << "operationKindsItem" << false;
    }
    void directoryOpeners() {
        QFETCH(QString, item);
        QFETCH(bool, filtered);
        JournalProgram p;
        QVERIFY(p.logIn());
        startup::Windows& windows = *p.program.windows;
        const QMap<QString, ui::ListWindow*> lists{{"workersItem", &windows.workers},
                                                   {"productsItem", &windows.products},
                                                   {"pricesItem", &windows.prices},
                                                   {"operationKindsItem", &windows.operationKinds}};
        ui::ListWindow* const window = lists.value(item);
        data::Dataset* const list = &window->list();
        testing::ModalScripts scripts;
        // As a picker leaves it: a search typed, nothing chosen.
        scripts.push([&](QDialog*) {
            testing::typeText(window->searchBox, QStringLiteral("Ив"));
            return int(QDialog::Rejected);
        });
        // Run as a picker, the list gets a search typed into it and is left with nothing chosen.
        window->pick();
        // The date is moved two days back. Its return to kToday after the opener shows that the
        // journal became active again.
        p.journal.dateEdit->setDate(kToday.addDays(-2));

        bool checked = false;
        scripts.push([&](QDialog* d) {
            // While the list is shown in directory mode, its dataset must be open, the add and
            // delete buttons visible, and "Изменить" not the default button. The search from the
            // picker must still be in place.
            checked = d == window && window->mode() == ui::ListWindow::Mode::Directory && list->active() &&
                      !window->changeButton->isDefault() &&
                      window->changeButton->text() == QStringLiteral("Изменить") &&
                      window->addButton->isVisible() && window->deleteButton->isVisible() &&
                      window->searchBox->text() == QStringLiteral("Ив") && list->filtered() == filtered;
            return int(QDialog::Rejected);
        });
        p.journal.menuBar->findChild<QAction*>(item)->trigger();
        QVERIFY(checked);
        // The opener closes the list's dataset once the window is left.
        QVERIFY(!list->active());
        QCOMPARE(p.journal.dateEdit->date(), kToday); // the journal is active again
    }
};

PIECEWORK_TEST(DeleteTest)
PIECEWORK_TEST(ConfirmationTest)
PIECEWORK_TEST(MainMenuTest)
#include "tst_row_actions.moc"
