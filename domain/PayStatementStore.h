// The pay statement store: what a worker is paid for in a month, line by line, with the month's
// figures exactly as the pay timesheet shows them for him.
//
// The workers of a month are the persons (cmn_contractor.person) with journal entries
// (accounts_dep.smena) or extra-work records (accounts_dep.fatigue) dated in the month, in the order of
// their names; an entry, a record and a timesheet row belong to the person their worker reference names
// (domain/WorkerIdentity.h), as in the pay timesheet. A statement lists the worker's journal entries in date
// order with each one's sum to the kopeck, his extra-work records, the hours of each day from the timesheet
// rows (accounts_dep.h_tabel), and the totals. The totals are summed and rounded by the database as the pay
// timesheet's views do, so they may differ from the sum of the printed lines by rounding alone (less than
// half a kopeck a line). Every read of one call sees the database at one moment.
#pragma once

#include "domain/Month.h"
#include "domain/MonthReads.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace data {
class Connection;
}

namespace domain {

// A worker as a statement heads him: the person's id, name and worker number (its text as stored).
struct MonthWorker {
    int id = 0;
    QString name;
    QString number;
};

// One journal entry of the month.
struct StatementJournalLine {
    int entry = 0; // accounts_dep.smena.id
    QDate day;
    int shift = 0;
    QString product;   // the product's mark; empty when the product no longer exists
    QString operation; // the operation kind; empty when the price row or its kind no longer exists
    QString output; // "Готовая продукция" or "Заготовки"; empty when the price row no longer exists
    QString colour; // the colour note of the period reports: " (грунт)", " (RAL: 1013)"; empty for none
    qint64 quantity = 0;
    qint64 rejects = 0;
    qint64 hours = 0;
    double price = 0; // the entry's unit price
    Kopecks sum = 0;  // (quantity - rejects) x price, rounded to the kopeck
    QString mark;     // the confirmation mark as the journal shows it ("ok", "да", "no", ...)
};

// One extra-work record of the month.
struct StatementExtraWorkLine {
    int record = 0; // accounts_dep.fatigue.id
    QDate day;
    int kind = 0;     // 7777 housekeeping work, 7778 average piecework
    QString kindName; // the kind's name ("хоз. работы", "ср. сдельная")
    int night = 0;    // 0 day work, 1 night work
    qint64 hours = 0;
    double price = 0; // of one hour
    Kopecks sum = 0;  // hours x price, rounded to the kopeck
};

// The figures of one extra-work view of the pay timesheet for the worker: a kind, day or night work.
struct ExtraWorkFigures {
    int kind = 0;
    int night = 0; // 0 day work, 1 night work
    qint64 hours = 0;
    Kopecks pay = 0;
    Kopecks perHour = 0;
    bool operator==(const ExtraWorkFigures&) const = default;
};

// A worker's month as the pay timesheet's four views show it; a figure the views leave empty is 0.
struct StatementTotals {
    // The piecework view ("Табель сделка"): journal hours, earnings and earnings per hour.
    qint64 pieceworkHours = 0;
    Kopecks piecework = 0;
    Kopecks pieceworkPerHour = 0;
    // The housekeeping and average-piecework views, by kind and then day before night.
    std::vector<ExtraWorkFigures> extraWork;
    // The extra-work part of the general view ("Общий табель"): all the worker's records together.
    qint64 extraWorkHours = 0;
    Kopecks extraWorkPay = 0;
    // The general view: all hours and all pay; and the pay over all hours.
    qint64 hours = 0;
    Kopecks total = 0;
    Kopecks perHour = 0;
};

// The hours of a day in the worker's timesheet rows: the shift rows (the piecework view) and the
// extra-work rows; empty when the rows hold nothing that day.
struct StatementDay {
    std::optional<qint64> piecework;
    std::optional<qint64> extraWork;
    // All the day's hours, as the general view shows them.
    std::optional<qint64> total() const;
};

struct WorkerTotals {
    MonthWorker worker;
    StatementTotals totals;
};

struct PayStatement {
    Month month;
    MonthWorker worker;
    std::vector<StatementJournalLine> journal;
    std::vector<StatementExtraWorkLine> extraWork;
    std::array<StatementDay, 31> days; // day 1 first; the days after the month's end stay empty
    StatementTotals totals;
    QString closedNote; // "Месяц закрыт <дата>" for a closed month (the month store's), empty otherwise
};

// Whether the worker's timesheet rows of the month hold no hours at all of a kind he has hours of in
// his records (journal entries, or extra-work records): the month's timesheet was not rebuilt since.
bool timesheetLacksHours(const PayStatement& statement);

// The colour note of an entry as the period reports write it after the operation: " (грунт)" for 1,
// " (RAL: <colour>)" for any other colour above 0, nothing otherwise.
QString colourNote(int colour);

// The workers of the month with their totals, by name.
std::vector<WorkerTotals> monthTotals(data::Connection& connection, const Month& month);
// Every worker's statement of the month, by name.
std::vector<PayStatement> payStatements(data::Connection& connection, const Month& month);
// The statement of one worker (the person's id); none when he is not a worker of the month.
std::optional<PayStatement> payStatement(data::Connection& connection, const Month& month, int worker);

} // namespace domain
