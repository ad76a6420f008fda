// Helpers that put values into statement texts.
#pragma once

#include <QDate>
#include <QString>

namespace data::sql {

// A text between single quotes, every quote inside it doubled: O'Neil -> 'O''Neil'.
QString quoted(const QString& text);
// The same without the surrounding quotes, for templates that write the quotes themselves.
QString escaped(const QString& text);
// A price rounded to four decimals (halves to even), with up to 15 significant digits and "." as
// the point: 12.5 -> "12.5", 0.33333 -> "0.3333", 10 -> "10".
QString price(double value);
// DD.MM.YYYY.
QString date(const QDate& day);
// Plain decimal integer.
QString integer(qint64 value);

} // namespace data::sql
