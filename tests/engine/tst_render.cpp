// Laying bands out into pages over real query rows: grouping and sums, empty reports, page breaks,
// positions in millimetres and pixels.
#include "data/DbError.h"
#include "engine/Renderer.h"
#include "engine/Rows.h"
#include "tests/engine/Fixture.h"
#include "tests/support/TestMain.h"

#include <QTest>
#include <cmath>
#include <memory>

using namespace report;

namespace {

const TextRun* findRun(const Page& page, const QString& text) {
    for (const TextRun& run : page.texts)
        if (run.text == text) return &run;
    return nullptr;
}

// The fixture's work rows as the workers report titled for March 2021 prints them.
const QStringList kWorkersMarch{
    "Рабочие за март 2021 г.",
    "Иванов И.И. | Сумма без Р/К",
    "Корпуса",
    "Готовая продукция | Покраска |  (RAL: 1013) | 10 | 12.500",
    "Заготовки | Грунтовка |  (грунт) | 4 | 2.300",
    "14 | 14.800 | 12.333",
    "Крышки",
    "Готовая продукция | Сборка |   | 5 | 7.200",
    "5 | 7.200 | 6.000",
    "22.00",
    "С хоз.р.: | 25.00",
    "Петров П.П. | Сумма без Р/К",
    "Корпуса",
    "Готовая продукция | Сборка |   | 2 | 1.500",
    "Готовая продукция | Сборка |   | 3 | 2.500",
    "5 | 4.000 | 3.333",
    "4.00",
    "С хоз.р.: | 4.50",
    "Итого: | 26.00 | 21.67",
    "1",
};

} // namespace

class RenderTest : public QObject {
    Q_OBJECT
    std::unique_ptr<enginetest::Fixture> fx;

private Q_SLOTS:
    void init() { fx = std::make_unique<enginetest::Fixture>(); }
    void cleanup() { fx.reset(); }

    void groupsPrintHeadersFootersAndTheirOwnSums() {
        auto rows = fx->workRows();
        Report report = enginetest::workersReport(*rows);
        report.item("title").setText(QStringLiteral("Рабочие за март 2021 г."));
        const Document document = report.prepare();
        QCOMPARE(document.pages.size(), size_t(1));
        QCOMPARE(document.lines(), kWorkersMarch);
        QCOMPARE(rows->recNo(), 1); // the report reads the rows without moving the dataset
    }

    void emptyDatasetPrintsHeaderZeroTotalsAndPageNumber() {
        auto rows = fx->workRows(QStringLiteral("false"));
        const Report report = enginetest::workersReport(*rows);
        const Document document = report.prepare();
        QCOMPARE(document.pages.size(), size_t(1));
        QCOMPARE(document.lines(), QStringList({"Отчёт", "Итого: | 0.00 | 0.00", "1"}));
        // Grey title band and framed grey totals band are drawn even so.
        const Page& page = document.pages[0];
        QCOMPARE(page.boxes.size(), size_t(2));
        QCOMPARE(page.boxes[0].fill, grey(244));
        QCOMPARE(page.boxes[1].fill, grey(220));
        QCOMPARE(page.boxes[1].frame.sides, allSides());
    }

    void closedDatasetIsOpenedAndUnknownFieldsAreReported() {
        auto rows = fx->workRows();
        rows->close();
        Report report = enginetest::workersReport(*rows);
        QCOMPARE(report.prepare().pages[0].lines().first(), QStringLiteral("Отчёт"));
        QVERIFY(rows->active());

        report.detail().add(field("no_such"));
        try {
            report.prepare();
            QFAIL("the unknown field was not reported");
        } catch (const data::DbError& e) {
            QCOMPARE(e.message(), QStringLiteral("Поле 'no_such' не найдено"));
        }
        QVERIFY_THROWS_EXCEPTION(LayoutError, report.item("noSuchItem"));
        Report nested = enginetest::workersReport(*rows);
        nested.reportFooter().add(expr("sum(sum(kolvo))"));
        QVERIFY_THROWS_EXCEPTION(LayoutError, nested.prepare());
    }

