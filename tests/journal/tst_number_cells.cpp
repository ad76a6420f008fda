// Numbers under the program's Russian locale, whose own decimal separator is ",": every number the
// program shows, exports or sends keeps "."; sums of money in grids and totals show two decimals with
// digit groups, whole, however large; what is exported or sent has no digit groups.
#include "data/DatasetModel.h"
#include "domain/EntryRules.h"
#include "domain/JournalStore.h"
#include "startup/Startup.h"
#include "tests/journal/JournalFixture.h"
#include "tests/support/ExcelCapture.h"
#include "tests/support/TestMain.h"
#include "timesheets/PayTimesheetWindow.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>
#include <optional>

using testing::JournalProgram;

namespace {

// Price row 100 has norms of 12.5 and 14, and every price row keeps 2.25 on itself; worker 1 has a month row
// of the pay timesheet for March 2021 (his journal entry of 5 March is 10 good pieces at 10.5).
const char* const kNumbers =
    "insert into accounts_dep.norm (o_id, norma, prize, price) values (100, 1, 0, 12.5), (100, 2, 0, 14);"
    "update accounts_dep.oper set cena_new = 2.25;"
    "insert into accounts_dep.h_tabel (w_id, month, year, smena, i_type, d5) values (1, 3, 2021, 1, 0, 8);";

// The text a grid shows in the cell of a column, on its first row.
QString firstCell(const QAbstractItemModel* model, const QString& title) {
    for (int column = 0; column < model->columnCount(); ++column)
        if (model->headerData(column, Qt::Horizontal).toString() == title)
            return model->index(0, column).data().toString();
    return QStringLiteral("no column %1").arg(title);
}

// The third cell of the second row of a saved workbook's first sheet, as JSON.
QString exportedPrice(const QString& path) {
    const QJsonArray cell{testing::sheetRows(path).at(1).toArray().at(2)};
    return QString::fromUtf8(QJsonDocument(cell).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

} // namespace

class NumberCellsTest : public QObject {
    Q_OBJECT
    std::optional<JournalProgram> p;

    startup::Windows& windows() { return *p->program.windows; }

    // What each place shows, exports or sends.
    QString shown(const QString& place) {
        if (place == "journal sum") {
            p->journal.activate();
            return firstCell(p->journal.entryGrid->model(), QStringLiteral("Итого (р.)"));
        }
        if (place == "pay timesheet sum") {
            QString cell;
            testing::ModalScripts modal;
            modal.push([&](QDialog*) {
                cell = firstCell(windows().payTimesheet.grid->model(), QStringLiteral("Итого (р.)"));
                return int(QDialog::Rejected);
            });
            windows().payTimesheet.open(timesheets::PayTimesheetWindow::Mode::Piecework);
            return cell;
        }
        if (place == "price list price") {
            windows().prices.prepareDirectory();
            const QString cell = firstCell(windows().prices.grid->model(), QStringLiteral("Цена (min)"));
            windows().prices.list().close();
            return cell;
        }
        if (place == "exported price") {
            testing::ExcelCapture excel;
            windows().prices.exportPrices();
            return excel.opened.isEmpty() ? QString() : exportedPrice(excel.opened.first());
        }
        if (place == "price sent in a statement") {
            domain::JournalEntry entry{
                1, 10, 100, domain::unitPrice(0.3333, false, 3), 3, 0, 8, testing::kToday, 3, 0};
            // The fourth value of the insert is the price.
            static const QRegularExpression price(QStringLiteral(R"(values\(\d+, \d+, \d+, ([^,]+),)"));
            return price.match(domain::JournalStore::insertEntryStatement(entry, testing::kToday))
                .captured(1);
        }
        return {};
    }

private Q_SLOTS:
    void init() {
        p.emplace();
        p->program.db.exec(QString::fromUtf8(kNumbers));
        p->add({.worker = 1, .oper = 100});
        QVERIFY(p->logIn());
    }
    void cleanup() { p.reset(); }

    void pointEverywhere_data() {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("expected");
        QTest::newRow("journal Итого (р.)") << "journal sum"
                                            << "105.00";
        QTest::newRow("pay timesheet Итого (р.)") << "pay timesheet sum"
                                                  << "105.00";
        QTest::newRow("price list Цена (min)") << "price list price"
                                               << "12.5";
        QTest::newRow("price list export") << "exported price"
                                           << "2.25";
        QTest::newRow("insert of a journal entry") << "price sent in a statement"
                                                   << "0.4";
    }
    void pointEverywhere() {
        QFETCH(QString, place);
        QFETCH(QString, expected);
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral(",")); // the program's locale is on
        QCOMPARE(shown(place), expected);
    }

    // A nine-digit sum is shown whole and in digit groups in the journal's grid, the pay timesheet's
    // grid and its month totals (the status panel keeps "Итого:" in view), and exported as the number
    // itself in a money format.
    void nineDigitSumsWhole() {
        p->program.db.exec(
            QStringLiteral("update accounts_dep.smena set kol_vo=999999, brak=0, cena=999.99"));
        const QString sum = QStringLiteral("999 989 000.01");
        QCOMPARE(shown("journal sum"), sum);
        const auto wholeIn = [&sum](ui::DbGrid* grid) {
            QFont bold = grid->font();
            bold.setBold(true);
            for (int column = 0; column < grid->model()->columnCount(); ++column)
                if (grid->model()->headerData(column, Qt::Horizontal).toString() ==
                    QStringLiteral("Итого (р.)"))
                    return grid->columnWidth(column) > QFontMetrics(bold).horizontalAdvance(sum);
            return false;
        };
        QVERIFY(wholeIn(p->journal.entryGrid));

        timesheets::PayTimesheetWindow& timesheet = windows().payTimesheet;
        testing::ExcelCapture excel;
        QStringList totals;
        bool gridWhole = false, panelWhole = true;
        testing::ModalScripts modal;
        modal.push([&](QDialog*) {
            gridWhole = wholeIn(timesheet.grid);
            for (QLabel* total : {timesheet.pieceworkTotal, timesheet.allTotal}) {
                totals << total->text();
                panelWhole = panelWhole &&
                             total->width() >= total->fontMetrics().horizontalAdvance(total->text()) &&
                             total->x() >= 0 && total->geometry().right() < timesheet.statusPanel->width();
            }
            panelWhole =
                panelWhole && timesheet.allCaption->geometry().right() < timesheet.statusPanel->width();
            timesheet.exportView();
            return int(QDialog::Rejected);
        });
        timesheet.open(timesheets::PayTimesheetWindow::Mode::Piecework);
        QVERIFY(gridWhole);
        QCOMPARE(totals, (QStringList{sum, sum}));
        QVERIFY(panelWhole);
        QCOMPARE(excel.opened.size(), 1);
        bool exported = false;
        for (const testing::SheetCell& cell : testing::sheetCells(excel.opened.first()))
            if (cell.column == 35 && cell.row == 3)
                exported = cell.value.toDouble() == 999989000.01 && cell.format == QLatin1String("#,##0.00");
        QVERIFY(exported);
    }
};

PIECEWORK_TEST(NumberCellsTest)
#include "tst_number_cells.moc"
