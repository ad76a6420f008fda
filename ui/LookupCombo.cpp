/*
 * Copies the dataset's rows into items whose data is the row key, and keeps the chosen key in key_
 * apart from the items. rebuild runs on bind and on each dataset reset, with rebuilding_ set so
 * its index changes are not taken as choices; it then reselects key_. A choice or setKeyValue
 * moves the dataset to the matching row: item i is record i + 1.
 */
#include "ui/LookupCombo.h"

#include <QWheelEvent>
#include <algorithm>

namespace ui {
namespace {

// Compares as numbers when both sides convert, so 5, 5.0 and "5" all match. A null key matches
// nothing.
bool sameKey(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return false;
    bool aNumber = false;
    bool bNumber = false;
    const double x = a.toDouble(&aNumber);
    const double y = b.toDouble(&bNumber);
    if (aNumber && bNumber) return x == y;
    return a.toString() == b.toString();
}

} // namespace

LookupCombo::LookupCombo(QWidget* parent)
    : QComboBox(parent) {
    setMaxVisibleItems(10);
    setEditable(false);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!rebuilding_) choose(index);
    });
}

void LookupCombo::bind(data::Dataset& list, const QString& keyField, const QString& displayField) {
    // Rebinding drops the connections to the earlier dataset, so its resets no longer rebuild this
    // box.
    if (list_) disconnect(list_, nullptr, this, nullptr);
    list_ = &list;
    keyField_ = keyField;
    displayField_ = displayField;
    connect(list_, &data::Dataset::reset, this, &LookupCombo::rebuild);
    rebuild();
}

void LookupCombo::rebuild() {
    rebuilding_ = true;
    clear();
    // A closed dataset leaves the box with no items, but key_ is kept for the next reset.
    if (list_ && list_->active()) {
        const int key = list_->fieldIndex(keyField_);
        const int shown = list_->fieldIndex(displayField_);
        for (int row = 0; row < list_->recordCount(); ++row)
            addItem(list_->value(row, shown).toString(), list_->value(row, key));
    }
    setCurrentIndex(indexOfKey(key_));
    rebuilding_ = false;
    if (currentIndex() >= 0) list_->setRecNo(currentIndex() + 1);
}

int LookupCombo::indexOfKey(const QVariant& key) const {
    for (int i = 0; i < count(); ++i)
        if (sameKey(itemData(i), key)) return i;
    return -1;
}

void LookupCombo::choose(int index) {
    if (index < 0) return; // the list emptied: the choice stays for when it is filled again
    key_ = itemData(index);
    if (list_ && list_->active()) list_->setRecNo(index + 1);
    Q_EMIT keyChanged();
}

qint64 LookupCombo::keyInteger() const {
    // The conversion to an integer cuts off any fraction: 7.9 gives 7.
    return key_.isNull() ? 0 : qint64(key_.toDouble());
}

void LookupCombo::setKeyValue(const QVariant& key) {
    key_ = key;
    // Suppresses choose; keyChanged below is emitted once, even when the key is not in the list.
    rebuilding_ = true;
    setCurrentIndex(indexOfKey(key));
    rebuilding_ = false;
    if (currentIndex() >= 0 && list_ && list_->active()) list_->setRecNo(currentIndex() + 1);
    Q_EMIT keyChanged();
}

void LookupCombo::step(int delta) {
    if (count() == 0) return;
    // With nothing chosen, a forward step starts from -1 and lands on item 0, and a backward step
    // starts from count and lands on the last item. The clamp stops movement at either end.
    const int from = currentIndex() < 0 ? (delta > 0 ? -1 : count()) : currentIndex();
    setCurrentIndex(std::clamp(from + (delta > 0 ? 1 : -1), 0, count() - 1));
}

namespace {

class WheelRouter : public QObject {
public:
    explicit WheelRouter(QWidget* window)
        : QObject(window)
        , window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != window_) return false; // a drop-down list scrolls itself
        auto* box = qobject_cast<LookupCombo*>(window_->focusWidget());
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        // A wheel turn down gives a negative y, which steps forward. The event is eaten even when
        // no lookup box has the focus, so nothing in the window scrolls by wheel.
        if (box && delta != 0) box->step(delta < 0 ? 1 : -1);
        return true;
    }

private:
    QWidget* window_;
};

} // namespace

void LookupCombo::routeWheel(QWidget* window) {
    auto* router = new WheelRouter(window);
    window->installEventFilter(router);
    // Only widgets that exist now get the filter; widgets added later are not routed.
    for (QWidget* child : window->findChildren<QWidget*>())
        child->installEventFilter(router);
}

} // namespace ui
