// Workbook writer: a pay-timesheet-sized export (10,000 rows of 36 columns) written cell by cell,
// then saved as .xlsx; time of each phase and peak memory. The floor: libxlsxwriter writing the same
// cells with the same formats straight into a file, alternating with the writer's runs; the goal is the
// writer's write + save over it. The last workbook is read back. --small: 200 rows, one run.
#include "bench/Bench.h"
#include "bench/PeakMemory.h"
#include "tests/support/ExcelCapture.h"
#include "workbook/Excel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>
#include <xlsxwriter.h>

namespace {

// One timesheet row: name and night mark as text, 31 days of hours (weekends empty), totals.
void writeRow(int row, int n) {
    ExcelWriteCell(1, 1, row, QStringLiteral("Работник %1 Петрович").arg(n), true, true, false);
    ExcelWriteCell(1, 2, row, n % 3 ? QStringLiteral("н") : QString(), true, true, false);
    int hours = 0;
    for (int day = 1; day <= 31; ++day) {
        const bool worked = day % 7 != 6 && day % 7 != 0;
        hours += worked ? 8 : 0;
        ExcelWriteCell(1, day + 2, row, worked ? QStringLiteral("8") : QString(), false, true, false);
    }
    ExcelWriteCell(1, 34, row, QString::number(hours), false, true, false);
    ExcelWriteCell(1, 35, row, QString::number(hours * 187.35 + n % 100, 'g', 15), false, true, false);
    ExcelWriteCell(1, 36, row, QString::number(187.35 + n % 7 * 0.01, 'g', 15), false, true, false);
}

// The same cells written with libxlsxwriter directly: texts in the text format "@", numbers as
// numbers, the titles bold, empty cells left out; column widths set once. Milliseconds taken.
double floorWorkbook(const QString& path, int rows) {
    QElapsedTimer t;
    t.start();
    const QByteArray file = path.toLocal8Bit();
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(file.constData(), &options);
    lxw_format* text = workbook_add_format(book);
    format_set_num_format(text, "@");
    lxw_format* boldText = workbook_add_format(book);
    format_set_num_format(boldText, "@");
    format_set_bold(boldText);
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Лист1");
    worksheet_set_column_pixels(sheet, 0, 0, 180, nullptr);
    worksheet_set_column_pixels(sheet, 1, 35, 40, nullptr);
    worksheet_write_string(sheet, 0, 0, "Январь 2024", boldText);
    worksheet_write_string(sheet, 1, 0, "Фамилия И.О.", boldText);
    for (int day = 1; day <= 31; ++day)
        worksheet_write_number(sheet, 1, lxw_col_t(day + 1), day, bold);
    for (int n = 0; n < rows; ++n) {
        const lxw_row_t row = lxw_row_t(n + 2);
        worksheet_write_string(sheet, row, 0,
                               QStringLiteral("Работник %1 Петрович").arg(n).toUtf8().constData(), text);
        if (n % 3) worksheet_write_string(sheet, row, 1, "н", text);
        int hours = 0;
        for (int day = 1; day <= 31; ++day) {
            const bool worked = day % 7 != 6 && day % 7 != 0;
            hours += worked ? 8 : 0;
            if (worked) worksheet_write_number(sheet, row, lxw_col_t(day + 1), 8, nullptr);
        }
        worksheet_write_number(sheet, row, 33, hours, nullptr);
        worksheet_write_number(sheet, row, 34, hours * 187.35 + n % 100, nullptr);
        worksheet_write_number(sheet, row, 35, 187.35 + n % 7 * 0.01, nullptr);
    }
    if (workbook_close(book) != LXW_NO_ERROR) qFatal("cannot write %s", file.constData());
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const bench::Arguments arguments = bench::Arguments::of(app);
    // Workbooks go into the documents folder of a private home; none is opened.
    testing::ExcelCapture capture;
    const auto saved = [&] { return capture.opened.isEmpty() ? QString() : capture.opened.last(); };

    const int rows = arguments.size(10000, 200);
    const int rounds = arguments.size(7, 1);
    QTemporaryDir scratch;
    std::vector<double> writerTimes, floorTimes;
    std::printf("%-50s %12s\n", "measure", "value");
    for (int round = 1; round <= rounds; ++round) {
        const long before = bench::peakKb();
        QElapsedTimer t;
        t.start();
        ExcelOpen(QString());
        ExcelSetVisible(false);
        ExcelWriteCell(1, 1, 1, QStringLiteral("Январь 2024"), true, true, true);
        ExcelWriteCell(1, 1, 2, QStringLiteral("Фамилия И.О."), true, true, true);
        for (int day = 1; day <= 31; ++day)
            ExcelWriteCell(1, day + 2, 2, QString::number(day), false, true, true);
        for (int i = 0; i < rows; ++i)
            writeRow(i + 3, i);
        const double writeMs = t.nsecsElapsed() / 1e6;
        ExcelSetVisible(true);
        const double totalMs = t.nsecsElapsed() / 1e6;
        std::printf("%-50s %9.1f ms\n",
                    qPrintable(QStringLiteral("write %L1 x 36 cells (run %2)").arg(rows).arg(round)),
                    writeMs);
        std::printf("%-50s %9.1f ms\n", qPrintable(QStringLiteral("save .xlsx (run %1)").arg(round)),
                    totalMs - writeMs);
        std::printf("%-50s %9.1f ms\n",
                    qPrintable(QStringLiteral("write + save, target < 2000 (run %1)").arg(round)), totalMs);
        std::printf("%-50s %9ld kB\n", qPrintable(QStringLiteral("peak memory growth (run %1)").arg(round)),
                    bench::peakKb() - before);
        std::printf("%-50s %9lld kB\n", qPrintable(QStringLiteral("file size (run %1)").arg(round)),
                    QFileInfo(saved()).size() / 1024);
        const QString floorFile = scratch.filePath(QStringLiteral("floor.xlsx"));
        const double floorMs = floorWorkbook(floorFile, rows);
        std::printf("%-50s %9.1f ms\n",
                    qPrintable(QStringLiteral("floor: libxlsxwriter directly (run %1)").arg(round)), floorMs);
        writerTimes.push_back(totalMs);
        floorTimes.push_back(floorMs);
    }
    std::printf("%-50s %9.1f ms\n", "median write + save", bench::median(writerTimes));
    std::printf("%-50s %9.1f ms\n", "median floor", bench::median(floorTimes));
    std::printf("%-50s %9ld kB\n", "peak memory of the process", bench::peakKb());

    // The workbook as a spreadsheet application reads it: every row, and the last one's day hours as
    // numbers that add up to its total.
    bench::Checks check;
    const QJsonArray sheet = testing::sheetRows(saved());
    check(sheet.size() == rows + 2, QStringLiteral("%1 rows read back from the workbook").arg(sheet.size()));
    const QJsonArray last = sheet.last().toArray();
    double hours = 0;
    for (int day = 1; day <= 31; ++day)
        hours += last.at(day + 1).toDouble();
    check(last.at(0).toString() == QStringLiteral("Работник %1 Петрович").arg(rows - 1) && hours > 0 &&
              hours == last.at(33).toDouble(),
          QStringLiteral("the last row's name, hours and total"));
    const int status = check.report();
    bench::goal("workbook", bench::median(writerTimes) / bench::median(floorTimes), 1.2);
    return status;
}
