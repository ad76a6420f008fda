// The print layout of the detailed products report: each nomenclature group's products and kinds.
#pragma once

#include "reports/PeriodLayout.h"

namespace reports {

class ProductsDetailLayout : public PeriodLayout {
public:
    explicit ProductsDetailLayout(data::Dataset& rows);
};

} // namespace reports
