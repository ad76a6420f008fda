/*
 * Wires every area store to the module's connections and rewrites a number's decimal mark.
 */
#include "domain/DataModule.h"

namespace domain {

// The two connections are declared before the stores, so each is already built when a store takes
// its reference.
DataModule::DataModule()
    : journal(connection)
    , directories(connection)
    , timesheets(connection)
    , extraWork(connection)
    , month(connection, standby)
    , reports(connection, standby)
    , history(connection) {}

QString DataModule::withDecimalDelimiter(const QString& number) const {
    int at = number.indexOf(QLatin1Char(','));
    if (at < 0) at = number.indexOf(QLatin1Char('.'));
    if (at < 0) return number;
    QString out = number;
    out.replace(at, 1, decimalDelimiter);
    return out;
}

} // namespace domain
