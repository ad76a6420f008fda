// The month's windows as the office uses them: the pay statements previewed from their window and from
// the pay timesheet's row, a long statement running on to more pages, the workbook; the month check
// listing what is wrong and repairing it for the profiles that may; the charts and their pictures; the
// three items of the reports menu for every profile.
#include "engine/Preview.h"
#include "reports/MonthChartsWindow.h"
#include "reports/MonthCheckWindow.h"
#include "reports/PayStatementLayout.h"
#include "reports/PayStatementWindow.h"
#include "startup/Startup.h"
#include "tests/support/ExcelCapture.h"
#include "tests/support/PdfReader.h"
#include "tests/support/Plants.h"
#include "tests/support/Support.h"
#include "tests/support/TestMain.h"
#include "timesheets/PayTimesheetWindow.h"
#include "ui/Clock.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFileDialog>
#include <QImage>
#include <QLineSeries>
#include <QPrintDialog>
#include <QPrinter>
#include <QStackedBarSeries>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

using testing::kMarch;

namespace {

// The pages of the preview a click opens, and its title.
struct Previewed {
    // The lines of each preview page in order, one list per page.
    QList<QStringList> pages;
    QString title;
};

// Queues a script for the next modal dialog, then runs click. The script captures previewed by
// reference, so click has to open the dialog before this function returns. With no dialog, or with
// a dialog that is not a preview, previewed comes back empty.
Previewed previewOf(testing::ModalScripts& scripts, const std::function<void()>& click) {
    Previewed previewed;
    scripts.push([&previewed](QDialog* dialog) {
        auto* preview = qobject_cast<report::PreviewDialog*>(dialog);
        // A dialog that is not a preview is rejected and leaves nothing recorded.
        if (!preview) return int(QDialog::Rejected);
        for (const report::Page& page : preview->document().pages)
            previewed.pages << page.lines();
        previewed.title = preview->windowTitle();
        return int(QDialog::Rejected);
    });
    click();
    return previewed;
}

// Picks the first entry whose text starts with the given text, so a name matches even when the
// entry adds more after it. A miss fails the test but returns only from this helper, so the caller
// goes on with the box unchanged.
void choose(QComboBox* box, const QString& text) {
    const int index = box->findText(text, Qt::MatchStartsWith);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
}

} // namespace

class PayStatementWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oneWorkerPreviewed_data() {
        QTest::addColumn<QString>("worker");
        // The lines need not be adjacent: each one is searched for after the previous match.
        QTest::addColumn<QStringList>("lines"); // lines the statement must show, in this order
        // Each entry pays quantity less rejects times price: (10−1)×12.50=112.50 and
        // 4×2.3456=9.3824, shown as 9.38. Together that is 121.88 over 8+3=11 hours, or 11.08 an
        // hour.
        QTest::newRow("entries on the month's last day; the next month's first day left out")
            << "Иванов И.И."
            << QStringList{
                   "Расчётный листок | Март 2021",
                   "Работник: | Иванов И.И. | Табельный номер: 1",
                   "Работы по журналу",
                   "01.03 | 1 | Б-10 | Сварка | Готовая продукция | 10 | 1 | 8 | 12.50 | 112.50 | ok",
                   "31.03 | 2 | Б-10 | Покраска (RAL: 1013) | Заготовки | 4 | 0 | 3 | 2.3456 | 9.38 | ok",
                   "Сделка | 11 | 121.88 | 11.08",
                   "Доп. работы всего | 0 | 0.00",
                   "Итого начислено | 11 | 121.88 | 11.08"};
        // The extra work pays hours times rate: 4×150.00=600.00, and 3×210.555=631.665, shown as
        // 631.67. The summary rate is 631.67/3, which rounds to 210.56, and the total 1 231.67
        // over 7 hours gives 175.95, with digit groups separated by spaces.
        QTest::newRow("extra work only") << "Петров П.П."
                                         << QStringList{"Работник: | Петров П.П. | Табельный номер: 2",
                                                        "Хоз. работы и ср. сдельная",
                                                        "05.03 | день | хоз. работы | 4 | 150.00 | 600.00",
                                                        "06.03 | ночь | ср. сдельная | 3 | 210.555 | 631.67",
                                                        "Сделка | 0 | 0.00 | 0.00",
                                                        "хоз. работы, день | 4 | 600.00 | 150.00",
                                                        "ср. сдельная, ночь | 3 | 631.67 | 210.56",
                                                        "Доп. работы всего | 7 | 1 231.67",
                                                        "Итого начислено | 7 | 1 231.67 | 175.95"};
        // This worker's number (903) differs from his id (3), so the statement must print the
        // number and not the id. His pay is 5×20.00=100.00 over 4 hours, or 25.00 an hour.
        QTest::newRow("worker number 903, id 3")
            << "Сидоров С.С."
            << QStringList{"Работник: | Сидоров С.С. | Табельный номер: 903",
                           "10.03 | 1 | Б-10 | Сварка | Готовая продукция | 5 | 0 | 4 | 20.00 | 100.00 | ok",
                           "Итого начислено | 4 | 100.00 | 25.00"};
    }
    void oneWorkerPreviewed() {
        QFETCH(QString, worker);
        QFETCH(QStringList, lines);
        testing::MarchPlant plant;
        testing::ModalScripts scripts;
        const domain::MonthStore store(plant.connection);
        reports::PayStatementWindow window(store);
        window.monthPicker->select(kMarch);
        // The box holds an entry for all workers plus one per worker who has work in March.
        QCOMPARE(window.workerBox->count(), 6); // all, and the five workers of March
        choose(window.workerBox, worker);
        const Previewed previewed =
            previewOf(scripts, [&] { QTest::mouseClick(window.previewButton, Qt::LeftButton); });
        QCOMPARE(previewed.pages.size(), 1);
        QCOMPARE(previewed.title, QStringLiteral("Расчётный листок — %1 — Март 2021").arg(worker));
        const QStringList& page = previewed.pages.front();
        // at moves past each match, so the lines must appear in the order given. indexOf compares
        // whole lines exactly.
        qsizetype at = 0;
        for (const QString& line : lines) {
            const qsizetype found = page.indexOf(line, at);
            QVERIFY2(found >= 0,
                     qPrintable(line + QStringLiteral("\n— not in —\n") + page.join(QLatin1Char('\n'))));
            at = found + 1;
        }
        // The footer uses today's date from ui::Clock, not from the system clock.
        QCOMPARE(page.last(), QStringLiteral("%1 | Стр. 1 из 1")
                                  .arg(ui::Clock::today().toString(QStringLiteral("dd.MM.yyyy"))));
    }

    // All workers: a page each, by name.
    void allWorkersPreviewed() {
        testing::MarchPlant plant;
        testing::ModalScripts scripts;
        const domain::MonthStore store(plant.connection);
        reports::PayStatementWindow window(store);
        window.monthPicker->select(kMarch);
        choose(window.workerBox, QStringLiteral("Все работники"));
        const Previewed previewed =
            previewOf(scripts, [&] { QTest::mouseClick(window.previewButton, Qt::LeftButton); });
        QStringList workers;
        for (const QStringList& page : previewed.pages)
            workers << page.at(1).section(QStringLiteral(" | "), 1, 1);
        QCOMPARE(workers,
                 (QStringList{"Иванов И.И.", "Кузнецов К.К.", "Орлова О.О.", "Петров П.П.", "Сидоров С.С."}));
        QCOMPARE(previewed.title, QStringLiteral("Расчётный листок — Март 2021"));
    }

    // A statement longer than a page runs on under the worker's name and the month, its section header
    // marked as continued; each page numbered within the statement; the totals on the last page.
    void longStatementRunsOn() {
        testing::MarchPlant plant;
        // This adds 90 entries for worker 5 on March days 1 to 28 (n%28 added to 1 March), each
        // with quantity n, price 1 and 1 hour. That gives 90 hours, 1+…+90=4 095.00 and
        // 4095/90=45.50 an hour, enough to run past one page.
        plant.db.exec(QStringLiteral("insert into accounts_dep.smena (data, smena, w_id, i_id, o_id, cena, "
                                     "kol_vo, brak, color, time, ok) "
                                     "select date '2021-03-01' + (n % 28), 1, 5, 10, 100, 1, n, 0, 0, 1, "
                                     "'ok' from generate_series(1, 90) n"));
        const std::optional<domain::PayStatement> statement =
            domain::payStatement(plant.connection, kMarch, 5);
        QVERIFY(statement);
        // The layout is built directly from the domain statement, so the pages can be checked
        // without opening a window.
        const report::Document document =
            reports::layOutStatements({*statement}, reports::statementPage(), QStringLiteral("листок"));
        QVERIFY(document.pages.size() >= 2);
        const QString today = ui::Clock::today().toString(QStringLiteral("dd.MM.yyyy"));
        // Every page carries a footer counting pages within this statement. From page 2 on, the
        // first line repeats the worker's name, number and month.
        for (size_t p = 0; p < document.pages.size(); ++p) {
            const QStringList lines = document.pages[p].lines();
            QCOMPARE(lines.last(),
                     QStringLiteral("%1 | Стр. %2 из %3").arg(today).arg(p + 1).arg(document.pages.size()));
            if (p == 0) continue;
            QCOMPARE(lines.at(0), QStringLiteral("Расчётный листок: Тихонов Т.Т., таб. № 5 | Март 2021"));
        }
        QCOMPARE(document.pages[1].lines().at(1), QStringLiteral("Работы по журналу (продолжение)"));
        QVERIFY(document.pages.back().lines().contains(
            QStringLiteral("Итого начислено | 90 | 4 095.00 | 45.50")));
    }

    // The workbook holds all the printed statement holds: every text of its page (its footer aside)
    // is a cell's text, or part of one where the page wraps it; every number is a cell's number, sums of
    // money in the money format with digit groups.
    void workbookHoldsThePrintedStatement_data() {
        QTest::addColumn<QString>("worker");
        QTest::newRow("journal entries") << "Иванов И.И.";
        QTest::newRow("extra work only") << "Петров П.П.";
        QTest::newRow("entries, some all rejects") << "Орлова О.О.";
    }
    void workbookHoldsThePrintedStatement() {
        QFETCH(QString, worker);
        testing::MarchPlant plant;
        testing::ExcelCapture excel;
        const domain::MonthStore store(plant.connection);
        reports::PayStatementWindow window(store);
        window.monthPicker->select(kMarch);
        choose(window.workerBox, worker);
        QTest::mouseClick(window.workbookButton, Qt::LeftButton);
        QCOMPARE(excel.opened.size(), 1);
        QCOMPARE(QFileInfo(excel.opened.front()).fileName(),
                 QStringLiteral("Расчётный листок — %1 — Март 2021.xlsx").arg(worker));
        // sheetCells reads every cell of the workbook that the button produced and ExcelCapture
        // recorded.
        const QList<testing::SheetCell> cells = testing::sheetCells(excel.opened.front());
        QVERIFY(!cells.isEmpty());

        // The same statement the window exported is laid out as print, so its text runs can be
        // looked up in the sheet.
        const std::optional<domain::PayStatement> statement =
            domain::payStatement(plant.connection, kMarch, window.worker().value_or(0));
        QVERIFY(statement);
        const report::Document printed =
            reports::layOutStatements({*statement}, reports::statementPage(), QStringLiteral("листок"));
        // The checked statements fit on one page, so page 0's runs are all the printed text.
        QCOMPARE(printed.pages.size(), std::size_t(1));
        const QString today = ui::Clock::today().toString(QStringLiteral("dd.MM.yyyy"));
        int numbers = 0, money = 0;
        for (const report::TextRun& run : printed.pages[0].texts) {
            if (run.text == today || run.text.startsWith(QStringLiteral("Стр. ")))
                continue; // the page footer
            QString digits = run.text;
            digits.remove(QLatin1Char(' '));
            bool isNumber = false;
            const double value = digits.toDouble(&isNumber);
            bool held = false;
            for (const testing::SheetCell& cell : cells) {
                // A number is held by a numeric cell within 1e-9. If the printed form is grouped,
                // it must also be a cell in the money format. A number can also be found inside a
                // string cell through the other branch.
                if (isNumber && cell.value.isDouble()) {
                    if (std::abs(cell.value.toDouble() - value) > 1e-9) continue;
                    // A grouped sum is a cell in the money format.
                    if (run.text.contains(QLatin1Char(' ')) && cell.format != QLatin1String("#,##0.00"))
                        continue;
                    held = true;
                } else if (cell.value.isString() && cell.value.toString().contains(run.text)) {
                    held = true;
                }
                if (held) break;
            }
            QVERIFY2(held, qPrintable(run.text));
            numbers += isNumber ? 1 : 0;
        }
        for (const testing::SheetCell& cell : cells)
            money += cell.format == QLatin1String("#,##0.00") ? 1 : 0;
        // These minimums confirm that the comparison actually met many numbers and several money
        // cells.
        QVERIFY(numbers > 20);
        QVERIFY(money >= 5);
    }

    void monthWithoutWork() {
        testing::MarchPlant plant;
        testing::MessageRecorder messages;
        testing::ModalScripts scripts;
        const domain::MonthStore store(plant.connection);
        reports::PayStatementWindow window(store);
        window.monthPicker->select({2021, 2});
        // February has no work, so the box holds only the entry for all workers.
        QCOMPARE(window.workerBox->count(), 1);
        QTest::mouseClick(window.previewButton, Qt::LeftButton);
        // The preview opens no dialog at all and reports the empty month as a message instead.
        QCOMPARE(scripts.shown.size(), 0);
        QCOMPARE(messages.texts(),
                 QStringList{"За Февраль 2021 нет ни записей журнала, ни хоз. работ и ср. сдельной."});
    }
};

class MonthCheckWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void repairAfterConfirmation_data() {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("confirmed") << true;
        QTest::newRow("declined") << false;
    }
    void repairAfterConfirmation() {
        QFETCH(bool, confirmed);
        testing::MarchPlant plant;
        // This seeds two findings. The first is a second timesheet row for worker 1, shift 1 (two
        // rows of 8 h make the 16 h shown against the journal's 8 h). The second is a journal
        // entry for product 99, which the check reports as unknown.
        plant.db.exec(QStringLiteral(
            "insert into accounts_dep.h_tabel (w_id, month, year, smena, d1) values (1, 3, 2021, 1, 8);"
            "insert into accounts_dep.smena (data, smena, w_id, i_id, o_id, cena, kol_vo, brak, color, time, "
            "ok) values ('2021-03-20', 1, 1, 99, 100, 1, 1, 0, 0, 2, 'ok');"));
        testing::MessageRecorder messages;
        messages.answers = {confirmed};
        const domain::MonthStore store(plant.connection);
        // The callback answers true, which keeps the repair button visible; the test below shows
        // it hidden when the callback answers false.
        reports::MonthCheckWindow window(store, [] { return true; });
        window.show();
        window.monthPicker->select(kMarch);
        QTest::mouseClick(window.checkButton, Qt::LeftButton);
        QCOMPARE(window.findingList->rowCount(), 2); // the duplicate and the entry of a product gone
        QCOMPARE(window.findingList->item(0, 0)->text(), QStringLiteral("Лишние строки табеля"));
        QCOMPARE(window.findingList->item(0, 1)->text(),
                 QStringLiteral("Иванов И.И. (1), смена 1 — строк 2; табель 16 ч, журнал 8 ч"));
        QCOMPARE(
            window.summaryLabel->text(),
            QStringLiteral("Расхождений: 2. Перестройка исправит 1; остальные (1) — записи, которые нужно "
                           "исправить вручную."));
        QVERIFY(window.repairButton->isVisible() && window.repairButton->isEnabled());

        // The rebuild asks first, and the recorder answers with the row's value.
        QTest::mouseClick(window.repairButton, Qt::LeftButton);
        QCOMPARE(messages.texts(),
                 QStringList{"Перестроить табель за Март 2021 по журналу и записям хоз. работ? "
                             "Строки табеля этого месяца будут записаны заново."});
        // A confirmed rebuild leaves one timesheet row for that worker and shift. A declined one
        // leaves both rows.
        QCOMPARE(plant.db.value(
                     QStringLiteral("select count(*) from accounts_dep.h_tabel where w_id=1 and smena=1 "
                                    "and month=3")),
                 confirmed ? QStringLiteral("1") : QStringLiteral("2"));
        // After a confirmed rebuild the list is refreshed and holds only the unknown product. The
        // repair button disables because nothing left can be rebuilt.
        QCOMPARE(window.findingList->rowCount(), confirmed ? 1 : 2);
        QCOMPARE(window.findingList->item(0, 0)->text(),
                 confirmed ? QStringLiteral("Нет такого изделия") : QStringLiteral("Лишние строки табеля"));
        QCOMPARE(window.repairButton->isEnabled(), !confirmed);
    }

    void noRepairForProfilesThatMayNotRebuild() {
        testing::MarchPlant plant;
        const domain::MonthStore store(plant.connection);
        reports::MonthCheckWindow window(store, [] { return false; });
        window.show();
        // repairButton is checked for visibility, not for being enabled: with a false callback the
        // window hides it.
        QVERIFY(!window.repairButton->isVisible());
        QVERIFY(window.checkButton->isVisible());
    }
};

class MonthChartsWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void chartsOfTheMonth() {
        testing::MarchPlant plant;
        const domain::MonthStore store(plant.connection);
        reports::MonthChartsWindow window(store);
        window.monthPicker->select(kMarch);

        auto* output = qobject_cast<QStackedBarSeries*>(
            window.chart(reports::MonthChartsWindow::DailyOutput)->series().at(0));
        // Each bar set holds 31 values, one per day of March, at index day − 1. The inline notes
        // tie set 0 to shift 1, set 1 to shift 2 and set 2 to shift 3.
        QCOMPARE(output->count(), 4);
        QCOMPARE(output->barSets().at(0)->count(), 31);
        // 112.5 is Иванов's 1 March entry (9×12.50). The 9.38 checked below is his 31 March entry
        // on shift 2.
        QCOMPARE(output->barSets().at(0)->at(0), 112.5); // 1 March, shift 1
        QCOMPARE(output->barSets().at(2)->at(10), 15.0); // 11 March, shift 3
        QCOMPARE(output->barSets().at(1)->at(30), 9.38); // 31 March, shift 2

        const QList<QAbstractSeries*> earnings = window.chart(reports::MonthChartsWindow::Earnings)->series();
        QBarSet* pay = qobject_cast<QBarSeries*>(earnings.at(0))->barSets().at(0);
        QList<double> bars;
        for (int i = 0; i < pay->count(); ++i)
            bars << pay->at(i);
        // The earnings bars run from highest to lowest, and the median line sits at 100.0, the
        // middle of the five values.
        QCOMPARE(bars, (QList<double>{1231.67, 121.88, 100.0, 15.0, 1.0}));
        auto* median = qobject_cast<QLineSeries*>(earnings.at(1));
        QCOMPARE(median->at(0).y(), 100.0);
        QCOMPARE(median->name(), QStringLiteral("Медиана: 100.00 руб."));

