// Enter as an operator uses it, in every editor and every list window in directory and picker mode:
// the window is closed once with a click on its cancel or exit button, opened again, typed into, and
// Enter saves, hands the choice back or (in directory mode) opens the add editor; Tab to the cancel
// button and Enter close it without a trace. Real mouse clicks and key presses throughout.
#include "engine/Preview.h"
#include "startup/Startup.h"
#include "tests/journal/JournalFixture.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QTest>
#include <functional>
#include <optional>

using testing::JournalProgram;

namespace {

// Beside the journal's plant: nomenclature groups, product 10 in group 5, a norm for every price row,
// the hourly rates of the extra-work kinds and one housekeeping record of worker 1 on the test day.
const char* const kKeysPlant =
    "insert into cmn_classifier.item (id, id_level, s_caption) values (4, 1, 'Металл'), (5, 2, 'Корпуса'), "
    "(6, 2, 'Крышки');"
    "update cmn_gds_and_srv.gds_and_srv set id_class_item = 5, massa = 1.5 where id = 10;"
    "insert into accounts_dep.norm (o_id, norma, prize, price) values (100, 1, 0, 12.5), (101, 1, 0, 4), "
    "(102, 1, 0, 7);"
    "insert into accounts_dep.oper (id, vid, naimen, i_id) values (900, 7777, 0, 7777), (901, 7778, 0, 7778);"
    "insert into accounts_dep.norm (o_id, norma, prize, price) values (900, 1, 0, 150), (901, 1, 0, 180);"
    "insert into accounts_dep.fatigue (id_nom, id_o, id_p, d_date, i_mnth, i_year, i_smena, cnt, price, "
    "i_holiday, i_night) values (5, 7777, 1, '2021-03-05', 3, 2021, 1, 8, 150, 0, 0);";

QWidget* focused() {
    return QApplication::focusWidget();
}

void typeInto(QWidget* widget, const QString& text) {
    testing::typeText(widget, text);
}

// One window as the test drives it.
struct WindowCase {
    std::function<void()> open; // the program's opener, which shows the window through ui::showModal
    QDialog* window = nullptr;
    QPushButton* cancel = nullptr;
    QWidget* start = nullptr;              // where the focus is when the window has been shown
    std::function<void(int attempt)> type; // the operator's typing before Enter (attempts 1 and 2)
    std::function<QStringList()> state;    // what Enter changes: database rows or the opener's fields
    QString reached;                       // what state holds after the first Enter
};

} // namespace

class EnterKeysTest : public QObject {
    Q_OBJECT
    std::optional<JournalProgram> p;
    std::optional<testing::ModalScripts> scripts;

    startup::Windows& windows() { return *p->program.windows; }
    QStringList rows(const QString& sql) { return p->program.db.values(sql); }

    // The windows other than the one under test that have been shown so far.
    QStringList openedBesides(QDialog* window) {
        QStringList titles;
        for (QDialog* shown : scripts->shown)
            if (shown != window) titles << shown->windowTitle();
        return titles;
    }

    // "Изменить" in a directory list, on the row whose column holds the value.
    static std::function<void()> changeIn(ui::ListWindow& list, const char* column, const QVariant& value) {
        return [&list, column, value] {
            list.prepareDirectory();
            list.list().locate(QLatin1String(column), value);
            list.changeOrChooseRow();
            list.list().close();
        };
    }

