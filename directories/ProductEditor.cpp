/*
 * Adds and changes a product's mark, rate and nomenclature group. add clears the text fields,
 * while change fills them from a Product. Both open the groups dataset for the group box and close
 * it again once the modal edit ends. save checks the fields, looks for a duplicate mark and writes
 * through the directory store.
 */
#include "directories/ProductEditor.h"

#include "domain/DirectoryStore.h"
#include "ui/FieldGuard.h"
#include "ui/Messages.h"
#include "ui/TextFields.h"

#include <QGridLayout>

namespace directories {

ProductEditor::ProductEditor(domain::DirectoryStore& directories, QWidget* parent)
    : EditorWindow(QStringLiteral("Данные об изделии"), parent)
    , markLabel(new QLabel(QStringLiteral("Марка"), fields))
    , markBox(new QLineEdit(fields))
    , rateLabel(new QLabel(QStringLiteral("Расценка"), fields))
    , rateBox(new QLineEdit(fields))
    , groupBox(new ui::LookupCombo(fields))
    , directories_(directories)
    , groups_(directories.productGroups()) {
    setObjectName(QStringLiteral("productEditor"));
    setWindowTitle(QStringLiteral("Изделие"));
    markLabel->setObjectName(QStringLiteral("markLabel"));
    markBox->setObjectName(QStringLiteral("markBox"));
    rateLabel->setObjectName(QStringLiteral("rateLabel"));
    rateBox->setObjectName(QStringLiteral("rateBox"));
    groupBox->setObjectName(QStringLiteral("groupBox"));

    groupBox->bind(groups_, QStringLiteral("id"), QStringLiteral("s_caption"));
    ui::textField(markBox, data::fields::kProductMark);
    ui::selectWholeOnFocus(markBox);
    // Digits and one decimal mark: "," and "." are both entered as ".".
    ui::numberField(rateBox, data::fields::kProductRate);

    auto* grid = new QGridLayout(fields);
    grid->addWidget(markLabel, 0, 0);
    grid->addWidget(markBox, 0, 1);
    grid->addWidget(rateLabel, 1, 0);
    grid->addWidget(rateBox, 1, 1);
    grid->addWidget(groupBox, 2, 0, 1, 2);
    setFirstField(markBox);
    setFixedSize(sizeHint());
}

bool ProductEditor::editWithGroups(Mode mode, const QString& title) {
    // groups_ is closed whether or not the edit was saved, so each add or change must open it
    // again first.
    const bool saved = edit(mode, title);
    groups_.close();
    return saved;
}

bool ProductEditor::add() {
    markBox->clear();
    // groupBox is left as it was, so a new product starts with the group chosen at the editor's
    // previous use; productId_ 0 marks it as new.
    rateBox->clear();
    productId_ = 0;
    groups_.open();
    return editWithGroups(Mode::Add, QStringLiteral("Заведение нового изделия (7)"));
}

bool ProductEditor::change(const Product& product) {
    markBox->setText(product.mark);
    // The rate as stored, with "." as the point like every number the program shows.
    rateBox->setText(product.rate);
    productId_ = product.id;
    groups_.open();
    // The group is selected only after the groups are open, because the box looks up its key in
    // them.
    groupBox->setKeyValue(product.group);
    return editWithGroups(Mode::Change, QStringLiteral("Изменение данных изделия (7)"));
}

void ProductEditor::save() {
    const QString mark = markBox->text().trimmed();
    const QString rate = rateBox->text().trimmed();
    const qint64 group = groupBox->keyInteger();
    // A rate out of its range or refused as it was typed, or a mark longer than its column, is named
    // and refused; then every field must be filled.
    if (!ui::fieldsAcceptable({markBox, rateBox})) return;
    // A group key of 0 counts as no group chosen.
    if (mark.isEmpty() || rate.isEmpty() || group == 0) {
        ui::error(QStringLiteral("Все поля должны быть заполнены!"));
        return;
    }
    const double rateValue = ui::numberIn(rateBox)->toDouble();
    // In change mode the product's own id is passed so that its current mark is not counted as
    // taken; in add mode 0 is passed.
    if (directories_.markTaken(mark, mode() == Mode::Add ? 0 : productId_)) {
        ui::error(QStringLiteral("Такая марка изделия уже заведена!"));
        return;
    }
    if (mode() == Mode::Add)
        directories_.addProduct(mark, rateValue, group);
    else
        directories_.changeProduct(productId_, mark, rateValue, group);
    // The dialog is accepted only after the store call, so edit returns true only for a written
    // product.
    accept();
}

} // namespace directories