    void longDataSetBreaksPagesAndRepeatsColumnHeader() {
        auto rows = fx->query(
            "select g as n, (g - 1) / 40 + 1 as part, g * 0.5 as summa from generate_series(1, 150) g");
        Report report;
        report.setDataset(rows.get());
        report.columnHeader().frame(Side::Top | Side::Bottom).row({label("№"), label("Сумма").at(40)});
        report.group("part").header().row({expr("'Часть ' + STR(part)").bold()});
        report.detail().row({field("n"), field("summa").mask("#0.00").at(40)});
        report.group("part").footer().row({label("Всего:"), expr("sum(summa)").mask("#0.00").at(40)});
        report.reportFooter().row({label("Итого:"), expr("sum(summa)").mask("#0.00").at(40)});
        report.pageFooter().row({expr("'Лист ' + STR(PAGENUMBER)").at(150)});
        const Document document = report.prepare();

        QVERIFY(document.pages.size() >= 3);
        QStringList body;
        int continued = 0; // pages a part runs on to
        const auto partOf = [](const QString& line) {
            return (line.section(" | ", 0, 0).toInt() - 1) / 40 + 1;
        };
        for (size_t p = 0; p < document.pages.size(); ++p) {
            const QStringList lines = document.pages[p].lines();
            QCOMPARE(lines.first(), QStringLiteral("№ | Сумма"));
            QCOMPARE(lines.last(), QStringLiteral("Лист %1").arg(p + 1));
            QVERIFY2(!lines[lines.size() - 2].startsWith(QStringLiteral("Часть")),
                     "a group header left alone");
            QStringList rest = lines.mid(1, lines.size() - 2);
            // A part that runs on from the page before is named again, marked as continued.
            if (rest.first().endsWith(QStringLiteral(" (продолжение)"))) {
                const QString mark = rest.takeFirst();
                const int part = rest.first().startsWith(QStringLiteral("Всего:")) ? partOf(body.last())
                                                                                   : partOf(rest.first());
                QCOMPARE(mark, QStringLiteral("Часть %1 (продолжение)").arg(part));
                ++continued;
            } else {
                QVERIFY(rest.first().startsWith(QStringLiteral("Часть")) || rest.first().startsWith("Итого"));
            }
            body << rest;
            // Nothing runs into the page footer.
            const TextRun* footer = findRun(document.pages[p], lines.last());
            QCOMPARE(footer->rect.bottom(), 297.0 - 10.0);
            for (const TextRun& run : document.pages[p].texts)
                QVERIFY(&run == footer || run.rect.bottom() <= footer->rect.top() + 1e-9);
        }
        QStringList expected;
        for (int n = 1; n <= 150; ++n) {
            const int part = (n - 1) / 40 + 1;
            if ((n - 1) % 40 == 0) expected << QStringLiteral("Часть %1").arg(part);
            expected << QStringLiteral("%1 | %2").arg(n).arg(n * 0.5, 0, 'f', 2);
            if (n % 40 == 0 || n == 150) {
                const int from = (part - 1) * 40 + 1;
                expected
                    << QStringLiteral("Всего: | %1").arg((from + n) * (n - from + 1) / 2 * 0.5, 0, 'f', 2);
            }
        }
        expected << QStringLiteral("Итого: | 5662.50");
        QCOMPARE(body, expected);
        QVERIFY(continued >= 1);
    }

