// How the spreadsheet application reads a typed value, and how wide it shows a cell's content.
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace excel {

// The number a typed text stands for: an optional sign, digits with "," or "." as the decimal
// separator, an optional exponent, blanks around. Null for any other text, and for digits the
// application could not keep whole (more than 15 significant digits), which stay text.
std::optional<double> typedNumber(QStringView value);

// The width in pixels of a text in the default font of a sheet (11 pt), bold or not.
int textPixels(QStringView text, bool bold);

// A number as the General format shows it.
QString generalText(double number);
// The width in pixels of generalText(number), found without spelling it out for the usual numbers.
int generalPixels(double number, bool bold);

// The width in pixels a fitted column gets for the widest content it holds.
int fittedColumnPixels(int contentPixels);

} // namespace excel
