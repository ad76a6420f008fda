/*
 * Builds the workers report layout over the given rows. The report is grouped by fio and then by
 * nom, with one detail line per row showing kind, colour note, count and amount. The nom footer
 * adds the f_sum7 and f_sum8 amounts to the group's sum, the fio footer adds f_sum78, and the
 * report totals add f_sum7_all and f_sum8_all. Every amount also appears divided by 1.2 in the
 * column at 163.
 */
#include "reports/WorkersReportLayout.h"

using namespace report;

namespace reports {

WorkersReportLayout::WorkersReportLayout(data::Dataset& rows)
    : PeriodLayout(rows) {
    declareTitle(10);
    // The caption over the column at 163, where each footer prints its amount divided by 1.2.
    declareGroupHeader("fio").add(label("Сумма без Р/К").bold().at(163));
    declareGroupHeader("nom");
    report.detail().font(9).row({expr(kindOfProduction).width(43), field("vid").center().at(44).width(39),
                                 expr(colourNote).at(85).width(28), field("kolvo").center().at(117).width(19),
                                 field("summa").mask(kMoney3).center().at(138).width(24)});
    // Example for the second row: sum(summa) 1200, f_sum7 120 and f_sum8 60 print 1380, and 1150
    // in the column at 163.
    report.group("nom")
        .footer()
        .font(9)
        .row({label("Хоз.р.:").at(39), expr("f_sum7").mask(kMoney).center().bold().at(54),
              label("Ср. сд.:").at(79), expr("f_sum8").mask(kMoney).center().bold().at(93),
              expr("sum(kolvo)").center().bold().at(117),
              expr("sum(summa)").mask(kMoney3).center().bold().at(138),
              expr("sum(summa/1.2)").mask(kMoney3).center().bold().at(163)})
        .row({label("Итого:").bold().at(123),
              expr("sum(summa) + f_sum7 + f_sum8").mask(kMoney3).center().bold().at(138),
              expr("(sum(summa) + f_sum7+ f_sum8)/1.2").mask(kMoney3).center().bold().at(163)});
    report.group("fio")
        .footer()
        .font(9)
        .frame(Side::Bottom)
        .row({expr("sum(summa)").mask(kMoney).center().bold().at(138),
              expr("sum(summa/1.2)").mask(kMoney).center().bold().at(163)})
        .row({expr("sum(summa)+ f_sum78").mask(kMoney3).center().bold().at(138),
              expr("(sum(summa)+f_sum78)/1.2").mask(kMoney3).center().bold().at(163)});
    // Money mask, centred and bold; each caller adds the position and, in the first row, a width.
    const auto total = [](const char* expression) { return expr(expression).mask(kMoney).center().bold(); };
    declareTotals(true)
        .row({total("sum(summa)").at(129).width(28), total("sum(summa/1.2)").at(159).width(28)})
        // "+ 0": a report without rows has no extra-work totals to read and prints zero for them.
        .row({label("Хоз.р.:").bold().at(115), total("f_sum7_all + 0").at(129),
              total("f_sum7_all/1.2").at(159)})
        .row({label("Ср.сд.:").bold().at(115), total("f_sum8_all + 0").at(129),
              total("f_sum8_all/1.2").at(159)})
        .row({label("Итого:").bold().at(115), total("(sum(summa)+f_sum7_all+f_sum8_all)").at(129),
              total("(sum(summa)+f_sum7_all+f_sum8_all)/1.2").at(159)});
    declarePageNumber();
}

} // namespace reports