    WindowCase editorCase(const QString& name) {
        if (name == "worker editor") {
            directories::WorkerEditor* editor = &windows().workers.editor();
            return {changeIn(windows().workers, "fio", "Иванов И.И."),
                    editor,
                    editor->cancelButton,
                    editor->nameBox,
                    [](int attempt) { typeInto(focused(), attempt == 1 ? "Петров П.П." : "Сидоров С.С."); },
                    [this] {
                        return rows("select id || ' ' || s_caption from cmn_contractor.person order by id");
                    },
                    "1 Петров П.П."};
        }
        if (name == "product editor") {
            directories::ProductEditor* editor = &windows().products.editor();
            return {changeIn(windows().products, "id", 10),
                    editor,
                    editor->cancelButton,
                    editor->markBox,
                    [editor](int attempt) {
                        QTest::mouseClick(editor->rateBox, Qt::LeftButton);
                        typeInto(focused(), attempt == 1 ? "2.5" : "3");
                    },
                    [this] {
                        return rows("select id || ' ' || massa from cmn_gds_and_srv.gds_and_srv order by id");
                    },
                    "10 2.500000"};
        }
        if (name == "kind editor") {
            directories::OperationKindEditor* editor = &windows().operationKinds.editor();
            return {changeIn(windows().operationKinds, "id", 1),
                    editor,
                    editor->cancelButton,
                    editor->nameBox,
                    [](int attempt) { typeInto(focused(), attempt == 1 ? "Резка" : "Гибка"); },
                    [this] { return rows("select id || ' ' || vid from accounts_dep.vid_oper order by id"); },
                    "1 Резка"};
        }
        if (name == "price editor") {
            directories::PriceEditor* editor = &windows().prices.editor();
            return {changeIn(windows().prices, "id", 102),
                    editor,
                    editor->cancelButton,
                    editor->productButton,
                    [](int attempt) {
                        QTest::keyClick(focused(), Qt::Key_Tab);
                        QTest::keyClick(focused(), Qt::Key_Tab); // the kind of output
                        QTest::keyClick(focused(), attempt == 1 ? Qt::Key_Down : Qt::Key_Up);
                    },
                    [this] { return rows("select id || ' ' || naimen from accounts_dep.oper order by id"); },
                    "102 1"};
        }
        if (name == "entry editor") {
            journal::EntryEditor* editor = &p->journal.entryEditor();
            p->add({});
            p->journal.activate();
            return {
                [this] { p->journal.changeEntry(); },
                editor,
                editor->cancelButton,
                editor->workerButton,
                [editor](int attempt) {
                    QTest::mouseClick(editor->quantityBox, Qt::LeftButton);
                    typeInto(focused(), attempt == 1 ? "5" : "7");
                },
                [this] { return rows("select o_id || ' ' || kol_vo from accounts_dep.smena order by id"); },
                "100 5"};
        }
        if (name == "extra-work editor") {
            timesheets::ExtraWorkRegister* extraRegister = &windows().extraWork;
            timesheets::ExtraWorkEditor* editor = &extraRegister->editor();
            return {
                [extraRegister] {
                    extraRegister->dateEdit->setDate(testing::kToday);
                    extraRegister->activate();
                    extraRegister->changeRecord();
                    extraRegister->records().close();
                },
                editor,
                editor->exitButton,
                editor->workerButton,
                [editor](int attempt) {
                    QTest::mouseClick(editor->hoursBox, Qt::LeftButton);
                    typeInto(focused(), attempt == 1 ? "6" : "9");
                },
                [this] { return rows("select id_p || ' ' || cnt from accounts_dep.fatigue order by id"); },
                "1 6"};
        }
        return {};
    }

