// The reports store: the statements of the period reports and of the product summary, each line by
// line with its period parameters data1, data2, ... (odd: the period's first day, even: the day after
// it; each subquery has its pair). The reports read them through their datasets. An entry or an
// extra-work record counts for the person its worker reference names (domain/WorkerIdentity.h).
#pragma once

#include <QStringList>

namespace domain {

class ReportStore {
public:
    // Pay and quantities per worker, nomenclature group, kind, kind of output and colour, with the
    // worker's and everybody's extra-work amounts.
    static QStringList workersReportStatement();
    // Hours, quantities, rejects, pay and bonus per worker, product, kind, kind of output and colour,
    // with the worker's extra-work amounts and hours, day and night apart.
    static QStringList workersDetailStatement();
    // Quantities, rejects, pay and boxes per nomenclature group, product, kind, kind of output and colour.
    static QStringList productsDetailStatement();

    // Good quantities and boxes per nomenclature group, kind, kind of output and colour: the products
    // report prints the boxes rounded to hundredths, the exported summary holds them as computed.
    enum class Boxes { Rounded, AsComputed };
    static QStringList productSummaryStatement(Boxes boxes);
};

} // namespace domain
