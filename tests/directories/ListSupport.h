// Driving the list windows as the program does.
#pragma once

#include "ui/ListWindow.h"

#include <QStringList>

namespace testing {

// The journal's menu opening without its modal showing: directory mode, list opened.
void openAsDirectory(ui::ListWindow& window);
// The column of every row the grid shows.
QStringList gridColumn(ui::ListWindow& window, int column = 0);
// Sends one key to a widget.
void pressKey(QWidget* widget, Qt::Key key);

} // namespace testing
