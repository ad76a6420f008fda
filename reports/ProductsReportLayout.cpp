#include "reports/ProductsReportLayout.h"

#include "startup/DataModule.h"
#include "startup/Forms.h"

using namespace report;

ProductsReportLayout::ProductsReportLayout(Forms& forms, QObject* parent)
    : PeriodLayout(QStringLiteral("Form17"), parent)
    , t_Report(forms.module.connection) {
    t_Report.add("select sum(smena.kol_vo-smena.brak)::numeric as kolvo, vid_oper.vid,");
    t_Report.add("izdel.nom, oper.naimen, color,  "
                 "round((izdel.massa*sum(smena.kol_vo-smena.brak))::numeric,2) as mass");
    t_Report.add("from accounts_dep.smena,accounts_dep.izdel,accounts_dep.vid_oper, accounts_dep.oper where "
                 "izdel.id=smena.i_id and vid_oper.id=oper.vid");
    t_Report.add("and oper.id=smena.o_id and smena.data<:data2 and smena.data>=:data1 ");
    t_Report.add("group by izdel.nom,color, oper.naimen, vid_oper.vid, izdel.massa order by izdel.nom");

    QuickRep1.setDataset(&t_Report);
    declareTitle(10, {label("Коробки").bold().at(136), label("Количество").bold().at(165)});
    declareGroupHeader("nom");
    QuickRep1.detail().font(9).row(
        {expr(reports::kindOfProduction).at(13).width(40), field("vid").center().at(55).width(36),
         expr(reports::colourNote).at(93).width(39), field("mass").center().at(134).width(19),
         field("kolvo").center().at(163).width(24)});
    QuickRep1.group("nom").footer().font(9).row(
        {expr("sum(mass)").center().bold().at(134), expr("sum(kolvo)").center().bold().at(163)});
    declareTotals(true).row({label("Итого:").bold().at(106),
                             expr("sum(mass)").mask("#0").center().at(131).width(24),
                             expr("sum(kolvo)").center().bold().at(161).width(28)});
    declarePageNumber();
}
