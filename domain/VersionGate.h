// The version gate's record: every running copy gives way to the newest build that has connected.
#pragma once

#include <QString>

namespace domain {

class DataModule;

// When a program was built.
struct BuildStamp {
    int date = 0; // YYYYMMDD
    int time = 0; // seconds since midnight
};

// "Feb 26 2024" -> 20240226 (a blank before a one-digit day counts as 0); 0 when unreadable.
int buildDateNumber(const QString& dateText);
// "21:06:18" -> 75978.
int buildTimeNumber(const QString& timeText);
// The stamp of the compiler's date and time texts.
BuildStamp buildStampOf(const QString& dateText, const QString& timeText);

enum class GateResult { Passed, Refused };

// Reads the version record, takes its delimiter into the data module, raises an older stamp (or
// creates the missing row) to this program's stamp, and reports whether a newer build has connected.
GateResult runVersionGate(DataModule& module, const BuildStamp& stamp);

} // namespace domain
