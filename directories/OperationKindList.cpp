#include "directories/OperationKindList.h"

#include "data/RowWriter.h"
#include "domain/DataModule.h"
#include "ui/Messages.h"

#include <QHeaderView>

namespace directories {

OperationKindList::OperationKindList(domain::DataModule& module, QWidget* parent)
    : ListWindow(module.connection, parent)
    , editor_(module, list()) {
    setObjectName(QStringLiteral("operationKindList"));
    setWindowTitle(QStringLiteral("Виды операций (8)"));
    list().setText(domain::DirectoryStore::kindListStatement());
    grid->bind(list(), {{QStringLiteral("vid"), QStringLiteral("Операции"), 309}});
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    placeSearchUnderGrid();
    searchBox->setVisible(false); // shown by the picker only
    setSearch(QStringLiteral("vid"), Match::Prefix);
    // With no row the price editor gets an empty kind and id 0, which its own check refuses.
    setPickFields(QStringLiteral("vid"), QStringLiteral("id"), true);
    setFixedSize(334, 576);
}

void OperationKindList::afterPick() {
    endPicker();
    ListWindow::afterPick();
}

void OperationKindList::add() {
    editor_.add();
}

void OperationKindList::change() {
    editor_.change();
}

void OperationKindList::remove() {
    if (!ui::question(QStringLiteral("Удалить вид операции?"))) return;
    data::RowWriter(list()).remove();
    reopenAt(0);
}

} // namespace directories
