// The workers list and editor against the real server: search, picking, adding, changing, deleting.
#include "directories/WorkerList.h"
#include "startup/Startup.h"
#include "tests/directories/ListSupport.h"
#include "tests/support/Support.h"
#include "tests/support/TestMain.h"
#include "ui/ErrorReport.h"

#include <QAbstractItemView>
#include <QTest>
#include <QWheelEvent>
#include <memory>

using testing::MessageRecorder;
using testing::ModalScripts;
using testing::TestProgram;

namespace {

// Four people: one with trailing spaces and one with an empty position. Also three departments,
// twelve staff positions from generate_series (the count lookupsKeepTheirChoiceForTheRun checks)
// and two roles.
const char* kWorkers =
    "insert into cmn_contractor.person (s_caption, s_staffpos_hl) values "
    "('Иванов И.И.', 'Цех 1'), ('Ивлева А.А.', ''), ('Петров П.П.  ', 'Цех 1'), ('Сидоров С.С.', 'Цех 2');"
    "insert into cmn_department.department (id, s_caption) values (1, 'Цех 1'), (2, 'Цех 2'), (3, 'Склад');"
    "insert into hrms_staffpos.staffpos (id, s_caption) select g, 'Должность ' || g from generate_series(1, "
    "12) g;"
    "insert into adm_role.roles (id, s_caption) values (1, 'Оператор'), (2, 'Мастер');";

// Matches on the trimmed caption, so "Петров П.П." finds the row stored with trailing spaces; the
// id comes back as text.
QString workerId(TestProgram& program, const QString& fio) {
    return program.db.value("select id from cmn_contractor.person where trim(s_caption) = '" + fio + "'");
}

} // namespace

// Each slot gets a fresh seeded program from init; list and editor point into its windows until
// cleanup.
class WorkersTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;
    directories::WorkerList* list = nullptr;
    directories::WorkerEditor* editor = nullptr;

    // The list's dataset, reading accounts_dep.person ordered by fio.
    data::Dataset& workers() { return list->list(); }

    // An editor script: type a name, optionally choose a department, press "Записать".
    std::function<int(QDialog*)> save(const QString& name, const QString& department = QString()) {
        // The name is cleared, then typed key by key, so it goes through the box's own input
        // handling.
        return [this, name, department](QDialog*) {
            editor->nameBox->clear();
            testing::typeText(editor->nameBox, name);
            // With no department given, the box keeps what the editor set on opening;
            // changeStoresLastChosenDepartmentAndKeepsRow relies on that.
            if (!department.isEmpty())
                editor->departmentBox->setCurrentIndex(editor->departmentBox->findText(department));
            editor->saveButton->click();
            return editor->result();
        };
    }

