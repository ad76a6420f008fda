// The product editor: the marka, the rate (the product's factor) and the nomenclature group.
#pragma once

#include "data/Dataset.h"
#include "directories/EditorWindow.h"
#include "ui/LookupCombo.h"

#include <QLabel>
#include <QLineEdit>

class Forms;

// Its mode: 1 add, 2 change (the product is the current row of Izdel).
class ProductEditor : public EditorWindow {
    Q_OBJECT
public:
    explicit ProductEditor(Forms& forms, QWidget* parent = nullptr);

    QLabel* Label2;
    QLineEdit* Edit1; // "Марка"
    QLabel* Label1;
    QLineEdit* Edit2; // "Расценка"
    ui::LookupCombo* cb_item;

    // The nomenclature groups: classifier items of level 2.
    data::Table item;

    // A rate the database reads as a number: digits with at most one "." or ",".
    static bool isRate(const QString& text);
    static QString duplicateStatement(const QString& upperMarka);
    static QString duplicateStatement(const QString& upperMarka, int productId);
    static QString insertStatement(const QString& marka, const QString& rate, qint64 group);
    static QString updateStatement(const QString& marka, const QString& rate, qint64 group, int productId);

public Q_SLOTS:
    void Button1Click() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Forms& forms_;
};
