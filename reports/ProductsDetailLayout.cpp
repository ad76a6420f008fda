#include "reports/ProductsDetailLayout.h"

#include "startup/DataModule.h"
#include "startup/Forms.h"

using namespace report;

ProductsDetailLayout::ProductsDetailLayout(Forms& forms, QObject* parent)
    : PeriodLayout(QStringLiteral("Form21"), parent)
    , i_Report(forms.module.connection) {
    i_Report.add("select izdel.marka, vid_oper.vid vid, oper.naimen, izdel.nom,");
    i_Report.add("sum(smena.kol_vo)::numeric as kolvo, sum(smena.brak) as brk, ");
    i_Report.add("sum((kol_vo-brak)*smena.cena) as summa, color, "
                 "round((izdel.massa*sum(smena.kol_vo))::numeric,2) as mass ");
    i_Report.add("from accounts_dep.izdel,accounts_dep.oper,accounts_dep.smena,accounts_dep.vid_oper where "
                 "smena.o_id=oper.id and smena.i_id=izdel.id ");
    i_Report.add("and smena.o_id=oper.id and oper.vid=vid_oper.id and smena.data<:data2 and ");
    i_Report.add("smena.data>=:data1 group by izdel.nom, marka, vid_oper.vid, oper.naimen, color,massa ");
    i_Report.add("order by izdel.nom,marka, vid_oper.vid, oper.naimen");

    QuickRep1.setDataset(&i_Report);
    declareTitle(9, {label("Брак").bold().font(10).at(124), label("Коробки").bold().font(10).at(135),
                     label("Кол-во").bold().font(10).at(153), label("Сумма").bold().font(10).at(174)});
    declareGroupHeader("nom");
    QuickRep1.detail().font(9).row(
        {field("marka").at(1).width(52), field("vid").at(53).width(28),
         field("color").center().at(81).width(17), expr(reports::kindOfProduction).at(99).width(27),
         field("brk").center().at(125).width(7), field("mass").center().at(134).width(19),
         field("kolvo").center().at(152).width(17),
         field("summa").mask("#0.000").center().at(170).width(19)});
    QuickRep1.group("nom").footer().font(9).row({expr("sum(brk)").center().bold().at(124),
                                                 expr("sum(mass)").mask("#0.00").center().bold().at(133),
                                                 expr("sum(kolvo)").center().bold().at(152),
                                                 expr("sum(summa)").mask("#0.00").center().bold().at(170)});
    declareTotals(true).row({label("Итого:").bold().at(100), expr("sum(brk)").center().at(124),
                             expr("sum(mass)").center().at(133), expr("sum(kolvo)").center().at(152),
                             expr("sum(summa)").mask("#0.00").center().at(170)});
    declarePageNumber();
}
