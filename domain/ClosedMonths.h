// Closed months: once a month's pay is out, the month is closed, and every write dated in it is refused
// until it is opened again with a reason. The refusal is decided under the month-wide locks the write
// takes (domain/LockOrder.h), and closing takes both month-wide locks of the month exclusively, so no
// write can slip past a close: a write either lands before the close or is refused after it.
#pragma once

#include "data/DbError.h"
#include "domain/Month.h"

#include <QList>
#include <QString>
#include <optional>
#include <set>

namespace data {
class Connection;
}

namespace domain {

struct ClosedMonth {
    Month month;
    QString closedAt; // DD.MM.YYYY HH:MM, the server's time
    QString closedBy;
};

// "Месяц Ноябрь 2026 закрыт 13.12.2026 12:30 (Бухгалтерия, ivanova@buh-1). Изменения — только после
// открытия месяца."
QString closedMessage(const ClosedMonth& closed);
// "Месяц закрыт 13.12.2026 12:30": what a closed month's windows, statements and timesheets say.
QString closedNote(const ClosedMonth& closed);

// A write refused because its month is closed; its message is closedMessage.
class MonthClosedError : public data::DbError {
public:
    explicit MonthClosedError(const ClosedMonth& closed)
        : data::DbError(closedMessage(closed))
        , closed_(closed) {}
    const ClosedMonth& closed() const { return closed_; }

private:
    ClosedMonth closed_;
};

// The closed months among the months (month_text MM.YYYY, closed_at_text, closed_by), earliest first.
QString closedMonthsStatement(const std::set<Month>& months);
// Raises MonthClosedError for the earliest of the months that is closed. A write calls it once it holds
// the month-wide locks of the months.
void refuseClosedMonths(data::Connection& connection, const std::set<Month>& months);
// Whether the month is closed, and since when, by whom.
std::optional<ClosedMonth> closedMonth(data::Connection& connection, const Month& month);
// The same for a window's note: none also where the program's schema is not there yet, so that the
// reads go on (the writes are refused until an administrator creates it).
std::optional<ClosedMonth> closedMonthForNote(data::Connection& connection, const Month& month);
// The months closed now, earliest first.
QList<ClosedMonth> closedMonths(data::Connection& connection);

// What the reason of a reopening must be: at least this many characters, spaces around not counted.
inline constexpr int kLeastReasonLength = 10;
bool reasonAccepted(const QString& reason);

// Closes the month: takes both month-wide locks exclusively (waiting for the writes under way), then
// records the close with its history record. Refuses (data::DbError) a month closed already.
ClosedMonth closeMonth(data::Connection& connection, const Month& month);
// Opens the closed month again, recording the reason with the reopening and its history record.
// Refuses (data::DbError) a reason too short and a month that is not closed.
void reopenMonth(data::Connection& connection, const Month& month, const QString& reason);

// Refuses (MonthClosedError) the delete of a directory row that a closed month's entries or records use:
// used is a condition on c.month, the closed month's first day (the row's use, e.g. "exists (select 1
// from accounts_dep.smena s where s.w_id=5 and s.data>=c.month and s.data<c.month + interval '1
// month')"). Holds the closing lock shared (a close waits) until the transaction ends. Must run inside
// a transaction.
void refuseUsedInClosedMonth(data::Connection& connection, const QString& used);
// The lock a close takes exclusively (before the month-wide locks) and a directory delete shares.
QString closingLockStatement(bool exclusive);

} // namespace domain
