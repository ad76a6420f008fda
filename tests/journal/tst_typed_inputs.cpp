// One table of typed inputs for every number and every length-limited name an operator types, each
// typed with key events after a mouse click into the field of the real window, opened as the operator
// opens it, and saved as the operator saves (Enter, or the window's button): what was saved, or what
// the operator was told. A keystroke the field cannot take is refused with a note beside the field,
// the rest of a refused number is refused too, and the save names the field: nothing typed is changed
// on its way to the database. Each row is also printed, so that the run shows the whole table.
#include "directories/OperationKindEditor.h"
#include "directories/OperationKindList.h"
#include "directories/PriceList.h"
#include "directories/ProductEditor.h"
#include "directories/ProductList.h"
#include "directories/WorkerEditor.h"
#include "directories/WorkerList.h"
#include "domain/EntryRules.h"
#include "engine/PageSetupDialog.h"
#include "journal/EntryEditor.h"
#include "journal/JournalWindow.h"
#include "startup/Startup.h"
#include "tests/journal/JournalFixture.h"
#include "tests/support/EntryNumbers.h"
#include "tests/support/TestMain.h"
#include "timesheets/ExtraWorkEditor.h"
#include "timesheets/ExtraWorkRegister.h"
#include "timesheets/NomenclaturePicker.h"
#include "ui/FieldGuard.h"
#include "ui/Modal.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QTest>
#include <optional>

using domain::EntryField;
using testing::JournalProgram;
using testing::ModalScripts;

namespace {

// Norms for the plant's welding (price row 100) and painting (101); a nomenclature group; the
// housekeeping kind's price row with its hourly rate; new workers numbered past the plant's.
const char* const kTypedPlant =
    "insert into accounts_dep.norm (o_id, norma, prize, price) values (100, 10, 0, 10), (101, 5, 0, 4);"
    "insert into cmn_classifier.item (id, id_level, s_caption) values (5, 2, 'Корпуса');"
    "insert into accounts_dep.oper (id, vid, naimen, i_id) values (900, 7777, 0, 7777);"
    "insert into accounts_dep.norm (o_id, norma, prize, price) values (900, 1, 0, 150);"
    "select setval('cmn_contractor.person_id_seq', 100);"
    "select setval('accounts_dep.vid_oper_id_seq', 100);";

QWidget* focused() {
    return QApplication::focusWidget();
}

// The text typed key by key, each key to whatever has the focus as it comes.
void typeKeys(const QString& text) {
    for (const QChar c : text)
        testing::typeText(focused(), QString(c));
}

// A mouse click into the field, then the text typed.
void clickAndType(QWidget* field, const QString& text) {
    QTest::mouseClick(field, Qt::LeftButton);
    typeKeys(text);
}

void pressEnter() {
    QTest::keyClick(focused(), Qt::Key_Return);
}

QString refused(const QString& message) {
    return QStringLiteral("отказ: ") + message;
}

QString savedAs(const QString& value) {
    return QStringLiteral("сохранено: ") + value;
}

// A long text shown by its length.
QString shortened(const QString& text) {
    return text.size() > 40 ? QStringLiteral("длина %1").arg(text.size()) : text;
}

// What a typed field came to: the box's text, the note beside it, and what was saved or said.
struct Outcome {
    QString box, note, result;
};

} // namespace

class TypedInputsTest : public QObject {
    Q_OBJECT
    std::optional<JournalProgram> p;

    startup::Windows& windows() { return *p->program.windows; }
    QString value(const QString& sql) { return p->program.db.value(sql); }

    // What the operator was told last, as a result ("" when nothing).
    QString told() { return p->messages.count() ? refused(p->messages.last().text) : QString(); }

    // The picker scripts: the worker with the name, the price row with the id, the group's caption.
    std::function<int(QDialog*)> pickWorker(const QString& name) {
        return [this, name](QDialog*) {
            directories::WorkerList& list = windows().workers;
            if (!list.list().locate(QStringLiteral("fio"), name)) qWarning("no worker %s", qPrintable(name));
            list.changeOrChooseRow();
            return list.result();
        };
    }
    std::function<int(QDialog*)> pickOperation(int id) {
        return [this, id](QDialog*) {
            directories::PriceList& list = windows().prices;
            if (!list.list().locate(QStringLiteral("id"), id)) qWarning("no price row %d", id);
            list.changeOrChooseRow();
            return list.result();
        };
    }
    static std::function<int(QDialog*)> pickGroup(const QString& caption) {
        return [caption](QDialog* shown) {
            auto* picker = qobject_cast<timesheets::NomenclaturePicker*>(shown);
            if (!picker || !picker->list().locate(QStringLiteral("s_caption"), caption)) return 0;
            picker->changeOrChooseRow();
            return picker->result();
        };
    }

