#include "tests/directories/ListSupport.h"

#include <QTest>

namespace testing {

void openAsDirectory(ListWindow& window) {
    window.Tag = 0;
    window.dataset().open();
    window.Button2->setDefault(false);
    window.Button2->setText(QStringLiteral("Изменить"));
    window.Button1->setVisible(true);
    window.Button3->setVisible(true);
}

QStringList gridColumn(ListWindow& window, int column) {
    QStringList out;
    auto* model = window.DBGrid1->model();
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->index(row, column).data().toString();
    return out;
}

void pressKey(QWidget* widget, Qt::Key key) {
    QTest::keyClick(widget, key);
}

} // namespace testing
