// Workbook writer: a pay-timesheet-sized export (10,000 rows of 36 columns) written cell by cell,
// then saved as .xlsx; time of each phase and peak memory. The last workbook is read back. --small:
// 200 rows, one run.
#include "bench/Bench.h"
#include "bench/PeakMemory.h"
#include "tests/support/ExcelCapture.h"
#include "workbook/Excel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <cstdio>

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

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const bench::Arguments arguments = bench::Arguments::of(app);
    // Workbooks go into the documents folder of a private home; none is opened.
    testing::ExcelCapture capture;
    const auto saved = [&] { return capture.opened.isEmpty() ? QString() : capture.opened.last(); };

    const int rows = arguments.size(10000, 200);
    const int rounds = arguments.size(3, 1);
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
    }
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
    return check.report();
}