    // "Добавить" in a list opened from the menu.
    static void addFromDirectory(ui::ListWindow& list) {
        list.prepareDirectory();
        list.addRow();
        list.list().close();
    }

    // Prints the row of the table the run shows.
    static void print(const QString& window, const QString& typed, const Outcome& o) {
        qInfo().noquote() << QStringLiteral("| %1 | «%2» | «%3» | %4 | %5 |")
                                 .arg(window, shortened(typed), shortened(o.box),
                                      o.note.isEmpty() ? "—" : o.note, o.result);
    }

    // The entry editor opened by "Добавить": the worker and the operation picked with the "..."
    // buttons, the numbers typed after a click into each box (the tested one last), Enter.
    Outcome throughEntryEditor(EntryField field, const QString& typed) {
        journal::EntryEditor& editor = p->journal.entryEditor();
        const bool painting = field == EntryField::Colour;
        const std::pair<EntryField, QLineEdit*> boxes[] = {{EntryField::Quantity, editor.quantityBox},
                                                           {EntryField::Rejects, editor.rejectsBox},
                                                           {EntryField::Hours, editor.hoursBox},
                                                           {EntryField::Colour, editor.colourBox}};
        const QString base[] = {QStringLiteral("12"), QStringLiteral("0"), QStringLiteral("8"),
                                QStringLiteral("5")};
        Outcome o;
        ModalScripts scripts;
        scripts.push([&](QDialog* shown) {
            if (!QTest::qWaitForWindowActive(shown)) qWarning("the editor is not active");
            QTest::mouseClick(editor.workerButton, Qt::LeftButton);
            QTest::mouseClick(editor.operationButton, Qt::LeftButton);
            QLineEdit* tested = nullptr;
            for (int at = 0; at < 4; ++at) {
                const auto [which, box] = boxes[at];
                if (which == field)
                    tested = box;
                else if (which != EntryField::Colour || painting)
                    clickAndType(box, base[at]);
            }
            clickAndType(tested, typed);
            o.box = tested->text();
            o.note = ui::fieldNote(tested);
            pressEnter();
            return editor.result();
        });
        scripts.push(pickWorker(QStringLiteral("Иванов И.И.")));
        scripts.push(pickOperation(painting ? 101 : 100));
        p->messages.clear();
        p->journal.addEntry();
        const QString column = field == EntryField::Quantity  ? QStringLiteral("kol_vo")
                               : field == EntryField::Rejects ? QStringLiteral("brak")
                               : field == EntryField::Colour  ? QStringLiteral("color")
                                                              : QStringLiteral("time");
        const QString saved = value(QStringLiteral("select %1 from accounts_dep.smena").arg(column));
        o.result = !saved.isEmpty() ? savedAs(saved) : told();
        return o;
    }

    // An editor opened by its list's "Добавить", the tested box typed after a click, Enter. `fill` types
    // the editor's other fields first.
    template <typename Editor>
    Outcome throughDirectoryEditor(Editor& editor, const std::function<void()>& open, QLineEdit* box,
                                   const QString& typed, const std::function<void()>& fill,
                                   const QString& savedQuery) {
        Outcome o;
        ModalScripts scripts;
        scripts.push([&](QDialog* shown) {
            if (!QTest::qWaitForWindowActive(shown)) qWarning("the editor is not active");
            if (fill) fill();
            clickAndType(box, typed);
            o.box = box->text();
            o.note = ui::fieldNote(box);
            pressEnter();
            return editor.result();
        });
        p->messages.clear();
        open();
        const QString saved = value(savedQuery);
        o.result = !saved.isEmpty() ? savedAs(shortened(saved)) : told();
        return o;
    }

