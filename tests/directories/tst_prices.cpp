// The operation price list, its editor and the norms window against the real server: the list with
// its lowest prices and norm counts, search, new and changed price rows, norms, deletes, the empty
// list and the spreadsheet export.
#include "startup/Startup.h"
#include "tests/directories/ListSupport.h"
#include "tests/support/ExcelCapture.h"
#include "tests/support/Support.h"
#include "tests/support/TestMain.h"
#include "ui/Clock.h"
#include "workbook/Excel.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using testing::MessageRecorder;
using testing::ModalScripts;
using testing::TestProgram;

namespace {

// Three products, three kinds, four price rows: 100 with two norms, 101 (painting, blanks) and 102
// with one each, 103 without norms.
const char* kPrices =
    "insert into cmn_gds_and_srv.gds_and_srv (id, s_caption) values (1, 'Шкаф ШМ-1'), (2, 'Стол СТ-2'), "
    "(3, 'Полка П-3');"
    "insert into accounts_dep.vid_oper (id, vid) values (1, 'Сварка'), (2, 'КРАСКА порошковая'), (3, "
    "'Сборка');"
    "insert into accounts_dep.oper (id, vid, naimen, i_id, cena_new) values (100, 1, 0, 1, 11.5), "
    "(101, 2, 1, 1, 0), (102, 3, 0, 2, 7), (103, 1, 0, 3, 2.25);"
    "insert into accounts_dep.norm (o_id, norma, prize, price) values (100, 10, 0, 12.5), (100, 20, 5, "
    "11.75), "
    "(101, 5, 0, 3), (102, 1, 0, 7);"
    "select setval('accounts_dep.oper_id_seq', 200);";

// Message for a save with a field left unset, here a new price row without a product.
const QString kIncomplete = QStringLiteral("Все поля должны быть заполнены!");
// Message when a save would give a price row the same kind, output and product as another row.
const QString kDuplicate = QStringLiteral("Операция с такими параметрами уже заведена!");

// The list's visible columns: marka, kind, lowest price, output, norm count.
const int kShown[] = {0, 1, 2, 3, 7};

} // namespace

