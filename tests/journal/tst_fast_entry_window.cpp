// The fast entry window driven as a foreman drives it, with key events alone: twenty entries typed and
// saved, the cells completed as typed, and the paste cases pasted from the clipboard, marked on their
// rows and saved without them.
#include "journal/FastEntryWindow.h"
#include "tests/support/ShiftFixture.h"
#include "tests/support/Support.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QTableWidget>
#include <QTest>
#include <functional>

using journal::FastEntryWindow;
using testing::kShiftDay;
using testing::ShiftFixture;

namespace {

QWidget* focused() {
    return QApplication::focusWidget();
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(focused(), key, modifiers);
}

// Types the text into the open cell and presses Enter.
void cell(const QString& text) {
    testing::typeText(focused(), text);
    press(Qt::Key_Return);
}

// The grid's marks as "cell: message" ("строка" for a message of the row as a whole), sorted.
QStringList gridMarks(const FastEntryWindow& w) {
    QStringList out;
    QTableWidget& grid = *w.entryGrid;
    for (int row = 0; row < grid.rowCount(); ++row) {
        QStringList inCells;
        for (int column = 0; column < FastEntryWindow::PriceColumn; ++column) {
            const QString tip = grid.item(row, column)->toolTip();
            if (tip.isEmpty()) continue;
            for (const QString& message : tip.split(u'\n')) {
                out << grid.horizontalHeaderItem(column)->text() + QStringLiteral(": ") + message;
                inCells << message;
            }
        }
        const QString rowTip = grid.item(row, FastEntryWindow::MessageColumn)->toolTip();
        for (const QString& message : rowTip.split(u'\n', Qt::SkipEmptyParts))
            if (!inCells.contains(message)) out << QStringLiteral("строка: ") + message;
    }
    out.sort();
    return out;
}

int filledRows(const FastEntryWindow& w) {
    int filled = 0;
    for (int row = 0; row < w.entryGrid->rowCount(); ++row)
        if (!w.entryGrid->item(row, 0)->text().isEmpty() || !w.entryGrid->item(row, 1)->text().isEmpty())
            ++filled;
    return filled;
}

} // namespace

class FastEntryWindowTest : public QObject {
    Q_OBJECT

