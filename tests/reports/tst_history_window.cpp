// The change history window: one worker's records newest first, paged in as the grid scrolls with
// neither gaps nor repeats while records keep arriving; one row's history from the journal and the
// extra-work register; the export of the filtered records; and the profiles that may not see it.
#include "journal/JournalWindow.h"
#include "reports/HistoryWindow.h"
#include "startup/Startup.h"
#include "tests/support/ExcelCapture.h"
#include "tests/support/Support.h"
#include "tests/support/TestMain.h"
#include "timesheets/ExtraWorkRegister.h"
#include "ui/Clock.h"

#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QMenu>
#include <QTest>

namespace {

// March 2021: Иванов and Петров, and Петров's housekeeping record of the same day.
const char* const kHistoryPlant = R"(
insert into cmn_contractor.person (id, s_caption, s_code) values (1, 'Иванов И.И.', '1'), (2, 'Петров П.П.', '2');
insert into cmn_classifier.item (id, id_level, s_caption) values (5, 2, 'Корпуса');
insert into cmn_gds_and_srv.gds_and_srv (id, s_caption, id_class_item) values (10, 'Б-10', 5);
insert into accounts_dep.vid_oper (id, vid) values (1, 'Сварка');
insert into accounts_dep.oper (id, vid, naimen, i_id) values (100, 1, 0, 10), (900, 7777, 0, 7777);
insert into accounts_dep.norm (o_id, norma, prize, price) values (100, 1, 0, 12.5), (900, 1, 0, 150);
insert into accounts_dep.fatigue (id, id_nom, id_o, id_p, d_date, i_mnth, i_year, i_smena, cnt, price, i_holiday, i_night)
values (77, 5, 7777, 2, '2021-03-05', 3, 2021, 1, 4, 150, 0, 0);
)";
// A plant named "history_window" whose seed script puts Иванов and Петров in the enterprise table,
// one welding operation priced 12.5, and Петров's housekeeping record 77 of 5 March 2021; each
// test below opens a program on it.
const testing::Plant kPlant{"history_window", kHistoryPlant};
// A namespace-scope object, so it is constructed before any test slot runs.
const testing::PlantRegistration registration(kPlant);

// count records, the odd ones Иванов's (number 1), the even ones Петров's, a minute apart.
QString historyRecords(int count, int from = 1) {
    // Record n gets workstation "цех-" plus n mod 3, row id 1000 + n, kol_vo n before and n + 1
    // after, and worker '1' when n is odd. For example, historyRecords(1, 1001) inserts only n =
    // 1001: odd, so Иванов's, at 08:00 plus 1001 minutes, on цех-2, row 2001.
    return QStringLiteral(
               "insert into piecework.history(at, workstation, os_user, profile, action, table_name, row_id, "
               "worker_number, worker_name, month, before, after) select timestamptz '2021-03-01 08:00' + n "
               "* "
               "interval '1 minute', 'цех-' || (n % 3), 'oper', 'Полный доступ', 'изменение', "
               "'accounts_dep.smena', 1000 + n, case when n % 2 = 1 then '1' else '2' end, case when n % 2 = "
               "1 "
               "then 'Иванов И.И.' else 'Петров П.П.' end, date '2021-03-01', jsonb_build_object('id', 1000 "
               "+ "
               "n, 'kol_vo', n), jsonb_build_object('id', 1000 + n, 'kol_vo', n + 1) from "
               "generate_series(%1, "
               "%2) n")
        .arg(from)
        .arg(from + count - 1);
}

// Takes the ids in the model's own order at the moment of the call, so two calls made before and
// after paging or a reread can be compared.
QList<qint64> shownIds(reports::HistoryWindow& window) {
    QList<qint64> ids;
    for (const domain::HistoryRecord& r : window.model().records())
        ids << r.id;
    return ids;
}

// Logs in with the code; the journal's first opening runs the script.
void logIn(startup::Windows& windows, testing::ModalScripts& scripts, const QString& code,
           std::function<void()> inJournal) {
    // The script is queued before the click because entering opens the journal from inside
    // mouseClick; returning Rejected closes the journal again so the click returns and the test
    // can check what the script saw.
    scripts.pushNext([inJournal = std::move(inJournal)](QDialog*) {
        inJournal();
        return int(QDialog::Rejected);
    });
    testing::typeText(windows.login.codeBox, code);
    QTest::mouseClick(windows.login.enterButton, Qt::LeftButton);
}

