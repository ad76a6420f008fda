// Helpers that put values into statement texts.
#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

namespace data::sql {

// A text between single quotes, every quote inside it doubled: O'Neil -> 'O''Neil'.
QString quoted(const QString& text);
// The same without the surrounding quotes, for templates that write the quotes themselves.
QString escaped(const QString& text);
// A price rounded to four decimals (halves to even), with up to 15 significant digits and "." as
// the point: 12.5 -> "12.5", 0.33333 -> "0.3333", 10 -> "10".
QString price(double value);
// A decimal with at most the given number of decimals (rounded there), trailing zeros dropped and "."
// as the point: decimal(1.25, 6) -> "1.25", decimal(3, 6) -> "3".
QString decimal(double value, int decimals);
// DD.MM.YYYY.
QString date(const QDate& day);
// Plain decimal integer.
QString integer(qint64 value);
// A value given for a statement's "?" mark, as the literal that takes its place: NULL, or the value's
// text between quotes, a literal of no type of its own that the server reads as the column or operator
// around it wants, as it reads a value the driver binds. Dates and times are written year first,
// numbers in full with "." as the point, booleans as '1' and '0', bytes in hex: 'O''Neil', '42',
// '2021-03-05', '12.5', '\x00ff'.
QString literal(const QVariant& value);
// A person's worker number read from his code column (text) without ever raising: the code as a
// number when it is made of 1 to 15 digits, otherwise null, which equals nothing. The enterprise table
// holds every contractor, whose codes need not be numbers; the guard is a CASE because the server may
// evaluate either side of an "and" first, and the number is a bigint because 15 digits overflow the
// integer domains.
// "(case when length(s_code)<=15 and s_code ~ '^[0-9]+$' then s_code::bigint end)"
QString workerNumber(const QString& codeColumn);

} // namespace data::sql
