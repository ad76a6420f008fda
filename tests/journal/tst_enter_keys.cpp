// Enter as an operator uses it, in every editor and every list window in directory and picker mode:
// the window is closed once with a click on its cancel or exit button, opened again, typed into, and
// Enter saves, hands the choice back or (in directory mode) opens the add editor; Tab to the cancel
// button and Enter close it without a trace. Real mouse clicks and key presses throughout.
#include "directories/OperationKindEditor.h"
#include "directories/OperationKindList.h"
#include "directories/PriceEditor.h"
#include "directories/PriceList.h"
#include "directories/ProductEditor.h"
#include "directories/ProductList.h"
#include "directories/WorkerEditor.h"
#include "directories/WorkerList.h"
#include "journal/EntryEditor.h"
#include "journal/JournalWindow.h"
#include "reports/ProductsReportLayout.h"
#include "reports/SummaryReportsWindow.h"
#include "reports/engine/Preview.h"
#include "startup/DataModule.h"
#include "startup/Forms.h"
#include "tests/journal/JournalFixture.h"
#include "tests/support/TestMain.h"
#include "timesheets/ExtraWorkEditor.h"
#include "timesheets/ExtraWorkRegister.h"
#include "timesheets/NomenclaturePicker.h"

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

    Forms& forms() { return *p->program.forms; }
    QStringList rows(const QString& sql) { return p->program.db.values(sql); }

    // The windows other than the one under test that have been shown so far.
    QStringList openedBesides(QDialog* window) {
        QStringList titles;
        for (QDialog* shown : scripts->shown)
            if (shown != window) titles << shown->windowTitle();
        return titles;
    }

    WindowCase editorCase(const QString& name) {
        DataModule& module = p->module;
        if (name == "worker editor") {
            WorkerEditor* editor = forms().workerEditor;
            return {[this, &module] {
                        module.Workers.open();
                        module.Workers.locate("fio", "Иванов И.И.");
                        forms().workerList->Button2Click();
                        module.Workers.close();
                    },
                    editor,
                    editor->Button2,
                    editor->Edit1,
                    [](int attempt) { typeInto(focused(), attempt == 1 ? "Петров П.П." : "Сидоров С.С."); },
                    [this] {
                        return rows("select id || ' ' || s_caption from cmn_contractor.person order by id");
                    },
                    "1 Петров П.П."};
        }
        if (name == "product editor") {
            ProductEditor* editor = forms().productEditor;
            return {[this, &module] {
                        module.Izdel.open();
                        module.Izdel.locate("id", 10);
                        forms().productList->Button2Click();
                        module.Izdel.close();
                    },
                    editor,
                    editor->Button2,
                    editor->Edit1,
                    [editor](int attempt) {
                        QTest::mouseClick(editor->Edit2, Qt::LeftButton);
                        typeInto(focused(), attempt == 1 ? "2.5" : "3");
                    },
                    [this] {
                        return rows("select id || ' ' || massa from cmn_gds_and_srv.gds_and_srv order by id");
                    },
                    "10 2.500000"};
        }
        if (name == "kind editor") {
            OperationKindEditor* editor = forms().operationKindEditor;
            return {[this, &module] {
                        module.Vid_oper.open();
                        module.Vid_oper.locate("id", 1);
                        forms().operationKindList->Button2Click();
                        module.Vid_oper.close();
                    },
                    editor,
                    editor->Button2,
                    editor->Edit1,
                    [](int attempt) { typeInto(focused(), attempt == 1 ? "Резка" : "Гибка"); },
                    [this] { return rows("select id || ' ' || vid from accounts_dep.vid_oper order by id"); },
                    "1 Резка"};
        }
        if (name == "price editor") {
            PriceEditor* editor = forms().priceEditor;
            return {[this, &module] {
                        module.Oper.open();
                        module.Oper.locate("id", 102);
                        forms().priceList->Button2Click();
                        module.Oper.close();
                    },
                    editor,
                    editor->Button2,
                    editor->Button3,
                    [](int attempt) {
                        QTest::keyClick(focused(), Qt::Key_Tab);
                        QTest::keyClick(focused(), Qt::Key_Tab); // the kind of output
                        QTest::keyClick(focused(), attempt == 1 ? Qt::Key_Down : Qt::Key_Up);
                    },
                    [this] { return rows("select id || ' ' || naimen from accounts_dep.oper order by id"); },
                    "102 1"};
        }
        if (name == "entry editor") {
            EntryEditor* editor = forms().entryEditor;
            p->add({});
            p->journal.FormActivate();
            return {
                [editor] { editor->openForChange(); },
                editor,
                editor->Button2,
                editor->Button3,
                [editor](int attempt) {
                    QTest::mouseClick(editor->Edit3, Qt::LeftButton);
                    typeInto(focused(), attempt == 1 ? "5" : "7");
                },
                [this] { return rows("select o_id || ' ' || kol_vo from accounts_dep.smena order by id"); },
                "100 5"};
        }
        if (name == "extra-work editor") {
            ExtraWorkEditor* editor = forms().extraWorkEditor;
            ExtraWorkRegister* extraRegister = forms().extraWorkRegister;
            return {
                [extraRegister] {
                    extraRegister->DTPcker1->setDate(testing::kToday);
                    extraRegister->loadList(1);
                    extraRegister->Button6Click();
                    extraRegister->fatigue.close();
                },
                editor,
                editor->Button6,
                editor->Button3,
                [editor](int attempt) {
                    QTest::mouseClick(editor->Edit6, Qt::LeftButton);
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
            QAction* item;
            ListWindow* list;
            const char* typed[2];
            const char* addCaption;
        } lists[] = {
            {"workers", p->journal.N1, forms().workerList, {"Ив", "Ал"}, "Заведение данных нового работника"},
            {"products", p->journal.N3, forms().productList, {"Б", "А"}, "Заведение нового изделия (7)"},
            {"prices", p->journal.N4, forms().priceList, {"Б-", "А-"}, "Заведение новой цены за операцию"},
            {"kinds", p->journal.N6, forms().operationKindList, {"", ""}, "Заведение нового вида операций"},
        };
        for (const auto& l : lists) {
            if (name != QLatin1String(l.name)) continue;
            ListWindow* list = l.list;
            const QString typed[] = {QString::fromUtf8(l.typed[0]), QString::fromUtf8(l.typed[1])};
            const bool searches = !typed[0].isEmpty(); // the kinds list hides its search box here
            return {[item = l.item] { item->trigger(); },
                    list,
                    list->Button4,
                    searches ? static_cast<QWidget*>(list->Edit1) : list->DBGrid1,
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
        EntryEditor* entry = forms().entryEditor;
        PriceEditor* price = forms().priceEditor;
        ExtraWorkEditor* extra = forms().extraWorkEditor;
        const struct {
            const char* name;
            std::function<void()> open;
            ListWindow* list;
            QLineEdit* field; // where the editor shows what was handed back
            const char* typed[2];
            const char* handedBack;
        } pickers[] = {
            {"workers for the entry editor",
             [entry] { entry->Button3Click(); },
             forms().workerList,
             entry->Edit1,
             {"Як", "Ал"},
             "Яковлев Я.Я."},
            {"prices for the entry editor",
             [entry] { entry->Button4Click(); },
             forms().priceList,
             entry->Edit2,
             {"Б-", "А-"},
             "Б-10; Сварка; Готовая продукция"},
            {"products for the price editor",
             [price] { price->Button3Click(); },
             forms().productList,
             price->Edit1,
             {"Б", "А"},
             "Б-10"},
            {"kinds for the price editor",
             [price] { price->Button4Click(); },
             forms().operationKindList,
             price->Edit2,
             {"По", "Св"},
             "Покраска"},
            {"workers for the extra-work editor",
             [extra] { extra->Button3Click(); },
             forms().workerList,
             extra->Edit1,
             {"Ал", "Ив"},
             "Алексеев А.А."},
            {"groups for the extra-work editor",
             [extra] { extra->Button4Click(); },
             forms().nomenclaturePicker,
             extra->Edit2,
             {"Кр", "Ко"},
             "Крышки"},
        };
        for (const auto& picker : pickers) {
            if (name != QLatin1String(picker.name)) continue;
            const QString typed[] = {QString::fromUtf8(picker.typed[0]), QString::fromUtf8(picker.typed[1])};
            QLineEdit* field = picker.field;
            return {picker.open,
                    picker.list,
                    picker.list->Button4,
                    picker.list->Edit1,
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
        p->module.DecimalDelim = QStringLiteral(".");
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
        SummaryReportsWindow& reports = *forms().summaryReports;
        QString shownTitle;
        scripts->push([&](QDialog* shown) {
            [&] {
                QCOMPARE(shown, &reports);
                QVERIFY(QTest::qWaitForWindowActive(shown));
                QCOMPARE(focused(), reports.Button4); // "Отчет по рабочим", the first report
                QTest::keyClick(focused(), Qt::Key_Tab);
                QCOMPARE(focused(), reports.Button2); // "Отчет по продукции"
                QTest::keyClick(focused(), Qt::Key_Return);
            }();
            return int(QDialog::Rejected);
        });
        scripts->push([&](QDialog* preview) {
            if (qobject_cast<report::PreviewDialog*>(preview)) shownTitle = forms().productsReport->title();
            return int(QDialog::Rejected);
        });
        p->journal.N10->trigger();
        QVERIFY2(shownTitle.startsWith("   Отчет по продукции за период с "), qPrintable(shownTitle));
        QCOMPARE(scripts->shown.size(), 2);
    }
};

PIECEWORK_TEST(EnterKeysTest)
#include "tst_enter_keys.moc"