    // The housekeeping editor opened by the register's "Добавить": the worker and the group picked, the
    // hours typed after a click, Enter.
    Outcome throughExtraWorkEditor(const QString& typed) {
        timesheets::ExtraWorkRegister& extraWork = windows().extraWork;
        timesheets::ExtraWorkEditor* editor = nullptr;
        Outcome o;
        ModalScripts scripts;
        scripts.push([&](QDialog*) {
            QTest::mouseClick(extraWork.addButton, Qt::LeftButton);
            return int(QDialog::Rejected);
        });
        scripts.push([&](QDialog* shown) {
            editor = qobject_cast<timesheets::ExtraWorkEditor*>(shown);
            if (!editor || !QTest::qWaitForWindowActive(shown)) return 0;
            QTest::mouseClick(editor->workerButton, Qt::LeftButton);
            QTest::mouseClick(editor->nomenclatureButton, Qt::LeftButton);
            clickAndType(editor->hoursBox, typed);
            o.box = editor->hoursBox->text();
            o.note = ui::fieldNote(editor->hoursBox);
            pressEnter();
            return editor->result();
        });
        scripts.push(pickWorker(QStringLiteral("Иванов И.И.")));
        scripts.push(pickGroup(QStringLiteral("Корпуса")));
        p->messages.clear();
        extraWork.openOn(testing::kToday);
        const QString saved = value(QStringLiteral("select cnt from accounts_dep.fatigue"));
        o.result = !saved.isEmpty() ? savedAs(saved) : told();
        return o;
    }

    // The norms of price row 100 opened from the price list: a click on the cell of the column, the
    // number typed, Enter, "Сохранить".
    Outcome throughNorms(int column, const QString& typed) {
        directories::PriceList& prices = windows().prices;
        directories::PriceNormsWindow& norms = prices.normsWindow();
        Outcome o;
        ModalScripts scripts;
        scripts.push([&](QDialog*) {
            prices.list().locate(QStringLiteral("id"), 100);
            prices.openNorms();
            return int(QDialog::Rejected);
        });
        scripts.push([&](QDialog* shown) {
            if (!QTest::qWaitForWindowActive(shown)) qWarning("the norms are not active");
            const QRect cell = norms.grid->visualRect(norms.grid->model()->index(0, column));
            QTest::mouseClick(norms.grid->viewport(), Qt::LeftButton, {}, cell.center());
            typeKeys(typed);
            auto* box = qobject_cast<QLineEdit*>(focused());
            o.box = box ? box->text() : QStringLiteral("(no editor)");
            o.note = ui::fieldNote(box);
            pressEnter();
            QTest::mouseClick(norms.saveButton, Qt::LeftButton);
            return norms.result();
        });
        p->messages.clear();
        prices.openDirectory();
        const QString field = column == 0   ? QStringLiteral("norma")
                              : column == 1 ? QStringLiteral("price")
                                            : QStringLiteral("prize");
        const QString saved =
            value(QStringLiteral("select %1 from accounts_dep.norm where o_id = 100").arg(field));
        const QString before = column == 0   ? QStringLiteral("10")
                               : column == 1 ? QStringLiteral("10")
                                             : QStringLiteral("0");
        o.result = p->messages.count() ? told()
                   : saved != before   ? savedAs(saved)
                                       : QStringLiteral("не сохранено");
        return o;
    }

    // The print preview's page set-up: a click into the left margin, the number typed, Enter.
    Outcome throughPageSetup(const QString& typed) {
        report::PageSetupDialog dialog(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                   QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter),
                                       &p->journal);
        Outcome o;
        ModalScripts scripts;
        scripts.push([&](QDialog* shown) {
            if (!QTest::qWaitForWindowActive(shown)) qWarning("the page set-up is not active");
            clickAndType(dialog.leftMargin, typed);
            o.box = dialog.leftMargin->text();
            o.note = ui::fieldNote(dialog.leftMargin);
            pressEnter();
            return dialog.result();
        });
        p->messages.clear();
        const int result = ui::showModal(&dialog);
        o.result = result == QDialog::Accepted
                       ? savedAs(QString::number(dialog.pageLayout().margins(QPageLayout::Millimeter).left()))
                       : told();
        return o;
    }

