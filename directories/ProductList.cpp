#include "directories/ProductList.h"

#include "data/Sql.h"
#include "directories/ProductEditor.h"
#include "startup/DataModule.h"
#include "startup/Forms.h"
#include "ui/Clock.h"
#include "ui/Messages.h"
#include "ui/Modal.h"

using data::sql::integer;

ProductList::ProductList(Forms& forms, QWidget* parent)
    : ListWindow(forms, forms.module.Izdel, parent)
    , Izdel_Smena(forms.module.connection)
    , ii_oper(forms.module.connection) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Изделия (3)"));
    forms.module.Izdel.setText(QStringLiteral("select *  from accounts_dep.IZDEL order by marka"));
    Izdel_Smena.setText(QStringLiteral(
        "select count(*) as cnt from accounts_dep.smena s where s.i_id =:id_ii and s.\"data\">=:dt"));
    ii_oper.setText(QStringLiteral("select count(*) as cnt from accounts_dep.oper o where o.i_id =:id_ii"));
    DBGrid1->bind(forms.module.Izdel, {{QStringLiteral("marka"), QStringLiteral("Марка изделия"), 315},
                                       {QStringLiteral("nom"), QStringLiteral("Номенклатурная группа"), 162},
                                       {QStringLiteral("massa"), QStringLiteral("Коробки"), 67}});
    placeSearchUnderGrid();
    setSearch(QStringLiteral("marka"), Match::Prefix);
    setPickFields(QStringLiteral("marka"), QStringLiteral("id"), true);
    DBGrid1->setMinimumSize(DBGrid1->contentWidth(), 480);
    setFixedSize(sizeHint());
}

QDate ProductList::cutOff(const QDate& today) {
    const int month = today.month() == 1 ? 13 : today.month();
    return QDate(2000, month - 1, 1);
}

QString ProductList::priceDeleteStatement(int productId) {
    return QStringLiteral("delete from accounts_dep.oper o where o.i_id =") + integer(productId);
}

QString ProductList::entryDeleteStatement(int productId) {
    return QStringLiteral("delete from accounts_dep.smena s where s.i_id =") + integer(productId);
}

QString ProductList::productDeleteStatement(int productId) {
    return QStringLiteral("delete from cmn_gds_and_srv.gds_and_srv  where id=") + integer(productId);
}

void ProductList::addRow() {
    const int at = dataset().recNo();
    ProductEditor& editor = *forms_.productEditor;
    editor.Edit1->clear();
    editor.Edit2->clear();
    editor.setWindowTitle(QStringLiteral("Заведение нового изделия (7)"));
    editor.Tag = 1;
    // The group box keeps the group of the editor's previous use.
    editor.item.open();
    ui::showModal(&editor);
    editor.item.close();
    backTo(at);
}

void ProductList::changeRow() {
    const int at = dataset().recNo();
    ProductEditor& editor = *forms_.productEditor;
    editor.setWindowTitle(QStringLiteral("Изменение данных изделия (7)"));
    editor.Tag = 2;
    editor.Edit1->setText(dataset().fieldByName(QStringLiteral("marka")).asString().trimmed());
    // The rate as stored, with "." as the point like every number the program shows.
    editor.Edit2->setText(dataset().fieldByName(QStringLiteral("massa")).asString().trimmed());
    editor.item.open();
    editor.cb_item->setKeyValue(dataset().fieldByName(QStringLiteral("id_class_item")).asInteger());
    ui::showModal(&editor);
    editor.item.close();
    backTo(at);
}

void ProductList::removeRow() {
    DataModule& module = forms_.module;
    const int id = dataset().fieldByName(QStringLiteral("id")).asInteger();
    Izdel_Smena.setParam(QStringLiteral("id_ii"), id);
    Izdel_Smena.setParam(QStringLiteral("dt"), cutOff(ui::Clock::today()));
    Izdel_Smena.open();
    const qint64 entries = Izdel_Smena.fieldByName(QStringLiteral("cnt")).asLargeInt();
    Izdel_Smena.close();
    ii_oper.setParam(QStringLiteral("id_ii"), id);
    ii_oper.open();
    const qint64 prices = ii_oper.fieldByName(QStringLiteral("cnt")).asLargeInt();
    ii_oper.close();

    // The prices answer stands by itself: the product questions follow whatever it was.
    if (prices > 0 && ui::question(QStringLiteral("По изделию есть расценки они будут удалены!!!"))) {
        module.DelSmena.setText(priceDeleteStatement(id));
        module.DelSmena.execute();
    }
    if (entries > 0) {
        if (ui::question(QStringLiteral("По изделию есть операции в текущем, предыдущем месяцах и ранее, они "
                                        "будут удалены. Удалить изделие? "))) {
            // The entries and the product go together or not at all.
            data::Transaction transaction(module.connection);
            module.DelSmena.setText(entryDeleteStatement(id));
            module.DelSmena.execute();
            module.DelSmena.setText(productDeleteStatement(id));
            module.DelSmena.execute();
            transaction.commit();
        }
    } else if (ui::question(QStringLiteral("Удалить изделие? "))) {
        module.DelSmena.setText(productDeleteStatement(id));
        module.DelSmena.execute();
    }
    reopenAt(0);
}
