// Text boxes in an operator's hands: a name box shows how many characters remain near its column's
// width; a keystroke or a paste past it is refused whole, the text kept, and a note beside the box
// says why; a picked operation's long text is shown from its start, so the product's mark stays in
// view.
#include "directories/OperationKindEditor.h"
#include "directories/OperationKindList.h"
#include "directories/PriceList.h"
#include "directories/ProductEditor.h"
#include "directories/ProductList.h"
#include "directories/WorkerEditor.h"
#include "directories/WorkerList.h"
#include "journal/EntryEditor.h"
#include "journal/JournalWindow.h"
#include "startup/Startup.h"
#include "tests/journal/JournalFixture.h"
#include "tests/support/DrawnText.h"
#include "tests/support/TestMain.h"
#include "ui/FieldGuard.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <optional>

using testing::JournalProgram;

namespace {

const QString kWorkerNames =
    QStringLiteral("select s_caption from cmn_contractor.person where s_caption like 'Ю%' order by id");

} // namespace

class TextFieldsTest : public QObject {
    Q_OBJECT
    std::optional<JournalProgram> p;

    startup::Windows& windows() { return *p->program.windows; }

    // The editor's add opening from its list, with the action run while the editor is shown.
    void inAddEditor(const QString& editor, const std::function<void(QLineEdit*)>& action) {
        testing::ModalScripts scripts;
        scripts.push([&](QDialog* shown) {
            [&] {
                QVERIFY(QTest::qWaitForWindowActive(shown));
                action(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
            }();
            return shown->result();
        });
        if (editor == "worker editor") windows().workers.addRow();
        if (editor == "product editor") windows().products.addRow();
        if (editor == "kind editor") windows().operationKinds.addRow();
    }

    // The note the box shows at its right end, as drawn ("" when none is drawn).
    static QString remainingNote(QLineEdit* box) {
        for (const QString& text : testing::drawnTexts(box))
            if (text.startsWith(QStringLiteral("осталось"))) return text;
        return {};
    }

private Q_SLOTS:
    void init() {
        p.emplace();
        // New workers get ids past the plant's.
        p->program.db.exec(
            "insert into cmn_classifier.item (id, id_level, s_caption) values (5, 2, 'Корпуса');"
            "select setval('cmn_contractor.person_id_seq', 100);");
        QVERIFY(p->logIn());
    }
    void cleanup() { p.reset(); }

    void nameBoxesKeepToTheirWidth_data() {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<int>("most");
        QTest::addColumn<QString>("rule");
        QTest::newRow("worker's name") << "worker editor" << 254 << "ФИО — не больше 254 знаков";
        QTest::newRow("product's mark") << "product editor" << 254 << "Марка — не больше 254 знаков";
        QTest::newRow("operation kind") << "kind editor" << 50 << "Операция — не больше 50 знаков";
    }
    void nameBoxesKeepToTheirWidth() {
        QFETCH(QString, editor);
        QFETCH(int, most);
        QFETCH(QString, rule);
        testing::MessageRecorder messages;
        QString kept;
        inAddEditor(editor, [&](QLineEdit* box) {
            QVERIFY(box);
            const QString far = QStringLiteral("Юг") + QString(most - 32, QLatin1Char('x'));
            testing::typeText(box, far);
            QCOMPARE(remainingNote(box), QString()); // 30 characters left: no note
            const QString name = far + QString(25, QLatin1Char('x'));
            testing::typeText(box, name.mid(far.size()) + QStringLiteral("y"));
            QCOMPARE(remainingNote(box), QStringLiteral("осталось: 4"));

            // A paste of more than the room left is refused whole; the note beside the box says why.
            QCOMPARE(ui::fieldNote(box), QString());
            QGuiApplication::clipboard()->setText(QStringLiteral("0123456789"));
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(box->text(), name + "y");
            QTRY_COMPARE(ui::fieldNote(box), rule);

            // A paste that fits goes in (and takes the note away); a keystroke past the limit is
            // refused the same way.
            QGuiApplication::clipboard()->setText(QStringLiteral("012"));
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(ui::fieldNote(box), QString());
            testing::typeText(box, QStringLiteral("3"));
            QCOMPARE(ui::fieldNote(box), QString());
            testing::typeText(box, QStringLiteral("45"));
            QCOMPARE(box->text(), name + "y0123");
            QCOMPARE(box->text().size(), most);
            QCOMPARE(remainingNote(box), QStringLiteral("осталось: 0"));
            QTRY_COMPARE(ui::fieldNote(box), rule);
            QCOMPARE(messages.count(), 0); // said beside the box, no message box in the way
            kept = box->text();
        });
        QCOMPARE(kept.size(), most);
    }

    // The worker's whole name is stored as typed up to the limit: nothing is cut on the way.
    void aNameOfTheFullWidthIsStoredWhole() {
        testing::MessageRecorder messages;
        const QString name = QStringLiteral("Юдин ") + QString(249, QChar(u'ж'));
        inAddEditor("worker editor", [&](QLineEdit* box) {
            testing::typeText(box, name);
            QCOMPARE(box->text(), name);
            QTest::keyClick(box, Qt::Key_Return);
        });
        QVERIFY2(messages.count() == 0, qPrintable(messages.texts().join(" / ")));
        QCOMPARE(p->program.db.values(kWorkerNames), QStringList{name});
    }

    // The operation picked into the entry editor is read from its start: the product's mark first.
    void pickedOperationShowsItsStart() {
        p->program.db.exec(
            "update cmn_gds_and_srv.gds_and_srv set s_caption = 'СТ-1800/6 стеллаж металлический усиленный' "
            "where id = 10;"
            "update accounts_dep.vid_oper set vid = 'КРАСКА порошковая полимерная двухслойная' where id = 1;"
            "insert into accounts_dep.norm (o_id, norma, prize, price) values (100, 1, 0, 12.5);");
        journal::EntryEditor* editor = &p->journal.entryEditor();
        QList<testing::DrawnRun> drawn;
        testing::ModalScripts scripts;
        scripts.push([&](QDialog*) {
            editor->pickOperation();
            drawn = testing::drawnText(editor->operationBox);
            return int(QDialog::Rejected);
        });
        scripts.push([&](QDialog*) {
            directories::PriceList& prices = windows().prices;
            prices.list().locate(QStringLiteral("id"), 100);
            prices.changeOrChooseRow();
            return prices.result();
        });
        p->journal.addEntry();
        QVERIFY(editor->operationBox->text().startsWith(QStringLiteral("СТ-1800/6")));
        QVERIFY(editor->fontMetrics().horizontalAdvance(editor->operationBox->text()) >
                editor->operationBox->width());
        QVERIFY(!drawn.isEmpty());
        // The text is drawn from the box's left edge, not shifted left to show its end.
        QVERIFY2(drawn.first().text.startsWith(QStringLiteral("СТ-1800/6")), qPrintable(drawn.first().text));
        QVERIFY(drawn.first().at.x() >= 0);
    }
};

PIECEWORK_TEST(TextFieldsTest)
#include "tst_text_fields.moc"