    // A list opened from the main menu: Enter in its search box (or its grid) opens the add editor.
    WindowCase directoryCase(const QString& name) {
        const struct {
            const char* name;
            const char* item;
            ui::ListWindow* list;
            const char* typed[2];
            const char* addCaption;
        } lists[] = {
            {"workers", "workersItem", &windows().workers, {"Ив", "Ал"}, "Заведение данных нового работника"},
            {"products", "productsItem", &windows().products, {"Б", "А"}, "Заведение нового изделия (7)"},
            {"prices", "pricesItem", &windows().prices, {"Б-", "А-"}, "Заведение новой цены за операцию"},
            {"kinds",
             "operationKindsItem",
             &windows().operationKinds,
             {"", ""},
             "Заведение нового вида операций"},
        };
        for (const auto& l : lists) {
            if (name != QLatin1String(l.name)) continue;
            ui::ListWindow* list = l.list;
            QAction* item = p->journal.menuBar->findChild<QAction*>(QLatin1String(l.item));
            const QString typed[] = {QString::fromUtf8(l.typed[0]), QString::fromUtf8(l.typed[1])};
            const bool searches = !typed[0].isEmpty(); // the kinds list hides its search box here
            return {[item] { item->trigger(); },
                    list,
                    list->exitButton,
                    searches ? static_cast<QWidget*>(list->searchBox) : list->grid,
                    [typed](int attempt) {
                        if (typed[attempt - 1].isEmpty())
                            QTest::keyClick(focused(), Qt::Key_Down);
                        else
                            typeInto(focused(), typed[attempt - 1]);
                    },
                    [this, list] { return openedBesides(list); },
                    QString::fromUtf8(l.addCaption)};
        }
        return {};
    }

    // A list opened as a picker by an editor: Enter in its search box hands the row to the editor.
    WindowCase pickerCase(const QString& name) {
        journal::EntryEditor* entry = &p->journal.entryEditor();
        directories::PriceEditor* price = &windows().prices.editor();
        timesheets::ExtraWorkEditor* extra = &windows().extraWork.editor();
        const struct {
            const char* name;
            std::function<void()> open;
            ui::ListWindow* list;
            QLineEdit* field; // where the editor shows what was handed back
            const char* typed[2];
            const char* handedBack;
        } pickers[] = {
            {"workers for the entry editor",
             [entry] { entry->pickWorker(); },
             &windows().workers,
             entry->workerBox,
             {"Як", "Ал"},
             "Яковлев Я.Я."},
            {"prices for the entry editor",
             [entry] { entry->pickOperation(); },
             &windows().prices,
             entry->operationBox,
             {"Б-", "А-"},
             "Б-10; Сварка; Готовая продукция"},
            {"products for the price editor",
             [price] { price->pickProduct(); },
             &windows().products,
             price->productBox,
             {"Б", "А"},
             "Б-10"},
            {"kinds for the price editor",
             [price] { price->pickKind(); },
             &windows().operationKinds,
             price->kindBox,
             {"По", "Св"},
             "Покраска"},
            {"workers for the extra-work editor",
             [extra] { extra->pickWorker(); },
             &windows().workers,
             extra->workerBox,
             {"Ал", "Ив"},
             "Алексеев А.А."},
            {"groups for the extra-work editor",
             [extra] { extra->pickNomenclature(); },
             &windows().extraWork.nomenclaturePicker(),
             extra->nomenclatureBox,
             {"Кр", "Ко"},
             "Крышки"},
        };
        for (const auto& picker : pickers) {
            if (name != QLatin1String(picker.name)) continue;
            const QString typed[] = {QString::fromUtf8(picker.typed[0]), QString::fromUtf8(picker.typed[1])};
            QLineEdit* field = picker.field;
            return {picker.open,
                    picker.list,
                    picker.list->exitButton,
                    picker.list->searchBox,
                    [typed](int attempt) { typeInto(focused(), typed[attempt - 1]); },
                    [field] { return QStringList{field->text()}; },
                    QString::fromUtf8(picker.handedBack)};
        }
        return {};
    }

private Q_SLOTS:
    void init() {
        p.emplace();
        p->program.db.exec(QString::fromUtf8(kKeysPlant));
        p->module.decimalDelimiter = QStringLiteral(".");
        QVERIFY(p->logIn());
        scripts.emplace();
    }
    void cleanup() {
        scripts.reset();
        p.reset();
    }

