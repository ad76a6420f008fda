#include "directories/PriceEditor.h"

#include "data/Connection.h"
#include "data/Sql.h"
#include "directories/OperationKindList.h"
#include "directories/ProductList.h"
#include "startup/DataModule.h"
#include "startup/Forms.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "ui/TextFields.h"

#include <QGridLayout>
#include <QLabel>

using data::sql::integer;

namespace {

constexpr int kPickerTag = 1;

// The window's product and kind pickers: the list opened as a picker, shown, and closed again.
void pick(ListWindow& list) {
    list.preparePicker(kPickerTag);
    ui::showModal(&list);
    list.endPicker();
    list.dataset().close();
}

} // namespace

PriceEditor::PriceEditor(Forms& forms, QWidget* parent)
    : EditorWindow(QStringLiteral("Цена операции"), parent)
    , Edit1(new QLineEdit(GroupBox1))
    , Button3(new QPushButton(QStringLiteral("..."), GroupBox1))
    , Edit2(new QLineEdit(GroupBox1))
    , Button4(new QPushButton(QStringLiteral("..."), GroupBox1))
    , ComboBox1(new QComboBox(GroupBox1))
    , norm_ins(forms.module.connection)
    , forms_(forms) {
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QStringLiteral("Цена операции"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Button3->setObjectName(QStringLiteral("Button3"));
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Button4->setObjectName(QStringLiteral("Button4"));
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));

    norm_ins.sql().add(QStringLiteral("insert into accounts_dep.norm(o_id, price) "));
    norm_ins.sql().add(QStringLiteral("values (:o_id, :price)"));

    for (QLineEdit* shown : {Edit1, Edit2}) {
        shown->setReadOnly(true);
        shown->setFocusPolicy(Qt::NoFocus);
        shown->setMinimumWidth(300);
        ui::showFromStart(shown);
    }
    ComboBox1->addItems({QStringLiteral("Готовая продукция"), QStringLiteral("Заготовки")});
    for (QPushButton* dots : {Button3, Button4})
        dots->setFixedWidth(28);

    auto* fields = new QGridLayout(GroupBox1);
    fields->addWidget(new QLabel(QStringLiteral("Марка изделия"), GroupBox1), 0, 0);
    fields->addWidget(Edit1, 0, 1);
    fields->addWidget(Button3, 0, 2);
    fields->addWidget(new QLabel(QStringLiteral("Операция"), GroupBox1), 1, 0);
    fields->addWidget(Edit2, 1, 1);
    fields->addWidget(Button4, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("Вид"), GroupBox1), 2, 0);
    fields->addWidget(ComboBox1, 2, 1);
    setTabOrder(Button3, Button4);
    setTabOrder(Button4, ComboBox1);
    setTabOrder(ComboBox1, Button1);
    setTabOrder(Button1, Button2);
    setFirstField(Button3);
    setFixedSize(sizeHint());

    forms.productList->setHandBack(kPickerTag, [this](const ListWindow::Choice& product) {
        Edit1->setText(product.name);
        productId = product.id;
    });
    forms.operationKindList->setHandBack(kPickerTag, [this](const ListWindow::Choice& kind) {
        Edit2->setText(kind.name);
        kindId = kind.id;
    });
    connect(Button3, &QPushButton::clicked, this, &PriceEditor::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &PriceEditor::Button4Click);
}

QString PriceEditor::duplicateStatement(int kind, int naimen, int product) {
    return QStringLiteral(
               "select count(ID) as cnt from accounts_dep.OPER where vid=%1 and naimen=%2 and i_id=%3")
        .arg(integer(kind), integer(naimen), integer(product));
}

QString PriceEditor::duplicateStatement(int kind, int naimen, int product, int priceRow) {
    return QStringLiteral("select count(*) as cnt from accounts_dep.OPER where vid=%1 and naimen=%2 and "
                          "i_id=%3 and id<>%4")
        .arg(integer(kind), integer(naimen), integer(product), integer(priceRow));
}

QString PriceEditor::insertStatement(int kind, int naimen, int product) {
    return QStringLiteral("insert into accounts_dep.oper(vid, naimen, i_id, cena_new)values (%1, %2, %3, 0)")
        .arg(integer(kind), integer(naimen), integer(product));
}

QString PriceEditor::updateStatement(int kind, int naimen, int product, int priceRow) {
    return QStringLiteral("update accounts_dep.oper set vid=%1, naimen=%2,  i_id=%3 where id=%4")
        .arg(integer(kind), integer(naimen), integer(product), integer(priceRow));
}

void PriceEditor::Button3Click() {
    pick(*forms_.productList);
}

void PriceEditor::Button4Click() {
    pick(*forms_.operationKindList);
}

void PriceEditor::Button1Click() {
    DataModule& module = forms_.module;
    if (Edit1->text().trimmed().isEmpty() || Edit2->text().trimmed().isEmpty()) {
        ui::error(QStringLiteral("Все поля должны быть заполнены!"));
        return;
    }
    const int naimen = ComboBox1->currentIndex() == 0 ? 0 : 1;
    const QString message = QStringLiteral("Операция с такими параметрами уже заведена!");
    if (Tag == 1) {
        if (module.IsDuplicate(duplicateStatement(kindId, naimen, productId), message)) return;
        // The row and its first norm go together: the list shows a price row once it has a norm.
        data::Transaction transaction(module.connection);
        module.Oper_ins.setText(insertStatement(kindId, naimen, productId));
        module.Oper_ins.execute();
        data::Query created(module.connection);
        created.setText(
            QStringLiteral("select currval(pg_get_serial_sequence('accounts_dep.oper', 'id')) as id"));
        created.open();
        norm_ins.setParam(QStringLiteral("o_id"), created.fieldByName(QStringLiteral("id")).asInteger());
        norm_ins.setParam(QStringLiteral("price"), 0.0);
        norm_ins.execute();
        transaction.commit();
    } else {
        const int priceRow = module.Oper.fieldByName(QStringLiteral("id")).asInteger();
        if (module.IsDuplicate(duplicateStatement(kindId, naimen, productId, priceRow), message)) return;
        module.Oper_ed.setText(updateStatement(kindId, naimen, productId, priceRow));
        module.Oper_ed.execute();
    }
    module.Oper.close();
    module.Oper.open();
    accept();
}
