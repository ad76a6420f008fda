#include "reports/WorkersDetailLayout.h"

#include "data/Sql.h"
#include "startup/DataModule.h"
#include "startup/Forms.h"

using namespace report;

namespace {

// The worker's hours and amount of all kinds of work together.
const QString kAllHours = QStringLiteral(
    "sum(sum_time) + w_Report.f_sum7h + w_Report.f_sum7h_n + w_Report.f_sum8h + w_Report.f_sum8h_n");
const QString kAllAmount =
    QStringLiteral("sum(summa)+w_Report.f_sum7+w_Report.f_sum7_n + w_Report.f_sum8 + w_Report.f_sum8_n");

// A row of the worker's footer below the column titles: the caption, hours, the amount with the
// regional factor ("с р/к") and without it ("без р/к"); an empty expression leaves its place blank.
void footerLine(Band& footer, const QString& caption, const QString& hours, const QString& withFactor,
                const QString& withoutFactor, const QString& amountMask = QString(),
                const QString& hoursMask = QString()) {
    footer.row({label(caption).bold().font(9).at(85)});
    const auto value = [&](const QString& expression, const QString& mask, double left) {
        if (!expression.isEmpty()) footer.add(expr(expression).mask(mask).center().bold().at(left));
    };
    value(hours, hoursMask, 108);
    value(withFactor, amountMask, 132);
    value(withoutFactor, amountMask, 164);
}

} // namespace

WorkersDetailLayout::WorkersDetailLayout(Forms& forms, QObject* parent)
    : PeriodLayout(QStringLiteral("Form20"), parent)
    , w_Report(forms.module.connection) {
    w_Report.add("select s_caption fio, izdel.marka, vid_oper.vid, oper.naimen, sum(time) as sum_time,");
    w_Report.add("sum(smena.kol_vo)::numeric as kolvo, sum(smena.brak) as brk, sum((kol_vo-brak)*");
    w_Report.add("smena.cena) as summa, color, sum(prize*(kol_vo-brak)*cena/100) as s_prize,");
    w_Report.add(
        "(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum7 from accounts_dep.fatigue f where "
        "f.d_date<:data2 and f.d_date>=:data1 and f.id_p=smena.w_id and f.id_o=7777 and f.i_night=0),");
    w_Report.add(
        "(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum7_n from accounts_dep.fatigue f where "
        "f.d_date<:data4 and f.d_date>=:data3 and f.id_p=smena.w_id and f.id_o=7777 and f.i_night=1),");
    w_Report.add(
        "(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum8 from accounts_dep.fatigue f where "
        "f.d_date<:data6 and f.d_date>=:data5 and f.id_p=smena.w_id and f.id_o=7778 and f.i_night=0),");
    w_Report.add(
        "(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum8_n from accounts_dep.fatigue f where "
        "f.d_date<:data8 and f.d_date>=:data7 and f.id_p=smena.w_id and f.id_o=7778 and f.i_night=1),");
    w_Report.add(
        "(select coalesce(sum(f.cnt),0)::numeric(10,2) f_sum7h from accounts_dep.fatigue f where "
        "f.d_date<:data12 and f.d_date>=:data11 and f.id_p=smena.w_id and f.id_o=7777 and f.i_night=0),");
    w_Report.add(
        "(select coalesce(sum(f.cnt),0)::numeric(10,2) f_sum7h_n from accounts_dep.fatigue f where "
        "f.d_date<:data14 and f.d_date>=:data13 and f.id_p=smena.w_id and f.id_o=7777 and f.i_night=1),");
    w_Report.add(
        "(select coalesce(sum(f.cnt),0)::numeric(10,2) f_sum8h from accounts_dep.fatigue f where "
        "f.d_date<:data16 and f.d_date>=:data15 and f.id_p=smena.w_id and f.id_o=7778 and f.i_night=0),");
    w_Report.add(
        "(select coalesce(sum(f.cnt),0)::numeric(10,2) f_sum8h_n from accounts_dep.fatigue f where "
        "f.d_date<:data18 and f.d_date>=:data17 and f.id_p=smena.w_id and f.id_o=7778 and f.i_night=1)");
    w_Report.add("from cmn_contractor.person "
                 "person,accounts_dep.izdel,accounts_dep.oper,accounts_dep.smena,accounts_dep.vid_oper ");
    const QString workerNumber = data::sql::workerNumber(QStringLiteral("s_code"));
    w_Report.add(QStringLiteral("where smena.o_id=oper.id and smena.w_id=%1 and smena.i_id=izdel.id ")
                     .arg(workerNumber));
    w_Report.add(
        QStringLiteral("and smena.o_id=oper.id and w_id=%1 and oper.vid=vid_oper.id ").arg(workerNumber));
    w_Report.add("and smena.data<:data10 and smena.data>=:data9 ");
    w_Report.add("group by fio, marka,vid_oper.vid, oper.naimen, color, w_id ");
    w_Report.add("order by fio, marka, vid_oper.vid, oper.naimen");

    QuickRep1.setDataset(&w_Report);
    declareTitle(10, {label("Брак").bold().font(9).at(124), label("Количество").bold().font(9).at(133),
                      label("Сумма").bold().font(9).at(157)});
    declareGroupHeader("fio");
    QuickRep1.detail().font(8).row(
        {field("marka").width(41), field("vid").center().at(43).width(29),
         field("color").center().at(74).width(16), expr(reports::kindOfProduction).at(91).width(30),
         field("brk").center().at(128).width(9), field("kolvo").center().at(146).width(17),
         field("summa").mask("#0.00").center().at(170).width(20)});

    Band& worker = QuickRep1.group("fio").footer().font(11);
    worker.row({expr("sum(brk)").center().bold().font(9).at(128),
                expr("sum(kolvo)").center().bold().font(9).at(146),
                expr("sum(summa)").mask("#0.00").center().bold().font(9).at(170)});
    worker.row({label("Часы").bold().font(9).at(115), label("Сумма с р/к (р.)").bold().font(9).at(131),
                label("Сумма без р/к (р.)").bold().font(9).at(162)});
    footerLine(worker, "Хоз. раб. (дн.)", "f_sum7h", "f_sum7", "f_sum7/1.2");
    footerLine(worker, "Хоз. раб. (нч.)", "f_sum7h_n", "f_sum7_n", "f_sum7_n/1.2");
    footerLine(worker, "Ср. сд. (дн.)", "f_sum8h", "f_sum8", "f_sum8/1.2");
    footerLine(worker, "Ср. сд. (нч.)", "f_sum8h_n", "f_sum8_n", "f_sum8_n/1.2");
    footerLine(worker, "Сдел.", "sum(sum_time)", "sum(summa)", "sum(summa)/1.2", "#0.00");
    footerLine(worker, "Итого:", kAllHours, kAllAmount, "(" + kAllAmount + ")/1.2", "#0.00", "#0.00");
    // Hours that add up to zero give no hourly price: the division has no value and prints blank.
    footerLine(worker, "Цена ср. сд. за 1 ч.:", QString(), "(" + kAllAmount + ")/(" + kAllHours + ")",
               "(" + kAllAmount + ")/1.2/(" + kAllHours + ")", "#0.00");

    declareTotals(false).row({label("Итого:").bold().at(106), expr("sum(brk)").center().bold().at(132),
                              expr("sum(kolvo)").center().bold().at(145),
                              expr("sum(summa)").mask("#0.00").center().bold().at(166)});
    declarePageNumber();
}
