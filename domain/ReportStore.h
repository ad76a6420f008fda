// The reports store: the statements of the period reports and of the product summary, each line by
// line with its period parameters data1, data2, ... (odd: the period's first day, even: the day after
// it; each subquery has its pair), and the datasets the reports print and the summary exports, read
// for a period. An entry or an extra-work record counts for the person its worker reference names
// (domain/WorkerIdentity.h).
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

namespace data {
class Connection;
class Dataset;
class Query;
} // namespace data

namespace domain {

// Sets every period parameter of the query: data1, data3, data5, ... receive the from date and data2,
// data4, data6, ... the to date (excluded), so each subquery gets its own pair.
void setReportPeriod(data::Query& query, const QDate& from, const QDate& to);

// The reports read the standby while it is open when their rows are first made (at start-up, after the
// standby was opened), the primary otherwise.
class ReportStore {
public:
    ReportStore(data::Connection& primary, data::Connection& standby);
    // Reads on one connection.
    explicit ReportStore(data::Connection& connection)
        : ReportStore(connection, connection) {}
    ~ReportStore();
    ReportStore(const ReportStore&) = delete;
    ReportStore& operator=(const ReportStore&) = delete;

    // The rows of each report, and of the product summary the export writes (its boxes as computed).
    enum class Rows { WorkersReport, ProductsReport, WorkersDetail, ProductsDetail, ProductSummary };
    // Made at the first use; a report prints it, the export walks it.
    data::Dataset& rows(Rows which);
    // Reads the rows for the period from .. to (excluded); outputFilter, when not empty, keeps the rows of
    // one kind of output ("naimen=0").
    void readPeriod(Rows which, const QDate& from, const QDate& to, const QString& outputFilter);

    // Pay and quantities per worker, nomenclature group, kind, kind of output and colour, with the
    // worker's and everybody's extra-work amounts.
    static QStringList workersReportStatement();
    // Hours, quantities, rejects, pay and bonus per worker, product, kind, kind of output and colour,
    // with the worker's extra-work amounts and hours, day and night apart.
    static QStringList workersDetailStatement();

private:
    // Quantities, rejects, pay and boxes per nomenclature group, product, kind, kind of output and colour.
    static QStringList productsDetailStatement();
    // Good quantities and boxes per nomenclature group, kind, kind of output and colour: the products
    // report prints the boxes rounded to hundredths, the exported summary holds them as computed.
    enum class Boxes { Rounded, AsComputed };
    static QStringList productSummaryStatement(Boxes boxes);

    struct Lists;
    Lists& lists();

    data::Connection& connection_;
    data::Connection& standby_;
    std::unique_ptr<Lists> lists_;
    bool listsOnStandby_ = false; // the lists read the standby (it was open when they were made)
};

} // namespace domain
