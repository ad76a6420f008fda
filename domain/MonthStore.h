// The month store: what the month's windows read of a month (the pay statements and the workers'
// totals, the charts, the check of the timesheet against its records), the month rebuild that repairs
// it, and the years a month may be chosen from. The reads are those of domain/PayStatementStore.h,
// domain/MonthChartStore.h and domain/MonthCheckStore.h, which the batch commands share.
#pragma once

#include "domain/ClosedMonths.h"
#include "domain/Month.h"
#include "domain/MonthChartStore.h"
#include "domain/MonthCheckStore.h"
#include "domain/PayStatementStore.h"

#include <QList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace data {
class Connection;
}

namespace domain {

// The reads go to the reports' standby while it is open, the repair always to the primary.
class MonthStore {
public:
    MonthStore(data::Connection& primary, data::Connection& standby)
        : connection_(primary)
        , standby_(standby) {}
    // Reads and repair on one connection.
    explicit MonthStore(data::Connection& connection)
        : MonthStore(connection, connection) {}

    // The years the timesheet table holds rows of, ascending.
    QList<int> years() const;

    // The workers of the month with their totals, by name; every worker's statement; one worker's
    // (the person's id), none when he is not a worker of the month.
    std::vector<WorkerTotals> totals(const Month& month) const;
    std::vector<PayStatement> statements(const Month& month) const;
    std::optional<PayStatement> statement(const Month& month, int worker) const;

    // The month's three charts, read at one moment.
    MonthCharts charts(const Month& month) const;

    // Every disagreement between the month's timesheet rows and their records.
    MonthCheck check(const Month& month) const;
    // Rebuilds the month's rows from their records on the primary, under its locks (domain/MonthCheckStore.h,
    // repairMonth), and checks the month again there: a standby may not have the rows yet.
    MonthCheck repair(const Month& month,
                      const std::function<void(int done, int total)>& progress = {}) const;

    // Whether the month is closed, read on the primary: a close is decided there.
    std::optional<ClosedMonth> closed(const Month& month) const;
    // Closes the month (domain/ClosedMonths.h, closeMonth); the caller has shown its check first.
    ClosedMonth close(const Month& month) const;
    // Opens the closed month again with the reason (at least kLeastReasonLength characters).
    void reopen(const Month& month, const QString& reason) const;

private:
    data::Connection& reading() const;
    // The read on the reading connection; a standby that went away (the read found its connection
    // lost) is read once more, which opens the connection again, on the primary when the standby is
    // gone.
    template <typename Read> auto read(const Read& r) const -> decltype(r(std::declval<data::Connection&>()));

    data::Connection& connection_;
    data::Connection& standby_;
};

} // namespace domain
