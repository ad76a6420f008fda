/*
 * Helpers the directory tests share: opening a list window in directory mode, reading one grid
 * column row by row through the grid's model, and sending one key with QTest.
 */
#include "tests/directories/ListSupport.h"

#include <QTest>

namespace testing {

void openAsDirectory(ui::ListWindow& window) {
    window.prepareDirectory();
}

QStringList gridColumn(ui::ListWindow& window, int column) {
    QStringList out;
    auto* model = window.grid->model();
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->index(row, column).data().toString();
    return out;
}

void pressKey(QWidget* widget, Qt::Key key) {
    QTest::keyClick(widget, key);
}

} // namespace testing
