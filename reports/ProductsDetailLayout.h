// The print layout of the detailed products report: each nomenclature group's products and kinds.
#pragma once

#include "reports/PeriodLayout.h"

class Forms;

class ProductsDetailLayout : public PeriodLayout {
    Q_OBJECT
public:
    explicit ProductsDetailLayout(Forms& forms, QObject* parent = nullptr);

    // Quantities, rejects, pay and boxes per nomenclature group, product, kind, kind of output and
    // colour.
    data::Query i_Report;
    data::Query& query() override { return i_Report; }
};
