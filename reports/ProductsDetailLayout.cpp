/*
 * Declares, all in its constructor, the detailed products layout over rows grouped by "nom". Each
 * detail row shows one product kind, each group footer sums its columns, and the report footer
 * sums them over all rows. Each caption's at() position sits next to its column's field: "Брак" at
 * 124 heads brk at 125.
 */
#include "reports/ProductsDetailLayout.h"

using namespace report;

namespace reports {

ProductsDetailLayout::ProductsDetailLayout(data::Dataset& rows)
    : PeriodLayout(rows) {
    declareTitle(9, {label("Брак").bold().font(10).at(124), label("Коробки").bold().font(10).at(135),
                     label("Кол-во").bold().font(10).at(153), label("Сумма").bold().font(10).at(174)});
    declareGroupHeader("nom");
    // Each line's summa is printed with three decimals (kMoney3), while the group and report sums
    // below use two (kMoney).
    report.detail().font(9).row(
        {field("marka").at(1).width(52), field("vid").at(53).width(28),
         field("color").center().at(81).width(17), expr(kindOfProduction).at(99).width(27),
         field("brk").center().at(125).width(7), field("mass").center().at(134).width(19),
         field("kolvo").center().at(152).width(17), field("summa").mask(kMoney3).center().at(170).width(19)});
    // Only the group sum of mass has a mask ("#0.00"); the grand total of mass below prints
    // unmasked.
    report.group("nom").footer().font(9).row({expr("sum(brk)").center().bold().at(124),
                                              expr("sum(mass)").mask("#0.00").center().bold().at(133),
                                              expr("sum(kolvo)").center().bold().at(152),
                                              expr("sum(summa)").mask(kMoney).center().bold().at(170)});
    declareTotals(true).row({label("Итого:").bold().at(100), expr("sum(brk)").center().at(124),
                             expr("sum(mass)").center().at(133), expr("sum(kolvo)").center().at(152),
                             expr("sum(summa)").mask(kMoney).center().at(170)});
    declarePageNumber();
}

} // namespace reports
