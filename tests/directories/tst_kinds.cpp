// The operation kinds list and editor against the real server: the case-free duplicate check,
// picking, and the directory opening after a pick.
#include "directories/OperationKindEditor.h"
#include "directories/OperationKindList.h"
#include "startup/DataModule.h"
#include "startup/Forms.h"
#include "tests/directories/ListSupport.h"
#include "tests/support/Support.h"
#include "tests/support/TestMain.h"

#include <QTest>
#include <memory>

using testing::MessageRecorder;
using testing::ModalScripts;
using testing::TestProgram;

namespace {
const QString kDuplicate = QStringLiteral("Такая операция уже заведена!");
}

class KindsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;
    OperationKindList* list = nullptr;
    OperationKindEditor* editor = nullptr;

    data::Query& kinds() { return program->module->Vid_oper; }
    QStringList stored() {
        return program->db.values("select vid from accounts_dep.vid_oper where id < 7777 order by id");
    }

    std::function<int(QDialog*)> save(const QString& name) {
        return [=, this](QDialog*) {
            editor->Edit1->clear();
            testing::typeText(editor->Edit1, name);
            editor->Button1->click();
            return editor->result();
        };
    }

private Q_SLOTS:
    void init() {
        program = std::make_unique<TestProgram>();
        program->db.exec(
            "insert into accounts_dep.vid_oper (vid) values ('Покраска'), ('Сборка'), ('O''Brien')");
        list = program->forms->operationKindList;
        editor = program->forms->operationKindEditor;
    }
    void cleanup() { program.reset(); }

    void listShowsKindsByName() {
        QVERIFY(list->Edit1->isHidden());
        testing::openAsDirectory(*list);
        QCOMPARE(kinds().text(), QStringLiteral("select * from accounts_dep.VID_OPER order by vid"));
        QCOMPARE(list->DBGrid1->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Операции"));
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
            [&] { QCOMPARE(editor->windowTitle(), QStringLiteral("Заведение нового вида операций")); }();
            const int result = save(name)(d);
            stayed = editor->isVisible();
            return result;
        });
        list->Button1Click();
        QCOMPARE(stayed, refused);
        QCOMPARE(messages.texts(), refused ? QStringList({kDuplicate}) : QStringList());
        const QStringList before{"Покраска", "Сборка", "O'Brien"};
        QCOMPARE(stored(), refused ? before : before + QStringList{name.trimmed()});
        QCOMPARE(kinds().recordCount(), refused ? 5 : 6);
    }

    void emptyNameIsRefused() {
        MessageRecorder messages;
        ModalScripts modals;
        testing::openAsDirectory(*list);
        modals.push(save("   "));
        list->Button1Click();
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
        QVERIFY(kinds().locate("vid", "Покраска"));
        modals.push([&](QDialog* d) {
            [&] {
                QCOMPARE(editor->windowTitle(), QStringLiteral("Изменение данных вида операции"));
                QCOMPARE(editor->Edit1->text(), QStringLiteral("Покраска"));
            }();
            return save(name)(d);
        });
        list->DBGrid1DblClick();
        QCOMPARE(messages.texts(), refused ? QStringList({kDuplicate}) : QStringList());
        QCOMPARE(stored(), QStringList({refused ? "Покраска" : name, "Сборка", "O'Brien"}));
    }

    void deleteAsks() {
        MessageRecorder messages;
        messages.answers = {false, true};
        testing::openAsDirectory(*list);
        QVERIFY(kinds().locate("vid", "Сборка"));
        list->Button3Click();
        QCOMPARE(stored().size(), 3);
        list->Button3Click();
        QCOMPARE(messages.texts(), QStringList({"Удалить вид операции?", "Удалить вид операции?"}));
        QCOMPARE(stored(), QStringList({"Покраска", "O'Brien"}));
        QCOMPARE(kinds().recordCount(), 4);
    }

    // A pick that matches nothing hands an empty name and id 0; the next directory opening shows
    // every kind with the search box hidden.
    void directoryAfterAPickShowsAllKinds() {
        ListWindow::Choice received{"unset", -1};
        list->setHandBack(1, [&](const ListWindow::Choice& c) { received = c; });
        ModalScripts modals;
        for (const QString& typed : {QStringLiteral("сб"), QStringLiteral("Я")})
            modals.push([&, typed](QDialog*) {
                testing::typeText(list->Edit1, typed);
                list->Button2Click();
                return list->result();
            });
        list->preparePicker(1);
        ui::showModal(list);
        list->endPicker();
        QCOMPARE(received.name, QStringLiteral("Сборка"));
        QCOMPARE(QString::number(received.id),
                 program->db.value("select id from accounts_dep.vid_oper where vid = 'Сборка'"));
        kinds().close();

        list->preparePicker(1);
        ui::showModal(list);
        list->endPicker();
        QCOMPARE(received.name, QString());
        QCOMPARE(received.id, 0);
        QVERIFY(kinds().filtered());
        kinds().close();

        // The main menu's opening switches the filter off first.
        kinds().setFiltered(false);
        testing::openAsDirectory(*list);
        QCOMPARE(kinds().recordCount(), 5);
        bool enterAdds = false;
        modals.push([&](QDialog*) {
            enterAdds = list->Button1->isDefault() && !list->Button2->isDefault();
            return int(QDialog::Rejected);
        });
        ui::showModal(list);
        QVERIFY(enterAdds);
        QVERIFY(list->Edit1->isHidden());
    }

    void changeAndDeleteOnAnEmptyListDoNothing() {
        MessageRecorder messages;
        ModalScripts modals;
        testing::openAsDirectory(*list);
        list->Edit1->setText("Я");
        list->Button2Click();
        list->Button3Click();
        QVERIFY(modals.shown.isEmpty());
        QCOMPARE(messages.count(), 0);
        QCOMPARE(stored().size(), 3);
        list->Edit1->clear();
    }
};

PIECEWORK_TEST(KindsTest)
#include "tst_kinds.moc"
