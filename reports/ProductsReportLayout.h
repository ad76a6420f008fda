// The print layout of the products report: quantities and boxes per nomenclature group.
#pragma once

#include "reports/PeriodLayout.h"

namespace reports {

class ProductsReportLayout : public PeriodLayout {
public:
    explicit ProductsReportLayout(data::Dataset& rows);
};

} // namespace reports
