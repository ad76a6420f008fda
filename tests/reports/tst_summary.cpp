// The summary reports window: the period and kind of output, the four printed reports in their
// layouts, and the product summary export, checked on what was printed and what reached the
// workbook.
#include "journal/JournalWindow.h"
#include "reports/ProductsDetailLayout.h"
#include "reports/ProductsReportLayout.h"
#include "reports/SummaryReportsWindow.h"
#include "reports/WorkersDetailLayout.h"
#include "reports/WorkersReportLayout.h"
#include "startup/Startup.h"
#include "tests/reports/tst_summary_fixture.h"
#include "tests/support/TestMain.h"
#include "ui/Clock.h"
#include "ui/ErrorReport.h"
#include "workbook/Excel.h"

#include <QDir>
#include <QTest>

using testing::kFrom;
using testing::kTo;
using testing::reportOf;
using testing::ReportOf;
using testing::SummaryProgram;

namespace {

// Kind-of-output captions that appear inside report and export lines; counting the lines that
// contain them shows which rows a filter let through.
const char* const kFinished = "Готовая продукция";
const char* const kBlanks = "Заготовки";

// Counts lines that contain text anywhere, so a caption is found inside a joined " | " row;
// QStringList::filter is case-sensitive by default.
int linesContaining(const QStringList& lines, const char* text) {
    return int(lines.filter(QString::fromUtf8(text)).size());
}

} // namespace

class SummaryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Clears the program clock after each test function, so a date set by openedFromTheMenu does
    // not carry into the next test.
    void cleanup() { ui::Clock::set(QDateTime()); }

    // The whole first page of each report over December: the 1st is counted, 1 January is not,
    // and the extra work outside the period counts nowhere.
    void printedReports_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("lines");
        // Amounts without Р/К are those with it divided by 1.2: 13.500 gives 11.250, and 200.00
        // gives 166.67. Иванов's welded Б-10 counts 10 less 1 reject, 9 at 1.5 = 13.500. Each
        // group's Итого adds the extra work booked on it: Корпуса 200 + 13.5 = 213.500, Крышки 150
        // + 10 = 160.000. The closing lines sum piecework 33.50 + 9.00 = 42.50, then 42.50 + 200 +
        // 150 = 392.50.
        QTest::newRow("workers") << "workers"
                                 << QStringList{
                                        "   Отчет по рабочим за период с 01.12.2020 по 01.01.2021",
                                        "Иванов И.И. | Сумма без Р/К",
                                        "Корпуса",
                                        "Готовая продукция | Сварка |   | 9 | 13.500",
                                        "Хоз.р.: | 200.00 | Ср. сд.: | 0.00 | 9 | 13.500 | 11.250",
                                        "Итого: | 213.500 | 177.917",
                                        "Крышки",
                                        "Заготовки | Покраска |  (RAL: 1013) | 5 | 10.000",
                                        "Хоз.р.: | 0.00 | Ср. сд.: | 150.00 | 5 | 10.000 | 8.333",
                                        "Итого: | 160.000 | 133.333",
                                        "Решётки",
                                        "Заготовки | Грунтовка |  (грунт) | 4 | 10.000",
                                        "Хоз.р.: | 0.00 | Ср. сд.: | 0.00 | 4 | 10.000 | 8.333",
                                        "Итого: | 10.000 | 8.333",
                                        "33.50 | 27.92",
                                        "383.500 | 319.583",
                                        "Петров П.П. | Сумма без Р/К",
                                        "Корпуса",
                                        "Готовая продукция | Сварка |   | 6 | 9.000",
                                        "Хоз.р.: | 0.00 | Ср. сд.: | 0.00 | 6 | 9.000 | 7.500",
                                        "Итого: | 9.000 | 7.500",
                                        "9.00 | 7.50",
                                        "9.000 | 7.500",
                                        "42.50 | 35.42",
                                        "Хоз.р.: | 200.00 | 166.67",
                                        "Ср.сд.: | 150.00 | 125.00",
                                        "Итого: | 392.50 | 327.08",
                                        testing::kOnePageFooter,
                                    };
        // Quantities here leave rejects out, so Корпуса is 9 + 6 = 15. Boxes are quantity times
        // the product's massa: 15 × 2 = 30, 5 × 0.5 = 2.5 and 4 × 1.2 = 4.8.
        QTest::newRow("products")
            << "products"
            << QStringList{
                   "   Отчет по продукции за период с 01.12.2020 по 01.01.2021 | Коробки | "
                   "Количество",
                   "Корпуса",
                   "Готовая продукция | Сварка |   | 30 | 15",
                   "30 | 15",
                   "Крышки",
                   "Заготовки | Покраска |  (RAL: 1013) | 2.5 | 5",
                   "2.5 | 5",
                   "Решётки",
                   "Заготовки | Грунтовка |  (грунт) | 4.8 | 4",
                   "4.8 | 4",
                   "Итого: | 37 | 24",
                   testing::kOnePageFooter,
               };
        // Петров's footer holds his own pay and no hours, so no hourly price; Иванов's piecework
        // hours are those of his three rows.
        QTest::newRow("detailed workers")
            << "workers detail"
            << QStringList{
                   "   Детальный отчет по рабочим за период с 01.12.2020 по 01.01.2021 | Брак | Количество | "
                   "Сумма",
                   "Иванов И.И.",
                   "А-11 | Покраска | 1013 | Заготовки | 0 | 5 | 10.00",
                   "Б-10 | Сварка | 0 | Готовая продукция | 1 | 10 | 13.50",
                   "В-12 | Грунтовка | 1 | Заготовки | 0 | 4 | 10.00",
                   "1 | 19 | 33.50",
                   "Часы | Сумма с р/к (р.) | Сумма без р/к (р.)",
                   "Хоз. раб. (дн.) | 2 | 200.00 | 166.67",
                   "Хоз. раб. (нч.) | 0 | 0.00 | 0.00",
                   "Ср. сд. (дн.) | 0 | 0.00 | 0.00",
                   "Ср. сд. (нч.) | 3 | 150.00 | 125.00",
                   "Сдел. | 9 | 33.50 | 27.92",
                   "Итого: | 14.00 | 383.50 | 319.58",
                   "Цена ср. сд. за 1 ч.: | 27.39 | 22.83",
                   "Петров П.П.",
                   "Б-10 | Сварка | 0 | Готовая продукция | 0 | 6 | 9.00",
                   "0 | 6 | 9.00",
                   "Часы | Сумма с р/к (р.) | Сумма без р/к (р.)",
                   "Хоз. раб. (дн.) | 0 | 0.00 | 0.00",
                   "Хоз. раб. (нч.) | 0 | 0.00 | 0.00",
                   "Ср. сд. (дн.) | 0 | 0.00 | 0.00",
                   "Ср. сд. (нч.) | 0 | 0.00 | 0.00",
                   "Сдел. | 0 | 9.00 | 7.50",
                   "Итого: | 0.00 | 9.00 | 7.50",
                   "Цена ср. сд. за 1 ч.:",
                   "Итого: | 1 | 25 | 42.50",
                   testing::kOnePageFooter,
               };
        // In the detailed workers rows above, Иванов's hours total 2 + 3 + 9 = 14, and his hourly
        // price is 383.50 / 14 = 27.39 (319.58 / 14 = 22.83). The detailed products rows count the
        // reject in the quantity, giving Корпуса 10 + 6 = 16 pieces and 32 boxes, but pay only
        // good pieces, 15 × 1.5 = 22.500. Their boxes total is therefore 32 + 2.5 + 4.8 = 39.3.
        QTest::newRow("detailed products")
            << "products detail"
            << QStringList{
                   "   Детальный отчет по продукции за период с 01.12.2020 по 01.01.2021 | Брак | Коробки | "
                   "Кол-во | Сумма",
                   "Корпуса",
                   "Б-10 | Сварка | 0 | Готовая продукция | 1 | 32 | 16 | 22.500",
                   "1 | 32.00 | 16 | 22.50",
                   "Крышки",
                   "А-11 | Покраска | 1013 | Заготовки | 0 | 2.5 | 5 | 10.000",
                   "0 | 2.50 | 5 | 10.00",
                   "Решётки",
                   "В-12 | Грунтовка | 1 | Заготовки | 0 | 4.8 | 4 | 10.000",
                   "0 | 4.80 | 4 | 10.00",
                   "Итого: | 1 | 39.3 | 25 | 42.50",
                   testing::kOnePageFooter,
               };
    }
    // Runs one report over December through its button and compares the whole preview text line by
    // line. It then checks that the layout's dataset was closed along with the preview and that no
    // message appeared.
    void printedReports() {
        QFETCH(QString, button);
        QFETCH(QStringList, lines);
        SummaryProgram p;
        p.choose(kFrom, kTo);
        const ReportOf report = reportOf(p, button);
        const testing::Printed printed = p.print(report.button, *report.layout);
        QVERIFY(printed.previewed);
        QCOMPARE(printed.pages, 1);
        QCOMPARE(printed.lines, lines);
        QVERIFY(!report.layout->rows.active()); // closed once the preview is
        QCOMPARE(p.messages.count(), 0);
    }

    // Every period bound of every query gets the period: odd-numbered ones the from date, even ones
    // the to date.
    void everyParameterPair_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("pairs");
        // Each statement must hold exactly 2 × pairs parameters named data1 … dataN, so the
        // workers report binds twelve.
        QTest::newRow("workers") << "workers" << 6;
        QTest::newRow("products") << "products" << 1;
        QTest::newRow("detailed workers") << "workers detail" << 9;
        QTest::newRow("detailed products") << "products detail" << 1;
        QTest::newRow("export") << "export" << 1;
    }
    // For the export, the product summary dataset is inspected after exporting; for a report, the
    // layout's own rows after printing. Sorting both name lists makes the comparison independent
    // of the order in which the statement lists its parameters.
    void everyParameterPair() {
        QFETCH(QString, button);
        QFETCH(int, pairs);
        SummaryProgram p;
        p.choose(kFrom, kTo);
        data::Dataset* query = &p.reports.productSummary();
        if (button == QLatin1String("export")) {
            // Four rows, the header plus three groups, show the export really ran over December
            // before its statement is inspected.
            QCOMPARE(p.exportRows().size(), 4);
        } else {
            const ReportOf report = reportOf(p, button);
            p.print(report.button, *report.layout);
            query = &report.layout->rows;
        }
        QStringList expected;
        for (int n = 1; n <= 2 * pairs; ++n)
            expected << QStringLiteral("data%1").arg(n);
        QStringList names = query->statement().paramNames();
        names.sort();
        expected.sort();
        QCOMPARE(names, expected);
        // n % 2 is 1 for data1, data3 and so on, which must hold kFrom; data2, data4 and so on
        // must hold kTo.
        for (int n = 1; n <= 2 * pairs; ++n)
            QCOMPARE(query->statement().param(QStringLiteral("data%1").arg(n)).toDate(), n % 2 ? kFrom : kTo);
    }

    // Opened from the main menu, the window proposes the previous calendar month, "по" being the
    // first day of the current one; an entry on that day is left out, one on the "с" day counted.
    void openedFromTheMenu_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        // Today 15 January 2021 gives the fixture's own period, 1 December to 1 January. 1 March
        // gives February and 31 December gives November, so "по" is the first of today's month in
        // every case.
        QTest::newRow("January") << QDate(2021, 1, 15) << kFrom << kTo;
        QTest::newRow("first of March") << QDate(2021, 3, 1) << QDate(2021, 2, 1) << QDate(2021, 3, 1);
        QTest::newRow("last of December") << QDate(2021, 12, 31) << QDate(2021, 11, 1) << QDate(2021, 12, 1);
    }
    void openedFromTheMenu() {
        QFETCH(QDate, today);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        SummaryProgram p;
        // A date far from every expected value, so the checks below show the menu replaced it
        // rather than leaving what was there.
        p.reports.fromDate->setDate(QDate(2019, 5, 5));
        ui::Clock::set(QDateTime(today, QTime(9, 0)));
        testing::ModalScripts scripts;
        QDate shownFrom, shownTo;
        testing::Printed printed;
        // The script runs while the window is shown modally. It records the proposed dates and
        // prints the detailed products report from inside, then rejects to close the window.
        scripts.push([&](QDialog*) {
            shownFrom = p.reports.fromDate->date();
            shownTo = p.reports.toDate->date();
            printed = p.print(p.reports.productsDetailButton,
                              p.reports.layout(reports::SummaryReportsWindow::Report::ProductsDetail));
            return int(QDialog::Rejected);
        });
        // Triggering the item opens the window modally, which hands control to the script above
        // before trigger returns.
        p.program.windows->journal.menuBar->findChild<QAction*>(QStringLiteral("summaryReportsItem"))
            ->trigger(); // "Сводные отчеты"
        // The first modal dialog shown must be the reports window itself.
        QCOMPARE(scripts.shown.first(), &p.reports);
        QCOMPARE(shownFrom, from);
        QCOMPARE(shownTo, to);
        QVERIFY(printed.previewed);
        // Only the January case falls on the fixture's data, so only there can the printed lines
        // be checked.
        if (today.month() == 1) {
            // 1 December's 10 welded with 1 reject, and none of 1 January's 100.
            QVERIFY(printed.lines.contains("Б-10 | Сварка | 0 | Готовая продукция | 1 | 32 | 16 | 22.500"));
            // А-11 welded is Петров's 1 January entry of 100; falling on the "по" day, it must not
            // appear.
            QCOMPARE(linesContaining(printed.lines, "А-11 | Сварка"), 0);
        }
        // Back in the journal, its date is today's again.
        QCOMPARE(p.program.windows->journal.dateEdit->date(), today);
    }

    // "Заготовки" keeps only the blanks in every report and in the export; "Все" chosen after it
    // lets every row through again.
    void kindOfOutput_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("finished"); // rows of finished products over the period
        // The workers reports print the finished Б-10 once for Иванов and once for Петров, hence
        // 2; the product reports and the export merge it into one row.
        QTest::newRow("workers") << "workers" << 2;
        QTest::newRow("products") << "products" << 1;
        QTest::newRow("detailed workers") << "workers detail" << 2;
        QTest::newRow("detailed products") << "products detail" << 1;
        QTest::newRow("export") << "export" << 1;
    }
    void kindOfOutput() {
        QFETCH(QString, button);
        QFETCH(int, finished);
        SummaryProgram p;
        // Prints or exports afresh on each call, so the kind chosen just before is the one in
        // force.
        const auto rows = [&] {
            if (button == QLatin1String("export")) return p.exportRows();
            const ReportOf report = reportOf(p, button);
            return p.print(report.button, *report.layout).lines;
        };
        // Kind 2 keeps the two blank rows, Крышки and Решётки, and drops every finished row.
        p.choose(kFrom, kTo, 2);
        QStringList lines = rows();
        QCOMPARE(linesContaining(lines, kBlanks), 2);
        QCOMPARE(linesContaining(lines, kFinished), 0);
        p.choose(kFrom, kTo, 1);
        lines = rows();
        QCOMPARE(linesContaining(lines, kBlanks), 0);
        QCOMPARE(linesContaining(lines, kFinished), finished);
        // Choosing 0 after 1 checks that the earlier filter is lifted, not merely that the default
        // shows all rows.
        p.choose(kFrom, kTo, 0);
        lines = rows();
        QCOMPARE(linesContaining(lines, kBlanks), 2);
        QCOMPARE(linesContaining(lines, kFinished), finished);
    }

    // A period without work prints the title, zero totals and the page number.
    void emptyPeriodPrints_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("workers") << "workers"
                                 << QStringList{"   Отчет по рабочим за период с 01.06.2021 по 01.07.2021",
                                                "0.00 | 0.00",
                                                "Хоз.р.: | 0.00 | 0.00",
                                                "Ср.сд.: | 0.00 | 0.00",
                                                "Итого: | 0.00 | 0.00",
                                                testing::kOnePageFooter};
        QTest::newRow("products") << "products"
                                  << QStringList{
                                         "   Отчет по продукции за период с 01.06.2021 по 01.07.2021 | "
                                         "Коробки | Количество",
                                         "Итого: | 0 | 0", testing::kOnePageFooter};
        QTest::newRow("detailed workers")
            << "workers detail"
            << QStringList{"   Детальный отчет по рабочим за период с 01.06.2021 по 01.07.2021 | Брак | "
                           "Количество | Сумма",
                           "Итого: | 0 | 0 | 0.00", testing::kOnePageFooter};
        QTest::newRow("detailed products")
            << "products detail"
            << QStringList{"   Детальный отчет по продукции за период с 01.06.2021 по 01.07.2021 | Брак | "
                           "Коробки | Кол-во | Сумма",
                           "Итого: | 0 | 0 | 0 | 0.00", testing::kOnePageFooter};
    }
    void emptyPeriodPrints() {
        QFETCH(QString, button);
        QFETCH(QStringList, lines);
        SummaryProgram p;
        // June 2021 lies after all of the plant's entries, so every query returns no rows.
        p.choose(QDate(2021, 6, 1), QDate(2021, 7, 1));
        const ReportOf report = reportOf(p, button);
        const testing::Printed printed = p.print(report.button, *report.layout);
        QVERIFY(printed.previewed);
        QCOMPARE(printed.lines, lines);
    }

    // The product summary: one row per group, kind, output and colour under the header row, the
    // colour written out in words, the boxes and quantities as numbers; the button counts the rows.
    void exportWritesTheSummary() {
        SummaryProgram p;
        p.choose(kFrom, kTo);
        // Colour 1013 is written as "цвет: 1013" and colour 1 as "грунт", as exportedOperation
        // turns them. The "#" marks show that boxes and quantities reached the sheet as numeric
        // cells.
        QCOMPARE(p.exportRows(), QStringList({
                                     "Наименование | Операция | Вид продукции | Коробки | Кол-во",
                                     "Корпуса | Сварка | Готовая продукция | #30 | #15",
                                     "Крышки | Покраска (цвет: 1013) | Заготовки | #2.5 | #5",
                                     "Решётки | Грунтовка (грунт) | Заготовки | #4.8 | #4",
                                 }));
        // The caption carries the count of exported data rows, three here, with the header not
        // counted.
        QCOMPARE(p.reports.exportButton->text(), QStringLiteral("Excel (3 из 3)"));
        // The summary dataset is closed once the workbook is written.
        QVERIFY(!p.reports.productSummary().active());
        // Nothing but where the workbook went.
        QCOMPARE(p.messages.count(), 1);
        QVERIFY2(p.messages.last().text.startsWith(QStringLiteral("Книга сохранена в файл «")),
                 qPrintable(p.messages.last().text));

        // An empty period still writes the header row, and the caption drops to zero.
        p.choose(QDate(2021, 6, 1), QDate(2021, 7, 1));
        QCOMPARE(p.exportRows(), QStringList({"Наименование | Операция | Вид продукции | Коробки | Кол-во"}));
        QCOMPARE(p.reports.exportButton->text(), QStringLiteral("Excel (0 из 0)"));
    }

    // Without a spreadsheet application nothing is exported: the writer's messages, the query closed,
    // the caption as it was.
    void exportWithoutTheApplication() {
        SummaryProgram p;
        p.choose(kFrom, kTo);
        // No documents folder is there, and none can be made.
        p.excel.home.blockFolders();
        // Empty because the export never appended a workbook path to opened.
        QVERIFY(p.exportRows().isEmpty());
        // Both messages are expected, in this order, and nothing else.
        QCOMPARE(p.messages.texts(), QStringList({"Невозможно открыть Microsoft Excel.",
                                                  "Ошибка открытия файла Microsoft Excel."}));
        QCOMPARE(p.reports.exportButton->text(), QStringLiteral("Excel (0 из 0)"));
        QVERIFY(!p.reports.productSummary().active());
    }

    // A failing query is reported and nothing is previewed or exported.
    void databaseErrorShowsNoReport() {
        SummaryProgram p;
        p.choose(kFrom, kTo);
        // Dropping the extra-work table makes the workers detail query fail when it is opened; the
        // error text names that table.
        p.program.db.exec("drop table accounts_dep.fatigue");
        testing::ModalScripts scripts;
        QVERIFY(
            !ui::runReported([&] { p.reports.print(reports::SummaryReportsWindow::Report::WorkersDetail); }));
        // No preview or other modal dialog was opened.
        QVERIFY(scripts.shown.isEmpty());
        // The layout's rows are not left open after the failure.
        QVERIFY(!p.reports.layout(reports::SummaryReportsWindow::Report::WorkersDetail).rows.active());
        QCOMPARE(p.messages.count(), 1);
        QVERIFY(p.messages.last().text.contains("fatigue"));
        // cascade also drops the objects that depend on smena, and the product summary export then
        // fails as well.
        p.program.db.exec("drop table accounts_dep.smena cascade");
        QVERIFY(!ui::runReported([&] { p.reports.exportProductSummary(); }));
        // No workbook was handed over, and exactly one more message appeared.
        QCOMPARE(p.opened.size(), 0);
        QCOMPARE(p.messages.count(), 2);
    }

    void exportedOperation_data() {
        QTest::addColumn<int>("colour");
        QTest::addColumn<QString>("text");
        // Colour 0 and any negative value add nothing, 1 means primer, and any other positive
        // value is printed as a colour number.
        QTest::newRow("no colour") << 0 << "Покраска";
        QTest::newRow("primer") << 1 << "Покраска (грунт)";
        QTest::newRow("colour") << 1013 << "Покраска (цвет: 1013)";
        QTest::newRow("below zero") << -5 << "Покраска";
    }
    void exportedOperation() {
        QFETCH(int, colour);
        QFETCH(QString, text);
        QCOMPARE(reports::exportedOperation(QStringLiteral("Покраска"), colour), text);
    }

    void window() {
        SummaryProgram p;
        reports::SummaryReportsWindow& w = p.reports;
        QCOMPARE(w.windowTitle(), QStringLiteral("Отчеты (8)"));
        QCOMPARE(w.kindGroup->title(), QStringLiteral("Вид продукции"));
        // Index 0 is "Все", so every row is reported until the user picks a kind.
        QCOMPARE(w.kindGroup->itemIndex(), 0);
        // Bold frame captions over plain contents.
        QVERIFY(w.kindGroup->font().bold());
        QVERIFY(w.periodGroup->font().bold());
        QVERIFY(!w.kindGroup->item(1)->font().bold());
        QVERIFY(!w.fromDate->font().bold());
        QCOMPARE(w.periodGroup->title(), QStringLiteral("Период отбора"));
        QCOMPARE(w.fromLabel->text(), QStringLiteral("с"));
        QCOMPARE(w.toLabel->text(), QStringLiteral("по"));
        // Buttons and captions pair by index: the four reports in the window's order, then the
        // export and the exit.
        const QList<QPushButton*> buttons{w.workersReportButton, w.productsReportButton,
                                          w.workersDetailButton, w.productsDetailButton,
                                          w.exportButton,        w.exitButton};
        const QStringList captions{"Отчет по рабочим",
                                   "Отчет по продукции",
                                   "Детальный отчет по рабочим",
                                   "Детальный отчет по продукции",
                                   "Excel (0 из 0)",
                                   "Выход"};
        for (int i = 0; i < buttons.size(); ++i)
            QCOMPARE(buttons[i]->text(), captions[i]);
        // "Выход" and Esc close the window.
        w.show();
        w.exitButton->click();
        QVERIFY(!w.isVisible());
        w.show();
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }
};

PIECEWORK_TEST(SummaryTest)
#include "tst_summary.moc"