    void enterAfterAClosedShowing_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("window");
        for (const char* editor : {"worker editor", "product editor", "kind editor", "price editor",
                                   "entry editor", "extra-work editor"})
            QTest::newRow(editor) << "editor" << editor;
        for (const char* list : {"workers", "products", "prices", "kinds"})
            QTest::newRow(qPrintable(QStringLiteral("%1 list").arg(list))) << "directory" << list;
        for (const char* picker : {"workers for the entry editor", "prices for the entry editor",
                                   "products for the price editor", "kinds for the price editor",
                                   "workers for the extra-work editor", "groups for the extra-work editor"})
            QTest::newRow(picker) << "picker" << picker;
    }
    void enterAfterAClosedShowing() {
        QFETCH(QString, kind);
        QFETCH(QString, window);
        const WindowCase c = kind == "editor"      ? editorCase(window)
                             : kind == "directory" ? directoryCase(window)
                                                   : pickerCase(window);
        QVERIFY(c.window);

        // Closed once with a click on its cancel or exit button, which takes the focus.
        scripts->push([&](QDialog* shown) {
            [&] {
                QCOMPARE(shown, c.window);
                QVERIFY(QTest::qWaitForWindowActive(shown));
                QTest::mouseClick(c.cancel, Qt::LeftButton);
            }();
            return shown->result();
        });
        c.open();
        QVERIFY(!c.window->isVisible());
        const QStringList untouched = c.state();
        QVERIFY(!untouched.contains(c.reached));

        // Opened again: the focus is back at the start, and Enter after typing does what the window says.
        scripts->push([&](QDialog* shown) {
            [&] {
                QVERIFY(QTest::qWaitForWindowActive(shown));
                QCOMPARE(focused(), c.start);
                c.type(1);
                QTest::keyClick(focused(), Qt::Key_Return);
            }();
            return shown->result();
        });
        c.open();
        const QStringList reached = c.state();
        QVERIFY2(reached.contains(c.reached), qPrintable(reached.join(" | ")));

        // Tab to the cancel button and Enter: closed, nothing written, handed back or opened.
        bool closedByCancel = false;
        scripts->push([&](QDialog* shown) {
            [&] {
                QVERIFY(QTest::qWaitForWindowActive(shown));
                c.type(2);
                for (int tabs = 0; tabs < 20 && focused() != c.cancel; ++tabs)
                    QTest::keyClick(focused(), Qt::Key_Tab);
                QCOMPARE(focused(), c.cancel);
                QTest::keyClick(focused(), Qt::Key_Return);
                closedByCancel = !shown->isVisible() && shown->result() == QDialog::Rejected;
            }();
            return shown->result();
        });
        c.open();
        QVERIFY(closedByCancel);
        QCOMPARE(c.state(), reached);
    }

    // In the reports window Enter presses the report button the operator has moved to.
    void reportsWindowPressesTheFocusedButton() {
        reports::SummaryReportsWindow& reports = windows().reports;
        QString shownTitle;
        scripts->push([&](QDialog* shown) {
            [&] {
                QCOMPARE(shown, &reports);
                QVERIFY(QTest::qWaitForWindowActive(shown));
                QCOMPARE(focused(), reports.workersReportButton); // the first report
                QTest::keyClick(focused(), Qt::Key_Tab);
                QCOMPARE(focused(), reports.productsReportButton);
                QTest::keyClick(focused(), Qt::Key_Return);
            }();
            return int(QDialog::Rejected);
        });
        scripts->push([&](QDialog* preview) {
            if (qobject_cast<report::PreviewDialog*>(preview))
                shownTitle = reports.layout(reports::SummaryReportsWindow::Report::Products).title();
            return int(QDialog::Rejected);
        });
        p->journal.menuBar->findChild<QAction*>(QStringLiteral("summaryReportsItem"))->trigger();
        QVERIFY2(shownTitle.startsWith("   Отчет по продукции за период с "), qPrintable(shownTitle));
        QCOMPARE(scripts->shown.size(), 2);
    }
};

PIECEWORK_TEST(EnterKeysTest)
#include "tst_enter_keys.moc"
