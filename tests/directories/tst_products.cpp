// The products list and editor against the real server: the delete paths, the duplicate check,
// validation, the rate's decimal delimiter and picking.
#include "directories/ProductList.h"
#include "startup/Startup.h"
#include "tests/directories/ListSupport.h"
#include "tests/support/Support.h"
#include "tests/support/TestMain.h"
#include "ui/ErrorReport.h"
#include "ui/FieldGuard.h"

#include <QTest>
#include <memory>

using testing::MessageRecorder;
using testing::ModalScripts;
using testing::TestProgram;

namespace {

// Seeds two level-2 groups (ids 11 and 12) under a level-1 root, and four products: one with
// trailing spaces and no group, and one whose apostrophe is doubled for the SQL literal. The
// sequence is set to 100, so the next product id is 101; addWritesTheProductAndKeepsTheGroup finds
// the new row with "id > 100".
const char* kProducts =
    "insert into cmn_classifier.item (id, id_level, s_caption) values (1, 1, 'Корень'), (11, 2, 'Шкафы'), "
    "(12, 2, 'Столы');"
    "insert into cmn_gds_and_srv.gds_and_srv (id, s_caption, massa, id_class_item) values "
    "(1, 'АБ-1', 1.5, 11), (2, 'АБ-2', 2, 12), (3, 'ВГ-3  ', 0.25, null), (4, 'O''Neil', 1, 12);"
    "select setval('cmn_gds_and_srv.gds_and_srv_seq', 100);";

// The expected message texts are compared whole against what MessageRecorder captured, so the
// trailing spaces in kRecent and kPlain are part of the match.
const QString kIncomplete = QStringLiteral("Все поля должны быть заполнены!");
const QString kDuplicate = QStringLiteral("Такая марка изделия уже заведена!");
// Asked before the delete question, and only when the product has rows in accounts_dep.oper.
const QString kPrices = QStringLiteral("По изделию есть расценки они будут удалены!!!");
// Asked in place of kPlain when the product has an entry dated on or after the cut-off from
// recentEntriesSince.
const QString kRecent = QStringLiteral(
    "По изделию есть операции в текущем, предыдущем месяцах и ранее, они будут удалены. Удалить изделие? ");
const QString kPlain = QStringLiteral("Удалить изделие? ");

} // namespace

// init builds a fresh seeded TestProgram for each test function and cleanup destroys it, so list
// and editor point into that program's windows and are valid only between the two.
class ProductsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;
    directories::ProductList* list = nullptr;
    directories::ProductEditor* editor = nullptr;

    // The list's dataset, which listAndSearch shows reading accounts_dep.IZDEL ordered by marka.
    data::Dataset& izdel() { return list->list(); }
    // Returns the count as text; callers append their own where clause to the table name and
    // compare either the text or its toInt().
    QString count(const QString& from) { return program->db.value("select count(*) from " + from); }

    // An editor script: marka and rate typed over what is there, the group chosen unless empty.
    std::function<int(QDialog*)> save(const QString& marka, const QString& rate, const QString& group) {
        // Captures by value, so the script still holds its arguments when it runs later as the
        // modal opens. It returns the editor's result for ModalScripts to hand back as the
        // dialog's outcome.
        return [=, this](QDialog*) {
            // setText puts in the whole text at once rather than typing it, so rates such as
            // "1..2" reach the save-time check instead of the per-key filter tested in
            // rateKeyFilter.
            editor->markBox->setText(marka);
            editor->rateBox->setText(rate);
            // With an empty group the box keeps whatever the editor chose on opening;
            // addWritesTheProductAndKeepsTheGroup relies on that choice carrying over from the
            // last use.
            if (!group.isEmpty()) editor->groupBox->setCurrentIndex(editor->groupBox->findText(group));
            editor->saveButton->click();
            return editor->result();
        };
    }

    // Opens the list on a product: the row whose marka is given.
    void onProduct(const QString& marka) {
        // QVERIFY returns only from this helper; a missing marka is recorded as a failure, but the
        // caller carries on.
        testing::openAsDirectory(*list);
        QVERIFY(izdel().locate("marka", marka));
    }

