// The reads of the change history's window: pages of records newest first, the values its filter
// lists offer, and a picked worker's number.
#pragma once

#include "domain/History.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace data {
class Connection;
}

namespace domain {

// What the history holds to filter by, each list sorted and each value once.
struct HistoryChoices {
    QStringList tables, actions, workstations;
};

class HistoryStore {
public:
    explicit HistoryStore(data::Connection& connection);

    // The records of the filter older than the record with the id after (0: from the newest), newest
    // first, at most limit of them.
    QList<HistoryRecord> page(const HistoryFilter& filter, qint64 after, int limit) const;
    HistoryChoices choices() const;
    // The worker number the history records for the person (its s_code); empty when there is none.
    QString workerNumber(int personId) const;

    static QString choicesStatement();

private:
    data::Connection& connection_;
};

} // namespace domain
