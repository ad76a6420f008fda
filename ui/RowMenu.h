// The context menu of a grid's current row: items its opener adds (such as "История записи"), shown
// on a right click or the menu key over the grid. Hidden items are left out; with none shown, no menu.
#pragma once

#include <QString>
#include <functional>

class QAbstractItemView;
class QAction;

namespace ui {

// Adds an item (named for tests) that runs the action guarded.
QAction* addRowItem(QAbstractItemView* grid, const QString& name, const QString& caption,
                    std::function<void()> run);

} // namespace ui
