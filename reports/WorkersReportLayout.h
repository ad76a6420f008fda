// The print layout of the workers report: per worker and nomenclature group, with housekeeping and
// average-piecework amounts.
#pragma once

#include "reports/PeriodLayout.h"

namespace reports {

class WorkersReportLayout : public PeriodLayout {
public:
    explicit WorkersReportLayout(data::Dataset& rows);
};

} // namespace reports
