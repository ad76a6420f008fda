#include "reports/WorkersReportLayout.h"

#include "data/Sql.h"
#include "startup/DataModule.h"
#include "startup/Forms.h"

using namespace report;

WorkersReportLayout::WorkersReportLayout(Forms& forms, QObject* parent)
    : PeriodLayout(QStringLiteral("Form16"), parent)
    , t_Report(forms.module.connection) {
    t_Report.add(
        "select person.s_caption fio, sum(smena.kol_vo-smena.brak)::numeric(10,2) as kolvo,vid_oper.vid, ");
    t_Report.add("sum((kol_vo-brak)*smena.cena)::numeric(10,2) as summa,izdel.nom, oper.naimen, color,");
    t_Report.add("(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum7 from accounts_dep.fatigue f "
                 "where f.d_date<:data4 and f.d_date>=:data3 and f.id_p=smena.w_id and f.id_nom=izdel.id_nom "
                 "and f.id_o=7777),");
    t_Report.add("(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum8 from accounts_dep.fatigue f "
                 "where f.d_date<:data6 and f.d_date>=:data5 and f.id_p=smena.w_id and f.id_nom=izdel.id_nom "
                 "and f.id_o=7778),");
    t_Report.add("(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum78 from accounts_dep.fatigue f "
                 "where f.d_date<:data8 and f.d_date>=:data7 and f.id_p=smena.w_id),");
    t_Report.add("(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum7_all from accounts_dep.fatigue "
                 "f where f.d_date<:data10 and f.d_date>=:data9 and f.id_o=7777),");
    t_Report.add("(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum8_all from accounts_dep.fatigue "
                 "f where f.d_date<:data12 and f.d_date>=:data11 and f.id_o=7778)");
    t_Report.add(
        "from cmn_contractor.person person,accounts_dep.smena,accounts_dep.izdel,accounts_dep.vid_oper,");
    t_Report.add(QStringLiteral("accounts_dep.oper where w_id=") +
                 data::sql::workerNumber(QStringLiteral("s_code")) +
                 QStringLiteral(" and izdel.id=smena.i_id and vid_oper.id=oper.vid"));
    t_Report.add("and oper.id=smena.o_id and smena.data<:data2 and smena.data>=:data1");
    t_Report.add("group by fio, izdel.nom, vid_oper.vid, smena.w_id, izdel.id_nom, oper.naimen, color");
    t_Report.add("order by fio, izdel.nom");

    QuickRep1.setDataset(&t_Report);
    declareTitle(10);
    declareGroupHeader("fio").add(label("Сумма без Р/К").bold().at(163));
    declareGroupHeader("nom");
    QuickRep1.detail().font(9).row(
        {expr(reports::kindOfProduction).width(43), field("vid").center().at(44).width(39),
         expr(reports::colourNote).at(85).width(28), field("kolvo").center().at(117).width(19),
         field("summa").mask("#0.000").center().at(138).width(24)});
    QuickRep1.group("nom")
        .footer()
        .font(9)
        .row({label("Хоз.р.:").at(39), expr("f_sum7").center().bold().at(54), label("Ср. сд.:").at(79),
              expr("f_sum8").center().bold().at(93), expr("sum(kolvo)").center().bold().at(117),
              expr("sum(summa)").mask("#0.000").center().bold().at(138),
              expr("sum(summa/1.2)").mask("#0.000").center().bold().at(163)})
        .row({label("Итого:").bold().at(123),
              expr("sum(summa) + t_Report.f_sum7 + t_Report.f_sum8").mask("#0.000").center().bold().at(138),
              expr("(sum(summa) + t_Report.f_sum7+ t_Report.f_sum8)/1.2")
                  .mask("#0.000")
                  .center()
                  .bold()
                  .at(163)});
    QuickRep1.group("fio")
        .footer()
        .font(9)
        .frame(Side::Bottom)
        .row({expr("sum(summa)").mask("#0.00").center().bold().at(138),
              expr("sum(summa/1.2)").mask("#0.00").center().bold().at(163)})
        .row({expr("sum(summa)+ t_Report.f_sum78").mask("#0.000").center().bold().at(138),
              expr("(sum(summa)+f_sum78)/1.2").mask("#0.000").center().bold().at(163)});
    const auto total = [](const char* expression) { return expr(expression).mask("#0.00").center().bold(); };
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
