// Who may see pay: the pay statements, the earnings chart and the pay timesheet are for the full-access
// profiles and the read-only auditor, who sees the pay timesheet without its rebuild; the foreman and
// the finished-products profile see none of them. The read-only profile writes nothing anywhere, here
// tried with every button it can reach.
#include "journal/JournalWindow.h"
#include "startup/Startup.h"
#include "tests/support/Support.h"
#include "tests/support/TestMain.h"
#include "timesheets/ExtraWorkRegister.h"
#include "timesheets/PayTimesheetWindow.h"
#include "ui/Clock.h"

#include <QAction>
#include <QMenu>
#include <QScopeGuard>
#include <QTest>

namespace {

// March 2021: Иванов's entry of 5 March, Петров's housekeeping and average piecework of 5 March, the
// month's timesheet rows.
const char* const kAccessPlant = R"(
insert into cmn_contractor.person (id, s_caption, s_code) values (1, 'Иванов И.И.', '1'), (2, 'Петров П.П.', '2');
insert into cmn_classifier.item (id, id_level, s_caption) values (5, 2, 'Корпуса');
insert into cmn_gds_and_srv.gds_and_srv (id, s_caption, id_class_item) values (10, 'Б-10', 5);
insert into accounts_dep.vid_oper (id, vid) values (1, 'Сварка');
insert into accounts_dep.oper (id, vid, naimen, i_id) values (100, 1, 0, 10), (900, 7777, 0, 7777), (901, 7778, 0, 7778);
insert into accounts_dep.norm (o_id, norma, prize, price) values (100, 1, 0, 12.5), (900, 1, 0, 150), (901, 1, 0, 180);
insert into accounts_dep.smena (data, smena, w_id, i_id, o_id, cena, kol_vo, brak, color, time, ok) values
  ('2021-03-05', 1, 1, 10, 100, 12.5, 10, 0, 0, 8, 'no');
insert into accounts_dep.fatigue (id_nom, id_o, id_p, d_date, i_mnth, i_year, i_smena, cnt, price, i_holiday, i_night)
values (5, 7777, 2, '2021-03-05', 3, 2021, 1, 4, 150, 0, 0), (5, 7778, 2, '2021-03-05', 3, 2021, 1, 3, 99, 0, 0);
insert into accounts_dep.h_tabel (w_id, month, year, smena, i_type, i_night, d5) values
  (1, 3, 2021, 1, 0, 0, 5), (2, 3, 2021, 0, 7777, 0, 1);
)";
// Logs into a test program built from this plant by typing a profile code and clicking enter, then
// checks the journal from a modal script that runs when the first dialog appears after login. Each
// script returns Rejected, which closes its dialog, and nested scripts queued with pushNext handle
// the windows the journal opens. One test reads the enabled state of the pay actions per profile.
// The other snapshots every table before login and compares it after the auditor has pressed and
// called everything in the pay timesheet and the extra-work register.
const testing::Plant kPlant{"pay_access", kAccessPlant};
const testing::PlantRegistration registration(kPlant);

// Object names of the journal's pay actions, looked up with findChild, so a renamed action makes
// the lookup return null. The list holds shiftTimesheetItem, which only the full profile may open.
const char* const kPayItems[] = {"pieceworkItem",        "housekeepingItem",   "averagePieceworkItem",
                                 "generalTimesheetItem", "shiftTimesheetItem", "payStatementsItem"};

// Everything the program writes, row by row.
QStringList everything(const testing::TestDb& db) {
    // Each row is cast to text and prefixed with its table's name, and the union is sorted on that
    // text, so physical row order does not matter. An insert, delete or change in any of these
    // eight tables changes the list.
    return db.values(QStringLiteral("select 'smena ' || s::text from accounts_dep.smena s union all "
                                    "select 'fatigue ' || f::text from accounts_dep.fatigue f union all "
                                    "select 'h_tabel ' || h::text from accounts_dep.h_tabel h union all "
                                    "select 'oper ' || o::text from accounts_dep.oper o union all "
                                    "select 'norm ' || n::text from accounts_dep.norm n union all "
                                    "select 'person ' || p::text from cmn_contractor.person p union all "
                                    "select 'goods ' || g::text from cmn_gds_and_srv.gds_and_srv g union all "
                                    "select 'kind ' || v::text from accounts_dep.vid_oper v order by 1"));
}

} // namespace

class PayAccessTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Fixes the clock to 10:00 on 5 March 2021, the day of the plant's entry and its extra work,
    // so every test sees the same date and month.
    void init() { ui::Clock::set(QDateTime(QDate(2021, 3, 5), QTime(10, 0))); }
    void cleanup() { ui::Clock::set(QDateTime()); }

    void payItemsPerProfile_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("open"); // the pay items the profile may open
        // The pay items the full profile shares with the auditor. The full profile adds
        // shiftTimesheetItem, so "7395" expects six items and "auditr" expects five.
        const QStringList pay{"pieceworkItem", "housekeepingItem", "averagePieceworkItem",
                              "generalTimesheetItem", "payStatementsItem"};
        QTest::newRow("full") << "7395" << (pay + QStringList{"shiftTimesheetItem"});
        QTest::newRow("read-only") << "auditr" << pay;
        QTest::newRow("foreman") << "foreler" << QStringList();
        QTest::newRow("finished products") << "mebor" << QStringList();
    }
    void payItemsPerProfile() {
        QFETCH(QString, code);
        QFETCH(QStringList, open);
        testing::TestProgram program(true, &kPlant);
        testing::ModalScripts scripts;
        QStringList usable;
        // Reads the journal from program.windows rather than from the dialog argument.
        scripts.push([&](QDialog*) {
            journal::JournalWindow& journal = program.windows->journal;
            for (const char* name : kPayItems) {
                QAction* item = journal.findChild<QAction*>(QString::fromLatin1(name));
                const auto* menu = qobject_cast<QMenu*>(item->parent());
                // An enabled action inside a disabled QMenu still cannot be reached, so both must
                // be enabled. An action whose parent is not a menu counts on its own state.
                if (item->isEnabled() && (!menu || menu->isEnabled())) usable << QString::fromLatin1(name);
            }
            return int(QDialog::Rejected);
        });
        testing::typeText(program.windows->login.codeBox, code);
        QTest::mouseClick(program.windows->login.enterButton, Qt::LeftButton);
        // Both lists are sorted, so the result does not depend on the order of kPayItems or of the
        // expected list.
        usable.sort();
        open.sort();
        QCOMPARE(usable, open);
    }

    // The auditor opens the pay timesheet, whose rebuild is off, and the extra-work register, whose
    // changes are off; every button and slot he can reach leaves the database as it was.
    void theReadOnlyProfileWritesNothing() {
        testing::TestProgram program(true, &kPlant);
        startup::Windows& windows = *program.windows;
        testing::ModalScripts scripts;
        testing::MessageRecorder messages;
        messages.answers = {true, true, true};
        const QStringList before = everything(program.db);
        QStringList shown;
        bool rebuildOff = false, changesOff = false;
        // Each pushNext is queued before the click or trigger that opens its window, so the
        // handler is waiting when that dialog appears.
        scripts.push([&](QDialog*) {
            // The pay timesheet of March, from the menu.
            scripts.pushNext([&](QDialog* dialog) {
                auto& timesheet = static_cast<timesheets::PayTimesheetWindow&>(*dialog);
                shown << timesheet.windowTitle();
                rebuildOff = !timesheet.rebuildButton->isEnabled();
                // A click on a disabled button does nothing, so the slot is also called directly.
                // This checks that rebuildMonth itself leaves the tables as they were.
                QTest::mouseClick(timesheet.rebuildButton, Qt::LeftButton);
                timesheet.rebuildMonth();
                return int(QDialog::Rejected);
            });
            windows.journal.findChild<QAction*>(QStringLiteral("pieceworkItem"))->trigger();
            // The extra-work register of the journal's day: every change it offers.
            scripts.pushNext([&](QDialog* dialog) {
                auto& extra = static_cast<timesheets::ExtraWorkRegister&>(*dialog);
                shown << extra.windowTitle();
                changesOff = !extra.addButton->isEnabled() && !extra.changeButton->isEnabled() &&
                             !extra.deleteButton->isEnabled() && !extra.averagePriceButton->isEnabled();
                // Clicks every change button, emits the grid's double-click with focus on the
                // grid, and calls each slot directly. The buttons being disabled is not enough for
                // the final comparison to pass.
                for (QPushButton* button :
                     {extra.addButton, extra.changeButton, extra.deleteButton, extra.averagePriceButton})
                    QTest::mouseClick(button, Qt::LeftButton);
                extra.grid->setFocus();
                Q_EMIT extra.grid->rowDoubleClicked();
                extra.addRecord();
                extra.changeRecord();
                extra.deleteRecord();
                extra.priceAveragePiecework();
                return int(QDialog::Rejected);
            });
            QTest::mouseClick(windows.journal.extraWorkButton, Qt::LeftButton);
            return int(QDialog::Rejected);
        });
        testing::typeText(windows.login.codeBox, QStringLiteral("auditr"));
        QTest::mouseClick(windows.login.enterButton, Qt::LeftButton);
        // Both titles, in this order, show that the timesheet and the register each opened.
        // Without them, the unchanged-database check would pass without anything having been
        // tried.
        QCOMPARE(shown, (QStringList{"Табель сделка (27)", "Хоз. работы (25)"}));
        QVERIFY(rebuildOff);
        QVERIFY(changesOff);
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(everything(program.db), before);
    }
};

PIECEWORK_TEST(PayAccessTest)
#include "tst_pay_access.moc"
