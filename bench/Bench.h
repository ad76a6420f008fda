// What every benchmark shares: its two sizes, the checks that its results agree, medians and the goal
// lines. A benchmark run by hand (scripts/bench.sh) measures at full size; with --small it runs the
// same code on little data in a few seconds, which is how CI runs it (the CTest entry bench.<name>).
// Either way it checks its results (the same rows as the floor or the reference method, no differing
// cells, pages and files written) and exits 1 when a check fails; times are printed, never checked.
// The output: the tables, then the checks, then the goal lines.
#pragma once

#include "tests/support/PdfReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

// The benchmark's command line: --small anywhere asks for the small size; the other arguments follow
// in their order, the program's name left out.
struct Arguments {
    bool small = false;
    QStringList rest;

    static Arguments of(const QCoreApplication& app) {
        Arguments a;
        QStringList all = app.arguments().mid(1);
        a.small = all.removeAll(QStringLiteral("--small")) > 0;
        a.rest = all;
        return a;
    }
    // The full size's figure, or the small size's.
    template <typename T> T size(T full, T small) const { return this->small ? small : full; }
};

// Checks of the results, gathered while the benchmark prints its tables: report() prints each as
// "check <what>: ok" or "check <what>: FAILED" after them and returns the exit status, 1 when any
// failed.
class Checks {
public:
    bool operator()(bool held, const QString& what) {
        lines_ << QStringLiteral("check %1: %2")
                      .arg(what, held ? QStringLiteral("ok") : QStringLiteral("FAILED"));
        failed_ = failed_ || !held;
        return held;
    }
    int report() const {
        for (const QString& line : lines_)
            std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
        return failed_ ? 1 : 0;
    }

private:
    QStringList lines_;
    bool failed_ = false;
};

// One goal of the benchmark: its figure over its floor, and the most it may be.
inline void goal(const char* name, double ratio, double target) {
    std::printf("goal %s: %.2f (target <= %g)\n", name, ratio, target);
    std::fflush(stdout);
}

inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The demo plant's data (db/demo.sql), which several benchmarks start from.
inline QString demoPlantSql() {
    QFile file(QStringLiteral(PIECEWORK_SOURCE_DIR "/db/demo.sql"));
    if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read db/demo.sql");
    return QString::fromUtf8(file.readAll());
}

// The pages of a PDF file as a reader counts them (pdfinfo); 0 when it cannot be read.
inline int pdfPageCount(const QString& pdf) {
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s*(\\d+)$"),
                                          QRegularExpression::MultilineOption);
    return pages.match(testing::runTool(QStringLiteral("pdfinfo"), {pdf})).captured(1).toInt();
}

} // namespace bench
