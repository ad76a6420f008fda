#include "directories/PriceList.h"

#include "data/DatasetModel.h"
#include "directories/PriceEditor.h"
#include "directories/PriceNormsWindow.h"
#include "reports/workbook/Excel.h"
#include "startup/DataModule.h"
#include "startup/Forms.h"
#include "ui/Clock.h"
#include "ui/Messages.h"
#include "ui/Modal.h"

QStringList PriceList::listStatement() {
    return {
        QStringLiteral("select izdel.MARKA, vid_oper.VID, oper.NAIMEN, (SELECT (CASE naimen WHEN 0 THEN "
                       "'Готовая продукция' ELSE 'Заготовки' END)) as nmn,"),
        QStringLiteral("count(o_id) norma, min(price)::numeric cena,"),
        QStringLiteral(
            "oper.id, oper.i_id, oper.VID as oper_vid from accounts_dep.norm,accounts_dep.OPER,"
            "accounts_dep.IZDEL,accounts_dep.VID_OPER where OPER.i_id=IZDEL.id and norm.o_id=oper.id"),
        QStringLiteral("and oper.vid=vid_oper.id group by izdel.MARKA, vid_oper.VID, oper.NAIMEN, oper.id, "
                       "oper.i_id, oper.VID order by izdel.marka, vid_oper.vid, oper.naimen"),
    };
}

QString PriceList::outputName(int naimen) {
    return naimen == 0 ? QStringLiteral("Готовая продукция") : QStringLiteral("Заготовки");
}

PriceList::PriceList(Forms& forms, QWidget* parent)
    : ListWindow(forms, forms.module.Oper, parent)
    , Button5(new QPushButton(QStringLiteral("Excel"), this))
    , CheckBox1(new QCheckBox(QStringLiteral("Цены"), this))
    , XLS_Rep(forms.module.connection) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Операции"));
    Button5->setObjectName(QStringLiteral("Button5"));
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    XLS_Rep.setObjectName(QStringLiteral("XLS_Rep"));

    DataModule& module = forms.module;
    module.Oper.clear();
    for (const QString& line : listStatement())
        module.Oper.add(line);
    module.Oper_ins.sql().add(QStringLiteral("insert into accounts_dep.oper(vid, naimen, i_id, cena_new) "));
    module.Oper_ins.sql().add(QStringLiteral("values (:oper_vid, :naimen, :i_id, :cena_new)"));
    module.Oper_ed.setText(QStringLiteral("update accounts_dep.oper set vid=:oper_vid, naimen=:naimen,  "
                                          "i_id=:i_id, cena_new=:cena_new where id=:id"));
    module.Oper_del.setText(QStringLiteral("delete from accounts_dep.oper where id=:id"));
    XLS_Rep.add(
        QStringLiteral("select izdel.MARKA, vid_oper.VID, oper.NAIMEN,(SELECT (CASE naimen WHEN 0 THEN "
                       "'Готовая продукция' ELSE 'Заготовки' END)) as nmn, oper.CENA_new as cena, oper.id, "
                       "oper.i_id,"));
    XLS_Rep.add(QStringLiteral(
        " oper.VID as oper_vid from accounts_dep.OPER,accounts_dep.IZDEL,accounts_dep.VID_OPER "
        "where OPER.i_id=IZDEL.id "));
    XLS_Rep.add(QStringLiteral("and oper.vid=vid_oper.id order by izdel.marka, vid_oper.vid, oper.naimen"));

    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    DBGrid1->bind(module.Oper, {
                                   {QStringLiteral("marka"), QStringLiteral("Марка"), 220, left},
                                   {QStringLiteral("vid"), QStringLiteral("Опреция"), 243, left},
                                   {QStringLiteral("cena"), QStringLiteral("Цена (min)"), 74, right},
                                   {QStringLiteral("nmn"), QStringLiteral("Вид"), 139, left},
                                   {QStringLiteral("id"), QStringLiteral("id"), 64, right, false},
                                   {QStringLiteral("i_id"), QStringLiteral("i_id"), 64, right, false},
                                   {QStringLiteral("oper_vid"), QStringLiteral("oper_vid"), 64, right, false},
                                   {QStringLiteral("norma"), QStringLiteral("Нормы (шт.)"), 76, right},
                               });
    QFont bold = CheckBox1->font();
    bold.setBold(true);
    CheckBox1->setFont(bold);
    Edit1->setFixedWidth(200);
    // The check box and "Excel" stand before "Выход" in the bottom row.
    const int exitAt = bottomRow()->indexOf(Button4);
    bottomRow()->insertWidget(exitAt, Button5);
    bottomRow()->insertWidget(exitAt, CheckBox1);
    // Tab follows the row from the search box: "Цены", "Excel", then "Выход".
    setTabOrder(Edit1, CheckBox1);
    setTabOrder(CheckBox1, Button5);
    setTabOrder(Button5, Button4);
    setSearch(QStringLiteral("marka"), Match::Anywhere);
    setPickFields(QStringLiteral("vid"), QStringLiteral("id"), false);
    DBGrid1->setMinimumSize(DBGrid1->contentWidth(), 520);
    connect(Button5, &QPushButton::clicked, this, &PriceList::Button5Click);
    setFixedSize(sizeHint());
}

