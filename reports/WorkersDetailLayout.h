// The print layout of the detailed workers report: each worker's products and kinds, with his
// housekeeping and average-piecework hours and amounts and his hourly price.
#pragma once

#include "reports/PeriodLayout.h"

namespace reports {

class WorkersDetailLayout : public PeriodLayout {
public:
    explicit WorkersDetailLayout(data::Dataset& rows);
};

} // namespace reports