        QBarSet* rejects = qobject_cast<QAbstractBarSeries*>(
                               window.chart(reports::MonthChartsWindow::Rejects)->series().at(0))
                               ->barSets()
                               .at(0);
        // The values are percentages of rejects: 1 in 18 for Сварка and 3 in 9 for Покраска.
        QCOMPARE(rejects->count(), 2); // from the bottom: Сварка, then Покраска at the top
        QCOMPARE(rejects->at(0), 100.0 * 1 / 18);
        QCOMPARE(rejects->at(1), 100.0 * 3 / 9);
    }

    // A month without figures: each chart says so, with no axes to misread.
    void anEmptyMonthSaysSo() {
        testing::MarchPlant plant;
        const domain::MonthStore store(plant.connection);
        reports::MonthChartsWindow window(store);
        window.resize(1200, 700);
        window.show();
        window.monthPicker->select({2021, 2});
        for (auto which : {reports::MonthChartsWindow::DailyOutput, reports::MonthChartsWindow::Earnings,
                           reports::MonthChartsWindow::Rejects}) {
            // Each of the three charts shows the note and has no axes or series, and its picture
            // button is disabled.
            QCOMPARE(window.emptyNote(which), QStringLiteral("Нет данных за Февраль 2021"));
            QVERIFY(window.chart(which)->axes().isEmpty());
            QVERIFY(window.chart(which)->series().isEmpty());
            QVERIFY(!window.pictureButtons[which]->isEnabled());
        }
        // Choosing a month with data clears the note and enables the button again.
        window.monthPicker->select(kMarch);
        QCOMPARE(window.emptyNote(reports::MonthChartsWindow::Earnings), QString());
        QVERIFY(window.pictureButtons[reports::MonthChartsWindow::Earnings]->isEnabled());
    }

    // Each earnings bar can be told by its worker: his name under it while the names fit, and always in
    // its tooltip; two workers of one name are told apart by their numbers.
    void earningsBarsNameTheirWorkers() {
        testing::MarchPlant plant;
        // Worker 3 is renamed so that two workers share a name. Иванов's 1 March entry then pays
        // (9999999−1)×99.99 = 999 899 800.02, which with the 9.38 of 31 March gives the grouped
        // 999 899 809.40.
        plant.db.exec(QStringLiteral(
            "update cmn_contractor.person set s_caption='Иванов И.И.' where id=3;"
            "update accounts_dep.smena set kol_vo=9999999, cena=99.99 where w_id=1 and data='2021-03-01'"));
        const domain::MonthStore store(plant.connection);
        reports::MonthChartsWindow window(store);
        window.resize(1200, 700);
        window.show();
        window.monthPicker->select(kMarch);
        // Tips are indexed in bar order, from the highest earnings to the lowest.
        QCOMPARE(window.earningsTip(0), QStringLiteral("Иванов И.И., таб. № 1: 999 899 809.40 руб."));
        QCOMPARE(window.earningsTip(1), QStringLiteral("Петров П.П., таб. № 2: 1 231.67 руб."));
        QCOMPARE(window.earningsTip(2), QStringLiteral("Иванов И.И., таб. № 903: 100.00 руб."));
        auto* names = qobject_cast<QBarCategoryAxis*>(
            window.chart(reports::MonthChartsWindow::Earnings)->axes(Qt::Horizontal).at(0));
        // A shared name gets its worker number appended on the axis, while a unique name stays
        // bare.
        QCOMPARE(names->categories(),
                 (QStringList{"Иванов И.И. (таб. № 1)", "Петров П.П.", "Иванов И.И. (таб. № 903)",
                              "Кузнецов К.К.", "Орлова О.О."}));
        QVERIFY(window.namesWorkers()); // five bars side by side have room for their names
        window.resize(300, 700);
        QCoreApplication::processEvents();
        // The chart itself is shrunk to 140×300, so the bars are too narrow for names whatever
        // layout the window produces at 300 wide.
        window.chart(reports::MonthChartsWindow::Earnings)->resize(140, 300);
        QVERIFY(!window.namesWorkers()); // five bars in a hand's breadth have not
        // The tooltip appears while the pointer is over a bar.
        QBarSet* bars =
            qobject_cast<QBarSeries*>(window.chart(reports::MonthChartsWindow::Earnings)->series().at(0))
                ->barSets()
                .at(0);
        // Emitting hovered stands in for the pointer. The true emission shows bar 1's tip, and the
        // false one hides it again.
        Q_EMIT bars->hovered(true, 1);
        QCOMPARE(QToolTip::text(), window.earningsTip(1));
        Q_EMIT bars->hovered(false, 1);
    }

    // Those who may not see pay do not see the earnings chart; the other two stay.
    void earningsOnlyForThoseWhoMaySeePay() {
        testing::MarchPlant plant;
        // Each pass builds a fresh window whose callback answers pay, so both answers are checked
        // on the same plant.
        for (const bool pay : {true, false}) {
            const domain::MonthStore store(plant.connection);
            reports::MonthChartsWindow window(store, [pay] { return pay; });
            window.show();
            window.monthPicker->select(kMarch);
            QCOMPARE(window.chartViews[reports::MonthChartsWindow::Earnings]->isVisible(), pay);
            QCOMPARE(window.pictureButtons[reports::MonthChartsWindow::Earnings]->isVisible(), pay);
            QVERIFY(window.chartViews[reports::MonthChartsWindow::DailyOutput]->isVisible());
            QVERIFY(window.chartViews[reports::MonthChartsWindow::Rejects]->isVisible());
        }
    }

    void pictureSaved() {
        testing::MarchPlant plant;
        // PrivateHome supplies the documents folder that the file dialog is expected to propose.
        testing::PrivateHome home;
        testing::MessageRecorder messages;
        testing::ModalScripts scripts;
        const domain::MonthStore store(plant.connection);
        reports::MonthChartsWindow window(store);
        window.resize(1200, 700);
        window.show();
        window.monthPicker->select(kMarch);
        QString proposed;
        // The script records the file name the dialog proposes and accepts it, so the picture is
        // saved under that name.
        scripts.push([&proposed](QDialog* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            if (!files) return int(QDialog::Rejected);
            proposed = files->selectedFiles().value(0);
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(window.pictureButtons[reports::MonthChartsWindow::Earnings], Qt::LeftButton);
        QCOMPARE(proposed, home.documents() + QStringLiteral("/Заработок рабочих — Март 2021.png"));
        const QImage picture(proposed);
        QVERIFY(!picture.isNull());
        // The saved picture has the pixel size of a grab of the chart view.
        QCOMPARE(picture.size(), window.chartViews[reports::MonthChartsWindow::Earnings]->grab().size());
        // Where it went.
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("График сохранён в файл «Заработок рабочих — Март "
                                            "2021.png»\nв папке %1")
                                 .arg(home.documents())});
    }

    // Printed through the print dialog (here onto a PDF file): the chart and its title on the page.
    void chartPrinted() {
        testing::MarchPlant plant;
        testing::ModalScripts scripts;
        // QTemporaryDir deletes the PDF when the test ends.
        QTemporaryDir folder;
        const QString pdf = folder.filePath(QStringLiteral("график.pdf"));
        const domain::MonthStore store(plant.connection);
        reports::MonthChartsWindow window(store);
        window.resize(1200, 700);
        window.show();
        window.monthPicker->select(kMarch);
        // The script points the printer at a PDF file in the temporary folder and accepts, so the
        // printed page can be read back as text.
        scripts.push([&pdf](QDialog* dialog) {
            auto* print = qobject_cast<QPrintDialog*>(dialog);
            if (!print) return int(QDialog::Rejected);
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(pdf);
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(window.printButtons[reports::MonthChartsWindow::Rejects], Qt::LeftButton);
        const QString text = testing::pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Брак по видам операций — Март 2021")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Покраска")));
    }
};