// A right click on the grid's row, and the item of its row menu named name chosen; the captions the
// row menu offers.
QStringList chooseFromRowMenu(QAbstractItemView* grid, int row, const char* name) {
    // Column 1 of the row, clicked at its centre with the right button, so the grid selects that
    // row before its row menu's items are read.
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, cell.center());
    // Only the items visible after the click are gathered, which is what the profile and the row
    // let the operator see.
    QStringList offered;
    for (QAction* item : grid->actions())
        if (item->isVisible()) offered << item->text();
    // The item is found by its object name and triggered directly, not picked from a shown menu.
    grid->findChild<QAction*>(QString::fromLatin1(name))->trigger();
    return offered;
}

// The grid row of the list's row with the id.
int rowOf(data::Dataset& list, int id) {
    // recNo counts from 1 and grid rows from 0: the list's third record is grid row 2. An id the
    // list lacks gives -1.
    return list.locate(QStringLiteral("id"), id) ? list.recNo() - 1 : -1;
}

} // namespace

class HistoryWindowTest : public QObject {
    Q_OBJECT private Q_SLOTS : void init() { ui::Clock::set(QDateTime(QDate(2021, 3, 5), QTime(10, 0))); }
    void cleanup() { ui::Clock::set(QDateTime()); }

    // The grid's before and after: a change shows the columns that differ, a rebuild how many rows went
    // and came, a batch its summary.
    void theGridShowsWhatChanged_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("shownBefore");
        QTest::addColumn<QString>("shownAfter");
        // Only time differs, so id and kol_vo, equal on both sides, are left out of both columns.
        QTest::newRow("a change") << R"j({"id": 7, "time": 8, "kol_vo": 5})j"
                                  << R"j({"id": 7, "time": 6, "kol_vo": 5})j"
                                  << "time: 8"
                                  << "time: 6";
        // With no before, the after shows every column in its own order, joined by "; ".
        QTest::newRow("an add") << ""
                                << R"j({"id": 7, "time": 8})j"
                                << ""
                                << "id: 7; time: 8";
        // A rebuild shows just how many entries its rows array holds: two went, one came.
        QTest::newRow("a rebuild") << R"j({"columns": ["id", "d1"], "rows": ["(1,8)", "(2,)"]})j"
                                   << R"j({"columns": ["id", "d1"], "rows": ["(3,9)"]})j"
                                   << "строк: 2"
                                   << "строк: 1";
        // A batch's after is its JSON written compactly, without the spaces it was given with.
        QTest::newRow("a batch") << ""
                                 << R"j({"day": "2021-03-05", "rows": 3})j"
                                 << ""
                                 << R"j({"day":"2021-03-05","rows":3})j";
    }
    void theGridShowsWhatChanged() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, shownBefore);
        QFETCH(QString, shownAfter);
        // compactChange is called directly on the two texts; no program or window is needed.
        const reports::CompactChange shown = reports::compactChange(before, after);
        QCOMPARE(shown.before, shownBefore);
        QCOMPARE(shown.after, shownAfter);
    }

    // Иванов's number typed and Enter: his records only, newest first. Ctrl+End in the grid pages in the
    // older ones while a new record arrives: every one of his records shown once, in order, the new
    // one only when the records are shown again.
    void oneWorkerPagedWithoutGapsOrRepeats() {
        testing::TestProgram program(kPlant);
        // Records 1 to 1000: the 500 odd ones are Иванов's.
        program.db.exec(historyRecords(1000));
        // The expected order: every one of Иванов's ids, newest first.
        const QStringList his = program.db.values(
            QStringLiteral("select id from piecework.history where worker_number = '1' order by id desc"));
        testing::ModalScripts scripts;
        testing::MessageRecorder messages;
        QList<qint64> firstPage, paged, afterShowing;
        QStringList workers;
        scripts.push([&](QDialog* dialog) {
            auto& window = static_cast<reports::HistoryWindow&>(*dialog);
            testing::typeText(window.workerEdit, QStringLiteral("1"));
            QTest::keyClick(window.workerEdit, Qt::Key_Return);
            firstPage = shownIds(window);
            // Record 1001 arrives after the first page was read and before the older pages are
            // fetched.
            program.db.exec(historyRecords(1, 1001));
            window.recordGrid->setFocus();
            // At most 20 presses, so a model that kept reporting more records could not hold the
            // test forever; processEvents lets each fetch the key starts finish before hasMore is
            // asked again.
            for (int presses = 0; window.model().hasMore() && presses < 20; ++presses) {
                QTest::keyClick(window.recordGrid, Qt::Key_End, Qt::ControlModifier);
                QApplication::processEvents();
            }
            paged = shownIds(window);
            // The distinct worker numbers over all the pages show that the filter held on every
            // fetch, not only on the first.
            for (const domain::HistoryRecord& r : window.model().records())
                if (!workers.contains(r.workerNumber)) workers << r.workerNumber;
            QTest::mouseClick(window.showButton, Qt::LeftButton);
            afterShowing = shownIds(window);
            return int(QDialog::Rejected);
        });
        // 7395 is the full-access profile, one of the two that may open the history.
        logIn(*program.windows, scripts, QStringLiteral("7395"), [&] {
            program.windows->journal.findChild<QAction*>(QStringLiteral("historyItem"))->trigger();
        });
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.last().text + messages.last().detail));
        QCOMPARE(firstPage.size(), reports::HistoryModel::kPage);
        QCOMPARE(workers, QStringList{"1"});
        QStringList pagedText;
        for (qint64 id : paged)
            pagedText << QString::number(id);
        // All 500 of Иванов's older records, each once and in order; record 1001 is not among
        // them, since paging goes on below the first page.
        QCOMPARE(pagedText, his);
        // Ids follow the insert order: if record 999 has id X, record 1000 (Петров's) has X + 1
        // and record 1001 has X + 2.
        QCOMPARE(afterShowing.first(), paged.first() + 2); // record 1001, Иванов's, arrived meanwhile
    }

    // An entry added and then changed in the journal: "История записи" on its row shows the change and
    // the add, newest first, the change's before and after naming the quantity it changed; the
    // register's row shows its record's history alike.
    void oneRowsHistory() {
        testing::TestProgram program(kPlant);
        domain::JournalEntry entry{1, 10, 100, 12.5, 5, 0, 4, QDate(2021, 3, 5), 1, 0};
        // The first save, without an id, adds the entry with quantity 5.
        QCOMPARE(program.module->journal.save(entry, QDate(2021, 3, 5)), domain::WriteResult::Done);
        const int id = program.db.value(QStringLiteral("select max(id) from accounts_dep.smena")).toInt();
        entry.quantity = 7;
        // Saving again with the row's id changes it, so the row gets a change record after its add
        // record.
        QCOMPARE(program.module->journal.save(entry, QDate(2021, 3, 5), id), domain::WriteResult::Done);
        // Two register records: 77 is the register's row, 78 is no row of it, so the register's
        // history must show 77 alone.
        program.db.exec(QStringLiteral(
            "insert into piecework.history(action, table_name, row_id, after) values ('добавление', "
            "'accounts_dep.fatigue', 77, '{\"id\": 77}'), ('добавление', 'accounts_dep.fatigue', 78, '{}')"));
        testing::ModalScripts scripts;
        testing::MessageRecorder messages;
        QStringList offered, actions, before, after, registerActions;
        QString detail;
        scripts.push([&](QDialog* dialog) {
            auto& window = static_cast<reports::HistoryWindow&>(*dialog);
            for (const domain::HistoryRecord& r : window.model().records()) {
                actions << r.action + QLatin1Char(' ') + r.table + QLatin1Char(' ') + r.rowId;
                // Columns 11 and 12 of the model hold the shown before and after of the record
                // just appended.
                before << window.model().index(actions.size() - 1, 11).data().toString();
                after << window.model().index(actions.size() - 1, 12).data().toString();
            }
            detail = window.detailPane->toPlainText();
            return int(QDialog::Rejected);
        });
        logIn(*program.windows, scripts, QStringLiteral("7395"), [&] {
            journal::JournalWindow& journal = program.windows->journal;
            offered =
                chooseFromRowMenu(journal.entryGrid, rowOf(journal.shiftList(), id), "entryHistoryItem");
            // The register's record, from its own row menu.
            scripts.pushNext([&](QDialog* dialog) {
                auto& extra = static_cast<timesheets::ExtraWorkRegister&>(*dialog);
                scripts.pushNext([&](QDialog* shown) {
                    for (const domain::HistoryRecord& r :
                         static_cast<reports::HistoryWindow&>(*shown).model().records())
                        registerActions << r.action + QLatin1Char(' ') + r.rowId;
                    return int(QDialog::Rejected);
                });
                chooseFromRowMenu(extra.grid, rowOf(extra.records(), 77), "recordHistoryItem");
                return int(QDialog::Rejected);
            });
            QTest::mouseClick(journal.extraWorkButton, Qt::LeftButton);
        });
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.last().text + messages.last().detail));
        QCOMPARE(offered, QStringList{"История записи"});
        // Newest first: the change, then the add, both on the row of the saved entry.
        const QString row = QStringLiteral(" accounts_dep.smena ") + QString::number(id);
        QCOMPARE(actions, (QStringList{"изменение" + row, "добавление" + row}));
        QCOMPARE(before.first(), QStringLiteral("kol_vo: 5"));
        QCOMPARE(after.first(), QStringLiteral("kol_vo: 7"));
        // The add has no before, so its after lists every column, kol_vo 5 among them.
        QVERIFY2(after.last().contains(QStringLiteral("kol_vo: 5")), qPrintable(after.last()));
        QVERIFY(before.last().isEmpty());
        // The detail pane shows the whole JSON with "До:", not only the columns that differ.
        QVERIFY2(detail.contains(QStringLiteral("До:")) && detail.contains(QStringLiteral("\"kol_vo\": 7")),
                 qPrintable(detail));
        QCOMPARE(registerActions, QStringList{"добавление 77"});
    }

    // The export writes every record of the filter, over more than one read, newest first.
    void exportWritesTheFilteredRecords() {
        testing::TestProgram program(kPlant);
        // 7000 records; those with n mod 3 equal to 1 are on цех-1: n = 1, 4, …, 7000, that is
        // 2334 of them.
        program.db.exec(historyRecords(7000));
        const QStringList rowIds = program.db.values(QStringLiteral(
            "select row_id from piecework.history where workstation = 'цех-1' order by id desc"));
        testing::ExcelCapture excel;
        testing::ModalScripts scripts;
        scripts.push([&](QDialog* dialog) {
            auto& window = static_cast<reports::HistoryWindow&>(*dialog);
            // The filter is set by choosing the workstation in its box before the export.
            window.workstationBox->setCurrentIndex(window.workstationBox->findText(QStringLiteral("цех-1")));
            QTest::mouseClick(window.exportButton, Qt::LeftButton);
            return int(QDialog::Rejected);
        });
        // The read-only profile, which may see the history too.
        logIn(*program.windows, scripts, QStringLiteral("auditr"), [&] {
            program.windows->journal.findChild<QAction*>(QStringLiteral("historyItem"))->trigger();
        });
        // Exactly one workbook opened, so the records of the filter went to one sheet.
        QCOMPARE(excel.opened.size(), 1);
        const QJsonArray rows = testing::sheetRows(excel.opened.first());
        // Row 0 holds the headings; column 1 is the workstation and column 6 the row id.
        QCOMPARE(rows.at(0).toArray().at(1).toString(), QStringLiteral("рабочее место"));
        QStringList exported;
        for (int row = 1; row < rows.size(); ++row) {
            const QJsonArray cells = rows.at(row).toArray();
            QCOMPARE(cells.at(1).toString(), QStringLiteral("цех-1"));
            exported << cells.at(6).toVariant().toString();
        }
        // Compared as text against the database's row ids of цех-1, newest first, so every record
        // of the filter is there once.
        QCOMPARE(exported, rowIds);
    }

    void profilesThatMayNotSeeIt_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("sees");
        QTest::newRow("full") << "7395" << true;
        QTest::newRow("read-only") << "auditr" << true;
        QTest::newRow("foreman") << "foreler" << false;
        QTest::newRow("finished products") << "mebor" << false;
    }
    void profilesThatMayNotSeeIt() {
        QFETCH(QString, code);
        QFETCH(bool, sees);
        testing::TestProgram program(kPlant);
        testing::ModalScripts scripts;
        startup::Windows& windows = *program.windows;
        bool menuItem = false, rowItems = false;
        logIn(windows, scripts, code, [&] {
            QAction* item = windows.journal.findChild<QAction*>(QStringLiteral("historyItem"));
            // The history item may sit in a menu; it counts as offered only when it and that menu
            // are both enabled.
            const auto* menu = qobject_cast<QMenu*>(item->parent());
            menuItem = item->isEnabled() && (!menu || menu->isEnabled());
            // Either row menu's history item being visible counts, so for the profiles without the
            // right both must be hidden.
            rowItems =
                windows.journal.entryGrid->findChild<QAction*>(QStringLiteral("entryHistoryItem"))
                    ->isVisible() ||
                windows.extraWork.grid->findChild<QAction*>(QStringLiteral("recordHistoryItem"))->isVisible();
        });
        QCOMPARE(menuItem, sees);
        QCOMPARE(rowItems, sees);
    }
};

PIECEWORK_TEST(HistoryWindowTest)
#include "tst_history_window.moc"