// Each test starts from a new TestProgram loaded with kPrices, so product ids 1 to 3, kind ids 1
// to 3 and price rows 100 to 103 are fixed, and new price rows take ids from 201 on.
class PricesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;
    directories::PriceList* list = nullptr;
    directories::PriceEditor* editor = nullptr;
    directories::PriceNormsWindow* norms = nullptr;

    data::Dataset& oper() { return list->list(); }
    // Returns the query's single value as text, so numbers compare in their text form such as "1"
    // or "12.5".
    QString value(const QString& sql) { return program->db.value(sql); }

    // The rows the list shows, each as its visible cells joined with "|".
    QStringList shownRows() {
        QStringList rows;
        auto* model = list->grid->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            // Columns not in kShown are skipped.
            for (int column : kShown)
                cells << model->index(row, column).data().toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    // Opens the list in directory mode on the price row with the id.
    void onPriceRow(int id) {
        testing::openAsDirectory(*list);
        // A failed QVERIFY returns only from this helper; the failure is recorded, but the caller
        // goes on with whatever row is current.
        QVERIFY(oper().locate("id", id));
    }

    // A script for a picker list: the row whose field holds the text is chosen.
    static std::function<int(QDialog*)> choose(ui::ListWindow* picker, const QString& field,
                                               const QString& text) {
        return [=](QDialog*) {
            // A missing row only warns; the picker then chooses its current row and the test's
            // later checks catch the wrong pick.
            if (!picker->list().locate(field, text)) qWarning("no row %s", qPrintable(text));
            picker->changeOrChooseRow();
            return picker->result();
        };
    }

private Q_SLOTS:
    void init() {
        program = std::make_unique<TestProgram>();
        // kPrices holds several statements separated by semicolons, run in one exec.
        program->db.exec(kPrices);
        list = &program->windows->prices;
        editor = &list->editor();
        norms = &list->normsWindow();
    }
    void cleanup() { program.reset(); }

    void listShowsLowestPriceAndNormCount() {
        testing::openAsDirectory(*list);
        // The query inner-joins norm, so price rows without norms drop out; it lists count(o_id)
        // as the norm count and min(price) as the price.
        QCOMPARE(
            oper().statement().text(),
            QStringLiteral(
                "select izdel.MARKA, vid_oper.VID, oper.NAIMEN, (SELECT (CASE naimen WHEN 0 THEN "
                "'Готовая продукция' ELSE 'Заготовки' END)) as nmn,\n"
                "count(o_id) norma, min(price)::numeric cena,\n"
                "oper.id, oper.i_id, oper.VID as oper_vid from accounts_dep.norm,accounts_dep.OPER,"
                "accounts_dep.IZDEL,accounts_dep.VID_OPER where OPER.i_id=IZDEL.id and norm.o_id=oper.id\n"
                "and oper.vid=vid_oper.id group by izdel.MARKA, vid_oper.VID, oper.NAIMEN, oper.id, "
                "oper.i_id, oper.VID order by izdel.marka, vid_oper.vid, oper.naimen"));
        QStringList titles;
        for (int column : kShown)
            titles << list->grid->model()->headerData(column, Qt::Horizontal).toString();
        // The titles are read through kShown; in the rows checked next the price is the lowest
        // norm price, not cena_new: row 100 has norms at 12.5 and 11.75 and shows 11.75 with count
        // 2, and row 101 shows 3 though its cena_new is 0.
        QCOMPARE(titles, QStringList({"Марка", "Опреция", "Цена (min)", "Вид", "Нормы (шт.)"}));
        // The row without norms is not listed.
        QCOMPARE(shownRows(), QStringList({"Стол СТ-2|Сборка|7|Готовая продукция|1",
                                           "Шкаф ШМ-1|КРАСКА порошковая|3|Заготовки|1",
                                           "Шкаф ШМ-1|Сварка|11.75|Готовая продукция|2"}));
    }

    void searchFindsTheMarkAnywhere_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("rows");
        // Out of three listed rows: "шм" matches both Шкаф ШМ-1 rows whatever the case, "-2"
        // matches only Стол СТ-2, and a lone quote is searched as a character and matches nothing.
        QTest::newRow("nothing typed") << "" << 3;
        QTest::newRow("blanks switch the filter off") << "   " << 3;
        QTest::newRow("inside the mark, any case") << "шм" << 2;
        QTest::newRow("end of the mark") << "-2" << 1;
        QTest::newRow("a quote is text") << "'" << 0;
    }
    void searchFindsTheMarkAnywhere() {
        QFETCH(QString, typed);
        QFETCH(int, rows);
        testing::openAsDirectory(*list);
        // The box is cleared first so each data row starts from the unfiltered list.
        list->searchBox->clear();
        testing::typeText(list->searchBox, typed);
        QCOMPARE(oper().recordCount(), rows);
        // Text of blanks only leaves the dataset unfiltered; any other text sets the filter.
        QCOMPARE(oper().filtered(), !typed.trimmed().isEmpty());
    }

    // A new price row gets its first norm, so the list shows it; its own price is 0.
    void newPriceRowAppearsWithOneNorm() {
        MessageRecorder messages;
        ModalScripts scripts;
        // The editor script runs first; its button clicks open the product and kind pickers, which
        // take the next two scripts in the order pushed.
        scripts.push([this](QDialog*) {
            editor->productButton->click();
            editor->kindButton->click();
            // Index 1 of the output box is blanks, stored as naimen 1.
            editor->outputBox->setCurrentIndex(1);
            editor->saveButton->click();
            return editor->result();
        });
        scripts.push(choose(&program->windows->products, "marka", "Полка П-3"));
        scripts.push(choose(&program->windows->operationKinds, "vid", "Сборка"));
        testing::openAsDirectory(*list);
        list->addRow();
        QCOMPARE(messages.count(), 0);
        QCOMPARE(editor->windowTitle(), QStringLiteral("Заведение новой цены за операцию"));
        // The expected "3 1 0" is kind 3, output 1 and cena_new 0 for product 3.
        QCOMPARE(value("select vid || ' ' || naimen || ' ' || cena_new from accounts_dep.oper where i_id = 3 "
                       "and vid = 3"),
                 QStringLiteral("3 1 0"));
        // Saving a new price row also stores one norm with price 0, which is what lets the
        // inner-joined list show it.
        QCOMPARE(
            value("select count(*) || ' ' || min(price) from accounts_dep.norm n join accounts_dep.oper o on "
                  "o.id = n.o_id where o.i_id = 3 and o.vid = 3"),
            QStringLiteral("1 0"));
        QVERIFY(shownRows().contains("Полка П-3|Сборка|0|Заготовки|1"));
        // The pickers closed their lists.
        QVERIFY(!program->windows->products.list().active());
        QVERIFY(!program->windows->operationKinds.list().active());
    }

    void editorChecks_data() {
        QTest::addColumn<int>("changedRow"); // 0 adds
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("output");
        QTest::addColumn<int>("product");
        QTest::addColumn<QString>("message");
        // changedRow 0 adds a row; otherwise row 100 or 102 is changed. Kind, output and product
        // are the key vid, naimen, i_id: 1, 0, 1 is row 100's key, so a new row with it, or row
        // 102 moved onto it, is refused.
        QTest::newRow("new row like an existing one") << 0 << 1 << 0 << 1 << kDuplicate;
        // Key 1, 1, 1 belongs to no row, so a blanks row for the same kind and product is saved.
        QTest::newRow("new row for blanks") << 0 << 1 << 1 << 1 << "";
        QTest::newRow("new row without a product") << 0 << 1 << 0 << 0 << kIncomplete;
        QTest::newRow("change saved unchanged") << 100 << 1 << 0 << 1 << "";
        QTest::newRow("change onto another row") << 102 << 1 << 0 << 1 << kDuplicate;
        // Row 102 moved to kind 3, blanks, product 2 meets no other row's key.
        QTest::newRow("change to a free key") << 102 << 3 << 1 << 2 << "";
    }
    void editorChecks() {
        QFETCH(int, changedRow);
        QFETCH(int, kind);
        QFETCH(int, output);
        QFETCH(int, product);
        QFETCH(QString, message);
        MessageRecorder messages;
        ModalScripts scripts;
        // The product and the kind are picked (no product: none is picked into the new row).
        scripts.push([&](QDialog*) {
            // Without the product click the new row has no product, so the editor refuses it as
            // incomplete.
            if (product != 0) editor->productButton->click();
            editor->kindButton->click();
            editor->outputBox->setCurrentIndex(output);
            editor->saveButton->click();
            return editor->result();
        });
        // A picker script is pushed only when the editor script opens that picker, keeping the
        // queue in step with the modals.
        if (product != 0) scripts.push(choose(&program->windows->products, "id", QString::number(product)));
        scripts.push(choose(&program->windows->operationKinds, "id", QString::number(kind)));
        // The row count before the action tells an insert from an update.
        const QString before = value("select count(*) from accounts_dep.oper");
        if (changedRow == 0) {
            testing::openAsDirectory(*list);
            list->addRow();
        } else {
            onPriceRow(changedRow);
            list->changeOrChooseRow();
            QCOMPARE(editor->windowTitle(), QStringLiteral("Изменение данных о цене за операцию"));
        }
        QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        const bool saved = message.isEmpty();
        // A refused save leaves the editor rejected; an accepted save accepts it.
        QCOMPARE(editor->result(), saved ? int(QDialog::Accepted) : int(QDialog::Rejected));
        const QString key =
            QStringLiteral("vid=%1 and naimen=%2 and i_id=%3").arg(kind).arg(output).arg(product);
        // The key row exists after a save, and also after a refused save with a product, since
        // that key already belongs to row 100; with product 0 and no save, none exists.
        QCOMPARE(value("select count(*) from accounts_dep.oper where " + key),
                 QString::number(saved || product ? 1 : 0));
        // Only an accepted add grows the table; a change updates in place.
        QCOMPARE(value("select count(*) from accounts_dep.oper").toInt(),
                 before.toInt() + (saved && changedRow == 0 ? 1 : 0));
        // A changed row keeps its id: after row 102 is saved as 3, 1, 2, the row with that key is
        // still 102.
        if (saved && changedRow != 0)
            QCOMPARE(value(QStringLiteral("select id from accounts_dep.oper where ") + key),
                     QString::number(changedRow));
    }

    // Any stored value other than 0 reads as blanks, and saving writes blanks, never a value the box
    // cannot show.
    void otherOutputValuesReadAsBlanks() {
        // naimen 5 is neither of the box's two entries.
        program->db.exec("update accounts_dep.oper set naimen = 5 where id = 102");
        ModalScripts scripts;
        int shownIndex = -1;
        scripts.push([&](QDialog*) {
            shownIndex = editor->outputBox->currentIndex();
            editor->saveButton->click();
            return editor->result();
        });
        onPriceRow(102);
        list->changeOrChooseRow();
        // Index 1, the blanks entry, is shown for the stored 5.
        QCOMPARE(shownIndex, 1);
        // Saving without touching the box rewrites 5 as 1.
        QCOMPARE(value("select naimen from accounts_dep.oper where id = 102"), QStringLiteral("1"));
    }

    // A norm entered in the new row is stored with the price row's o_id as its first cell is left;
    // after "Сохранить" the list shows the new lowest price and one norm more.
    void newNormChangesTheListedPrice() {
        ModalScripts scripts;
        QStringList before;
        scripts.push([&](QDialog*) {
            auto* model = norms->grid->model();
            for (int row = 0; row < model->rowCount(); ++row)
                before << QStringLiteral("%1 %2 %3")
                              .arg(model->index(row, 0).data().toString(),
                                   model->index(row, 1).data().toString(),
                                   model->index(row, 2).data().toString());
            // The new row is added at the end; its cells are set through the model as a grid edit
            // would set them.
            norms->appendRow();
            const int row = model->rowCount() - 1;
            model->setData(model->index(row, 0), "30", Qt::EditRole);
            // The decimal comma in "9,5" is read as 9.5, as the stored norms show below.
            model->setData(model->index(row, 1), "9,5", Qt::EditRole);
            model->setData(model->index(row, 2), "7", Qt::EditRole);
            // save stores the new row with o_id 100 before the dialog closes; the check below
            // finds no norm left without an o_id.
            norms->save();
            return norms->result();
        });
        onPriceRow(100);
        // With normsBox checked, useRow opens the norms window instead of the editor, and it is
        // the only modal shown.
        list->normsBox->setChecked(true);
        list->useRow();
        QCOMPARE(scripts.shown, QList<QDialog*>{norms});
        // The grid shows norma, price and prize, with prices at two decimals, so 12.5 reads as
        // "12.50".
        QCOMPARE(before, QStringList({"10 12.50 0", "20 11.75 5"}));
        QCOMPARE(value("select string_agg(norma || ' ' || price || ' ' || prize, ', ' order by norma) from "
                       "accounts_dep.norm where o_id = 100"),
                 QStringLiteral("10 12.5 0, 20 11.75 5, 30 9.5 7"));
        QCOMPARE(value("select count(*) from accounts_dep.norm where o_id is null"), QStringLiteral("0"));
        QCOMPARE(oper().fieldByName("id").asInteger(), 100);
        // 9.5 is now the lowest of 12.5, 11.75 and 9.5 and the count is three; recNo counts from
        // 1, hence the minus one, and the list stays on row 100 after the refresh.
        QCOMPARE(shownRows().at(oper().recNo() - 1),
                 QStringLiteral("Шкаф ШМ-1|Сварка|9.5|Готовая продукция|3"));
    }

    // Changed cells of stored norms are stored as they are left; an emptied cell holds no value.
    void changedNormCellsAreStored() {
        ModalScripts scripts;
        scripts.push([&](QDialog*) {
            auto* model = norms->grid->model();
            // Row 1 holds norma 20 and row 0 norma 10: the price of 20 becomes 11 and the prize of
            // 10 is emptied, stored as null and shown by coalesce as "-".
            model->setData(model->index(1, 1), "11", Qt::EditRole);
            model->setData(model->index(0, 2), "", Qt::EditRole);
            // The script returns without calling save, so the stored values come from the cell
            // edits alone.
            return norms->result();
        });
        // openFor shows the norms window for price row 100 as a modal, which takes the pushed
        // script.
        norms->openFor(100);
        QCOMPARE(
            value(
                "select string_agg(norma || ' ' || price || ' ' || coalesce(prize::text, '-'), ', ' order by "
                "norma) from accounts_dep.norm where o_id = 100"),
            QStringLiteral("10 12.5 -, 20 11 5"));
    }

    // Leaving the new row makes it a row of the table; a new row left empty is dropped.
    void leavingTheNewRow() {
        ModalScripts scripts;
        int rowsAfterEmpty = 0;
        int rowsAfterStored = 0;
        bool newRowAfterStored = true;
        QString marker;
        scripts.push([&](QDialog*) {
            auto* model = norms->grid->model();
            norms->appendRow();
            // The empty new row is marked "*" in the vertical header at index 2, after the two
            // stored norms.
            marker = model->headerData(2, Qt::Vertical).toString();
            // Moving to row 0 and running queued events leaves the new row; being empty, it is
            // dropped, so two rows remain.
            norms->grid->setCurrentIndex(model->index(0, 0));
            QCoreApplication::processEvents();
            rowsAfterEmpty = model->rowCount();
            // Insert starts another new row, again at index 2.
            QTest::keyClick(norms->grid, Qt::Key_Insert);
            // Norma 15 is set, then leaving the row stores it: three rows and no pending new row.
            model->setData(model->index(2, 0), "15", Qt::EditRole);
            norms->grid->setCurrentIndex(model->index(0, 0));
            QCoreApplication::processEvents();
            rowsAfterStored = model->rowCount();
            newRowAfterStored = norms->hasNewRow();
            return norms->result();
        });
        norms->openFor(100);
        QCOMPARE(marker, QStringLiteral("*"));
        QCOMPARE(rowsAfterEmpty, 2);
        QCOMPARE(rowsAfterStored, 3);
        QVERIFY(!newRowAfterStored);
        QCOMPARE(norms->norms().recordCount(), 3);
        QCOMPARE(value("select count(*) from accounts_dep.norm where o_id = 100 and norma = 15"),
                 QStringLiteral("1"));
    }

    void deletingNorms_data() {
        QTest::addColumn<int>("priceRow");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("all"); // norms of every price row
        // Row 100 has two norms and keeps one, leaving three of the four in the table.
        QTest::newRow("one of two") << 100 << 1 << 3;
        // Row 102's only norm stays: its count remains 1, all four norms remain, and no message is
        // shown.
        QTest::newRow("the last one stays") << 102 << 1 << 4;
    }
    void deletingNorms() {
        QFETCH(int, priceRow);
        QFETCH(int, left);
        QFETCH(int, all);
        MessageRecorder messages;
        ModalScripts scripts;
        scripts.push([&](QDialog*) {
            norms->deleteNorm();
            return norms->result();
        });
        norms->openFor(priceRow);
        QCOMPARE(messages.count(), 0);
        QCOMPARE(
            value(QStringLiteral("select count(*) from accounts_dep.norm where o_id = %1").arg(priceRow)),
            QString::number(left));
        // The window's dataset holds the same number of norms as the table.
        QCOMPARE(norms->norms().recordCount(), left);
        // Other price rows keep their norms.
        QCOMPARE(value("select count(*) from accounts_dep.norm"), QString::number(all));
    }

    void deletingAPriceRowLeavesItsNorms_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void deletingAPriceRowLeavesItsNorms() {
        QFETCH(bool, yes);
        MessageRecorder messages;
        // One answer for the one confirmation, taken from the data row.
        messages.answers = {yes};
        onPriceRow(100);
        list->deleteRow();
        QCOMPARE(messages.texts(), QStringList{"Удалить операцию?"});
        QCOMPARE(messages.last().caption, QStringLiteral("Удаление"));
        QCOMPARE(value("select count(*) from accounts_dep.oper where id = 100"), yes ? "0" : "1");
        // Row 100's norms stay in the table either way; only its oper row is deleted.
        QCOMPARE(value("select count(*) from accounts_dep.norm where o_id = 100"), QStringLiteral("2"));
        // With row 100 gone the inner-joined list drops from three rows to two.
        QCOMPARE(oper().recordCount(), yes ? 2 : 3);
    }

    // On a search that matches nothing, "Изменить", "Удалить", the norms and "Выбрать" do nothing.
    void emptyListDoesNothing() {
        MessageRecorder messages;
        ModalScripts scripts;
        testing::openAsDirectory(*list);
        // No mark contains this text, so the list is empty before each action.
        testing::typeText(list->searchBox, "нет такого");
        QVERIFY(oper().isEmpty());
        list->changeOrChooseRow();
        list->deleteRow();
        list->normsBox->setChecked(true);
        list->useRow();
        // None of the four actions opened a dialog.
        QVERIFY(scripts.shown.isEmpty());
        bool stayed = false;
        // Inside pickPriceRow's modal the script repeats the empty search; choosing and using find
        // no row, the window stays up, and the script then rejects it.
        scripts.push([&](QDialog*) {
            testing::typeText(list->searchBox, "нет такого");
            list->changeOrChooseRow();
            list->useRow();
            stayed = list->isVisible();
            return int(QDialog::Rejected);
        });
        QVERIFY(!list->pickPriceRow(0));
        QVERIFY(stayed);
        QCOMPARE(messages.count(), 0);
        // All four price rows remain.
        QCOMPARE(value("select count(*) from accounts_dep.oper"), QStringLiteral("4"));
    }

    // The export lists every price row, with or without norms and whatever the search, with the
    // price kept on the row.
    void exportListsEveryPriceRow() {
        testing::ExcelCapture excel;
        // The capture's list of files the export opened, read after the export.
        const QStringList& opened = excel.opened;
        MessageRecorder messages;
        testing::openAsDirectory(*list);
        // The search narrows the grid to one row, which the export does not follow.
        testing::typeText(list->searchBox, "стол");
        list->exportPrices();
        QCOMPARE(opened.size(), 1);
        // The file name carries today's date from ui::Clock as dd.MM.yyyy.
        QCOMPARE(QFileInfo(opened.first()).fileName(),
                 QStringLiteral("Цены операций на %1.xlsx").arg(ui::Clock::today().toString("dd.MM.yyyy")));
        // Nothing but where the workbook went.
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("Книга сохранена в файл «%1»\nв папке %2")
                                 .arg(QFileInfo(opened.first()).fileName(), excel.folder())});
        const QJsonArray rows = testing::sheetRows(opened.first());
        // Rows are ordered by mark, then kind, and the price is each oper row's cena_new, so row
        // 103 without norms shows 2.25 and row 101 shows 0 though its norm price is 3.
        const QString expected = QStringLiteral(
            R"([["Марка","Операция","Цена","Вид"],["Полка П-3","Сварка",2.25,"Готовая продукция"],)"
            R"(["Стол СТ-2","Сборка",7,"Готовая продукция"],["Шкаф ШМ-1","КРАСКА порошковая",0,"Заготовки"],)"
            R"(["Шкаф ШМ-1","Сварка",11.5,"Готовая продукция"]])");
        // The sheet rows compare as compact JSON text, with numbers unquoted.
        QCOMPARE(QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact)), expected);
    }
};

PIECEWORK_TEST(PricesTest)
#include "tst_prices.moc"
