/*
 * Sets up a ListWindow as a single-column picker over the nomenclature list, with only the choose
 * button shown. Both add() and useRow() end in choose(), and preparePicker() reopens the list
 * before each showing.
 */
#include "timesheets/NomenclaturePicker.h"

#include "domain/DirectoryStore.h"

#include <QHeaderView>

namespace timesheets {

NomenclaturePicker::NomenclaturePicker(domain::DirectoryStore& directories, QWidget* parent)
    : ListWindow(directories.nomenclatureList(), parent) {
    setObjectName(QStringLiteral("nomenclaturePicker"));
    setWindowTitle(QStringLiteral("Номенклатура (26)"));
    grid->bind(list(), {{QStringLiteral("s_caption"), QStringLiteral("Наименование"), 365}});
    // Fixed sections keep the single column, 365 pixels wide, inside the fixed 394 x 299 window.
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    addButton->setText(QStringLiteral("Выбрать"));
    changeButton->setVisible(false);
    deleteButton->setVisible(false);
    setSearch(QStringLiteral("s_caption"), Match::Prefix);
    setPickFields(QStringLiteral("s_caption"), QStringLiteral("id"), false);
    setFixedSize(394, 299);
}

// The list is read for the showing; the buttons and the search stay as they are.
void NomenclaturePicker::preparePicker() {
    list().open();
}

void NomenclaturePicker::add() {
    choose();
}

void NomenclaturePicker::useRow() {
    choose();
}

} // namespace timesheets
