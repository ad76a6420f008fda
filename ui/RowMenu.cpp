/*
 * Adds named actions to a grid and shows its visible ones as a context menu. The first item added
 * switches the grid to a custom context menu, and later items only join its action list.
 */
#include "ui/RowMenu.h"

#include "ui/Guarded.h"

#include <QAbstractItemView>
#include <QAction>
#include <QMenu>

namespace ui {

namespace {

const char* const kRowMenu = "piecework_rowMenu";

void showRowMenu(QAbstractItemView* grid, const QPoint& at) {
    QList<QAction*> shown;
    for (QAction* item : grid->actions())
        if (item->isVisible()) shown << item;
    if (shown.isEmpty()) return;
    QMenu::exec(shown, grid->viewport()->mapToGlobal(at), nullptr, grid);
}

} // namespace

QAction* addRowItem(QAbstractItemView* grid, const QString& name, const QString& caption,
                    std::function<void()> run) {
    // The property marks the grid, so the menu signal is connected once however many items are
    // added.
    if (!grid->property(kRowMenu).toBool()) {
        grid->setProperty(kRowMenu, true);
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        on(grid, &QWidget::customContextMenuRequested, grid,
           [grid](const QPoint& at) { showRowMenu(grid, at); });
    }
    auto* item = new QAction(caption, grid);
    item->setObjectName(name);
    grid->addAction(item);
    on(item, &QAction::triggered, grid, std::move(run));
    return item;
}

} // namespace ui
