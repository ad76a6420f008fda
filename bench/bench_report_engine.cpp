// The report engine over a 5,000-row report grouped three levels deep (shop, worker, nomenclature
// group): time to lay the pages out, time to paint them into a PDF file, pages per second. The floor:
// the same texts painted at the same positions with QPdfWriter, with no layout and no clipping,
// alternating with the engine's runs; the goal is layout and PDF over it.
// Optional argument: where to keep the PDF (otherwise a temporary file). --small: 500 rows, one run.
#include "bench/Bench.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "engine/Report.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <vector>

using bench::median;
using namespace report;

namespace {

// Builds the report's bands over the given dataset. The three groups are declared from outermost
// to innermost (shop, fio, nom), the same order the query in main sorts by.
report::Report groupedReport(data::Dataset& rows) {
    Report r;
    r.setDataset(&rows);
    r.setTitle(QStringLiteral("Отчёт по цехам"));
    r.reportHeader()
        .background(grey(244))
        .row({label(QStringLiteral("Выработка по цехам")).bold()})
        .spacer(0.5);
    r.columnHeader()
        .frame(Side::Bottom)
        .font(9)
        .row({label(QStringLiteral("Вид")).at(0), label(QStringLiteral("Операция")).at(44),
              label(QStringLiteral("Цвет")).at(85), label(QStringLiteral("Кол-во")).at(117),
              label(QStringLiteral("Сумма")).at(138), label(QStringLiteral("без р/к")).at(163)});
    r.group("shop").header().background(grey(200)).row({expr("'Цех № ' + STR(shop)").bold()});
    r.group("fio").header().background(grey(224)).row({field("fio").bold()});
    r.group("nom").header().row({field("nom").bold()});
    // Each detail cell starts under its column header's position (0, 44, 85, 117, 138, 163), and
    // each width ends before the next cell starts. For example, 44 + 39 = 83 stays short of 85,
    // and 117 + 19 = 136 stays short of 138.
    r.detail().font(9).row(
        {expr("IF(naimen=0,'Готовая продукция','Заготовки')").width(43),
         field("vid").center().at(44).width(39),
         expr("if(color>0,if(color=1,' (грунт)',' (RAL: '+STR(color)+')'),' ')").at(85).width(28),
         field("kolvo").center().at(117).width(19), field("summa").mask("#0.000").center().at(138).width(24),
         expr("summa/1.2").mask("#0.000").center().at(163).width(24)});
    // Every group gets the same footer row. Its sums of kolvo, summa and summa/1.2 sit at the
    // detail's last three positions, so the totals line up under their columns.
    for (const char* group : {"nom", "fio", "shop"})
        r.group(group)
            .footer()
            .font(9)
            .frame(Side::Bottom, LineStyle::Dotted, grey(128))
            .row({expr("sum(kolvo)").center().bold().at(117).width(19),
                  expr("sum(summa)").mask("#0.000").center().bold().at(138).width(24),
                  expr("sum(summa/1.2)").mask("#0.000").center().bold().at(163).width(24)});
    // The grand total uses its own positions and two decimals, unlike the three-decimal group
    // footers.
    r.reportFooter()
        .background(grey(220))
        .frame(allSides())
        .font(11)
        .row({label(QStringLiteral("Итого:")).bold().at(106),
              expr("sum(summa)").mask("#0.00").center().bold().at(129),
              expr("sum(summa/1.2)").mask("#0.00").center().bold().at(159)});
    r.pageFooter().row({expr("PAGENUMBER").at(176).font(9)});
    return r;
}

// The document's texts painted at their boxes' top-left corners, each in its font, straight into a PDF
// of the same paper: no measuring, no fitting, no clipping. Milliseconds taken.
double barePaint(const Document& document, const QString& file) {
    // The timer starts before the writer is built, so opening the file and setting up the page
    // count toward the floor, as they do toward the engine's PDF time.
    QElapsedTimer timer;
    timer.start();
    QPdfWriter writer(file);
    // At 1200 dots per inch, dotsPerMm is 1200 / 25.4 ≈ 47.24. A box 10 mm from the left is
    // therefore drawn about 472 dots in.
    writer.setResolution(1200);
    // Zero margins put the painter's origin at the paper's corner, so the boxes' positions map
    // onto the page unshifted.
    writer.setPageLayout(QPageLayout(document.page.pageSize(), document.page.orientation(), QMarginsF()));
    QPainter painter(&writer);
    const double dotsPerMm = writer.resolution() / 25.4;
    struct Font {
        QFont font;
        double ascent;
    };
    // Fonts are keyed by family, size and boldness, so each distinct style is built and measured
    // once rather than once per text.
    QHash<QString, Font> fonts;
    bool first = true;
    for (const Page& page : document.pages) {
        // The writer already starts with a page, so a new one is added only before the second and
        // later pages.
        if (!first) writer.newPage();
        first = false;
        for (const TextRun& text : page.texts) {
            const QString key = QStringLiteral("%1|%2|%3").arg(text.family).arg(text.size).arg(text.bold);
            auto font = fonts.find(key);
            if (font == fonts.end()) {
                QFont f(text.family);
                f.setPointSizeF(text.size);
                f.setBold(text.bold);
                font = fonts.insert(key, {f, QFontMetricsF(f, &writer).ascent()});
            }
            painter.setFont(font->font);
            // drawText places the baseline at the given point, so adding the ascent puts the
            // text's top at the box's top.
            painter.drawText(
                QPointF(text.rect.left() * dotsPerMm, text.rect.top() * dotsPerMm + font->ascent), text.text);
        }
    }
    // Ending the painter finishes the file, so the write is inside the measured time.
    painter.end();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    // A platform already set in the environment is kept; only an unset one defaults to offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::Arguments arguments = bench::Arguments::of(app);
    const int rowCount = arguments.size(5000, 500);
    const int runs = arguments.size(7, 1);
    testing::TestDb db;
    // With 5,000 rows the table holds 5 shops (1,000 rows each), 100 workers (50 rows each) and a
    // nomenclature group that changes every 10 rows. For example, g = 1051 gives shop 2, 'Рабочий
    // 021' and 'Группа 0'.
    db.exec(
        QStringLiteral(
            "create table public.work as select g as id, 1 + (g - 1) / 1000 as shop,"
            " 'Рабочий ' || lpad(((g - 1) / 50)::text, 3, '0') as fio, 'Группа ' || ((g - 1) / 10 % 5) as "
            "nom,"
            " g % 2 as naimen, 'Операция ' || (g % 7) as vid, (array[0, 1, 1013, 9005])[1 + g % 4] as color,"
            " 1 + g % 13 as kolvo, round((g % 97) * 1.37, 4)::numeric(12,4) as summa"
            " from generate_series(1, %1) g;")
            .arg(rowCount));
    data::Connection connection(QStringLiteral("bench"));
    QString error;
    if (!connection.open(db.connectionString(), &error)) {
        std::fprintf(stderr, "cannot connect: %s\n", qPrintable(error));
        return 1;
    }
    data::Query rows(connection);
    // The sort matches the group nesting, and id orders the detail rows within the innermost
    // group.
    rows.setText(QStringLiteral("select * from public.work order by shop, fio, nom, id"));
    rows.open();
    const Report report = groupedReport(rows);

    QTemporaryDir dir;
    // The first extra argument names the PDF to keep. Otherwise the file goes into the temporary
    // folder, which is removed when the program ends.
    const QString pdf =
        arguments.rest.isEmpty() ? dir.filePath(QStringLiteral("report.pdf")) : arguments.rest.first();
    // Wall time and processor time of this process (the machine may be shared).
    struct Timing {
        std::vector<double> wall, cpu;
    } layoutTime, pdfTime;
    QElapsedTimer timer;
    std::clock_t cpuStart = 0;
    // start and stop share the timer and the CPU reading, so each stop must follow its own start.
    // std::clock counts this process's processor time.
    const auto start = [&] {
        timer.start();
        cpuStart = std::clock();
    };
    const auto stop = [&](Timing& t) {
        t.wall.push_back(timer.nsecsElapsed() / 1e6);
        t.cpu.push_back(double(std::clock() - cpuStart) * 1000 / CLOCKS_PER_SEC);
    };
    size_t pages = 0;
    std::vector<double> engineTimes, floorTimes;
    for (int run = 0; run < runs; ++run) {
        start();
        const Document document = report.prepare();
        stop(layoutTime);
        pages = document.pages.size();

        // The printer is built and set up before start(), so only painting and writing fall in the
        // PDF time.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        setUpPrinter(printer, document);
        start();
        if (!paintDocument(document, printer)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(pdf));
            return 1;
        }
        stop(pdfTime);
        // The floor runs right after each engine run on the same laid-out document, so a busy
        // machine slows both alike.
        engineTimes.push_back(layoutTime.wall.back() + pdfTime.wall.back());
        floorTimes.push_back(barePaint(document, dir.filePath(QStringLiteral("floor.pdf"))));
    }
    std::printf("report engine: %d rows, groups shop > fio > nom, %zu pages, median of %d runs\n", rowCount,
                pages, runs);
    std::printf("| %-21s | %10s | %10s | %13s | %13s |\n", "step", "wall ms", "CPU ms", "pages/s wall",
                "pages/s CPU");
    std::printf("|-----------------------|------------|------------|---------------|---------------|\n");
    // Pages per second is pages over seconds: for example, 200 pages in 400 ms gives 500. The page
    // count comes from the last run.
    const auto line = [pages](const char* step, double wall, double cpu) {
        std::printf("| %-21s | %10.1f | %10.1f | %13.0f | %13.0f |\n", step, wall, cpu, pages / (wall / 1000),
                    pages / (cpu / 1000));
    };
    const double layoutWall = median(layoutTime.wall), layoutCpu = median(layoutTime.cpu);
    const double pdfWall = median(pdfTime.wall), pdfCpu = median(pdfTime.cpu);
    line("layout", layoutWall, layoutCpu);
    line("PDF (paint and write)", pdfWall, pdfCpu);
    line("both", layoutWall + pdfWall, layoutCpu + pdfCpu);
    std::printf("PDF: %.0f KB\n", QFileInfo(pdf).size() / 1024.0);
    std::printf("floor (the same texts painted bare with QPdfWriter): %.1f ms wall, median\n",
                median(floorTimes));
    bench::Checks check;
    check(rows.recordCount() == rowCount, QStringLiteral("%1 rows read").arg(rows.recordCount()));
    // Each run overwrites the same file, so this compares the last PDF with the last layout's page
    // count.
    check(pages > 0 && bench::pdfPageCount(pdf) == int(pages),
          QStringLiteral("the PDF holds the %1 pages laid out").arg(pages));
    const int status = check.report();
    // The goal is the median engine time (layout plus PDF) over the median bare paint, with a
    // target of 1.5.
    bench::goal("report-pdf", median(engineTimes) / median(floorTimes), 1.5);
    return status;
}