    // A landscape layout in screen pixels: a column header repeated on each page with dotted-framed
    // day titles, a detail row of 31 day fields and their total, a right-aligned page number.
    void itemsArePlacedInMillimetresAndPixels() {
        QStringList days, total;
        for (int d = 1; d <= 31; ++d) {
            days << QStringLiteral("%1 as sd%2")
                        .arg(d == 2 ? QStringLiteral("null::integer") : QString::number(d % 9))
                        .arg(d);
            total << QStringLiteral("sd%1").arg(d);
        }
        auto rows = fx->query(QStringLiteral("select 'Иванов И.И.' as fio, %1").arg(days.join(", ")));
        const auto dayLeft = [](int d) {
            static const int first[] = {307, 332, 354, 378, 401, 425, 449, 474, 498};
            return px(d < 10 ? first[d - 1] : 520 + (d - 10) * 21);
        };
        Report report(PageSetup{.orientation = QPageLayout::Landscape});
        report.setDataset(rows.get());
        Band& header = report.columnHeader().height(px(25)).frame(Side::Top | Side::Bottom);
        header.add(label(QStringLiteral("Данные за:")).named("periodLabel").bold());
        Band& detail =
            report.detail().height(px(24)).frame(Side::Top | Side::Bottom, LineStyle::Dotted, grey(192));
        detail.add(field("fio").width(px(304)));
        for (int d = 1; d <= 31; ++d) {
            header.add(label(QString::number(d))
                           .at(dayLeft(d))
                           .width(px(20))
                           .bold()
                           .center()
                           .frame(Side::Left | Side::Right, LineStyle::Dotted, grey(128)));
            detail.add(field(QStringLiteral("sd%1").arg(d))
                           .at(dayLeft(d))
                           .width(px(20))
                           .center()
                           .font(QStringLiteral("Microsoft Sans Serif"), 9));
        }
        header.add(label(QStringLiteral("Итого")).at(px(1000)).width(px(37)).bold());
        detail.add(
            expr(total.join('+')).at(px(1000)).width(px(39)).center().bold().font("Microsoft Sans Serif", 9));
        report.pageFooter().row(
            {expr("PAGENUMBER").at(px(955)).width(px(97)).right().font("MS Sans Serif", 10)});
        report.item("periodLabel").setText(QStringLiteral("Март 2021 г."));
        const Document document = report.prepare();

        QCOMPARE(document.paperSize(), QSizeF(297, 210));
        const Page& page = document.pages.at(0);
        const TextRun* month = findRun(page, QStringLiteral("Март 2021 г."));
        QVERIFY(month);
        QCOMPARE(month->rect, QRectF(10, 10, px(307), px(17))); // reaches the first day title
        QCOMPARE(month->family, QStringLiteral("Arial"));
        QCOMPARE(month->size, 10.0);
        QVERIFY(month->bold);
        const TextRun* day31 = findRun(page, QStringLiteral("31"));
        QCOMPARE(day31->rect.left(), 10 + px(961));
        QCOMPARE(day31->alignment, Qt::AlignHCenter);
        const TextRun* fio = findRun(page, QStringLiteral("Иванов И.И."));
        QCOMPARE(fio->rect.top(), 10 + px(25));
        const TextRun* sum = findRun(page, QStringLiteral("116")); // the empty day counts as nothing
        QVERIFY(sum);
        QCOMPARE(sum->family, QStringLiteral("Microsoft Sans Serif"));
        QCOMPARE(sum->size, 9.0);
        QCOMPARE(page.lines().at(1).count('|'), 31); // fio, 30 days with values and the total
        const TextRun* number = &page.texts.back();  // the page footer comes last
        QCOMPARE(number->text, QStringLiteral("1"));
        QCOMPARE(number->alignment, Qt::AlignRight);
        QCOMPARE(number->rect.right(), 10 + px(955 + 97));

        // Band frames along the printable width; day titles framed with dotted grey lines.
        const Box& headerBox = page.boxes.at(0);
        QCOMPARE(headerBox.rect, QRectF(10, 10, 277, px(25)));
        QCOMPARE(headerBox.frame.sides, Side::Top | Side::Bottom);
        QCOMPARE(headerBox.frame.style, LineStyle::Solid);
        const Box& firstDay = page.boxes.at(1);
        QCOMPARE(firstDay.rect.left(), 10 + px(307));
        QCOMPARE(firstDay.frame.style, LineStyle::Dotted);
        QCOMPARE(firstDay.frame.color, grey(128));
        QVERIFY(!firstDay.fill.isValid());
    }
};

