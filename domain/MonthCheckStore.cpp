/*
 * Checks a month's timesheet (accounts_dep.h_tabel) against the records it is built from (journal
 * entries for shift rows, extra-work records for extra-work rows) and can rebuild both. For each
 * kind of rows, checkRows reads the rows and the records grouped by the same key into one map, and
 * compareKey turns each key's state into findings. checkMarkedRows and checkRecords add shift rows
 * marked as extra work and records that no row can count. checkMonth runs these inside
 * readConsistently, names the workers and sorts the row findings; describe turns a finding into a
 * line of text, and repairMonth rebuilds both kinds day by day.
 */
#include "domain/MonthCheckStore.h"

#include "data/Sql.h"
#include "domain/MonthReads.h"
#include "domain/MonthRebuild.h"
#include "domain/WorkerIdentity.h"

#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <array>
#include <map>
#include <set>

using data::sql::integer;

namespace domain {

namespace {

using Hours = std::optional<qint64>;
using Days = std::array<Hours, 31>;

// What one key of a kind of rows has in the month: its timesheet rows (their cells summed day by day,
// as the pay timesheet sums them) and the day sums of its records.
struct KeyState {
    // The number of timesheet rows with this key: 0 when the key appears only among the records,
    // more than 1 for duplicates.
    int rows = 0;
    // An empty optional is a day with no value at all, kept apart from a day of 0 hours until
    // compareKey compares them.
    Days cells{};
    Days records{};
};

// The key's rows of the month with their cells summed day by day.
QString keyRowsStatement(const RowKind& kind, const Month& month) {
    QStringList keys, groups, days;
    for (const KeyColumn& k : kind.key) {
        // Key columns are cast to bigint so keyOf reads them the same way as the keys of the
        // records statement.
        keys << QStringLiteral("h_tabel.%1::bigint as %1").arg(k.column);
        groups << QStringLiteral("h_tabel.%1").arg(k.column);
    }
    for (int d = 1; d <= 31; ++d)
        days << QStringLiteral("sum(d%1) as d%1").arg(d);
    // Grouping by the key makes each result row one key, with its row count and its day sums, over
    // the rows the kind.ownRows condition lets through.
    return QStringLiteral("select %1, count(*) as row_count, %2 from accounts_dep.h_tabel h_tabel "
                          "where %3 and month=%4 and year=%5 group by %6")
        .arg(keys.join(QLatin1String(", ")), days.join(QLatin1String(", ")), kind.ownRows,
             integer(month.month), integer(month.year), groups.join(QLatin1String(", ")));
}

// The records' hours of the month per key and day, grouped as the rebuild groups them.
QString keyRecordsStatement(const RowKind& kind, const Month& month) {
    QStringList keys, groups;
    for (const KeyColumn& k : kind.key) {
        // Each source expression is named after its timesheet column, so keyOf reads records and
        // rows by the same names and both land on one map key.
        keys << QStringLiteral("%1::bigint as %2").arg(k.source, k.column);
        groups << k.source;
    }
    // Hours are summed per key and per day of the record, over the records that countedRecords
    // lets through.
    return QStringLiteral("select %1, extract(day from %2)::integer as day, sum(%3) as hours from %4 "
                          "where %5 and %6 group by %7, %2")
        .arg(keys.join(QLatin1String(", ")), kind.day, kind.hours, kind.source, withinMonth(kind.day, month),
             countedRecords(kind), groups.join(QLatin1String(", ")));
}

// The month's journal entries no shift row can count: their worker reference names nobody, their product
// or price row no longer exists, their shift is none of 1 to 4, or they have no hours.
QString unknownInJournalStatement(const Month& month) {
    // Each no_ flag is 0 or 1, and the outer condition keeps entries with at least one flag set; a
    // null shift counts as unknown through the coalesce. One entry can raise several flags, and
    // checkRecords makes a finding for each.
    return QStringLiteral(
               "select * from (select s.id, s.data, s.smena, s.w_id, s.i_id, s.o_id, "
               "(not %1)::integer as no_worker, "
               "(not exists (select 1 from accounts_dep.izdel i where i.id=s.i_id))::integer as no_product, "
               "(not exists (select 1 from accounts_dep.oper o where o.id=s.o_id))::integer as no_operation, "
               "coalesce(s.smena not between 1 and 4, true)::integer as no_shift, "
               "(s.time is null)::integer as no_hours "
               "from accounts_dep.smena s where %2) e "
               "where no_worker+no_product+no_operation+no_shift+no_hours>0 order by data, smena, id")
        .arg(namesSomeone(QStringLiteral("s.w_id")), withinMonth(QStringLiteral("s.data"), month));
}

// The month's extra-work records no extra-work row can count: their worker reference names nobody, their
// kind no longer exists, or they have no hours.
QString unknownInExtraWorkStatement(const Month& month) {
    return QStringLiteral(
               "select * from (select f.id, f.d_date, f.id_p::bigint as id_p, f.id_o::bigint as id_o, "
               "f.i_night, "
               "(not %1)::integer as no_worker, "
               "(not exists (select 1 from accounts_dep.vid_oper v where v.id=f.id_o))::integer as no_kind, "
               "(f.cnt is null)::integer as no_hours "
               "from accounts_dep.fatigue f where %2) e where no_worker+no_kind+no_hours>0 "
               "order by d_date, id")
        .arg(namesSomeone(QStringLiteral("f.id_p")), withinMonth(QStringLiteral("f.d_date"), month));
}

// The month's shift rows marked as extra work, by worker reference and shift.
QString markedShiftRowsStatement(const Month& month) {
    // "is distinct from 0" counts a null type or night as marked too. The rows are grouped, so one
    // finding carries how many rows share the worker, shift, type and night.
    return QStringLiteral(
               "select h.w_id::bigint as w_id, h.smena::bigint as smena, h.i_type, h.i_night, "
               "count(*) as row_count from accounts_dep.h_tabel h where h.smena>0 and h.month=%1 and "
               "h.year=%2 and (h.i_type is distinct from 0 or h.i_night is distinct from 0) "
               "group by 1, 2, 3, 4")
        .arg(integer(month.month), integer(month.year));
}

// Sums only the days that have a value and stays empty when none has one: {none, 3, none, 5} gives
// 8 and all empty gives none, unlike a row of zeros, which gives 0.
Hours sumOf(const Days& days) {
    Hours total;
    for (const Hours& h : days)
        if (h) total = total.value_or(0) + *h;
    return total;
}

Days readDays(const ResultRow& row) {
    Days days{};
    for (int d = 1; d <= 31; ++d) {
        const QVariant value = row.value(QStringLiteral("d%1").arg(d));
        // A null day sum, where no row had a value that day, stays empty.
        if (!value.isNull()) days[d - 1] = value.toLongLong();
    }
    return days;
}

// A finding about a key of a kind of rows, its worker, shift, kind and night flag taken from the key.
Finding keyFinding(Disagreement what, const RowKind& kind, const std::vector<qint64>& key,
                   const KeyState& state) {
    Finding f;
    f.what = what;
    f.rows = kind.lock;
    f.timesheetRows = state.rows;
    // Takes the worker, shift, kind and night from the key by column name; any column the kind's
    // key lacks leaves the finding's default.
    for (std::size_t i = 0; i < kind.key.size(); ++i) {
        const QString& column = kind.key[i].column;
        const int value = int(key[i]);
        if (column == QLatin1String("w_id")) f.worker = value;
        if (column == QLatin1String("smena")) f.shift = value;
        if (column == QLatin1String("i_type")) f.kind = value;
        if (column == QLatin1String("i_night")) f.night = value;
    }
    return f;
}

// What a rebuild would change in the key's rows.
void compareKey(const RowKind& kind, const std::vector<qint64>& key, const KeyState& state,
                std::vector<Finding>& findings) {
    const Hours recorded = sumOf(state.records);
    const auto add = [&](Disagreement what, Hours timesheet, Hours records, int day = 0) {
        Finding f = keyFinding(what, kind, key, state);
        f.timesheetHours = timesheet;
        f.recordHours = records;
        f.day = day;
        findings.push_back(std::move(f));
    };
    // The cases exclude each other and are checked in this order. Duplicates are reported as a
    // whole, with no day-by-day comparison. A key without rows is a finding only when its records
    // hold hours. A single row is compared day by day only when records exist.
    if (state.rows > 1) {
        add(Disagreement::DuplicateRows, sumOf(state.cells).value_or(0), recorded);
    } else if (state.rows == 0) {
        if (recorded) add(Disagreement::MissingRow, std::nullopt, recorded);
    } else if (!recorded) {
        add(Disagreement::RowWithoutRecords, sumOf(state.cells).value_or(0), std::nullopt);
    } else {
        // Empty and 0 compare equal, so a cell with no value against records of 0 hours gives no
        // finding, while a cell of 8 against records of 6 on day 5 gives DifferingCell with 8, 6
        // and day 5.
        for (int d = 1; d <= 31; ++d)
            if (state.cells[d - 1].value_or(0) != state.records[d - 1].value_or(0))
                add(Disagreement::DifferingCell, state.cells[d - 1], state.records[d - 1], d);
    }
}

void checkMarkedRows(data::Connection& connection, const Month& month, std::vector<Finding>& findings) {
    forEachRow(connection, markedShiftRowsStatement(month), [&](const ResultRow& row) {
        Finding f;
        f.what = Disagreement::MarkedShiftRow;
        f.rows = TimesheetRows::Shift;
        f.worker = row.value(QStringLiteral("w_id")).toInt();
        f.shift = row.value(QStringLiteral("smena")).toInt();
        f.kind = row.value(QStringLiteral("i_type")).toInt();
        f.night = row.value(QStringLiteral("i_night")).toInt();
        f.timesheetRows = row.value(QStringLiteral("row_count")).toInt();
        findings.push_back(std::move(f));
    });
}

void checkRows(data::Connection& connection, const RowKind& kind, const Month& month,
               std::vector<Finding>& findings) {
    // An ordered map keyed by the key's values, so the findings come out in key order and the rows
    // and records of one key meet in one entry.
    std::map<std::vector<qint64>, KeyState> keys;
    const auto keyOf = [&](const ResultRow& row) {
        std::vector<qint64> key;
        for (const KeyColumn& k : kind.key)
            key.push_back(row.value(k.column).toLongLong());
        return key;
    };
    forEachRow(connection, keyRowsStatement(kind, month), [&](const ResultRow& row) {
        // Rows are read first; a key seen only among the records gets a KeyState with 0 rows
        // through operator[] below.
        KeyState& state = keys[keyOf(row)];
        state.rows = row.value(QStringLiteral("row_count")).toInt();
        state.cells = readDays(row);
    });
    forEachRow(connection, keyRecordsStatement(kind, month), [&](const ResultRow& row) {
        const QVariant hours = row.value(QStringLiteral("hours"));
        const int day = row.value(QStringLiteral("day")).toInt();
        // Records without hours, or with a day outside 1 to 31, cannot land on a cell and are
        // skipped.
        if (hours.isNull() || day < 1 || day > 31) return;
        keys[keyOf(row)].records[day - 1] = hours.toLongLong();
    });
    for (const auto& [key, state] : keys)
        compareKey(kind, key, state, findings);
}

Finding unknownFinding(Disagreement what, TimesheetRows rows, const ResultRow& row, const QString& dayColumn,
                       qint64 missing) {
    Finding f;
    f.what = what;
    f.rows = rows;
    f.record = row.value(QStringLiteral("id")).toInt();
    f.recordDay = row.value(dayColumn).toDate();
    // missing holds the value the finding is about: the missing worker, product, operation or kind
    // reference, the shift, or for NoHours the record's own id.
    f.missing = missing;
    return f;
}

void checkRecords(data::Connection& connection, const Month& month, std::vector<Finding>& findings) {
    forEachRow(connection, unknownInJournalStatement(month), [&](const ResultRow& row) {
        const auto add = [&](const char* flag, Disagreement what, const char* column) {
            if (row.value(QLatin1String(flag)).toInt() == 0) return;
            Finding f = unknownFinding(what, TimesheetRows::Shift, row, QStringLiteral("data"),
                                       row.value(QLatin1String(column)).toLongLong());
            f.worker = row.value(QStringLiteral("w_id")).toInt();
            f.shift = row.value(QStringLiteral("smena")).toInt();
            findings.push_back(std::move(f));
        };
        add("no_worker", Disagreement::UnknownWorker, "w_id");
        add("no_product", Disagreement::UnknownProduct, "i_id");
        add("no_operation", Disagreement::UnknownOperation, "o_id");
        add("no_shift", Disagreement::UnknownShift, "smena");
        add("no_hours", Disagreement::NoHours, "id");
    });
    forEachRow(connection, unknownInExtraWorkStatement(month), [&](const ResultRow& row) {
        const auto add = [&](const char* flag, Disagreement what, const char* column) {
            if (row.value(QLatin1String(flag)).toInt() == 0) return;
            Finding f = unknownFinding(what, TimesheetRows::ExtraWork, row, QStringLiteral("d_date"),
                                       row.value(QLatin1String(column)).toLongLong());
            f.worker = row.value(QStringLiteral("id_p")).toInt();
            f.kind = row.value(QStringLiteral("id_o")).toInt();
            f.night = row.value(QStringLiteral("i_night")).toInt();
            findings.push_back(std::move(f));
        };
        add("no_worker", Disagreement::UnknownWorker, "id_p");
        // A vanished extra-work kind is reported as UnknownOperation; describe calls it a kind of
        // work for extra-work rows.
        add("no_kind", Disagreement::UnknownOperation, "id_o");
        add("no_hours", Disagreement::NoHours, "id");
    });
}

// The names of the persons the findings' worker references name.
void nameWorkers(data::Connection& connection, std::vector<Finding>& findings) {
    std::set<int> ids;
    for (const Finding& f : findings)
        if (f.what != Disagreement::UnknownWorker) ids.insert(f.worker);
    if (ids.empty()) return;
    QStringList list;
    for (int id : ids)
        list << integer(id);
    std::map<int, QString> names;
    forEachRow(connection,
               QStringLiteral("select named.w_ref, p.s_caption from %1 join cmn_contractor.person p on "
                              "p.id=named.w_person where named.w_ref in (%2)")
                   .arg(workerReferences(QStringLiteral("named")), list.join(QLatin1Char(','))),
               [&](const ResultRow& row) {
                   names[row.value(QStringLiteral("w_ref")).toInt()] =
                       row.value(QStringLiteral("s_caption")).toString();
               });
    for (Finding& f : findings)
        if (f.what != Disagreement::UnknownWorker) f.workerName = names[f.worker];
}

QString hoursText(const Hours& hours) {
    // An em dash stands for no value, so an empty day reads differently from 0 ч.
    return hours ? QStringLiteral("%1 ч").arg(*hours) : QStringLiteral("—");
}

QString kindName(int kind) {
    switch (kind) {
    case 7777:
        return QStringLiteral("хоз. работы");
    case 7778:
        return QStringLiteral("ср. сдельная");
    default:
        return QStringLiteral("вид %1").arg(kind);
    }
}

// "смена 1", "переработка", "хоз. работы, дн."
QString rowName(const Finding& f) {
    if (f.rows == TimesheetRows::Shift)
        return f.shift == 4 ? QStringLiteral("переработка") : QStringLiteral("смена %1").arg(f.shift);
    return kindName(f.kind) + (f.night ? QStringLiteral(", ноч.") : QStringLiteral(", дн."));
}

QString workerName(const Finding& f) {
    return f.workerName.isEmpty() ? QStringLiteral("работник %1").arg(f.worker)
                                  : QStringLiteral("%1 (%2)").arg(f.workerName).arg(f.worker);
}

} // namespace

// Only the findings about timesheet rows are repairable; those about records (unknown references,
// shifts, missing hours) are not.
bool Finding::repairable() const {
    switch (what) {
    case Disagreement::DuplicateRows:
    case Disagreement::MissingRow:
    case Disagreement::RowWithoutRecords:
    case Disagreement::DifferingCell:
    case Disagreement::MarkedShiftRow:
        return true;
    default:
        return false;
    }
}

int MonthCheck::repairable() const {
    return int(
        std::count_if(findings.begin(), findings.end(), [](const Finding& f) { return f.repairable(); }));
}

QString disagreementCaption(Disagreement what) {
    switch (what) {
    case Disagreement::DuplicateRows:
        return QStringLiteral("Лишние строки табеля");
    case Disagreement::MissingRow:
        return QStringLiteral("Нет строки табеля");
    case Disagreement::RowWithoutRecords:
        return QStringLiteral("Строка табеля без записей");
    case Disagreement::DifferingCell:
        return QStringLiteral("Часы дня не сходятся");
    case Disagreement::MarkedShiftRow:
        return QStringLiteral("Строка смены помечена как доп. работы");
    case Disagreement::UnknownWorker:
        return QStringLiteral("Нет такого работника");
    case Disagreement::UnknownProduct:
        return QStringLiteral("Нет такого изделия");
    case Disagreement::UnknownOperation:
        return QStringLiteral("Нет такой операции");
    case Disagreement::UnknownShift:
        return QStringLiteral("Нет такой смены");
    case Disagreement::NoHours:
        return QStringLiteral("Нет часов");
    }
    // Reached only for a value outside the enumerators.
    return QString();
}

QString describe(const Finding& f) {
    const QString records =
        f.rows == TimesheetRows::Shift ? QStringLiteral("журнал") : QStringLiteral("записи");
    const QString caption = disagreementCaption(f.what) + QStringLiteral(": ");
    // Record findings are described by the record's number and date; row findings are described by
    // worker and row further on.
    if (!f.repairable()) {
        const QString where = f.rows == TimesheetRows::Shift
                                  ? QStringLiteral("запись журнала %1 от %2, %3")
                                        .arg(f.record)
                                        .arg(f.recordDay.toString(QStringLiteral("dd.MM.yyyy")), rowName(f))
                                  : QStringLiteral("запись хоз. работ %1 от %2")
                                        .arg(f.record)
                                        .arg(f.recordDay.toString(QStringLiteral("dd.MM.yyyy")));
        QString missing;
        switch (f.what) {
        case Disagreement::UnknownWorker:
            missing = QStringLiteral("работник %1");
            break;
        case Disagreement::UnknownProduct:
            missing = QStringLiteral("изделие %1");
            break;
        case Disagreement::UnknownShift:
            missing = QStringLiteral("смены %1 в журнале нет");
            break;
        case Disagreement::NoHours:
            // NoHours has no missing value to show, so it returns here with its own ending.
            return caption + where + QStringLiteral(" — часы не указаны");
        default:
            missing = f.rows == TimesheetRows::Shift ? QStringLiteral("операция %1")
                                                     : QStringLiteral("вид работ %1");
        }
        return caption + where + QStringLiteral(" — ") + missing.arg(f.missing);
    }
    // A row finding for worker 12 with no name, shift 1, day 5, timesheet 8 and journal 6 reads
    // "Часы дня не сходятся: работник 12, смена 1, 5 число — табель 8 ч, журнал 6 ч".
    QString where = workerName(f) + QStringLiteral(", ") + rowName(f);
    if (f.what == Disagreement::MarkedShiftRow)
        return caption + where +
               QStringLiteral(" — вид работ %1, ночные %2; в табеле сделки её часов не видно")
                   .arg(f.kind)
                   .arg(f.night);
    if (f.day > 0) where += QStringLiteral(", %1 число").arg(f.day);
    QString says = QStringLiteral("табель %1, %2 %3")
                       .arg(hoursText(f.timesheetHours), records, hoursText(f.recordHours));
    if (f.what == Disagreement::DuplicateRows)
        says = QStringLiteral("строк %1; ").arg(f.timesheetRows) + says;
    return caption + where + QStringLiteral(" — ") + says;
}

MonthCheck checkMonth(data::Connection& connection, const Month& month) {
    MonthCheck check{month, {}};
    readConsistently(connection, [&] {
        // Cleared first so that a repeated run of the body does not add to the findings of an
        // earlier run.
        check.findings.clear();
        checkRows(connection, shiftRows(), month, check.findings);
        checkMarkedRows(connection, month, check.findings);
        checkRows(connection, extraWorkRows(), month, check.findings);
        // Runs before the record findings are added, so those carry no name; describe identifies
        // them by record instead.
        nameWorkers(connection, check.findings);
        // The timesheet's rows by kind of rows and worker; the records after them, as read (by day).
        std::stable_sort(
            check.findings.begin(), check.findings.end(), [](const Finding& a, const Finding& b) {
                // Shift rows sort before extra-work rows by the enum's values, then rows sort by
                // name, with the reference number separating equal or empty names.
                return std::tie(a.rows, a.workerName, a.worker, a.shift, a.kind, a.night, a.day) <
                       std::tie(b.rows, b.workerName, b.worker, b.shift, b.kind, b.night, b.day);
            });
        // Appended after the sort, so the record findings keep the order of their statements: by
        // date, shift and id.
        checkRecords(connection, month, check.findings);
    });
    return check;
}

void repairMonth(data::Connection& connection, const Month& month,
                 const std::function<void(int done, int total)>& progress) {
    // The two kinds of rows, each rebuilt through rebuildMonth, share one progress scale of twice
    // the month's days: in a 30-day month, a day d of the extra-work pass reports 30 + d of 60.
    const int total = 2 * month.days();
    int done = 0;
    for (const RowKind* kind : {&shiftRows(), &extraWorkRows()}) {
        rebuildMonth(connection, *kind, month, [&](int day) {
            // progress may be empty, and is then not called.
            if (progress) progress(done + day, total);
        });
        done += month.days();
    }
}

} // namespace domain
