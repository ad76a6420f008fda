// The operation kinds list and editor against the real server: the case-free duplicate check,
// picking, and the directory opening after a pick.
#include "directories/OperationKindList.h"
#include "startup/Startup.h"
#include "tests/directories/ListSupport.h"
#include "tests/support/Support.h"
#include "tests/support/TestMain.h"

#include <QTest>
#include <memory>

using testing::MessageRecorder;
using testing::ModalScripts;
using testing::TestProgram;

namespace {
// The message the editor shows when the typed name matches a stored kind in any case; every
// refused save in these tests is checked against it.
const QString kDuplicate = QStringLiteral("Такая операция уже заведена!");
}

// Each test gets a fresh TestProgram from init, dropped in cleanup, so the three kinds inserted in
// init plus the two kinds the database already holds are all a test sees.
class KindsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;
    // These point into the current TestProgram's windows; init sets them again for each test, as
    // cleanup destroys what they point to.
    directories::OperationKindList* list = nullptr;
    directories::OperationKindEditor* editor = nullptr;

    data::Dataset& kinds() { return list->list(); }
    // Only kinds with id below 7777 are read, which the tests expect to be the three from init in
    // insert order, so stored() counts 3 while the grid lists 5.
    QStringList stored() {
        return program->db.values("select vid from accounts_dep.vid_oper where id < 7777 order by id");
    }

    // Builds a modal script that replaces the editor's name with the given text, presses save and
    // returns the editor's result as the dialog's exit code.
    std::function<int(QDialog*)> save(const QString& name) {
        return [=, this](QDialog*) {
            editor->nameBox->clear();
            testing::typeText(editor->nameBox, name);
            editor->saveButton->click();
            return editor->result();
        };
    }

