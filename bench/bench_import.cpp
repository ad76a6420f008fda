// An import of a thousand rows of one shift on the demo plant: the reference lists read, the rows
// parsed, matched, checked and priced, looked up for duplicates, and saved in one transaction through
// the journal store's save. Each round runs on a fresh database of its own; the table shows the time
// of each step, the whole import (target: under 5 s), and checks that every row was saved and every
// timesheet cell is the sum of its entries.
#include "data/Connection.h"
#include "domain/EntryReferences.h"
#include "domain/MonthRebuild.h"
#include "domain/ShiftEntryStore.h"
#include "domain/Write.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRows = 1000;
constexpr int kRounds = 5;
// Colours a painting operation is entered with, one row each.
const int kColours[] = {1, 9003, 3020, 5015, 7035, 6005};

QString readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

// A header and a thousand rows of different entries: every worker with every operation of the price
// list (a painting one once per colour), the worker named by number in every other row.
QString shiftText(const domain::EntryReferences& references) {
    QStringList rows{QStringLiteral("Рабочий\tМарка\tОперация\tЦвет\tКол-во\tБрак\tВремя")};
    int i = 0;
    for (const domain::Worker& worker : references.workers()) {
        for (const domain::PriceRow& row : references.priceRows()) {
            if (row.product >= 7777) continue; // the extra-work kinds' rows
            const bool painting = domain::isPaintingOperation(row.fullText());
            for (int colour : kColours) {
                if (++i > kRows) return rows.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
                const QString who =
                    i % 2 && worker.number >= 0 ? QString::number(worker.number) : worker.name;
                rows << QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7")
                            .arg(who, row.mark, row.operationName(),
                                 painting ? QString::number(colour) : QString())
                            .arg(5 + i % 40)
                            .arg(i % 3)
                            .arg(1 + i % 4);
                if (!painting) break;
            }
        }
    }
    qFatal("the plant has too few workers and operations for %d rows", kRows);
}

double msSince(QElapsedTimer& timer) {
    const double ms = timer.nsecsElapsed() / 1e6;
    timer.restart();
    return ms;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QString demo = readFile(QStringLiteral(PIECEWORK_SOURCE_DIR "/db/demo.sql"));
    // A day after everything the demo holds: no row is a duplicate of an earlier entry.
    const QDate day = QDate::currentDate().addMonths(2);
    const domain::ShiftOfDay shift{QDate(day.year(), day.month(), 10), 2, false};
    std::printf("%d rows of shift %d on %s, demo plant, a fresh database each round\n", kRows, shift.shift,
                qPrintable(shift.day.toString(QStringLiteral("dd.MM.yyyy"))));
    std::printf("| %5s | %9s | %9s | %13s | %9s | %12s | %5s | %15s |\n", "round", "lists ms", "check ms",
                "duplicates ms", "save ms", "whole import", "saved", "differing cells");
    std::vector<double> wholes;
    bool allWell = true;
    for (int round = 1; round <= kRounds; ++round) {
        testing::TestDb db;
        db.exec(demo);
        data::Connection connection(QStringLiteral("bench"));
        if (!connection.open(db.connectionString())) return 1;
        const QString text = shiftText(domain::EntryReferences::load(connection));

        QElapsedTimer step, whole;
        step.start();
        whole.start();
        const domain::EntryReferences references = domain::EntryReferences::load(connection);
        const double lists = msSince(step);
        QList<domain::CheckedRow> rows = domain::checkShiftText(references, shift, text);
        const double check = msSince(step);
        domain::markDuplicates(connection, rows);
        const double duplicates = msSince(step);
        int saved = 0;
        if (std::all_of(rows.begin(), rows.end(), [](const domain::CheckedRow& r) { return r.valid(); }))
            saved = domain::saveShiftRows(connection, rows, QDate::currentDate());
        const double save = msSince(step);
        const double all = whole.nsecsElapsed() / 1e6;
        wholes.push_back(all);

        const domain::Month month = domain::Month::of(shift.day);
        const int differing =
            domain::readInteger(connection, domain::differingCellsStatement(domain::shiftRows(), month)) +
            domain::readInteger(connection, domain::duplicateRowsStatement(domain::shiftRows(), month));
        allWell = allWell && saved == kRows && differing == 0;
        std::printf("| %5d | %9.0f | %9.0f | %13.0f | %9.0f | %9.0f ms | %5d | %15d |\n", round, lists, check,
                    duplicates, save, all, saved, differing);
        for (const domain::CheckedRow& row : rows)
            if (!row.valid()) std::printf("  line %d: %s\n", row.line, qPrintable(row.message()));
        std::fflush(stdout);
    }
    std::sort(wholes.begin(), wholes.end());
    std::printf("median whole import: %.2f s (target: under 5 s)\n", wholes[wholes.size() / 2] / 1000.0);
    return allWell ? 0 : 1;
}
