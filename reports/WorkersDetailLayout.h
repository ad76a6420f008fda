// The print layout of the detailed workers report: each worker's products and kinds, with his
// housekeeping and average-piecework hours and amounts and his hourly price.
#pragma once

#include "reports/PeriodLayout.h"

class Forms;

class WorkersDetailLayout : public PeriodLayout {
    Q_OBJECT
public:
    explicit WorkersDetailLayout(Forms& forms, QObject* parent = nullptr);

    // Hours, quantities, rejects, pay and bonus per worker, product, kind, kind of output and colour,
    // with the worker's extra-work amounts and hours, day and night apart.
    data::Query w_Report;
    data::Query& query() override { return w_Report; }
};
