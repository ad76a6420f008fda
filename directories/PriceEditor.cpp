/*
 * Edits one price row, a product, an operation kind and an output kind. The product and kind come
 * only from their pickers: each "..." opens the product or kind list as a picker and copies the
 * name into the read-only box and the id into the editor. change loads an existing row and keeps
 * its id. save refuses empty boxes and combinations the store reports as taken, then adds or
 * changes the row.
 */
#include "directories/PriceEditor.h"

#include "directories/OperationKindList.h"
#include "directories/ProductList.h"
#include "domain/DirectoryStore.h"
#include "ui/EnterKeys.h"
#include "ui/Guarded.h"
#include "ui/Messages.h"
#include "ui/TextFields.h"

#include <QGridLayout>
#include <QLabel>

namespace directories {

PriceEditor::PriceEditor(domain::DirectoryStore& directories, ProductList& products, OperationKindList& kinds,
                         QWidget* parent)
    : EditorWindow(QStringLiteral("Цена операции"), parent)
    , productBox(new QLineEdit(fields))
    , productButton(new QPushButton(QStringLiteral("..."), fields))
    , kindBox(new QLineEdit(fields))
    , kindButton(new QPushButton(QStringLiteral("..."), fields))
    , outputBox(new QComboBox(fields))
    , directories_(directories)
    , products_(products)
    , kinds_(kinds) {
    setObjectName(QStringLiteral("priceEditor"));
    setWindowTitle(QStringLiteral("Цена операции"));
    productBox->setObjectName(QStringLiteral("productBox"));
    productButton->setObjectName(QStringLiteral("productButton"));
    kindBox->setObjectName(QStringLiteral("kindBox"));
    kindButton->setObjectName(QStringLiteral("kindButton"));
    outputBox->setObjectName(QStringLiteral("outputBox"));

    // The two boxes only show what a picker handed back: they cannot be typed into and never take
    // the focus.
    for (QLineEdit* shown : {productBox, kindBox}) {
        shown->setReadOnly(true);
        shown->setFocusPolicy(Qt::NoFocus);
        shown->setMinimumWidth(300);
        ui::showFromStart(shown);
    }
    outputBox->addItems({QStringLiteral("Готовая продукция"), QStringLiteral("Заготовки")});
    for (QPushButton* dots : {productButton, kindButton})
        dots->setFixedWidth(28);

    auto* grid = new QGridLayout(fields);
    grid->addWidget(new QLabel(QStringLiteral("Марка изделия"), fields), 0, 0);
    grid->addWidget(productBox, 0, 1);
    grid->addWidget(productButton, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Операция"), fields), 1, 0);
    grid->addWidget(kindBox, 1, 1);
    grid->addWidget(kindButton, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Вид"), fields), 2, 0);
    grid->addWidget(outputBox, 2, 1);
    // The tab order runs through the "..." buttons, the output box and the two buttons, skipping
    // the read-only boxes.
    setTabOrder(productButton, kindButton);
    setTabOrder(kindButton, outputBox);
    setTabOrder(outputBox, saveButton);
    setTabOrder(saveButton, cancelButton);
    setFirstField(productButton);
    setFixedSize(sizeHint());

    ui::on(productButton, &QPushButton::clicked, this, &PriceEditor::pickProduct);
    ui::on(kindButton, &QPushButton::clicked, this, &PriceEditor::pickKind);
}

bool PriceEditor::add() {
    productBox->clear();
    kindBox->clear();
    // The ids are not reset here: save requires both boxes filled, and a box gets text only from a
    // pick that also sets its id.
    outputBox->setCurrentIndex(0);
    return edit(Mode::Add, QStringLiteral("Заведение новой цены за операцию"));
}

bool PriceEditor::change(const PriceRow& row) {
    productBox->setText(row.mark);
    kindBox->setText(row.kindName);
    // Any value other than 0 reads as blanks, so the editor never writes a value the box cannot show.
    outputBox->setCurrentIndex(row.output == 0 ? 0 : 1);
    productId_ = row.product;
    kindId_ = row.kind;
    priceRowId_ = row.id;
    return edit(Mode::Change, QStringLiteral("Изменение данных о цене за операцию"));
}

void PriceEditor::pickProduct() {
    // An empty result, a cancelled pick, leaves the box, the id and the focus as they were.
    if (const auto product = products_.pick()) {
        productBox->setText(product->name);
        productId_ = product->id;
        focusNextToFill(productButton);
    }
}

void PriceEditor::pickKind() {
    if (const auto kind = kinds_.pick()) {
        kindBox->setText(kind->name);
        kindId_ = kind->id;
        focusNextToFill(kindButton);
    }
}

// Back from a picker the focus goes on to the other "..." while its box is empty, else to "Записать".
void PriceEditor::focusNextToFill(QWidget* picked) {
    // Each predicate reads its box when ui::focusNextToFill asks, not when the list is built, so
    // it sees the text the pick just set.
    const auto empty = [](const QLineEdit* box) { return [box] { return box->text().trimmed().isEmpty(); }; };
    ui::focusNextToFill({{productButton, empty(productBox)}, {kindButton, empty(kindBox)}}, picked,
                        saveButton);
}

void PriceEditor::save() {
    if (productBox->text().trimmed().isEmpty() || kindBox->text().trimmed().isEmpty()) {
        ui::error(QStringLiteral("Все поля должны быть заполнены!"));
        return;
    }
    // Index 0, "Готовая продукция", is written as 0 and index 1, "Заготовки", as 1.
    const int output = outputBox->currentIndex() == 0 ? 0 : 1;
    const bool adding = mode() == Mode::Add;
    // A change passes its own row id so that an unchanged row is not counted as a duplicate of
    // itself; adding passes 0.
    if (directories_.priceRowTaken(kindId_, output, productId_, adding ? 0 : priceRowId_)) {
        ui::error(QStringLiteral("Операция с такими параметрами уже заведена!"));
        return;
    }
    if (adding)
        directories_.addPriceRow(kindId_, output, productId_);
    else
        directories_.changePriceRow(priceRowId_, kindId_, output, productId_);
    accept();
}

} // namespace directories
