// What the list windows' openers do, for driving the lists as the program does.
#pragma once

#include "directories/ListWindow.h"

#include <QStringList>

namespace testing {

// The main menu's directory opening: tag 0, list opened, "Изменить" not default, add and delete shown.
void openAsDirectory(ListWindow& window);
// The column of every row the grid shows.
QStringList gridColumn(ListWindow& window, int column = 0);
// Sends one key to a widget.
void pressKey(QWidget* widget, Qt::Key key);

} // namespace testing
