#include "directories/OperationKindList.h"

#include "domain/DirectoryStore.h"
#include "ui/Messages.h"

#include <QHeaderView>

namespace directories {

OperationKindList::OperationKindList(domain::DirectoryStore& directories, QWidget* parent)
    : ListWindow(directories.kindList(), parent)
    , directories_(directories)
    , editor_(directories) {
    setObjectName(QStringLiteral("operationKindList"));
    setWindowTitle(QStringLiteral("Виды операций (8)"));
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
    directories_.deleteCurrentKind();
    reopenAt(0);
}

} // namespace directories
