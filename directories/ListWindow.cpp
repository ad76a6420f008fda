#include "directories/ListWindow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

ListWindow::ListWindow(Forms& forms, data::Dataset& dataset, QWidget* parent)
    : QDialog(parent)
    , DBGrid1(new ui::DbGrid(this))
    , Button1(new QPushButton(QStringLiteral("Добавить"), this))
    , Button2(new QPushButton(QStringLiteral("Изменить"), this))
    , Button3(new QPushButton(QStringLiteral("Удалить"), this))
    , Edit1(new QLineEdit(this))
    , Button4(new QPushButton(QStringLiteral("Выход"), this))
    , forms_(forms)
    , dataset_(dataset) {
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3->setObjectName(QStringLiteral("Button3"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Button4->setObjectName(QStringLiteral("Button4"));
    Button1->setDefault(true);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Button1);
    bottom->addWidget(Button2);
    bottom->addWidget(Button3);
    bottom->addSpacing(8);
    bottom->addWidget(Edit1);
    bottom->addStretch();
    bottom->addWidget(Button4);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(bottom);

    connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
}
