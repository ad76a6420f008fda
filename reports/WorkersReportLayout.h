// The print layout of the workers report: per worker and nomenclature group, with housekeeping and
// average-piecework amounts.
#pragma once

#include "reports/PeriodLayout.h"

class Forms;

class WorkersReportLayout : public PeriodLayout {
    Q_OBJECT
public:
    explicit WorkersReportLayout(Forms& forms, QObject* parent = nullptr);

    // Pay and quantities per worker, nomenclature group, kind, kind of output and colour, with the
    // worker's and everybody's extra-work amounts.
    data::Query t_Report;
    data::Query& query() override { return t_Report; }
};