// The reports menu after a login with each profile: the items each may open there, working; the pay
// statements only for those who may see pay, the repair only for the profile that may open the
// timesheets.
class MonthReportsMenuTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void itemsForEveryProfile_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("repair");
        QTest::addColumn<QStringList>("windows");
        // Window titles are listed in the order the journal script triggers their items.
        const QStringList all{"Расчётный листок", "Месяц в графиках", "Проверка табеля"};
        const QStringList noPay{"Месяц в графиках", "Проверка табеля"};
        QTest::newRow("full") << "7395" << true << all;
        QTest::newRow("read-only") << "auditr" << false << all;
        QTest::newRow("foreman") << "foreler" << false << noPay;
        QTest::newRow("finished products") << "mebor" << false << noPay;
    }
    void itemsForEveryProfile() {
        QFETCH(QString, code);
        QFETCH(bool, repair);
        QFETCH(QStringList, windows);
        testing::TestProgram program;
        testing::MessageRecorder messages;
        testing::ModalScripts scripts;
        QStringList opened;
        // repairShown starts opposite to the expected value. The check passes only if the check
        // window actually opened and reported its repair button.
        bool repairShown = !repair;
        scripts.push([&](QDialog* journal) {
            // The journal is the first modal dialog after login. Triggering each enabled item
            // opens that window modally, which takes the next queued script, so the scripts are
            // pushed in the order the dialogs come.
            for (const char* item : {"payStatementsItem", "monthChartsItem", "monthCheckItem"}) {
                QAction* action = journal->findChild<QAction*>(QString::fromLatin1(item));
                if (!action || !action->isEnabled()) continue;
                action->trigger();
            }
            return int(QDialog::Rejected);
        });
        // One script is queued per expected window, each recording the title of the dialog it
        // receives.
        for (qsizetype window = 0; window < windows.size(); ++window)
            scripts.push([&](QDialog* dialog) {
                opened << dialog->windowTitle();
                if (auto* check = qobject_cast<reports::MonthCheckWindow*>(dialog)) {
                    // The check window is shown so that isVisible reports the repair button's own
                    // visibility and not that of a hidden parent.
                    check->show();
                    repairShown = check->repairButton->isVisible();
                }
                return int(QDialog::Rejected);
            });
        startup::LoginWindow& login = program.windows->login;
        testing::typeText(login.codeBox, code);
        QTest::mouseClick(login.enterButton, Qt::LeftButton);
        QCOMPARE(opened, windows);
        QCOMPARE(repairShown, repair);
    }

    // The pay timesheet's button previews the statement of the worker on the current row.
    void statementOfTheTimesheetRow() {
        testing::TestProgram program;
        // This seeds only what one month needs: two workers, one product with its class item, one
        // operation kind and operation, one journal entry each, and matching timesheet rows.
        // Петров's 3×10.00=30.00 over 8 hours gives the 3.75 an hour checked below.
        program.db.exec(QStringLiteral(
            "insert into cmn_contractor.person (id, s_caption, s_code) values (1, 'Иванов И.И.', '1'), (2, "
            "'Петров П.П.', "
            "'2');"
            "insert into cmn_classifier.item (id, id_level, s_caption) values (5, 2, 'Корпуса');"
            "insert into cmn_gds_and_srv.gds_and_srv (id, s_caption, id_class_item) values (10, 'Б-10', 5);"
            "insert into accounts_dep.vid_oper (id, vid) values (1, 'Сварка');"
            "insert into accounts_dep.oper (id, vid, naimen, i_id) values (100, 1, 0, 10);"
            "insert into accounts_dep.smena (data, smena, w_id, i_id, o_id, cena, kol_vo, brak, color, time, "
            "ok) values "
            "('2021-03-01', 1, 1, 10, 100, 12.5, 10, 1, 0, 8, 'ok'), ('2021-03-02', 1, 2, 10, 100, 10, 3, 0, "
            "0, 8, 'ok');"
            "insert into accounts_dep.h_tabel (w_id, month, year, smena, d1, d2) values (1, 3, 2021, 1, 8, "
            "null), "
            "(2, 3, 2021, 1, null, 8)"));
        // The clock is set to 20 March 2021 so the timesheet opens on March, and the guard
        // restores it on every exit.
        ui::Clock::set(QDateTime(QDate(2021, 3, 20), QTime(10, 0)));
        const auto restoreClock = qScopeGuard([] { ui::Clock::set(QDateTime()); });
        testing::ModalScripts scripts;
        Previewed previewed;
        timesheets::PayTimesheetWindow& timesheet = program.windows->payTimesheet;
        // This script runs inside the modal timesheet. It moves to Петров's row, then previews
        // from there, which queues a second script for the preview dialog.
        scripts.push([&](QDialog*) {
            timesheet.current().locate(QStringLiteral("fio"), QStringLiteral("Петров П.П."));
            previewed =
                previewOf(scripts, [&] { QTest::mouseClick(timesheet.statementButton, Qt::LeftButton); });
            return int(QDialog::Rejected);
        });
        // open runs the timesheet modally, so previewed is filled by the time it returns.
        timesheet.open(timesheets::PayTimesheetWindow::Mode::Piecework);
        QCOMPARE(previewed.title, QStringLiteral("Расчётный листок — Петров П.П. — Март 2021"));
        QVERIFY(previewed.pages.value(0).contains(QStringLiteral("Итого начислено | 8 | 30.00 | 3.75")));
    }
};

PIECEWORK_TEST(PayStatementWindowTest)
PIECEWORK_TEST(MonthCheckWindowTest)
PIECEWORK_TEST(MonthChartsWindowTest)
PIECEWORK_TEST(MonthReportsMenuTest)
#include "tst_month_windows.moc"