void PriceList::DBGrid1DblClick() {
    if (Tag == 0 && CheckBox1->isChecked())
        openNorms();
    else
        Button2Click();
}

void PriceList::openNorms() {
    if (dataset().isEmpty()) return;
    forms_.priceNorms->openFor(dataset().fieldByName(QStringLiteral("id")).asInteger());
}

void PriceList::addRow() {
    const int at = dataset().recNo();
    PriceEditor& editor = *forms_.priceEditor;
    editor.Edit1->clear();
    editor.Edit2->clear();
    editor.ComboBox1->setCurrentIndex(0);
    editor.setWindowTitle(QStringLiteral("Заведение новой цены за операцию"));
    editor.Tag = 1;
    ui::showModal(&editor);
    backTo(at);
}

void PriceList::changeRow() {
    const int at = dataset().recNo();
    PriceEditor& editor = *forms_.priceEditor;
    editor.setWindowTitle(QStringLiteral("Изменение данных о цене за операцию"));
    editor.Tag = 2;
    editor.Edit1->setText(dataset().fieldByName(QStringLiteral("marka")).asString().trimmed());
    editor.Edit2->setText(dataset().fieldByName(QStringLiteral("vid")).asString().trimmed());
    // Any value other than 0 reads as blanks, so the editor never writes a value the box cannot show.
    editor.ComboBox1->setCurrentIndex(dataset().fieldByName(QStringLiteral("naimen")).asInteger() == 0 ? 0
                                                                                                       : 1);
    editor.productId = dataset().fieldByName(QStringLiteral("i_id")).asInteger();
    editor.kindId = dataset().fieldByName(QStringLiteral("oper_vid")).asInteger();
    ui::showModal(&editor);
    backTo(at);
}

void PriceList::removeRow() {
    if (!ui::question(QStringLiteral("Удалить операцию?"))) return;
    DataModule& module = forms_.module;
    module.Oper_del.setParam(QStringLiteral("id"), dataset().fieldByName(QStringLiteral("id")).asInteger());
    module.Oper_del.execute();
    reopenAt(0);
}

// A pick needs a price row: on an empty list (a search that matches nothing) "Выбрать" does nothing.
void PriceList::pickRow() {
    if (dataset().isEmpty()) return;
    ListWindow::pickRow();
}

void PriceList::Button5Click() {
    XLS_Rep.open();
    if (ExcelOpen(QString()) == -1) {
        XLS_Rep.close();
        return;
    }
    ExcelNameWorkbook(QStringLiteral("Цены операций на ") +
                      ui::Clock::today().toString(QStringLiteral("dd.MM.yyyy")));
    XLS_Rep.first();
    const QString titles[] = {QStringLiteral("Марка"), QStringLiteral("Операция"), QStringLiteral("Цена"),
                              QStringLiteral("Вид")};
    for (int column = 1; column <= 4; ++column)
        ExcelWriteCell(1, column, 1, titles[column - 1], false, false, false);
    int row = 2;
    for (; !XLS_Rep.eof(); XLS_Rep.next(), ++row) {
        ExcelWriteCell(1, 1, row, XLS_Rep.fieldByName(QStringLiteral("marka")).asString(), false, false,
                       false);
        ExcelWriteCell(1, 2, row, XLS_Rep.fieldByName(QStringLiteral("vid")).asString(), false, false, false);
        ExcelWriteCell(1, 3, row, data::plainNumber(XLS_Rep.fieldByName(QStringLiteral("cena")).asFloat()),
                       false, false, false);
        ExcelWriteCell(1, 4, row, outputName(XLS_Rep.fieldByName(QStringLiteral("naimen")).asInteger()),
                       false, false, false);
    }
    ExcelSetVisible(true);
    XLS_Rep.close();
}
