/*
 * Declares the products layout over rows grouped by "nom": one detail row per kind, shown with its
 * production kind and colour note, boxes (mass) and quantity, then a subtotal for each group and a
 * grand total.
 */
#include "reports/ProductsReportLayout.h"

using namespace report;

namespace reports {

ProductsReportLayout::ProductsReportLayout(data::Dataset& rows)
    : PeriodLayout(rows) {
    declareTitle(10, {label("Коробки").bold().at(136), label("Количество").bold().at(165)});
    declareGroupHeader("nom");
    report.detail().font(9).row({expr(kindOfProduction).at(13).width(40),
                                 field("vid").center().at(55).width(36), expr(colourNote).at(93).width(39),
                                 field("mass").center().at(134).width(19),
                                 field("kolvo").center().at(163).width(24)});
    report.group("nom").footer().font(9).row(
        {expr("sum(mass)").center().bold().at(134), expr("sum(kolvo)").center().bold().at(163)});
    declareTotals(true).row({label("Итого:").bold().at(106),
                             expr("sum(mass)").mask("#0").center().at(131).width(24),
                             expr("sum(kolvo)").center().bold().at(161).width(28)});
    declarePageNumber();
}

} // namespace reports
