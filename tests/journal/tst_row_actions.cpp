// The journal's row actions (delete with its timesheet adjustment, the confirmation toggle) and its
// main menu with the directory openers and the about item.
#include "ProgramInfo.h"
#include "directories/ListWindow.h"
#include "directories/OperationKindList.h"
#include "directories/PriceList.h"
#include "directories/ProductList.h"
#include "directories/WorkerList.h"
#include "journal/JournalWindow.h"
#include "startup/DataModule.h"
#include "startup/Forms.h"
#include "startup/LoginWindow.h"
#include "tests/journal/JournalFixture.h"
#include "tests/support/TestMain.h"
#include "ui/Clock.h"
#include "ui/ErrorReport.h"
#include "ui/Messages.h"

#include <QTest>

using testing::Entry;
using testing::JournalProgram;
using testing::kToday;

namespace {

// The worker's shift rows as "smena: d4 d5 d6" ("-" for an empty day).
QStringList shiftRows(const JournalProgram& p, int worker) {
    return p.program.db.values(QStringLiteral("select smena || ': ' || coalesce(d4::text, '-') || ' ' || "
                                              "coalesce(d5::text, '-') || ' ' || coalesce(d6::text, '-') "
                                              "from accounts_dep.h_tabel where w_id = %1 order by smena")
                                   .arg(worker));
}

void addShiftRow(const JournalProgram& p, int worker, int shift, const QString& d4, const QString& d5) {
    p.program.db.exec(QStringLiteral("insert into accounts_dep.h_tabel (w_id, month, year, smena, d4, d5) "
                                     "values (%1, 3, 2021, %2, %3, %4)")
                          .arg(worker)
                          .arg(shift)
                          .arg(d4, d5));
}

// Selects the row of the list whose hours are the given ones.
void selectHours(data::Query& list, int hours) {
    QVERIFY(list.locate(QStringLiteral("time"), hours));
}

} // namespace

class DeleteTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Worker 1's entries of today in the shift (hours), the one deleted, his shift rows before and after.
    void deleteAdjustsTheTimesheet_data() {
        QTest::addColumn<int>("shift");
        QTest::addColumn<QList<int>>("hours");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("3 + 5 hours, the 5 deleted")
            << 1 << QList<int>{3, 5} << 5 << QStringList({"1: 7 3 -", "4: 2 2 -"});
        QTest::newRow("8 + 3 hours, the 8 deleted")
            << 1 << QList<int>{8, 3} << 8 << QStringList({"1: 7 3 -", "4: 2 2 -"});
        QTest::newRow("the day's last entry")
            << 1 << QList<int>{8} << 8 << QStringList({"1: 7 - -", "4: 2 2 -"});
        QTest::newRow("overtime") << 4 << QList<int>{2} << 2 << QStringList({"1: 7 8 -", "4: 2 - -"});
    }
    void deleteAdjustsTheTimesheet() {
        QFETCH(int, shift);
        QFETCH(QList<int>, hours);
        QFETCH(int, deleted);
        QFETCH(QStringList, after);
        JournalProgram p;
        for (int h : hours)
            p.add({.shift = shift, .worker = 1, .hours = h});
        p.add({.shift = shift, .worker = 3, .hours = 1});
        addShiftRow(p, 1, 1, "7", "8");
        addShiftRow(p, 1, 4, "2", "2");
        QVERIFY(p.logIn());
        p.journal.currentShift = shift;
        data::Query& list = p.journal.shiftList();
        selectHours(list, deleted);
        p.journal.Button3Click();
        QCOMPARE(p.messages.count(), 1);
        QCOMPARE(p.messages.last().kind, ui::MessageKind::Question);
        QCOMPARE(p.messages.last().text, QStringLiteral("Удалить позицию из списка?"));
        QCOMPARE(p.messages.last().caption, QStringLiteral("Удаление"));
        QCOMPARE(p.program.db.value(
                     QStringLiteral("select count(*) from accounts_dep.smena where w_id = 1 and smena = %1 "
                                    "and time = %2")
                         .arg(shift)
                         .arg(deleted)),
                 QString::number(hours.count(deleted) - 1));
        QCOMPARE(shiftRows(p, 1), after);
        QCOMPARE(list.recordCount(), int(hours.size())); // read again, on its first row
        QCOMPARE(list.recNo(), 1);
    }

    // The row goes once none of its days holds hours.
    void lastHoursOfTheRowDeleteIt() {
        JournalProgram p;
        p.add({.worker = 1, .hours = 8});
        addShiftRow(p, 1, 1, "0", "8");
        QVERIFY(p.logIn());
        p.journal.currentShift = 1;
        p.journal.Button3Click();
        QCOMPARE(shiftRows(p, 1), QStringList());
        QVERIFY(p.module.Smena1.isEmpty());
    }

    void noChangesNothing() {
        JournalProgram p;
        p.add({.worker = 1, .hours = 8});
        addShiftRow(p, 1, 1, "7", "8");
        QVERIFY(p.logIn());
        p.journal.currentShift = 1;
        p.messages.answers = {false};
        p.journal.Button3Click();
        QCOMPARE(p.messages.count(), 1);
        QCOMPARE(p.program.db.value("select count(*) from accounts_dep.smena"), QStringLiteral("1"));
        QCOMPARE(shiftRows(p, 1), QStringList({"1: 7 8 -"}));
    }

    void emptyListAsksNothing() {
        JournalProgram p;
        p.add({.shift = 2, .worker = 1});
        QVERIFY(p.logIn());
        p.journal.currentShift = 1;
        p.journal.Button3Click();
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
        p.program.db.exec("create function public.closed() returns trigger language plpgsql as "
                          "$$ begin raise exception 'табель закрыт'; end $$;"
                          "create trigger closed before update on accounts_dep.h_tabel "
                          "for each row execute function public.closed();");
        QVERIFY(p.logIn());
        p.journal.currentShift = 1;
        selectHours(p.module.Smena1, 5);
        QVERIFY(!ui::runReported([&] { p.journal.Button3Click(); }));
        QCOMPARE(p.messages.count(), 2);
        QCOMPARE(p.messages.last().text, QStringLiteral("База данных не выполнила действие."));
        QVERIFY2(p.messages.last().detail.contains(QStringLiteral("табель закрыт")),
                 qPrintable(p.messages.last().detail));
        QCOMPARE(p.messages.last().kind, ui::MessageKind::Error);
        QCOMPARE(p.program.db.value("select count(*) from accounts_dep.smena"), QStringLiteral("2"));
        QCOMPARE(shiftRows(p, 1), QStringList({"1: 7 8 -"}));
        QVERIFY(!p.module.Control.active());
        // The connection works on.
        p.program.db.exec("drop trigger closed on accounts_dep.h_tabel");
        p.journal.Button3Click();
        QCOMPARE(shiftRows(p, 1), QStringList({"1: 7 3 -"}));
    }

    // The timesheet day is the deleted entry's own day, even when another date has been typed into the
    // picker since the list was read.
    void theEntrysOwnDayIsAdjusted() {
        JournalProgram p;
        p.add({.worker = 1, .hours = 8});
        addShiftRow(p, 1, 1, "7", "8");
        QVERIFY(p.logIn());
        p.journal.currentShift = 1;
        p.journal.DateT->setDate(kToday.addDays(-1));
        p.journal.Button3Click();
        QCOMPARE(shiftRows(p, 1), QStringList({"1: 7 - -"}));
    }
};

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
        p.add({.shift = 2, .worker = 1, .ok = mark}); // Иванов, between Алексеев and Яковлев
        p.add({.shift = 2, .worker = 3});
        QVERIFY(p.logIn());
        JournalWindow& j = p.journal;
        j.RadioButton2->click();
        j.show();
        j.DBGrid2->selectRow(1);
        QCOMPARE(p.module.Smena2.recNo(), 2);
        const QRect cell = j.DBGrid2->visualRect(j.DBGrid2->model()->index(1, 0));
        QTest::mouseDClick(j.DBGrid2->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(p.program.db.value("select ok from accounts_dep.smena where w_id = 1"), toggled);
        QCOMPARE(j.currentJournal, &p.module.Smena2);
        QCOMPARE(p.module.Smena2.recNo(), 2);
        QCOMPARE(p.module.Smena2.fieldByName("ok").asString(), toggled);
        QCOMPARE(j.DBGrid2->currentIndex().row(), 1);
        // A second toggle undoes a first one that confirmed.
        if (toggled == QLatin1String("ok")) {
            j.DBGrid2DblClick();
            QCOMPARE(p.program.db.value("select ok from accounts_dep.smena where w_id = 1"),
                     QStringLiteral("no"));
        }
        QCOMPARE(p.messages.count(), 0);
        j.hide();
    }

    void foremanSendsNothing() {
        JournalProgram p;
        p.add({.worker = 1});
        QVERIFY(p.logIn(QStringLiteral("foreler")));
        p.add({.worker = 3}); // would show if the list were read again
        p.journal.DBGrid2DblClick();
        QCOMPARE(p.program.db.values("select ok from accounts_dep.smena"), QStringList({"no", "no"}));
        QCOMPARE(p.module.Smena1.recordCount(), 1);
    }

    void emptyListDoesNothing() {
        JournalProgram p;
        QVERIFY(p.logIn());
        p.journal.DBGrid2DblClick();
        QCOMPARE(p.messages.count(), 0);
    }
};

class MainMenuTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void itemsInOrder() {
        JournalProgram p;
        QStringList items;
        for (QAction* top : p.journal.MainMenu1->actions()) {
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
        QCOMPARE(items,
                 QStringList({"N2 Справочники", "  N1 Рабочие", "  N3 Изделия", "  N4 Цены", "  N6 Операции",
                              "  N8 Внеурочное", "N11 Табель", "  N9 Табель сделка", "  N13 Табель по сменам",
                              "  N14 Табель хоз. работ", "  N15 Табель ср. сдельная", "  N17 Общий табель",
                              "N7 Отчеты", "  N10 Сводные отчеты", "N5 Выход", "aboutItem О программе"}));
    }

    // The last item of the menu bar, clicked, tells the version, the build and the licence.
    void aboutTellsVersionBuildAndLicence() {
        ui::setBuildStampText({QStringLiteral("Mar  5 2021"), QStringLiteral("08:30:00")});
        JournalProgram p;
        QVERIFY(p.logIn());
        p.journal.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.journal));
        QMenuBar* bar = p.journal.MainMenu1;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(p.journal.aboutItem).center());
        p.journal.hide();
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
        p.journal.N8->trigger();
        QCOMPARE(scripts.shown.size(), 0);
        QCOMPARE(p.messages.count(), 0);
    }

    void exitClosesTheJournal_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("menu Выход") << "N5";
        QTest::newRow("button Выход") << "Button4";
        QTest::newRow("Esc") << "Esc";
    }
    void exitClosesTheJournal() {
        QFETCH(QString, how);
        JournalProgram p;
        testing::ModalScripts scripts;
        bool closed = false;
        scripts.push([&](QDialog* d) {
            if (how == QLatin1String("N5"))
                p.journal.N5->trigger();
            else if (how == QLatin1String("Button4"))
                p.journal.Button4->click();
            else
                QTest::keyClick(d, Qt::Key_Escape);
            closed = !d->isVisible();
            return int(QDialog::Accepted);
        });
        testing::EndRecorder ends;
        p.login.Edit1->setText(QStringLiteral("7395"));
        p.login.Button1Click();
        QVERIFY(closed);
        QCOMPARE(ends.count, 1); // the login closes behind it, ending the program
    }

    // The four openers show a list in directory mode and close its dataset afterwards.
    void directoryOpeners_data() {
        QTest::addColumn<QString>("item");
        QTest::newRow("Рабочие") << "N1";
        QTest::newRow("Изделия") << "N3";
        QTest::newRow("Цены") << "N4";
        QTest::newRow("Операции") << "N6";
    }
    void directoryOpeners() {
        QFETCH(QString, item);
        JournalProgram p;
        QVERIFY(p.logIn());
        Forms& forms = *p.program.forms;
        struct Target {
            ListWindow* window;
            data::Query* list;
            QString fallback; // the statement used while the list's own window sets none
        };
        const QMap<QString, Target> targets{
            {"N1", {forms.workerList, &p.module.Workers, "select * from accounts_dep.person"}},
            {"N3", {forms.productList, &p.module.Izdel, "select * from accounts_dep.izdel"}},
            {"N4", {forms.priceList, &p.module.Oper, "select * from accounts_dep.oper"}},
            {"N6", {forms.operationKindList, &p.module.Vid_oper, "select * from accounts_dep.vid_oper"}}};
        const Target t = targets.value(item);
        if (t.list->text().isEmpty()) t.list->setText(t.fallback);
        // As a picker opener would have left it.
        t.window->Tag = 11;
        t.window->Button2->setDefault(true);
        t.window->Button2->setText(QStringLiteral("Выбрать"));
        t.window->Button1->setVisible(false);
        t.window->Button3->setVisible(false);
        t.window->Edit1->setText(QStringLiteral("Ив"));
        t.list->setFilter(QStringLiteral("id=0"));
        t.list->setFiltered(true);
        p.journal.DateT->setDate(kToday.addDays(-2));

        testing::ModalScripts scripts;
        bool checked = false;
        scripts.push([&](QDialog* d) {
            checked =
                d == t.window && t.window->Tag == 0 && t.list->active() && !t.window->Button2->isDefault() &&
                t.window->Button2->text() == QStringLiteral("Изменить") && t.window->Button1->isVisible() &&
                t.window->Button3->isVisible() && t.window->Edit1->text() == QStringLiteral("Ив") &&
                t.list->filtered() == (item != QLatin1String("N6"));
            return int(QDialog::Rejected);
        });
        p.journal.MainMenu1->findChild<QAction*>(item)->trigger();
        QVERIFY(checked);
        QVERIFY(!t.list->active());
        QCOMPARE(p.journal.DateT->date(), kToday); // the journal is active again
        t.list->setFiltered(false);
    }
};

PIECEWORK_TEST(DeleteTest)
PIECEWORK_TEST(ConfirmationTest)
PIECEWORK_TEST(MainMenuTest)
#include "tst_row_actions.moc"
