// Workbook writer: a pay-timesheet-sized export (10,000 rows of 36 columns) written cell by cell,
// then saved as .xlsx; time of each phase and peak memory.
#include "bench/PeakMemory.h"
#include "reports/workbook/Excel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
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
    // Workbooks go into the documents folder of a private home.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    QStandardPaths::setTestModeEnabled(true);
    QString saved;
    setExcelOpener([&](const QString& path) {
        saved = path;
        return true;
    });

    const int rows = 10000;
    std::printf("%-50s %12s\n", "measure", "value");
    for (int round = 1; round <= 3; ++round) {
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
                    qPrintable(QStringLiteral("write 10,000 x 36 cells (run %1)").arg(round)), writeMs);
        std::printf("%-50s %9.1f ms\n", qPrintable(QStringLiteral("save .xlsx (run %1)").arg(round)),
                    totalMs - writeMs);
        std::printf("%-50s %9.1f ms\n",
                    qPrintable(QStringLiteral("write + save, target < 2000 (run %1)").arg(round)), totalMs);
        std::printf("%-50s %9ld kB\n", qPrintable(QStringLiteral("peak memory growth (run %1)").arg(round)),
                    bench::peakKb() - before);
        std::printf("%-50s %9lld kB\n", qPrintable(QStringLiteral("file size (run %1)").arg(round)),
                    QFileInfo(saved).size() / 1024);
    }
    std::printf("%-50s %9ld kB\n", "peak memory of the process", bench::peakKb());
    return 0;
}
