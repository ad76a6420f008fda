// The statement-by-statement month rebuild, as the timesheet rebuilds were first written: per day the
// day's sums per row key are read, then per key a count of the existing row is sent, then an update of
// that day's column or an insert of the row. The tests compare the set-based rebuild with it and the
// benchmark measures both.
#pragma once

#include "data/Connection.h"
#include "data/Dataset.h"
#include "timesheets/DayColumns.h"

#include <QString>
#include <QStringList>

namespace shiftreference {

// How the reference finds and writes the rows of a kind.
struct ReferenceKind {
    QString deleteOwnRows;   // "delete ... where smena>0 and month=" (the month and year follow)
    QString dayGroups;       // the day's sums per key, parameter data
    QStringList keyColumns;  // h_tabel columns, in the order of the insert
    QStringList groupFields; // the day's fields they take their values from
    QString hoursQuote;      // written around the hours of an update
};

inline const ReferenceKind shiftReference{
    QStringLiteral("delete from accounts_dep.h_tabel where smena>0 and month="),
    QStringLiteral(
        "select smena, w_id, sum(time) as tim from accounts_dep.smena where data=:data group by smena,w_id;"),
    {QStringLiteral("smena"), QStringLiteral("w_id")},
    {QStringLiteral("smena"), QStringLiteral("w_id")},
    QStringLiteral("'"),
};

inline const ReferenceKind extraWorkReference{
    QStringLiteral("delete from accounts_dep.h_tabel where smena=0 and month="),
    QStringLiteral("select f.id_p, f.id_o, f.i_night, sum(f.cnt) as tim from accounts_dep.fatigue f where "
                   "f.d_date =:data group by f.id_p, f.id_o, f.i_night order by id_p;"),
    {QStringLiteral("i_type"), QStringLiteral("w_id"), QStringLiteral("i_night")},
    {QStringLiteral("id_o"), QStringLiteral("id_p"), QStringLiteral("i_night")},
    QString(),
};

// Rebuilds the month's rows of the kind statement by statement (a key whose hours are all empty is
// skipped); returns the number of statements sent.
inline int referenceRebuild(data::Connection& connection, const ReferenceKind& kind,
                            const timesheets::Month& month) {
    const QString m = QString::number(month.month);
    const QString y = QString::number(month.year);
    int sent = 1;
    connection.execute(kind.deleteOwnRows + m + QStringLiteral(" and year=") + y);
    data::Query dt(connection);
    dt.setText(kind.dayGroups);
    data::Query control(connection);
    for (int i = 1; i <= month.days(); ++i) {
        dt.setParam(QStringLiteral("data"), QStringLiteral("%1.%2.%3").arg(i).arg(m, y));
        dt.open();
        ++sent;
        for (dt.first(); !dt.eof(); dt.next()) {
            const QString t = dt.fieldByName(QStringLiteral("tim")).asString();
            if (t.isEmpty()) continue;
            QStringList where, values;
            for (int k = 0; k < kind.keyColumns.size(); ++k) {
                values << dt.fieldByName(kind.groupFields[k]).asString();
                where << kind.keyColumns[k] + QLatin1Char('=') + values.last();
            }
            const QString row = where.join(QLatin1String(" and ")) + QStringLiteral(" and month=") + m +
                                QStringLiteral(" and year=") + y;
            control.close();
            control.setText(
                QStringLiteral("select count(w_id) as cnt from accounts_dep.h_tabel h_tabel where ") + row);
            control.open();
            if (control.fieldByName(QStringLiteral("cnt")).asInteger() != 0) {
                connection.execute(QStringLiteral("update accounts_dep.h_tabel set d%1=%2%3%2 where %4")
                                       .arg(i)
                                       .arg(kind.hoursQuote, t, row));
            } else {
                connection.execute(QStringLiteral("insert into accounts_dep.h_tabel(%1, month, year, d%2) "
                                                  "values(%3, %4, %5, %6)")
                                       .arg(kind.keyColumns.join(QLatin1String(", ")))
                                       .arg(i)
                                       .arg(values.join(QLatin1String(", ")), m, y, t));
            }
            sent += 2;
        }
        dt.close();
    }
    return sent;
}

} // namespace shiftreference
