/*
 * Turns the compiler's build date and time texts into numbers that can be compared, and uses them
 * as a version gate against the single record in accounts_dep.ver. runVersionGate copies the
 * record's delimiter into the data module. It then creates the row or raises an older stamp to
 * this build's. A permission refusal (SQL state 42501) is swallowed, so roles that may not write
 * still get compared. The stamp read after that step decides the result: a record newer than this
 * build refuses it.
 */
#include "domain/VersionGate.h"

#include "data/DbError.h"

#include "data/Dataset.h"
#include "data/RowWriter.h"
#include "domain/DataModule.h"

namespace domain {

// Expects "Mmm dd yyyy": month at 0-2, day at 4-5, year at 7-10. For example, "Feb  6 2024" gives
// month 2, a blank tens digit read as 0, day 6 and year 2024, which makes 20240206.
int buildDateNumber(const QString& dateText) {
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // A text shorter than 11 characters cannot reach the year at positions 7 to 10.
    if (dateText.size() < 11) return 0;
    int month = 0;
    for (int i = 0; i < 12; ++i)
        if (dateText.left(3) == QLatin1String(months[i])) month = i + 1;
    const QChar tens = dateText[4];
    const int day = (tens == QLatin1Char(' ') ? 0 : tens.digitValue()) * 10 + dateText[5].digitValue();
    const int year = dateText.mid(7, 4).toInt();
    // An unknown month, a day that does not come out positive, or a year that toInt cannot read
    // all give 0.
    if (month == 0 || day <= 0 || year <= 0) return 0;
    return year * 10000 + month * 100 + day;
}

int buildTimeNumber(const QString& t) {
    if (t.size() < 8) return 0;
    auto d = [&](int i) { return t[i].digitValue(); };
    // Positions 2 and 5 are the colons and are skipped. For "21:06:18": 2*36000 + 1*3600 + 0*600 +
    // 6*60 + 1*10 + 8 = 75978.
    return d(0) * 36000 + d(1) * 3600 + d(3) * 600 + d(4) * 60 + d(6) * 10 + d(7);
}

BuildStamp buildStampOf(const QString& dateText, const QString& timeText) {
    return {buildDateNumber(dateText), buildTimeNumber(timeText)};
}

GateResult runVersionGate(DataModule& module, const BuildStamp& stamp) {
    data::Table ver(module.connection, QStringLiteral("accounts_dep.ver"));
    ver.open();
    ver.first();
    module.decimalDelimiter = ver.fieldByName(QStringLiteral("delim")).asString();
    try {
        if (ver.isEmpty()) {
            // A database without a version record gets one with this program's stamp.
            data::RowWriter(ver).insert({{QStringLiteral("d"), stamp.date},
                                         {QStringLiteral("t"), stamp.time},
                                         {QStringLiteral("delim"), QStringLiteral("")}}); // empty, not null
        } else {
            const int d = ver.fieldByName(QStringLiteral("d")).asInteger();
            const int t = ver.fieldByName(QStringLiteral("t")).asInteger();
            // Only an older record is raised; a newer one is never lowered. When the dates are
            // equal, the times decide.
            if (d < stamp.date || (d == stamp.date && t < stamp.time))
                data::RowWriter(ver).update(
                    {{QStringLiteral("d"), stamp.date}, {QStringLiteral("t"), stamp.time}});
        }
    } catch (const data::DbError& e) {
        // In site mode the read-only role (and the login window before a code) may not stamp the
        // record: the gate still compares, and the next profile that may write stamps it.
        if (e.sqlState() != QLatin1String("42501")) throw;
    }
    const int d = ver.fieldByName(QStringLiteral("d")).asInteger();
    const int t = ver.fieldByName(QStringLiteral("t")).asInteger();
    ver.close();
    // Refused only when the record is strictly newer. A record of 20240301 against a stamp of
    // 20240226 refuses; an equal date and time passes.
    if (d > stamp.date || (d == stamp.date && t > stamp.time)) return GateResult::Refused;
    return GateResult::Passed;
}

} // namespace domain
