// The data module: the program's one connection, the store of each area over it, and the decimal
// delimiter of the version record. Windows are given the data module, never one another's data.
#pragma once

#include "data/Connection.h"
#include "domain/DirectoryStore.h"
#include "domain/ExtraWorkStore.h"
#include "domain/HistoryStore.h"
#include "domain/JournalStore.h"
#include "domain/MonthStore.h"
#include "domain/ReportStore.h"
#include "domain/TimesheetStore.h"

#include <QString>

namespace domain {

class DataModule {
public:
    DataModule();
    DataModule(const DataModule&) = delete;
    DataModule& operator=(const DataModule&) = delete;

    data::Connection connection;
    // The standby the reports read from, when the settings name one and it could be reached.
    data::Connection standby{QStringLiteral("piecework-standby")};
    // The connection the period reports, the pay statements, the charts and the month check's reads
    // use: the standby when it is open, else the primary.
    data::Connection& reading() { return standby.isOpen() ? standby : connection; }
    JournalStore journal;
    DirectoryStore directories;
    TimesheetStore timesheets;
    ExtraWorkStore extraWork;
    MonthStore month;
    ReportStore reports;
    HistoryStore history;

    // The decimal delimiter of the version record, refreshed by every run of the version gate.
    QString decimalDelimiter;
    // Replaces the first "," (or, without one, the first ".") with the decimal delimiter.
    QString withDecimalDelimiter(const QString& number) const;
};

} // namespace domain