private Q_SLOTS:
    // No dataset is opened here; each test opens the list itself, so statement-recording tests can
    // begin after the opening.
    void init() {
        program = std::make_unique<TestProgram>();
        program->db.exec(kProducts);
        // The rate is then written with "."; changeWritesTheRateWithTheDatabaseDelimiter expects
        // massa=1.5 in the UPDATE text.
        program->module->decimalDelimiter = ".";
        list = &program->windows->products;
        editor = &list->editor();
    }
    // Destroying the program also destroys the windows, leaving list and editor dangling until the
    // next init.
    void cleanup() { program.reset(); }

    // The list SQL text, the three column titles, and a case-insensitive search narrowing the
    // rows.
    void listAndSearch() {
        testing::openAsDirectory(*list);
        QCOMPARE(izdel().statement().text(),
                 QStringLiteral("select *  from accounts_dep.IZDEL order by marka"));
        auto* model = list->grid->model();
        QStringList titles;
        for (int c = 0; c < model->columnCount(); ++c)
            titles << model->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, QStringList({"Марка изделия", "Номенклатурная группа", "Коробки"}));
        // In marka order the Latin "O'Neil" sorts before the Cyrillic ones, so the groups read
        // Столы (O'Neil), Шкафы (АБ-1), Столы (АБ-2), then empty for ВГ-3, which has no group.
        QCOMPARE(testing::gridColumn(*list, 1), QStringList({"Столы", "Шкафы", "Столы", ""}));
        // The lower-case "аб" still finds both АБ rows, so the search ignores case.
        testing::typeText(list->searchBox, "аб");
        QCOMPARE(testing::gridColumn(*list), QStringList({"АБ-1", "АБ-2"}));
        testing::typeText(list->searchBox, "-2");
        QCOMPARE(testing::gridColumn(*list), QStringList({"АБ-2"}));
        // Clearing the box brings back all four rows.
        list->searchBox->clear();
        QCOMPARE(izdel().recordCount(), 4);
    }

    // The cut-off is the first of the month before today's month, always in the year 2000. January
    // wraps to December, giving 2000-12-01, and 2021-05-31 gives 2000-04-01.
    void cutOffIsInTheYear2000_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("cutOff");
        QTest::newRow("January") << QDate(2024, 1, 15) << QDate(2000, 12, 1);
        QTest::newRow("May") << QDate(2021, 5, 31) << QDate(2000, 4, 1);
        QTest::newRow("December") << QDate(2025, 12, 1) << QDate(2000, 11, 1);
    }
    void cutOffIsInTheYear2000() {
        QFETCH(QDate, today);
        QFETCH(QDate, cutOff);
        QCOMPARE(domain::DirectoryStore::recentEntriesSince(today), cutOff);
    }

    // Columns: whether product 1 has prices, the dates of its entries, the replies in the order
    // asked, the questions expected, and what is left of the product, its prices and its entries.
    void deletePaths_data() {
        QTest::addColumn<bool>("prices");
        QTest::addColumn<QStringList>("entryDays");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<bool>("productLeft");
        QTest::addColumn<int>("pricesLeft");
        QTest::addColumn<int>("entriesLeft");
        // A yes to the prices question removes both of product 1's price rows even though the
        // product itself is then kept.
        QTest::newRow("prices yes, product no") << true << QStringList() << QList<bool>{true, false}
                                                << QStringList{kPrices, kPlain} << true << 0 << 0;
        // A no keeps the two price rows, while the product still goes on the second yes.
        QTest::newRow("prices no, product yes") << true << QStringList() << QList<bool>{false, true}
                                                << QStringList{kPrices, kPlain} << false << 2 << 0;
        // An entry dated 1999, before any cut-off, gets only the plain question and survives the
        // product's deletion.
        QTest::newRow("entries only before the cut-off")
            << false << QStringList{"1999-06-01"} << QList<bool>{true} << QStringList{kPlain} << false << 0
            << 1;
        // One recent entry switches the question to kRecent, and then every entry of the product
        // goes, the 1999 one included.
        QTest::newRow("recent entries go with the product")
            << false << QStringList{"1999-06-01", "current_date"} << QList<bool>{true} << QStringList{kRecent}
            << false << 0 << 0;
        // Refusing both questions leaves the product, its 2 prices and its 1 entry.
        QTest::newRow("recent entries, answered no")
            << true << QStringList{"current_date"} << QList<bool>{false, false}
            << QStringList{kPrices, kRecent} << true << 2 << 1;
    }
    void deletePaths() {
        QFETCH(bool, prices);
        QFETCH(QStringList, entryDays);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, questions);
        QFETCH(bool, productLeft);
        QFETCH(int, pricesLeft);
        QFETCH(int, entriesLeft);
        if (prices)
            program->db.exec(
                "insert into accounts_dep.oper (vid, naimen, i_id, cena_new) values (7777, 0, 1, 0), "
                "(7778, 1, 1, 0), (7777, 0, 2, 0)");
        // "current_date" is passed unquoted as an SQL expression; other days are quoted as date
        // literals. Each insert also adds a current_date entry for product 2, so product 2 ends
        // with entryDays.size() entries.
        for (const QString& day : entryDays)
            program->db.exec("insert into accounts_dep.smena (data, smena, w_id, i_id) values (" +
                             (day == "current_date" ? day : "'" + day + "'") +
                             ", 1, 1, 1), (current_date, 1, 1, 2)");
        MessageRecorder messages;
        messages.answers = answers;
        onProduct("АБ-1");
        // Each reply in messages.answers is used in turn for the questions asked here.
        list->deleteRow();
        QCOMPARE(messages.texts(), questions);
        for (const ui::Message& m : messages.shown)
            QCOMPARE(m.caption, QStringLiteral("Удаление"));
        QCOMPARE(count("cmn_gds_and_srv.gds_and_srv where id = 1").toInt(), productLeft ? 1 : 0);
        QCOMPARE(count("accounts_dep.oper where i_id = 1").toInt(), pricesLeft);
        QCOMPARE(count("accounts_dep.smena where i_id = 1").toInt(), entriesLeft);
        // Other products keep theirs.
        QCOMPARE(count("accounts_dep.oper where i_id = 2").toInt(), prices ? 1 : 0);
        QCOMPARE(count("accounts_dep.smena where i_id = 2").toInt(), entryDays.size());
        // Whether or not the product was deleted, the reloaded list ends on record 1.
        QCOMPARE(izdel().recordCount(), productLeft ? 4 : 3);
        QCOMPARE(izdel().recNo(), 1);
    }

    // The product's entries and the product are deleted together: when the product cannot go, its
    // entries stay.
    void entriesAndProductGoTogether() {
        // The trigger makes every product delete fail after the recent entry has been found, so
        // the test can check that the entry's deletion is undone with it.
        program->db.exec(
            "insert into accounts_dep.smena (data, smena, w_id, i_id) values (current_date, 1, 1, 1);"
            "create function public.keep() returns trigger language plpgsql as $$ begin raise "
            "exception 'изделие используется'; end $$;"
            "create trigger keep before delete on cmn_gds_and_srv.gds_and_srv for each row execute "
            "function public.keep();");
        MessageRecorder messages;
        onProduct("АБ-1");
        // runReported returns false here because the delete failed and was reported.
        QVERIFY(!ui::runReported([&] { list->deleteRow(); }));
        // The delete question, then the report, whose detail carries the trigger's exception text.
        QCOMPARE(messages.count(), 2);
        QVERIFY2(messages.last().detail.contains("изделие используется"), qPrintable(messages.last().detail));
        // The entry is still there and no transaction is left open, so both deletes ran in one
        // transaction that was rolled back.
        QCOMPARE(count("accounts_dep.smena where i_id = 1"), QStringLiteral("1"));
        QCOMPARE(count("cmn_gds_and_srv.gds_and_srv"), QStringLiteral("4"));
        QVERIFY(!program->module->connection.inTransaction());
    }

    // A missing field is refused as incomplete; a rate that is no number of its range names the rate.
    void incompleteInputIsRefused_data() {
        QTest::addColumn<QString>("marka");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("refusal");
        // A bad rate is refused with the rate field's rule text rather than kIncomplete.
        const QString rateRule = data::fields::kProductRate.rule();
        // A marka of spaces alone counts as empty, so markas are trimmed before the check.
        QTest::newRow("no marka") << "  "
                                  << "1"
                                  << "Шкафы" << kIncomplete;
        QTest::newRow("no rate") << "Н-5"
                                 << " "
                                 << "Шкафы" << kIncomplete;
        QTest::newRow("rate with two points") << "Н-5"
                                              << "1..2"
                                              << "Шкафы" << rateRule;
        QTest::newRow("rate that is text") << "Н-5"
                                           << "1,5 кг"
                                           << "Шкафы" << rateRule;
        // In this fresh program the editor has no earlier group to carry over, so none is chosen.
        QTest::newRow("no group") << "Н-5"
                                  << "1"
                                  << "" << kIncomplete;
    }
    void incompleteInputIsRefused() {
        QFETCH(QString, marka);
        QFETCH(QString, rate);
        QFETCH(QString, group);
        QFETCH(QString, refusal);
        MessageRecorder messages;
        ModalScripts modals;
        bool stayed = false;
        // Visibility is read inside the script, while the refused save has left the dialog open.
        modals.push([&](QDialog* d) {
            const int result = save(marka, rate, group)(d);
            stayed = editor->isVisible();
            return result;
        });
        testing::openAsDirectory(*list);
        list->addRow();
        QVERIFY(stayed);
        QCOMPARE(messages.texts(), QStringList({refusal}));
        QCOMPARE(messages.last().caption, QStringLiteral("Ошибка"));
        // A refused save writes nothing: the four seeded products remain.
        QCOMPARE(count("cmn_gds_and_srv.gds_and_srv"), QStringLiteral("4"));
    }

    // Typed rate keys: digits pass, "," and "." both give "."; a key the rate cannot take is refused,
    // said beside the box, and so are the keys after it until the box is mended.
    void rateKeyFilter() {
        // Shown so that typed keys and the note beside the box take effect.
        editor->show();
        editor->rateBox->clear();
        // "1" passes and "," becomes ".". Then "5" passes, "a" is refused, and the "." and "-"
        // after it are refused too, leaving "1.5".
        testing::typeText(editor->rateBox, "1,5a.-");
        QCOMPARE(editor->rateBox->text(), QStringLiteral("1.5"));
        // Polls, since the note is checked with QTRY and may appear only after events are
        // processed.
        QTRY_COMPARE(ui::fieldNote(editor->rateBox), data::fields::kProductRate.rule());
        QVERIFY(!ui::fieldSettled(editor->rateBox));
        // Backspace deletes the "5" and mends the box, giving "1.", so typing "25" afterwards
        // yields "1.25".
        QTest::keyClick(editor->rateBox, Qt::Key_Backspace);
        testing::typeText(editor->rateBox, "25");
        QCOMPARE(editor->rateBox->text(), QStringLiteral("1.25"));
        QVERIFY(ui::fieldSettled(editor->rateBox));
        editor->hide();
    }

    // An empty product means adding a new one; otherwise the named row is changed.
    void duplicateMarka_data() {
        QTest::addColumn<QString>("product"); // empty: add
        QTest::addColumn<QString>("marka");
        QTest::addColumn<bool>("refused");
        // The duplicate check ignores case: "аб-1" clashes with the stored "АБ-1".
        QTest::newRow("add under another's marka in other case") << ""
                                                                 << "аб-1" << true;
        // An apostrophe in the typed marka is matched as text against the stored "O'Neil".
        QTest::newRow("add with an apostrophe, other case") << ""
                                                            << "o'neil" << true;
        QTest::newRow("add a new marka with an apostrophe") << ""
                                                            << "Д'Арк" << false;
        QTest::newRow("change keeping its own marka") << "АБ-1"
                                                      << "АБ-1" << false;
        // The row being changed is left out of the check, even when its marka is retyped in
        // another case.
        QTest::newRow("change to its own marka in other case") << "АБ-1"
                                                               << "аб-1" << false;
        QTest::newRow("change to another's marka") << "АБ-1"
                                                   << "Аб-2" << true;
        QTest::newRow("change an apostrophe marka") << "O'Neil"
                                                    << "O'Neil-2" << false;
    }
    void duplicateMarka() {
        QFETCH(QString, product);
        QFETCH(QString, marka);
        QFETCH(bool, refused);
        MessageRecorder messages;
        ModalScripts modals;
        modals.push(save(marka, "3", "Столы"));
        if (product.isEmpty()) {
            testing::openAsDirectory(*list);
            list->addRow();
        } else {
            onProduct(product);
            list->changeOrChooseRow();
        }
        QCOMPARE(messages.texts(), refused ? QStringList({kDuplicate}) : QStringList());
        // Doubling each apostrophe keeps markas such as "O'Neil-2" valid inside the SQL literal.
        const QString stored =
            count("cmn_gds_and_srv.gds_and_srv where s_caption = '" + QString(marka).replace("'", "''") +
                  "' and massa = 3 and id_class_item = 12");
        QCOMPARE(stored, refused ? QStringLiteral("0") : QStringLiteral("1"));
        // The total reaches 5 only for an accepted add; a change rewrites its row in place, and a
        // refusal writes nothing.
        QCOMPARE(count("cmn_gds_and_srv.gds_and_srv"),
                 product.isEmpty() && !refused ? QStringLiteral("5") : QStringLiteral("4"));
    }

    // A new product: the statement as written, the list back on its row, the group kept for the next
    // use of the editor.
    void addWritesTheProductAndKeepsTheGroup() {
        MessageRecorder messages;
        ModalScripts modals;
        testing::openAsDirectory(*list);
        // Starts recording only now, so the statements sent to open the list are not among those
        // checked.
        testing::SentStatements sent(program->module->connection);
        // Record 3 is chosen before adding to check that the reloaded list returns to the same
        // record number.
        izdel().setRecNo(3);
        modals.push([&](QDialog* d) {
            // QCOMPARE and QVERIFY expand to a bare return, which cannot stand in a script that
            // returns int; the inner void lambda gives them one.
            [&] {
                QCOMPARE(editor->windowTitle(), QStringLiteral("Заведение нового изделия (7)"));
                // Two groups, with Столы first, so they are sorted by name.
                QCOMPARE(editor->groupBox->count(), 2); // level-2 groups only, by name
                QCOMPARE(editor->groupBox->itemText(0), QStringLiteral("Столы"));
            }();
            // " Н-5 " is stored trimmed as 'Н-5', and Шкафы is group 11.
            return save(" Н-5 ", "1.25", "Шкафы")(d);
        });
        list->addRow();
        // Sent within the statement that records it in the history, with the row written.
        QVERIFY(sent.carries(QStringLiteral(
            "INSERT INTO cmn_gds_and_srv.gds_and_srv(s_caption, s_description, id_msm_bs, massa, "
            "id_class_item)VALUES('Н-5', '', 6, 1.25,11)")));
        QCOMPARE(
            program->db.value("select action || '|' || (after->>'s_caption') from piecework.history where "
                              "table_name='cmn_gds_and_srv.gds_and_srv'"),
            QStringLiteral("добавление|Н-5"));
        // The database prints massa with six decimals, so the 1.25 written reads back as
        // "1.250000".
        QCOMPARE(
            program->db.value("select s_caption || '|' || s_description || '|' || id_msm_bs || '|' || massa "
                              "|| '|' || id_class_item from cmn_gds_and_srv.gds_and_srv where id > 100"),
            QStringLiteral("Н-5||6|1.250000|11"));
        QCOMPARE(izdel().recordCount(), 5);
        QCOMPARE(izdel().recNo(), 3);

        // The second opening shows empty marka and rate but keeps Шкафы. It is cancelled, so
        // nothing more is written and no message is shown.
        modals.push([&](QDialog*) {
            [&] {
                QVERIFY(editor->markBox->text().isEmpty() && editor->rateBox->text().isEmpty());
                QCOMPARE(editor->groupBox->currentText(), QStringLiteral("Шкафы"));
            }();
            return int(QDialog::Rejected);
        });
        list->addRow();
        QCOMPARE(messages.count(), 0);
    }

    // The rate is shown with "." (the Russian locale does not change it) and written with the
    // database's delimiter.
    void changeWritesTheRateWithTheDatabaseDelimiter() {
        MessageRecorder messages;
        ModalScripts modals;
        onProduct("АБ-1");
        // Started after opening, so only the edit's statements are recorded.
        testing::SentStatements sent(program->module->connection);
        // The values are saved unchanged, yet an UPDATE with every field is still sent.
        modals.push([&](QDialog*) {
            [&] {
                QCOMPARE(editor->windowTitle(), QStringLiteral("Изменение данных изделия (7)"));
                QCOMPARE(editor->markBox->text(), QStringLiteral("АБ-1"));
                QCOMPARE(editor->rateBox->text(), QStringLiteral("1.5"));
                QCOMPARE(editor->groupBox->currentText(), QStringLiteral("Шкафы"));
            }();
            editor->saveButton->click();
            return editor->result();
        });
        list->changeOrChooseRow();
        QVERIFY(sent.carries(
            QStringLiteral("UPDATE cmn_gds_and_srv.gds_and_srv SET s_caption='АБ-1', "
                           "s_description='', id_msm_bs=6, massa=1.5, id_class_item=11 where id=1")));
        QCOMPARE(program->db.value("select massa from cmn_gds_and_srv.gds_and_srv where id = 1"),
                 QStringLiteral("1.500000"));
        QCOMPARE(izdel().fieldByName("marka").asString(), QStringLiteral("АБ-1"));

        // A product without a group opens with none chosen and cannot be saved without one.
        QVERIFY(izdel().locate("marka", "ВГ-3  "));
        modals.push([&](QDialog* d) {
            [&] {
                QCOMPARE(editor->markBox->text(), QStringLiteral("ВГ-3"));
                // The product has no group, so nothing is chosen (-1) and the save is refused as
                // incomplete.
                QCOMPARE(editor->groupBox->currentIndex(), -1);
            }();
            editor->saveButton->click();
            return d->result();
        });
        list->changeOrChooseRow();
        QCOMPARE(messages.texts(), QStringList({kIncomplete}));
    }

    void pickerHandsBackTheProduct_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("id");
        // "вг" finds "ВГ-3  ", which is handed back trimmed with its id 3.
        QTest::newRow("trimmed marka") << "вг"
                                       << "ВГ-3" << 3;
        // With no match, pick still returns a Choice, here with an empty name and 0.
        QTest::newRow("no match: empty and 0") << "Я"
                                               << "" << 0;
    }
    void pickerHandsBackTheProduct() {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QFETCH(int, id);
        ModalScripts modals;
        modals.push([&](QDialog*) {
            testing::typeText(list->searchBox, typed);
            // In picker mode the change button chooses the current row.
            list->changeButton->click();
            return list->result();
        });
        QCOMPARE(list->pick(), std::optional(ui::ListWindow::Choice{name, id}));
        // After pick the search box is hidden, the change button is not the default, and the
        // dataset is closed.
        QVERIFY(list->searchBox->isHidden());
        QVERIFY(!list->changeButton->isDefault());
        QVERIFY(!izdel().active());
    }

    // "Я" matches no product, so there is no current row: no editor opens, no question is asked
    // and nothing is deleted.
    void changeAndDeleteOnAnEmptyListDoNothing() {
        MessageRecorder messages;
        ModalScripts modals;
        testing::openAsDirectory(*list);
        testing::typeText(list->searchBox, "Я");
        list->changeOrChooseRow();
        list->deleteRow();
        QVERIFY(modals.shown.isEmpty());
        QCOMPARE(messages.count(), 0);
        QCOMPARE(count("cmn_gds_and_srv.gds_and_srv"), QStringLiteral("4"));
    }
};

PIECEWORK_TEST(ProductsTest)
#include "tst_products.moc"
