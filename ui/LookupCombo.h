// A lookup drop-down over a dataset: offers every row's display field, keys the choice by the key
// field, and keeps its choice when the dataset is closed and reopened. Choosing an entry moves the
// dataset to that row, so fields beside the box can show the chosen row.
#pragma once

#include "data/Dataset.h"

#include <QComboBox>
#include <QVariant>

namespace ui {

class LookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit LookupCombo(QWidget* parent = nullptr);

    void bind(data::Dataset& list, const QString& keyField, const QString& displayField);

    // The chosen key as an integer, 0 when nothing is chosen.
    qint64 keyInteger() const;
    // Chooses the row with this key; a key the list does not hold shows nothing but is kept.
    void setKeyValue(const QVariant& key);
    // Moves to the next (delta > 0) or previous entry, as the arrow keys do.
    void step(int delta);

    // From now on a wheel turn anywhere over the window moves the window's focused lookup box, if
    // any: down to the next entry, up to the previous one. Call once the window's widgets exist.
    static void routeWheel(QWidget* window);

Q_SIGNALS:
    void keyChanged();

private:
    void rebuild();
    void choose(int index);
    int indexOfKey(const QVariant& key) const;

    data::Dataset* list_ = nullptr;
    QString keyField_;
    QString displayField_;
    QVariant key_;
    bool rebuilding_ = false;
};

} // namespace ui
