// An operator's session with the keyboard alone: "Добавить", Enter on the worker's "..." and a name
// typed into the picker's search, Enter on the operation's "..." and a product's mark typed there, Down
// to the operation, the numbers typed, Enter. The entry is saved and no picker opens again: back from
// each picker the focus is on the next field to fill, visibly the focused control, while "Запись" no
// longer looks like the default button.
#include "directories/PriceList.h"
#include "directories/WorkerList.h"
#include "journal/EntryEditor.h"
#include "journal/JournalWindow.h"
#include "startup/Startup.h"
#include "tests/journal/JournalFixture.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QTest>
#include <optional>

using testing::JournalProgram;
using testing::ModalScripts;

namespace {

QWidget* focused() {
    return QApplication::focusWidget();
}

void press(Qt::Key key) {
    QTest::keyClick(focused(), key);
}

// Back from a picker, the editor is the active window again before the next key (as the window manager
// makes it; the test platform has none).
QString backIn(QWidget* editor) {
    editor->activateWindow();
    if (!QTest::qWaitForWindowActive(editor)) return QStringLiteral("not active");
    return focused() ? focused()->objectName() : QStringLiteral("no focus");
}

void typeKeys(const QString& text) {
    for (const QChar c : text)
        testing::typeText(focused(), QString(c));
}

} // namespace

class OperatorSessionTest : public QObject {
    Q_OBJECT
    std::optional<JournalProgram> p;

private Q_SLOTS:
    void init() {
        p.emplace();
        p->program.db.exec("insert into accounts_dep.norm (o_id, norma, prize, price) values (100, 10, 0, "
                           "10), (101, 5, 0, 4), "
                           "(102, 1, 0, 12.5);");
        QVERIFY(p->logIn());
    }
    void cleanup() { p.reset(); }

    void pickPickTypeEnter() {
        journal::EntryEditor& editor = p->journal.entryEditor();
        directories::WorkerList& workers = p->program.windows->workers;
        directories::PriceList& prices = p->program.windows->prices;
        QStringList focusAfter; // the control focused as each step ended
        bool saveLookedDefault = true;
        ModalScripts scripts;
        scripts.push([&](QDialog* shown) {
            [&] {
                QVERIFY(QTest::qWaitForWindowActive(shown));
                QCOMPARE(focused(), editor.workerButton);
                // Enter presses the focused "...", so "Запись" does not look like the default button.
                saveLookedDefault = editor.saveButton->isDefault();
                press(Qt::Key_Return); // the workers picker
                focusAfter << backIn(&editor);
                press(Qt::Key_Return); // the price list
                focusAfter << backIn(&editor);
                typeKeys(QStringLiteral("12"));
                press(Qt::Key_Tab);
                focusAfter << focused()->objectName();
                typeKeys(QStringLiteral("8"));
                QVERIFY(editor.saveButton->isDefault()); // Enter in a box saves
                press(Qt::Key_Return);
            }();
            return editor.result();
        });
        scripts.push([&](QDialog* shown) {
            [&] {
                QCOMPARE(shown, &workers);
                QVERIFY(QTest::qWaitForWindowActive(shown));
                QCOMPARE(focused(), workers.searchBox);
                typeKeys(QStringLiteral("Ив")); // Иванов И.И.
                press(Qt::Key_Return);
            }();
            return workers.result();
        });
        scripts.push([&](QDialog* shown) {
            [&] {
                QCOMPARE(shown, &prices);
                QVERIFY(QTest::qWaitForWindowActive(shown));
                typeKeys(QStringLiteral("А-11")); // Покраска, then Сварка of А-11
                press(Qt::Key_Down);
                press(Qt::Key_Return);
            }();
            return prices.result();
        });
        p->journal.addEntry();
        QVERIFY(!saveLookedDefault);
        QCOMPARE(focusAfter, QStringList({"operationButton", "quantityBox", "hoursBox"}));
        // The editor and the two pickers, each once: no picker opened again.
        QCOMPARE(scripts.shown.size(), 3);
        QCOMPARE(p->messages.texts(), QStringList());
        QCOMPARE(
            p->program.db.values("select w_id || ' ' || o_id || ' ' || kol_vo || ' ' || brak || ' ' || time "
                                 "from accounts_dep.smena"),
            QStringList{"1 102 12 0 8"});
        QVERIFY(!editor.isVisible());
    }

    // A picker cancelled leaves the focus where it was; a re-pick with everything filled goes on to
    // "Запись".
    void allFilledGoesToSave() {
        journal::EntryEditor& editor = p->journal.entryEditor();
        QString afterCancel, afterRepick;
        ModalScripts scripts;
        scripts.push([&](QDialog* shown) {
            [&] {
                QVERIFY(QTest::qWaitForWindowActive(shown));
                press(Qt::Key_Return); // the workers picker, chosen
                backIn(&editor);
                press(Qt::Key_Return); // the price list, chosen
                backIn(&editor);
                typeKeys(QStringLiteral("5"));
                press(Qt::Key_Tab);
                typeKeys(QStringLiteral("4"));
                QTest::mouseClick(editor.workerButton, Qt::LeftButton); // picker left with "Выход"
                afterCancel = backIn(&editor);
                QTest::mouseClick(editor.workerButton, Qt::LeftButton); // chosen again
                afterRepick = backIn(&editor);
            }();
            return int(QDialog::Rejected);
        });
        const auto choose = [](QDialog* shown) {
            if (QTest::qWaitForWindowActive(shown)) QTest::keyClick(focused(), Qt::Key_Return);
            return shown->result();
        };
        scripts.push(choose);             // the first worker
        scripts.push([](QDialog* shown) { // welding of Б-10, which takes no colour
            if (QTest::qWaitForWindowActive(shown)) {
                typeKeys(QStringLiteral("Б-10"));
                QTest::keyClick(focused(), Qt::Key_Return);
            }
            return shown->result();
        });
        scripts.push([](QDialog*) { return int(QDialog::Rejected); });
        scripts.push(choose);
        p->journal.addEntry();
        QCOMPARE(afterCancel, QStringLiteral("workerButton"));
        QCOMPARE(afterRepick, QStringLiteral("saveButton"));
    }
};

PIECEWORK_TEST(OperatorSessionTest)
#include "tst_operator_session.moc"