private Q_SLOTS:
    void init() {
        p.emplace();
        p->program.db.exec(kTypedPlant);
        QVERIFY(p->logIn());
    }
    void cleanup() { p.reset(); }

    // The entry editor's number boxes: the same table as the fast entry grid's and the import's.
    void entryEditor_data() { testing::entryNumberTable(); }
    void entryEditor() {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, box);
        QFETCH(QString, saved);
        QFETCH(QString, message);
        const Outcome o = throughEntryEditor(EntryField(field), typed);
        print(QStringLiteral("Запись журнала, ") + domain::fieldCaption(EntryField(field)), typed, o);
        // A box the editor holds "0" in (the quantity once another box is left, the rejects, the hours)
        // keeps it where every key is refused; the grid's cell starts empty.
        if (box.isEmpty() && EntryField(field) != EntryField::Colour) box = QStringLiteral("0");
        QCOMPARE(o.box, box);
        QCOMPARE(o.note, message);
        QCOMPARE(o.result, saved.isEmpty() ? refused(message) : savedAs(saved));
        QCOMPARE(value("select count(*) from accounts_dep.smena"), saved.isEmpty() ? "0" : "1");
    }

    // Every other window's number and name fields.
    void otherFields_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("result");
        const auto row = [](const char* field, const QString& typed, const QString& box, const QString& note,
                            const QString& result) {
            QTest::addRow("%s «%s»", field, qPrintable(shortened(typed)))
                << QString::fromUtf8(field) << typed << box << note << result;
        };
        const QString hours = data::fields::kExtraWorkHours.rule();
        const QString noHours = QStringLiteral("Нужно завести количество!");
        row("Хоз. работы, часы", "8", "8", "", savedAs("8"));
        row("Хоз. работы, часы", "24", "24", "", savedAs("24"));
        row("Хоз. работы, часы", "0", "0", "", refused(noHours));
        row("Хоз. работы, часы", "25", "2", hours, refused(hours));
        row("Хоз. работы, часы", "1,5", "1", hours, refused(hours));
        row("Хоз. работы, часы", "1e9", "1", hours, refused(hours));
        row("Хоз. работы, часы", "-5", "0", hours, refused(hours)); // the box's "0" stays
        row("Хоз. работы, часы", "2147483648", "21", hours, refused(hours));

        const QString rate = data::fields::kProductRate.rule();
        row("Изделие, расценка", "1,5", "1.5", "", savedAs("1.5"));
        row("Изделие, расценка", "999999", "999999", "", savedAs("999999"));
        row("Изделие, расценка", "999999,5", "999999.", rate, refused(rate));
        row("Изделие, расценка", "1e9", "1", rate, refused(rate));
        row("Изделие, расценка", "-5", "", rate, refused(rate));
        row("Изделие, расценка", "1000000", "100000", rate, refused(rate));
        row("Изделие, расценка", "0,1234567", "0.123456", rate, refused(rate));
        row("Изделие, расценка", "2147483648", "214748", rate, refused(rate));

        const QString quantity = data::fields::kNormQuantity.rule();
        const QString price = data::fields::kNormPrice.rule();
        const QString premium = data::fields::kNormPremium.rule();
        row("Норматив, норматив", "25", "25", "", savedAs("25"));
        row("Норматив, норматив", "1e9", "1", quantity, refused(quantity));
        row("Норматив, норматив", "-5", "10", quantity, refused(quantity)); // the norm as it was
        row("Норматив, норматив", "1000000", "100000", quantity, refused(quantity));
        row("Норматив, цена", "12,5", "12.5", "", savedAs("12.5"));
        row("Норматив, цена", "1,23456", "1.2345", price, refused(price));
        row("Норматив, цена", "-5", "10", price, refused(price));
        row("Норматив, цена", "1e9", "1", price, refused(price));
        row("Норматив, премия", "15", "15", "", savedAs("15"));
        row("Норматив, премия", "101", "10", premium, refused(premium));
        row("Норматив, премия", "-5", "0", premium, refused(premium));

        const QString margin = data::fields::kPageMargin.rule();
        row("Параметры страницы, поле", "25", "25", "", savedAs("25"));
        row("Параметры страницы, поле", "12,5", "12.5", "", savedAs("12.5"));
        row("Параметры страницы, поле", "50", "5", margin, refused(margin));
        row("Параметры страницы, поле", "1,25", "1.2", margin, refused(margin));
        row("Параметры страницы, поле", "-5", "10", margin, refused(margin)); // the margin as it was
        row("Параметры страницы, поле", "1e9", "1", margin, refused(margin));

        const QString name = data::fields::kWorkerName.rule();
        const QString worker254 = QStringLiteral("Юдин ") + QString(249, QChar(u'ж'));
        const QString worker300 = QStringLiteral("Юдин ") + QString(295, QChar(u'ж'));
        row("Рабочий, ФИО", worker254, worker254, "", savedAs("длина 254"));
        row("Рабочий, ФИО", worker300, worker254, name, refused(name));
        const QString mark = data::fields::kProductMark.rule();
        const QString mark254 = QStringLiteral("Н-") + QString(252, QChar(u'1'));
        const QString mark300 = QStringLiteral("Н-") + QString(298, QChar(u'1'));
        row("Изделие, марка", mark254, mark254, "", savedAs("длина 254"));
        row("Изделие, марка", mark300, mark254, mark, refused(mark));
        const QString kind = data::fields::kOperationKind.rule();
        const QString kind50 = QStringLiteral("Сварка ") + QString(43, QChar(u'ш'));
        const QString kind60 = QStringLiteral("Сварка ") + QString(53, QChar(u'ш'));
        row("Вид операции, операция", kind50, kind50, "", savedAs("длина 50"));
        row("Вид операции, операция", kind60, kind50, kind, refused(kind));
    }
    void otherFields() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, box);
        QFETCH(QString, note);
        QFETCH(QString, result);
        Outcome o;
        if (field.startsWith(QStringLiteral("Хоз. работы"))) {
            o = throughExtraWorkEditor(typed);
        } else if (field == QStringLiteral("Изделие, расценка") ||
                   field == QStringLiteral("Изделие, марка")) {
            directories::ProductEditor& editor = windows().products.editor();
            const bool rate = field.endsWith(QStringLiteral("расценка"));
            o = throughDirectoryEditor(
                editor, [&] { addFromDirectory(windows().products); }, rate ? editor.rateBox : editor.markBox,
                typed,
                [&] {
                    clickAndType(rate ? editor.markBox : editor.rateBox,
                                 rate ? QStringLiteral("Н-1") : QStringLiteral("1"));
                    editor.groupBox->setCurrentIndex(editor.groupBox->findText(QStringLiteral("Корпуса")));
                },
                rate
                    ? QStringLiteral("select trim_scale(massa) from cmn_gds_and_srv.gds_and_srv where id not "
                                     "in (10, 11)")
                    : QStringLiteral("select 'длина ' || length(s_caption) from cmn_gds_and_srv.gds_and_srv "
                                     "where id not in (10, 11)"));
        } else if (field.startsWith(QStringLiteral("Норматив"))) {
            o = throughNorms(field.endsWith(QStringLiteral("норматив")) ? 0
                             : field.endsWith(QStringLiteral("цена"))   ? 1
                                                                        : 2,
                             typed);
        } else if (field.startsWith(QStringLiteral("Параметры страницы"))) {
            o = throughPageSetup(typed);
        } else if (field == QStringLiteral("Рабочий, ФИО")) {
            directories::WorkerEditor& editor = windows().workers.editor();
            o = throughDirectoryEditor(
                editor, [&] { addFromDirectory(windows().workers); }, editor.nameBox, typed, {},
                QStringLiteral(
                    "select 'длина ' || length(s_caption) from cmn_contractor.person where id > 100"));
        } else {
            directories::OperationKindEditor& editor = windows().operationKinds.editor();
            o = throughDirectoryEditor(
                editor, [&] { addFromDirectory(windows().operationKinds); }, editor.nameBox, typed, {},
                QStringLiteral(
                    "select 'длина ' || length(vid) from accounts_dep.vid_oper where id not in (1, 2, "
                    "7777, 7778)"));
        }
        print(field, typed, o);
        QCOMPARE(o.box, box);
        QCOMPARE(o.note, note);
        QCOMPARE(o.result, result);
    }
};

PIECEWORK_TEST(TypedInputsTest)
#include "tst_typed_inputs.moc"
