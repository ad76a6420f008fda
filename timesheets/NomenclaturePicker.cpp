#include "timesheets/NomenclaturePicker.h"

#include "startup/DataModule.h"
#include "startup/Forms.h"
#include "timesheets/ExtraWorkEditor.h"
#include "ui/Modal.h"

#include <QHeaderView>

namespace {

// The picker's own list; the window takes ownership once it exists.
data::Query& makeItemList(Forms& forms) {
    auto* item = new data::Query(forms.module.connection);
    item->setObjectName(QStringLiteral("item"));
    item->setText(QStringLiteral("select * from cmn_classifier.item where id_level=2 order by s_caption"));
    return *item;
}

} // namespace

NomenclaturePicker::NomenclaturePicker(Forms& forms, QWidget* parent)
    : ListWindow(forms, makeItemList(forms), parent)
    , item(static_cast<data::Query&>(dataset())) {
    item.setParent(this);
    setObjectName(QStringLiteral("Form26"));
    setWindowTitle(QStringLiteral("Номенклатура (26)"));
    DBGrid1->bind(item, {{QStringLiteral("s_caption"), QStringLiteral("Наименование"), 365}});
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Button1->setText(QStringLiteral("Выбрать"));
    Button2->setVisible(false);
    Button3->setVisible(false);
    Tag = kEditorTag;
    setSearch(QStringLiteral("s_caption"), Match::Prefix);
    setPickFields(QStringLiteral("s_caption"), QStringLiteral("id"), false);
    setHandBack(kEditorTag, [&forms](const Choice& choice) {
        forms.extraWorkEditor->Edit2->setText(choice.name);
        forms.extraWorkEditor->nomenclatureId = choice.id;
    });
    setFixedSize(394, 299);
}

void NomenclaturePicker::pick() {
    item.open();
    ui::showModal(this);
    item.close();
}

void NomenclaturePicker::addRow() {
    pickRow();
}

void NomenclaturePicker::DBGrid1DblClick() {
    pickRow();
}
