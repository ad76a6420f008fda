// The print layout of the products report: quantities and boxes per nomenclature group.
#pragma once

#include "reports/PeriodLayout.h"

class Forms;

class ProductsReportLayout : public PeriodLayout {
    Q_OBJECT
public:
    explicit ProductsReportLayout(Forms& forms, QObject* parent = nullptr);

    // Good quantities and boxes per nomenclature group, kind, kind of output and colour.
    data::Query t_Report;
    data::Query& query() override { return t_Report; }
};
