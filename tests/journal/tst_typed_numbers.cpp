// The entry's number fields through the fast entry grid, typed with key events, and through the import,
// from a file: the same table as the entry editor's (tests/support/EntryNumbers.h), the same ranges and
// the same messages. A cell that refuses a keystroke says so beside it and is not left, and the save
// names the field; the import names the row's line and the field.
#include "app/ImportCommand.h"
#include "domain/EntryRules.h"
#include "journal/FastEntryWindow.h"
#include "tests/support/EntryNumbers.h"
#include "tests/support/ShiftFixture.h"
#include "tests/support/Support.h"
#include "tests/support/TestMain.h"
#include "ui/FieldGuard.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using domain::EntryField;
using journal::FastEntryWindow;
using testing::kShiftDay;
using testing::ShiftFixture;

namespace {

// The entry's cells in the grid's order, the tested field holding the typed keys: Петров's welding of
// В-7, or his painting of Ёлка-1 (which takes a colour).
QStringList entryCells(EntryField field, const QString& typed) {
    const bool painting = field == EntryField::Colour;
    QStringList cells{QStringLiteral("Петров П.П."),
                      painting ? QStringLiteral("Ёлка-1") : QStringLiteral("В-7"),
                      painting ? QStringLiteral("Покраска") : QStringLiteral("Сварка"),
                      QStringLiteral("5"),
                      QStringLiteral("12"),
                      QStringLiteral("0"),
                      QStringLiteral("8")};
    cells[int(field)] = typed;
    if (!painting) cells.removeAt(int(EntryField::Colour));
    return cells;
}

// The saved entry's value of the field ("w_id i_id o_id cena kol_vo brak time color").
QString savedValue(const ShiftFixture& f, EntryField field) {
    const QStringList entries = f.savedEntries();
    if (entries.size() != 1) return entries.isEmpty() ? QString() : QStringLiteral("several entries");
    const QStringList values = entries.first().split(u' ');
    switch (field) {
    case EntryField::Quantity:
        return values[4];
    case EntryField::Rejects:
        return values[5];
    case EntryField::Hours:
        return values[6];
    default:
        return values[7];
    }
}

QLineEdit* openCell() {
    return qobject_cast<QLineEdit*>(QApplication::focusWidget());
}

} // namespace

class TypedEntryNumbersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each cell typed and left with Enter, the tested one with the table's keys; Ctrl+S then saves.
    void throughTheGrid_data() { testing::entryNumberTable(); }
    void throughTheGrid() {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, box);
        QFETCH(QString, saved);
        QFETCH(QString, message);
        ShiftFixture f;
        domain::JournalStore journal(f.connection);
        FastEntryWindow w(journal);
        QString held, note, stayedWith, status;
        testing::ModalScripts scripts;
        scripts.push([&](QDialog*) {
            [&] {
                QVERIFY(QTest::qWaitForWindowActive(&w));
                const QStringList cells = entryCells(EntryField(field), typed);
                // Where the operation paints nothing the grid skips the colour.
                const int tested = field > int(EntryField::Colour) ? field - 1 : field;
                for (int at = 0; at < cells.size(); ++at) {
                    testing::typeText(QApplication::focusWidget(), cells[at]);
                    if (at == tested) {
                        QLineEdit* cell = openCell();
                        QVERIFY(cell);
                        held = cell->text();
                        note = ui::fieldNote(cell);
                        QTest::keyClick(cell, Qt::Key_Return);
                        // A refused cell keeps the focus; the rest of the row is not typed into it.
                        if (openCell() == cell) {
                            stayedWith = ui::fieldNote(cell);
                            break;
                        }
                        continue;
                    }
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                }
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
                status = w.statusLabel->text();
            }();
            return int(QDialog::Accepted);
        });
        w.enter(kShiftDay);
        QCOMPARE(held, box);
        QCOMPARE(note, message);
        QCOMPARE(stayedWith, message);
        QCOMPARE(savedValue(f, EntryField(field)), saved);
        QCOMPARE(status, saved.isEmpty() ? QStringLiteral("Ничего не записано: ") + message
                                         : QStringLiteral("Записано строк: 1"));
    }

    // The same entry as a line of a file: saved, or refused with the line and the field's rule.
    void throughTheImport_data() { testing::entryNumberTable(); }
    void throughTheImport() {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QFETCH(QString, message);
        ShiftFixture f;
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("shift.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(entryCells(EntryField(field), typed).join(u'\t').toUtf8() + "\n");
        file.close();
        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        const int code = batch::runImport(
            f.db.arguments() << QStringLiteral("--day") << QStringLiteral("05.03.2021")
                             << QStringLiteral("--shift") << QStringLiteral("1") << file.fileName(),
            outStream, errStream);
        QCOMPARE(err, QString());
        QCOMPARE(savedValue(f, EntryField(field)), saved);
        if (saved.isEmpty()) {
            QCOMPARE(code, int(batch::ImportRefused));
            QCOMPARE(
                out,
                QStringLiteral("Строка 1: %1\nНичего не записано: строк с ошибками 1 из 1\n").arg(message));
        } else {
            QCOMPARE(code, int(batch::ImportSaved));
        }
    }
};

PIECEWORK_TEST(TypedEntryNumbersTest)
#include "tst_typed_numbers.moc"