private Q_SLOTS:
    void init() {
        program = std::make_unique<TestProgram>();
        // O'Brien is written with a doubled quote in SQL, so the duplicate check and the list also
        // meet a name holding an apostrophe.
        program->db.exec(
            "insert into accounts_dep.vid_oper (vid) values ('Покраска'), ('Сборка'), ('O''Brien')");
        list = &program->windows->operationKinds;
        editor = &list->editor();
    }
    void cleanup() { program.reset(); }

    void listShowsKindsByName() {
        QVERIFY(list->searchBox->isHidden());
        testing::openAsDirectory(*list);
        QCOMPARE(kinds().statement().text(),
                 QStringLiteral("select * from accounts_dep.VID_OPER order by vid"));
        QCOMPARE(list->grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Операции"));
        // The two kinds not inserted by init are listed too, so five names appear in vid order.
        QCOMPARE(testing::gridColumn(*list),
                 QStringList({"O'Brien", "Покраска", "Сборка", "ср. сдельная", "хоз. работы"}));
    }

    void addRefusesAnyCaseOfAnExistingName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        QTest::newRow("Cyrillic upper case") << "ПОКРАСКА" << true;
        QTest::newRow("Cyrillic lower case") << "покраска" << true;
        QTest::newRow("surrounding blanks") << "  сБОРКА " << true;
        QTest::newRow("apostrophe, other case") << "o'brien" << true;
        QTest::newRow("new name") << "Шлифовка" << false;
        QTest::newRow("new name with an apostrophe") << "Д'Арк" << false;
    }
    void addRefusesAnyCaseOfAnExistingName() {
        QFETCH(QString, name);
        QFETCH(bool, refused);
        MessageRecorder messages;
        ModalScripts modals;
        testing::openAsDirectory(*list);
        bool stayed = false;
        modals.push([&](QDialog* d) {
            // The immediately called lambda lets QCOMPARE return from it on failure, since the
            // script itself has to return an int.
            [&] { QCOMPARE(editor->windowTitle(), QStringLiteral("Заведение нового вида операций")); }();
            const int result = save(name)(d);
            // A refused save keeps the editor open, so its visibility right after the save click
            // tells refusal from acceptance.
            stayed = editor->isVisible();
            return result;
        });
        list->addRow();
        QCOMPARE(stayed, refused);
        QCOMPARE(messages.texts(), refused ? QStringList({kDuplicate}) : QStringList());
        const QStringList before{"Покраска", "Сборка", "O'Brien"};
        // An accepted name is stored trimmed and comes after the three kinds from init in id
        // order.
        QCOMPARE(stored(), refused ? before : before + QStringList{name.trimmed()});
        // Five listed kinds before the add, six after an accepted one, so the list is reread after
        // the save.
        QCOMPARE(kinds().recordCount(), refused ? 5 : 6);
    }

    void emptyNameIsRefused() {
        MessageRecorder messages;
        ModalScripts modals;
        testing::openAsDirectory(*list);
        // Three blanks count as an empty name, so the completeness message is shown and nothing is
        // stored.
        modals.push(save("   "));
        list->addRow();
        QCOMPARE(messages.texts(), QStringList({"Все поля должны быть заполнены!"}));
        QCOMPARE(stored().size(), 3);
    }

    void changeAcceptsItsOwnNameInAnotherCase_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        QTest::newRow("own name, other case") << "ПОКРАСКА" << false;
        QTest::newRow("another kind's name") << "сборка" << true;
    }
    void changeAcceptsItsOwnNameInAnotherCase() {
        QFETCH(QString, name);
        QFETCH(bool, refused);
        MessageRecorder messages;
        ModalScripts modals;
        testing::openAsDirectory(*list);
        // The list is positioned on a stored row so useRow opens the editor on it with that name
        // preloaded.
        QVERIFY(kinds().locate("vid", "Покраска"));
        modals.push([&](QDialog* d) {
            [&] {
                QCOMPARE(editor->windowTitle(), QStringLiteral("Изменение данных вида операции"));
                QCOMPARE(editor->nameBox->text(), QStringLiteral("Покраска"));
            }();
            // Its own name in another case is accepted, another kind's name is refused; the row
            // keeps its id, so the order stored() returns stays the same.
            return save(name)(d);
        });
        list->useRow();
        QCOMPARE(messages.texts(), refused ? QStringList({kDuplicate}) : QStringList());
        QCOMPARE(stored(), QStringList({refused ? "Покраска" : name, "Сборка", "O'Brien"}));
    }

    void deleteAsks() {
        MessageRecorder messages;
        // Answers are used in order: the first delete is declined and changes nothing, the second
        // is confirmed.
        messages.answers = {false, true};
        testing::openAsDirectory(*list);
        QVERIFY(kinds().locate("vid", "Сборка"));
        list->deleteRow();
        QCOMPARE(stored().size(), 3);
        list->deleteRow();
        QCOMPARE(messages.texts(), QStringList({"Удалить вид операции?", "Удалить вид операции?"}));
        QCOMPARE(stored(), QStringList({"Покраска", "O'Brien"}));
        // Five listed kinds minus the deleted one.
        QCOMPARE(kinds().recordCount(), 4);
    }

    // A pick that matches nothing hands an empty name and id 0; the next directory opening shows
    // every kind with the search box hidden.
    void directoryAfterAPickShowsAllKinds() {
        // Two scripts for two pick calls: "сб" leaves only Сборка to choose, while "Я" matches no
        // kind, so choosing on the empty list hands back the empty choice.
        ModalScripts modals;
        for (const QString& typed : {QStringLiteral("сб"), QStringLiteral("Я")})
            modals.push([&, typed](QDialog*) {
                testing::typeText(list->searchBox, typed);
                list->changeOrChooseRow();
                return list->result();
            });
        // pick shows the list modally, runs the next script and returns the chosen row's name and
        // id; the kinds dataset is closed afterwards.
        const auto first = list->pick();
        QVERIFY(first);
        QCOMPARE(first->name, QStringLiteral("Сборка"));
        QCOMPARE(QString::number(first->id),
                 program->db.value("select id from accounts_dep.vid_oper where vid = 'Сборка'"));
        QVERIFY(!kinds().active());

        QCOMPARE(list->pick(), std::optional(ui::ListWindow::Choice{QString(), 0}));
        // The filter set by "Я" is still on after the second pick.
        QVERIFY(kinds().filtered());

        // The main menu's opening switches the filter off first.
        testing::openAsDirectory(*list);
        // Five rows show the filter is off again after the directory opening.
        QCOMPARE(kinds().recordCount(), 5);
        bool enterAdds = false;
        modals.push([&](QDialog*) {
            // While the modal is up, the add button is the default and the change button is not,
            // so Enter adds in directory mode.
            enterAdds = list->addButton->isDefault() && !list->changeButton->isDefault();
            return int(QDialog::Rejected);
        });
        ui::showModal(list);
        QVERIFY(enterAdds);
        QVERIFY(list->searchBox->isHidden());
    }

    void changeAndDeleteOnAnEmptyListDoNothing() {
        MessageRecorder messages;
        ModalScripts modals;
        testing::openAsDirectory(*list);
        // The text matches no kind, so change and delete find no current row.
        list->searchBox->setText("Я");
        list->changeOrChooseRow();
        list->deleteRow();
        QVERIFY(modals.shown.isEmpty());
        QCOMPARE(messages.count(), 0);
        QCOMPARE(stored().size(), 3);
        // The search is cleared again once the empty-list checks are done.
        list->searchBox->clear();
    }
};

PIECEWORK_TEST(KindsTest)
#include "tst_kinds.moc"
