/*
 * Serves month reads through the standby connection when it is open and through the main
 * connection otherwise, while repair, close, reopen and the closed-month lookup always use the
 * main connection. Each read is retried once when the connection is lost, but only if the standby
 * is a separate connection that still reports open. Pay statements are read first and then stamped
 * with the closed-month note.
 */
#include "domain/MonthStore.h"

#include "data/Connection.h"
#include "data/DbError.h"

#include "domain/TimesheetStore.h"

namespace domain {

data::Connection& MonthStore::reading() const {
    return standby_.isOpen() ? standby_ : connection_;
}

template <typename Read>
auto MonthStore::read(const Read& r) const -> decltype(r(std::declval<data::Connection&>())) {
    try {
        return r(reading());
    } catch (const data::DbError& e) {
        // The retry calls reading() again, so it goes to whichever connection is open by then.
        if (!e.connectionLost() || &standby_ == &connection_ || !standby_.isOpen()) throw;
        return r(reading());
    }
}

QList<int> MonthStore::years() const {
    return read([](data::Connection& c) { return TimesheetStore(c).tableYears(); });
}

std::vector<WorkerTotals> MonthStore::totals(const Month& month) const {
    return read([&](data::Connection& c) { return monthTotals(c, month); });
}

namespace {

QString noteOf(const std::optional<ClosedMonth>& closed) {
    return closed ? closedNote(*closed) : QString();
}

} // namespace

std::vector<PayStatement> MonthStore::statements(const Month& month) const {
    std::vector<PayStatement> all = read([&](data::Connection& c) { return payStatements(c, month); });
    // The closed note comes from the main connection, outside the statements' read, so it can
    // differ from the snapshot the statements came from.
    const QString note = noteOf(closed(month));
    for (PayStatement& statement : all)
        statement.closedNote = note;
    return all;
}

std::optional<PayStatement> MonthStore::statement(const Month& month, int worker) const {
    std::optional<PayStatement> one =
        read([&](data::Connection& c) { return payStatement(c, month, worker); });
    if (one) one->closedNote = noteOf(closed(month));
    return one;
}

MonthCharts MonthStore::charts(const Month& month) const {
    return read([&](data::Connection& c) { return monthCharts(c, month); });
}

MonthCheck MonthStore::check(const Month& month) const {
    return read([&](data::Connection& c) { return checkMonth(c, month); });
}

MonthCheck MonthStore::repair(const Month& month,
                              const std::function<void(int done, int total)>& progress) const {
    repairMonth(connection_, month, progress);
    // The check runs on the connection that just wrote, so it sees the rebuilt rows.
    return checkMonth(connection_, month);
}

std::optional<ClosedMonth> MonthStore::closed(const Month& month) const {
    return closedMonthForNote(connection_, month);
}

ClosedMonth MonthStore::close(const Month& month) const {
    return closeMonth(connection_, month);
}

void MonthStore::reopen(const Month& month, const QString& reason) const {
    reopenMonth(connection_, month, reason);
}

} // namespace domain
