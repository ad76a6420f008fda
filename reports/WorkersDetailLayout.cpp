#include "reports/WorkersDetailLayout.h"

using namespace report;

namespace reports {

namespace {

// The worker's hours and amount of all kinds of work together.
const QString kAllHours = QStringLiteral("sum(sum_time) + f_sum7h + f_sum7h_n + f_sum8h + f_sum8h_n");
const QString kAllAmount = QStringLiteral("sum(summa)+f_sum7+f_sum7_n + f_sum8 + f_sum8_n");

// A row of the worker's footer below the column titles: the caption, hours, the amount with the
// regional factor ("с р/к") and without it ("без р/к"), both as money; an empty expression leaves its
// place blank.
void footerLine(Band& footer, const QString& caption, const QString& hours, const QString& withFactor,
                const QString& withoutFactor, const QString& hoursMask = QString()) {
    footer.row({label(caption).bold().font(9).at(85)});
    const auto value = [&](const QString& expression, const QString& mask, double left) {
        if (!expression.isEmpty()) footer.add(expr(expression).mask(mask).center().bold().at(left));
    };
    value(hours, hoursMask, 108);
    value(withFactor, kMoney, 132);
    value(withoutFactor, kMoney, 164);
}

} // namespace

WorkersDetailLayout::WorkersDetailLayout(data::Dataset& rows)
    : PeriodLayout(rows) {
    declareTitle(10, {label("Брак").bold().font(9).at(124), label("Количество").bold().font(9).at(133),
                      label("Сумма").bold().font(9).at(157)});
    declareGroupHeader("fio");
    report.detail().font(8).row(
        {field("marka").width(41), field("vid").center().at(43).width(29),
         field("color").center().at(74).width(16), expr(kindOfProduction).at(91).width(30),
         field("brk").center().at(128).width(9), field("kolvo").center().at(146).width(17),
         field("summa").mask(kMoney).center().at(170).width(20)});

    Band& worker = report.group("fio").footer().font(11);
    worker.row({expr("sum(brk)").center().bold().font(9).at(128),
                expr("sum(kolvo)").center().bold().font(9).at(146),
                expr("sum(summa)").mask(kMoney).center().bold().font(9).at(170)});
    worker.row({label("Часы").bold().font(9).at(115), label("Сумма с р/к (р.)").bold().font(9).at(131),
                label("Сумма без р/к (р.)").bold().font(9).at(162)});
    footerLine(worker, "Хоз. раб. (дн.)", "f_sum7h", "f_sum7", "f_sum7/1.2");
    footerLine(worker, "Хоз. раб. (нч.)", "f_sum7h_n", "f_sum7_n", "f_sum7_n/1.2");
    footerLine(worker, "Ср. сд. (дн.)", "f_sum8h", "f_sum8", "f_sum8/1.2");
    footerLine(worker, "Ср. сд. (нч.)", "f_sum8h_n", "f_sum8_n", "f_sum8_n/1.2");
    footerLine(worker, "Сдел.", "sum(sum_time)", "sum(summa)", "sum(summa)/1.2");
    footerLine(worker, "Итого:", kAllHours, kAllAmount, "(" + kAllAmount + ")/1.2", "#0.00");
    // Hours that add up to zero give no hourly price: the division has no value and prints blank.
    footerLine(worker, "Цена ср. сд. за 1 ч.:", QString(), "(" + kAllAmount + ")/(" + kAllHours + ")",
               "(" + kAllAmount + ")/1.2/(" + kAllHours + ")");

    declareTotals(false).row({label("Итого:").bold().at(106), expr("sum(brk)").center().bold().at(132),
                              expr("sum(kolvo)").center().bold().at(145),
                              expr("sum(summa)").mask(kMoney).center().bold().at(166)});
    declarePageNumber();
}

} // namespace reports