    // Opens the window on the shift and runs the script while it is shown.
    static FastEntryWindow::Outcome enter(FastEntryWindow& w, const domain::ShiftOfDay& shift,
                                          const std::function<void()>& script) {
        testing::ModalScripts scripts;
        scripts.push([&](QDialog*) {
            if (!QTest::qWaitForWindowActive(&w)) qWarning("the window was not activated");
            script();
            return int(QDialog::Accepted);
        });
        return w.enter(shift);
    }

private Q_SLOTS:
    // Twenty entries of five workers in shift 3 on a day off, typed cell by cell: workers by number or
    // by the first letters of their names, marks and operations by their beginnings, the colour only
    // where the operation paints. Ctrl+S saves them all; the journal holds them priced as the entry
    // editor prices them (base price × 2 × 1.2) and the timesheet cells equal the sums of hours.
    void twentyEntriesByKeys() {
        ShiftFixture f;
        domain::JournalStore journal(f.connection);
        FastEntryWindow w(journal);
        const QStringList workers{QStringLiteral("11"), QStringLiteral("Иванов П"), QStringLiteral("иванова"),
                                  QStringLiteral("Петр"), QStringLiteral("Д’ар")};
        struct Operation {
            QString mark, operation, colour;
        };
        const Operation operations[] = {
            {"В-7", "Св", ""}, {"Ёлка-1", "Сб", ""}, {"ёлка-12", "сб", ""}, {"Ёлка-1", "Пок", "5"}};
        QString status;
        const FastEntryWindow::Outcome outcome = enter(w, {kShiftDay.day, 3, true}, [&] {
            int i = 0;
            for (const QString& worker : workers) {
                for (const Operation& o : operations) {
                    cell(worker);
                    cell(o.mark);
                    cell(o.operation);
                    if (!o.colour.isEmpty()) cell(o.colour);
                    cell(QString::number(10 + i));
                    cell(QString::number(i % 3));
                    cell(QStringLiteral("2"));
                    ++i;
                }
            }
            QCOMPARE(w.entryGrid->item(19, FastEntryWindow::PriceColumn)->text(), QStringLiteral("18"));
            QCOMPARE(w.entryGrid->item(19, FastEntryWindow::SumColumn)->text(), QStringLiteral("504.00"));
            press(Qt::Key_S, Qt::ControlModifier);
            status = w.statusLabel->text();
        });
        QCOMPARE(status, QStringLiteral("Записано строк: 20"));
        QCOMPARE(outcome.saved, 20);
        QCOMPARE(outcome.shift.shift, 3);
        QStringList expected;
        const int ids[] = {11, 12, 13, 15, 16};
        const char* const priced[] = {"7 120 30", "20 105 7.2", "21 106 8.4", "20 104 18"};
        const int colours[] = {0, 0, 0, 5};
        for (int worker = 0; worker < 5; ++worker)
            for (int o = 0; o < 4; ++o) {
                const int i = worker * 4 + o;
                expected << QStringLiteral("%1 %2 %3 %4 2 %5")
                                .arg(ids[worker])
                                .arg(QString::fromLatin1(priced[o]))
                                .arg(10 + i)
                                .arg(i % 3)
                                .arg(colours[o]);
            }
        // savedEntries orders by worker, price row and colour.
        std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
            const QStringList x = a.split(u' '), y = b.split(u' ');
            return std::pair{x[0].toInt(), x[2].toInt()} < std::pair{y[0].toInt(), y[2].toInt()};
        });
        QCOMPARE(f.savedEntries(), expected);
        QCOMPARE(f.db.value(QStringLiteral("select string_agg(w_id || ':' || d5, ' ' order by w_id) from "
                                           "accounts_dep.h_tabel where smena = 3")),
                 QStringLiteral("11:8 12:8 13:8 15:8 16:8"));
        QCOMPARE(f.duplicateRows(), 0);
        QCOMPARE(f.differingCells(), 0);
    }

    // What a typed cell becomes on Enter: the first suggestion, or the one Down chose; a text nothing
    // suggests stays and the row says why.
    void completion_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("downs");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QString>("mark");
        QTest::newRow("first letters of a name") << 0 << "Иванов" << 0 << "Иванов И.И."
                                                 << "";
        QTest::newRow("the next suggestion") << 0 << "Иванов" << 1 << "Иванов П.П."
                                             << "";
        QTest::newRow("a worker number") << 0 << "12" << 0 << "Иванов П.П."
                                         << "";
        QTest::newRow("a number beginning another") << 0 << "11" << 0 << "Иванов И.И."
                                                    << "";
        QTest::newRow("nothing suggested") << 0 << "Ж" << 0 << "Ж"
                                           << "ФИО: Рабочий «Ж» не найден";
        QTest::newRow("a mark with ё in any case") << 1 << "ёлка-1" << 0 << "Ёлка-1"
                                                   << "";
        QTest::newRow("a mark beginning another") << 1 << "Ёлка" << 1 << "Ёлка-12"
                                                  << "";
        QTest::newRow("an operation of the product") << 2 << "Сб" << 0 << "Сборка; Готовая продукция"
                                                     << "";
    }
    void completion() {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(int, downs);
        QFETCH(QString, taken);
        QFETCH(QString, mark);
        ShiftFixture f;
        domain::JournalStore journal(f.connection);
        FastEntryWindow w(journal);
        QString cellText;
        QStringList marks;
        enter(w, kShiftDay, [&] {
            const QStringList before{QStringLiteral("Петров П.П."), QStringLiteral("Ёлка-1")};
            for (int c = 0; c < column; ++c)
                cell(before[c]);
            testing::typeText(focused(), typed);
            for (int d = 0; d < downs; ++d)
                press(Qt::Key_Down);
            press(Qt::Key_Return);
            cellText = w.entryGrid->item(0, column)->text();
            marks = gridMarks(w); // the row being typed is not yet called incomplete
            QTest::keyClick(focused(), Qt::Key_Escape);
        });
        QCOMPARE(cellText, taken);
        QCOMPARE(marks, mark.isEmpty() ? QStringList() : QStringList{mark});
    }

    // The shift and the day-off mark chosen above the grid price every row anew; closing with rows
    // left unsaved asks first, and "Нет" keeps the window and its rows.
    void shiftAndDayOffRepriceAndClosingAsks() {
        ShiftFixture f;
        domain::JournalStore journal(f.connection);
        FastEntryWindow w(journal);
        testing::MessageRecorder messages;
        messages.answers = {false};
        QStringList prices;
        bool keptOpen = false;
        enter(w, kShiftDay, [&] {
            QApplication::clipboard()->setText(testing::lines({testing::kValidWelding}));
            press(Qt::Key_V, Qt::ControlModifier);
            const auto price = [&] { prices << w.entryGrid->item(0, FastEntryWindow::PriceColumn)->text(); };
            price();
            w.shiftBox->setFocus();
            press(Qt::Key_Down); // shift 2
            press(Qt::Key_Down); // shift 3
            price();
            w.dayOffBox->setFocus();
            press(Qt::Key_Space);
            price();
            press(Qt::Key_Escape);
            keptOpen = w.isVisible() && filledRows(w) == 1;
        });
        QCOMPARE(prices, QStringList({"12.5", "15", "30"}));
        QCOMPARE(messages.texts(), QStringList{"Незаписанные строки (1) будут потеряны. Закрыть окно?"});
        QVERIFY(keptOpen);
        QCOMPARE(f.savedEntries(), QStringList());
    }

    // A row shows its price and its sum as the journal will show them once saved (the price rounded
    // to four decimals first), whether its worker is settled yet or not.
    void pricesAndSumsAsTheJournalWillShowThem_data() {
        QTest::addColumn<QString>("worker");
        QTest::addColumn<int>("shift");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("sum");
        // 0.1235 x 1.5 = 0.18525, saved as 0.1852: 1000 pieces earn 185.20, not 185.25.
        QTest::newRow("a settled worker, shift 4") << "Петров П.П." << 4 << "0.1852"
                                                   << "185.20";
        QTest::newRow("a worker still ambiguous") << "Иванов" << 4 << "0.1852"
                                                  << "185.20";
        QTest::newRow("a thousand-fold sum in digit groups") << "Петров П.П." << 1 << "0.1235"
                                                             << "123.50";
    }
    void pricesAndSumsAsTheJournalWillShowThem() {
        QFETCH(QString, worker);
        QFETCH(int, shift);
        QFETCH(QString, price);
        QFETCH(QString, sum);
        ShiftFixture f;
        f.db.exec(QStringLiteral("update accounts_dep.norm set price=0.1235 where o_id=105"));
        f.reload();
        domain::JournalStore journal(f.connection);
        FastEntryWindow w(journal);
        QString shownPrice, shownSum;
        enter(w, {kShiftDay.day, shift, false}, [&] {
            QApplication::clipboard()->setText(worker + QStringLiteral("\tЁлка-1\tСборка\t1000\t0\t2\n"));
            press(Qt::Key_V, Qt::ControlModifier);
            shownPrice = w.entryGrid->item(0, FastEntryWindow::PriceColumn)->text();
            shownSum = w.entryGrid->item(0, FastEntryWindow::SumColumn)->text();
            QTest::keyClick(focused(), Qt::Key_Escape);
        });
        QCOMPARE(shownPrice, price);
        QCOMPARE(shownSum, sum);
    }

    // Rows copied from a spreadsheet and pasted with Ctrl+V: the faulty rows are marked on their cells
    // with the messages the checks give, Ctrl+S saves the valid rows and leaves the marked ones.
    void pasteCases_data() { testing::pasteCaseTable(); }
    void pasteCases() {
        QFETCH(QString, text);
        QFETCH(QStringList, marked);
        QFETCH(QStringList, saved);
        ShiftFixture f;
        domain::JournalStore journal(f.connection);
        FastEntryWindow w(journal);
        QStringList shown;
        int left = -1;
        enter(w, kShiftDay, [&] {
            QApplication::clipboard()->setText(text);
            press(Qt::Key_V, Qt::ControlModifier);
            shown = gridMarks(w);
            press(Qt::Key_S, Qt::ControlModifier);
            left = filledRows(w);
        });
        QStringList expected;
        QSet<QString> markedLines;
        for (const QString& m : std::as_const(marked)) {
            markedLines << m.section(u' ', 0, 0);
            expected << m.section(u' ', 1);
        }
        expected.sort();
        QCOMPARE(shown, expected);
        QCOMPARE(left, int(markedLines.size()));
        saved << testing::kValidWeldingSaved << testing::kValidBlanksSaved;
        saved.sort();
        QCOMPARE(f.savedEntries(), saved);
        QCOMPARE(f.duplicateRows(), 0);
        QCOMPARE(f.differingCells(), 0);
    }

    // A thousand rows pasted and saved: the progress bar shows the rows written while the save runs and
    // goes once it is done.
    void aThousandRowsShowTheirProgress() {
        ShiftFixture f;
        f.db.exec(testing::thousandRowsPlant());
        domain::JournalStore journal(f.connection);
        FastEntryWindow w(journal);
        QList<std::pair<int, bool>> shown; // value, visible
        connect(w.saveProgress, &QProgressBar::valueChanged, this, [&](int value) {
            if (value > 0) shown << std::pair{value, w.saveProgress->isVisible()};
        });
        bool hiddenAfter = false;
        QString status;
        enter(w, kShiftDay, [&] {
            QApplication::clipboard()->setText(testing::thousandRows());
            press(Qt::Key_V, Qt::ControlModifier);
            press(Qt::Key_S, Qt::ControlModifier);
            hiddenAfter = !w.saveProgress->isVisible();
            status = w.statusLabel->text();
        });
        QCOMPARE(status, QStringLiteral("Записано строк: 1000"));
        QCOMPARE(shown, (QList<std::pair<int, bool>>{{250, true}, {500, true}, {750, true}, {1000, true}}));
        QVERIFY(hiddenAfter);
        QCOMPARE(f.savedEntries().size(), 1000);
        QCOMPARE(f.differingCells(), 0);
    }
};

PIECEWORK_TEST(FastEntryWindowTest)
#include "tst_fast_entry_window.moc"
