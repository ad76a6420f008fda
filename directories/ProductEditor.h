// The product editor: the mark, the rate (the product's factor) and the nomenclature group.
#pragma once

#include "ui/EditorWindow.h"
#include "ui/LookupCombo.h"

#include "data/Dataset.h"

#include <QLabel>
#include <QLineEdit>

namespace domain {
class DirectoryStore;
}

namespace directories {

// A product as the editor changes it.
struct Product {
    int id = 0;
    QString mark;
    QString rate; // as stored
    qint64 group = 0;
};

class ProductEditor : public ui::EditorWindow {
    Q_OBJECT
public:
    explicit ProductEditor(domain::DirectoryStore& directories, QWidget* parent = nullptr);

    // A new product (the group box keeps the group of the editor's previous use) / a given one; true
    // when saved.
    bool add();
    bool change(const Product& product);

    QLabel* markLabel;
    QLineEdit* markBox; // "Марка"
    QLabel* rateLabel;
    QLineEdit* rateBox; // "Расценка"
    ui::LookupCombo* groupBox;

public Q_SLOTS:
    void save() override;

private:
    // The nomenclature groups are read for each opening.
    bool editWithGroups(Mode mode, const QString& title);

    domain::DirectoryStore& directories_;
    data::Dataset& groups_; // the directory store's nomenclature groups (classifier items of level 2)
    int productId_ = 0;
};

} // namespace directories