private Q_SLOTS:
    void init() {
        program = std::make_unique<TestProgram>();
        program->db.exec(kWorkers);
        list = &program->windows->workers;
        editor = &list->editor();
    }
    void cleanup() { program.reset(); }

    // The grid shows "Петров П.П.  " with its trailing spaces, as stored.
    void listShowsNamesAndPositions() {
        testing::openAsDirectory(*list);
        QCOMPARE(workers().statement().text(),
                 QStringLiteral("select * from accounts_dep.person order by fio"));
        QCOMPARE(testing::gridColumn(*list),
                 QStringList({"Иванов И.И.", "Ивлева А.А.", "Петров П.П.  ", "Сидоров С.С."}));
        auto* model = list->grid->model();
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ФИО"));
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Должность"));
        QCOMPARE(list->grid->columnWidth(0), 300);
        QCOMPARE(list->windowTitle(), QStringLiteral("Список рабочих"));
    }

    // The search is case-insensitive and matches only at the start of a name. "%", "_", "'" and
    // "\" are taken as plain characters.
    void searchFiltersByNameStart_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("Ив") << "Ив" << QStringList({"Иванов И.И.", "Ивлева А.А."});
        QTest::newRow("typed lower case") << "ив" << QStringList({"Иванов И.И.", "Ивлева А.А."});
        QTest::newRow("Ивл") << "Ивл" << QStringList({"Ивлева А.А."});
        QTest::newRow("inside a name is no match") << "ванов" << QStringList();
        QTest::newRow("apostrophe") << "Д'" << QStringList({"Д'Артаньян Ш."});
        // "%" and "_" are characters to find, not wildcards.
        QTest::newRow("percent is no wildcard") << "%" << QStringList({"%Процентов П.П."});
        QTest::newRow("percent inside") << "И%" << QStringList();
        QTest::newRow("underscore is no wildcard") << "_" << QStringList({"_Подчёркин П.П."});
        // "И_" finds nothing, although "Иванов" would match if "_" stood for any one letter.
        QTest::newRow("underscore for one letter") << "И_" << QStringList();
        // No name starts with a backslash; the row checks that the search shows nothing for it.
        QTest::newRow("backslash") << "\\" << QStringList();
    }
    void searchFiltersByNameStart() {
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        // Three extra people per row, so the cleared search shows 7.
        program->db.exec(
            "insert into cmn_contractor.person (s_caption) values ('Д''Артаньян Ш.'), ('%Процентов П.П.'), "
            "('_Подчёркин П.П.')");
        testing::openAsDirectory(*list);
        testing::typeText(list->searchBox, typed);
        QCOMPARE(testing::gridColumn(*list), shown);
        list->searchBox->clear();
        QCOMPARE(testing::gridColumn(*list).size(), 7);
    }

    // Up and Down move the list; the box keeps its text and its caret keys do nothing.
    void arrowKeysMoveTheListNotTheText() {
        testing::openAsDirectory(*list);
        // The window is shown so that the key presses sent to the search box are delivered.
        list->show();
        testing::typeText(list->searchBox, "И");
        // "И" leaves Иванов and Ивлева.
        QCOMPARE(workers().recordCount(), 2);
        testing::pressKey(list->searchBox, Qt::Key_Down);
        QCOMPARE(workers().recNo(), 2);
        QCOMPARE(list->grid->currentIndex().row(), 1);
        testing::pressKey(list->searchBox, Qt::Key_Down); // stays on the last row
        QCOMPARE(workers().recNo(), 2);
        testing::pressKey(list->searchBox, Qt::Key_Up);
        QCOMPARE(workers().recNo(), 1);
        // Caret and delete keys leave both the text and the caret unchanged.
        for (Qt::Key key : {Qt::Key_Home, Qt::Key_Left, Qt::Key_Delete})
            testing::pressKey(list->searchBox, key);
        QCOMPARE(list->searchBox->text(), QStringLiteral("И"));
        QCOMPARE(list->searchBox->cursorPosition(), 1);
        // Typing and Backspace still edit the text.
        testing::typeText(list->searchBox, "в");
        QCOMPARE(list->searchBox->text(), QStringLiteral("Ив"));
        testing::pressKey(list->searchBox, Qt::Key_Backspace);
        QCOMPARE(list->searchBox->text(), QStringLiteral("И"));
        list->hide();
    }

    // The picker hands the chosen worker's trimmed name and id to its opener.
    void pickerHandsBackTheChoice_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("handed");
        QTest::addColumn<QString>("name");
        QTest::newRow("a match") << "Пет" << true << "Петров П.П.";
        QTest::newRow("another match") << "Сид" << true << "Сидоров С.С.";
        QTest::newRow("no match") << "Я" << false << "";
    }
    void pickerHandsBackTheChoice() {
        QFETCH(QString, typed);
        QFETCH(bool, handed);
        QFETCH(QString, name);
        // Set before pick; the script sees all 4 rows, so pick clears the earlier search.
        list->searchBox->setText("Ив"); // a search left from an earlier opening is cleared
        ModalScripts modals;
        bool searchFocused = false;
        modals.push([&](QDialog*) {
            [&] {
                QCOMPARE(list->changeButton->text(), QStringLiteral("Выбрать"));
                QVERIFY(list->changeButton->isDefault());
                QVERIFY(list->addButton->isHidden() && list->deleteButton->isHidden());
                QCOMPARE(workers().recordCount(), 4);
            }();
            // Waits up to 2000 ms, since focus reaches the search box only once the dialog is
            // shown.
            searchFocused = QTest::qWaitFor([&] { return list->focusWidget() == list->searchBox; }, 2000);
            testing::typeText(list->searchBox, typed);
            list->useRow();
            return list->result();
        });
        // With no match pick returns no value.
        const std::optional<ui::ListWindow::Choice> choice = list->pick();
        QVERIFY(!list->isVisible());
        QCOMPARE(choice.has_value(), handed);
        // The name comes back trimmed, and the id is checked against the database.
        if (handed) QCOMPARE(*choice, (ui::ListWindow::Choice{name, workerId(*program, name).toInt()}));
        QVERIFY(!workers().active());
        QVERIFY(searchFocused);
        // The main menu's opening keeps the search the picker left.
        testing::openAsDirectory(*list);
        QCOMPARE(list->searchBox->text(), typed);
        QCOMPARE(workers().recordCount(), handed ? 1 : 0);
    }

    // A new worker is stored trimmed with the department shown, and is a person the journal lists:
    // his worker number is his id.
    void addStoresTrimmedNameAndDepartment() {
        MessageRecorder messages;
        testing::openAsDirectory(*list);
        ModalScripts modals;
        modals.push([&](QDialog* d) {
            [&] {
                QCOMPARE(d, static_cast<QDialog*>(editor));
                QVERIFY(QTest::qWaitFor([&] { return editor->focusWidget() == editor->nameBox; }, 2000));
                QCOMPARE(editor->windowTitle(), QStringLiteral("Заведение данных нового работника"));
                QVERIFY(editor->nameBox->text().isEmpty());
                // All three departments are offered, with none chosen for a new worker.
                QCOMPARE(editor->departmentBox->count(), 3);
                QCOMPARE(editor->departmentBox->currentIndex(), -1);
            }();
            // Leading and trailing spaces are trimmed; the apostrophe is stored as typed.
            return save("  Д'Артаньян Ш.  ", "Цех 2")(d);
        });
        list->addRow();
        QCOMPARE(messages.count(), 0);
        // s_code cast to t_id equals id, so the worker number is the id.
        QCOMPARE(program->db.values("select s_caption || '|' || s_staffpos_hl || '|' || (s_code::t_id = id) "
                                    "from cmn_contractor.person where s_caption like 'Д%'"),
                 QStringList({"Д'Артаньян Ш.|Цех 2|true"}));
        QCOMPARE(workers().recordCount(), 5);
        // "Д'Артаньян" sorts before every "И" name, so it is record 1.
        QCOMPARE(workers().recNo(), 1);
        QVERIFY(workers().locate("fio", "Д'Артаньян Ш."));
    }

    void emptyNameIsRefused() {
        MessageRecorder messages;
        testing::openAsDirectory(*list);
        ModalScripts modals;
        bool stayed = false;
        modals.push([&](QDialog* d) {
            // A name of spaces alone is empty once trimmed, and the editor stays open.
            const int result = save("   ")(d);
            stayed = editor->isVisible();
            return result;
        });
        list->addRow();
        QVERIFY(stayed);
        QCOMPARE(messages.texts(), QStringList({"ФИО нужно заполнить!"}));
        QCOMPARE(messages.last().caption, QStringLiteral("Ошибка"));
        QCOMPARE(program->db.value("select count(*) from cmn_contractor.person"), QStringLiteral("4"));
    }

    // Changing keeps the row number; the department stored is the one last chosen in this run
    // (none yet: empty), whichever worker it was chosen for.
    void changeStoresLastChosenDepartmentAndKeepsRow() {
        MessageRecorder messages;
        testing::openAsDirectory(*list);
        ModalScripts modals;
        // Record 3 in name order is Петров.
        workers().setRecNo(3); // Петров
        const QString petrov = workerId(*program, "Петров П.П.");
        modals.push([&](QDialog* d) {
            [&] {
                QCOMPARE(editor->windowTitle(), QStringLiteral("Изменение данных работника"));
                QCOMPARE(editor->nameBox->text(), QStringLiteral("Петров П.П."));
                QCOMPARE(editor->workerId(), petrov.toInt());
            }();
            // No department has been chosen yet in this run, so an empty one is stored.
            return save("Абрамов А.А.")(d);
        });
        list->changeOrChooseRow();
        QCOMPARE(
            program->db.value(
                "select s_caption || '|' || s_staffpos_hl from cmn_contractor.person where id = " + petrov),
            QStringLiteral("Абрамов А.А.|"));
        // Абрамов now sorts first, giving the order Абрамов, Иванов, Ивлева, Сидоров, so record 3
        // is Ивлева.
        QCOMPARE(workers().recNo(), 3); // the same row number, now another worker after re-sorting
        QCOMPARE(workers().fieldByName("fio").asString(), QStringLiteral("Ивлева А.А."));

        modals.push(save("Ивлева А.А.", "Склад"));
        list->changeOrChooseRow();
        workers().setRecNo(4);
        const QString sidorov = workers().fieldByName("id").asString();
        // No department is picked this time, yet Склад is stored: the one chosen for Ивлева.
        // Outside picker mode, useRow opens the change editor.
        modals.push(save("Сидоров С.С.'"));
        list->useRow();
        QCOMPARE(
            program->db.value(
                "select s_caption || '|' || s_staffpos_hl from cmn_contractor.person where id = " + sidorov),
            QStringLiteral("Сидоров С.С.'|Склад"));
        QCOMPARE(workers().recNo(), 4);
        QCOMPARE(messages.count(), 0);
    }

    // The lookups offer every row, ten at a time, and keep their choice when read again at the next
    // opening.
    void lookupsKeepTheirChoiceForTheRun() {
        ModalScripts modals;
        modals.push([&](QDialog*) {
            [&] {
                // Twelve positions, with ten visible at once.
                QCOMPARE(editor->staffPositionBox->count(), 12);
                QCOMPARE(editor->staffPositionBox->maxVisibleItems(), 10);
            }();
            // The choice is cancelled, yet it is still shown at the next opening.
            editor->roleBox->setCurrentIndex(editor->roleBox->findText("Мастер"));
            return int(QDialog::Rejected);
        });
        editor->add();
        // A role added between openings is offered at the next one, while the choice of Мастер
        // (key 2) is kept.
        program->db.exec("insert into adm_role.roles (id, s_caption) values (3, 'Аналитик')");
        modals.push([&](QDialog*) {
            [&] {
                QCOMPARE(editor->roleBox->count(), 3);
                QCOMPARE(editor->roleBox->currentText(), QStringLiteral("Мастер"));
                QCOMPARE(editor->roleBox->keyInteger(), 2);
            }();
            return int(QDialog::Rejected);
        });
        editor->add();
    }

    // The wheel over the editor moves the focused lookup box, not the one under the pointer.
    void wheelMovesTheFocusedLookup() {
        ModalScripts modals;
        modals.push([&](QDialog*) {
            // The staff position box is focused at index 0 before any wheel turns.
            editor->staffPositionBox->setCurrentIndex(0);
            editor->staffPositionBox->setFocus();
            auto wheel = [&](QWidget* over, int delta) {
                QWheelEvent event(QPointF(5, 5), over->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(over, &event);
            };
            // -120 is one notch down. Over the department box it moves the focused box from 0 to
            // 1, and over the name box from 1 to 2; the department box stays at -1.
            wheel(editor->departmentBox, -120); // down, over another box
            wheel(editor->nameBox, -120);
            [&] {
                QCOMPARE(editor->staffPositionBox->currentIndex(), 2);
                QCOMPARE(editor->departmentBox->currentIndex(), -1);
            }();
            // One notch up over the fields area takes the focused box back from 2 to 1.
            wheel(editor->fields, 120);
            [&] { QCOMPARE(editor->staffPositionBox->currentIndex(), 1); }();
            return int(QDialog::Rejected);
        });
        editor->add();
    }

    void deleteAsksAndKeepsRow_data() {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("left");
        // Yes deletes, leaving 3; no keeps all 4.
        QTest::newRow("yes") << true << 3;
        QTest::newRow("no") << false << 4;
    }
    void deleteAsksAndKeepsRow() {
        QFETCH(bool, answer);
        QFETCH(int, left);
        MessageRecorder messages;
        messages.answers = {answer};
        testing::openAsDirectory(*list);
        // Record 2 is Ивлева, the row deleted on yes; the list stays on record 2 either way.
        workers().setRecNo(2);
        list->deleteRow();
        QCOMPARE(messages.texts(), QStringList({"Удалить работника?"}));
        QCOMPARE(messages.last().caption, QStringLiteral("Удаление"));
        QCOMPARE(messages.last().kind, ui::MessageKind::Question);
        QCOMPARE(program->db.value("select count(*) from cmn_contractor.person").toInt(), left);
        QCOMPARE(workers().recNo(), 2);
        QCOMPARE(
            program->db.value("select count(*) from cmn_contractor.person where s_caption = 'Ивлева А.А.'"),
            answer ? QStringLiteral("0") : QStringLiteral("1"));
    }

    // With nothing listed, "Изменить" opens no editor and "Удалить" asks nothing and sends nothing.
    void changeAndDeleteOnAnEmptyListDoNothing() {
        MessageRecorder messages;
        ModalScripts modals;
        testing::openAsDirectory(*list);
        testing::typeText(list->searchBox, "Я");
        QCOMPARE(workers().recordCount(), 0);
        list->changeOrChooseRow();
        list->useRow();
        // runReported returns true: the delete on an empty list ran without a failure to report.
        QVERIFY(ui::runReported([&] { list->deleteRow(); }));
        QVERIFY(modals.shown.isEmpty());
        QCOMPARE(messages.count(), 0);
        QCOMPARE(program->db.value("select count(*) from cmn_contractor.person"), QStringLiteral("4"));
        list->searchBox->clear();
    }
};

PIECEWORK_TEST(WorkersTest)
#include "tst_workers.moc"
