// The month in figures for its charts: the plant's daily output by shift, each worker's earnings in
// order with the plant's median, and the rejects' share of the quantity made by operation kind. Each
// question is a few set-based reads, fast on a large plant's month.
#pragma once

#include "domain/Month.h"
#include "domain/MonthReads.h"

#include <QDate>
#include <QString>
#include <array>
#include <vector>

namespace data {
class Connection;
}

namespace domain {

// A day of the month in the journal, by shift (index 0 for shift 1 ... index 3 for overtime, shift 4).
struct DailyOutput {
    QDate day;
    std::array<Kopecks, 4> pay{};         // (quantity - rejects) x price, summed and rounded to the kopeck
    std::array<qint64, 4> goodQuantity{}; // quantity - rejects
    Kopecks totalPay() const;
};

struct WorkerEarnings {
    int worker = 0;
    QString name;
    QString number;       // his worker number as stored (s_code)
    Kopecks earnings = 0; // the month's total, as his pay statement and the general timesheet show it
};

struct EarningsRanking {
    std::vector<WorkerEarnings> workers; // the highest earnings first; equal earnings by name
    // The middle worker's earnings; for an even number of workers the mean of the middle two, rounded
    // to the kopeck. 0 for a month without workers.
    Kopecks median = 0;
};

// The journal's quantity made and rejects of an operation kind.
struct KindRejects {
    int kind = 0; // accounts_dep.vid_oper.id; 0 for entries whose price row or kind no longer exists
    QString name; // the kind's name; empty for kind 0
    qint64 quantity = 0;
    qint64 rejects = 0;
    double share() const; // rejects / quantity; 0 when nothing was made
};

struct MonthCharts {
    Month month;
    std::vector<DailyOutput> output;
    EarningsRanking earnings;
    std::vector<KindRejects> rejects;
};

// Every day of the month, the days without entries too. Entries of shifts other than 1 to 4 are left out.
std::vector<DailyOutput> dailyOutput(data::Connection& connection, const Month& month);
// Every worker of the month (as the pay statements have them).
EarningsRanking earningsRanking(data::Connection& connection, const Month& month);
// Every kind with journal entries in the month, by name.
std::vector<KindRejects> rejectsByKind(data::Connection& connection, const Month& month);
// The three together, read at one moment.
MonthCharts monthCharts(data::Connection& connection, const Month& month);

// The median of the earnings, as EarningsRanking::median.
Kopecks medianOf(std::vector<Kopecks> earnings);

} // namespace domain
