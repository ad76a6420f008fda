/*
 * A list window over the level-2 classifier items, sorted by caption, that serves as a picker. It
 * reads the items only while it is shown modally and searches by caption prefix. A chosen row's
 * caption and id go into Form24's entry.
 */
#include "timesheets/Unit26.h"

#include "startup/Forms.h"
#include "startup/Unit6.h"
#include "timesheets/Unit24.h"
#include "ui/Modal.h"

#include <QHeaderView>

namespace {

// The picker's own list; the window takes ownership once it exists.
data::Query& makeItemList(Forms& forms) {
    // The base class needs the query, so it is made before the base class is built. Nothing owns
    // it until the constructor reparents it to the window.
    auto* item = new data::Query(forms.DataModule6.ADO_DB);
    item->setObjectName(QStringLiteral("item"));
    item->setText(QStringLiteral("select * from cmn_classifier.item where id_level=2 order by s_caption"));
    return *item;
}

} // namespace

TForm26::TForm26(Forms& forms, QWidget* parent)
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
    // The hand-back for kEditorTag writes the chosen caption into Form24's text box and the chosen
    // id into its nomenclature id.
    setHandBack(kEditorTag, [&forms](const Choice& choice) {
        forms.Form24->Edit2->setText(choice.name);
        forms.Form24->nomenclatureId = choice.id;
    });
    setFixedSize(394, 299);
}

void TForm26::pick() {
    item.open();
    ui::showModal(this);
    item.close();
}

// Adding a row here picks the current row instead, as a double click does.
void TForm26::addRow() {
    pickRow();
}

void TForm26::DBGrid1DblClick() {
    pickRow();
}