// The engine over rows held in memory, as a caller that has put its rows together prints them: no
// database at all.
class MemoryRowsRenderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The same rows as the fixture's table, grouped and summed as they are over a query.
    void groupsAndSumsOverRowsInMemory() {
        const TableRows rows = enginetest::workRowsInMemory();
        Report report = enginetest::workersReport();
        report.item("title").setText(QStringLiteral("Рабочие за март 2021 г."));
        const Document document = render(report, &rows, report.page().pageLayout());
        QCOMPARE(document.pages.size(), size_t(1));
        QCOMPARE(document.lines(), kWorkersMarch);
        const TableRows none({"fio", "nom", "naimen", "vid", "color", "kolvo", "summa", "f_sum7"});
        QCOMPARE(render(report, &none, report.page().pageLayout()).lines(),
                 QStringList({"Рабочие за март 2021 г.", "Итого: | 0.00 | 0.00", "1"}));
    }

    // A wrapped text goes on in further lines below, each whole in its box in its own size; its row
    // grows, the other items of the row keep their first line and their frames reach the row's end,
    // and the rows after it move down. Rows held in memory, no database.
    void wrappedTextsGrowTheirRows() {
        TableRows rows({QStringLiteral("name"), QStringLiteral("sum")});
        rows.append(
            {QStringLiteral("Корпус шкафа управления КШУ-1200/800 с монтажной панелью"), 999987000.03});
        rows.append({QStringLiteral("Б-10"), 12.5});
        Layout layout;
        layout.detail().font(8).row(
            {field("name").wrap().width(30).frame(Side::Bottom),
             field("sum").mask(QStringLiteral("# ##0.00")).right().at(32).width(30).frame(Side::Bottom)});
        const Document document = render(layout, &rows, layout.page().pageLayout());
        const Page& page = document.pages.at(0);
        const double line = px(std::ceil(8 * 1.7));
        QStringList nameLines;
        double below = 0;
        for (const TextRun& run : page.texts) {
            QVERIFY2(textWidth(run.text, run.family, run.size, run.bold) <= run.rect.width(),
                     qPrintable(run.text));
            if (run.rect.left() == 10 && run.text != QStringLiteral("Б-10")) {
                nameLines << run.text;
                below = std::max(below, run.rect.bottom());
            }
        }
        QVERIFY2(nameLines.size() >= 3, qPrintable(nameLines.join(u'/')));
        QCOMPARE(nameLines.join(u' '),
                 QStringLiteral("Корпус шкафа управления КШУ-1200/800 с монтажной панелью"));
        QCOMPARE(page.lines().at(0), nameLines.at(0) + QStringLiteral(" | 999 987 000.03"));
        // The sum stays on the first line; its frame runs along the grown row's bottom.
        const TextRun* sum = findRun(page, QStringLiteral("999 987 000.03"));
        QCOMPARE(sum->rect.top(), 10.0);
        QCOMPARE(sum->rect.height(), line);
        QCOMPARE(page.boxes.at(1).rect.bottom(), 10 + nameLines.size() * line);
        // The next row starts below the grown one, a short text on one line.
        const TextRun* next = findRun(page, QStringLiteral("Б-10"));
        QCOMPARE(next->rect.top(), 10 + nameLines.size() * line);
        QCOMPARE(below, next->rect.top());
        QCOMPARE(page.lines().at(nameLines.size()), QStringLiteral("Б-10 | 12.50"));
    }
};

PIECEWORK_TEST(RenderTest)
PIECEWORK_TEST_WITHOUT_SERVER(MemoryRowsRenderTest)
#include "tst_render.moc"
