/*
 * Installs two behaviours on a line edit. An event filter, parented to the box, selects all text
 * on focus-in. When a mouse click brought the focus, it swallows the following button press so the
 * selection survives. A textChanged connection scrolls the box back to its first character
 * whenever it changes without focus.
 */
#include "ui/TextFields.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

namespace ui {
namespace {

class WholeOnFocus : public QObject {
public:
    explicit WholeOnFocus(QLineEdit* box)
        : QObject(box)
        , box_(box) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Focus that returns after a popup closes leaves the selection the operator already
            // had.
            if (reason == Qt::PopupFocusReason) break;
            box_->selectAll();
            // The click that brought the focus would place the caret and drop the selection.
            clicked_ = reason == Qt::MouseFocusReason;
            break;
        }
        case QEvent::MouseButtonPress:
            if (clicked_) {
                clicked_ = false;
                return true;
            }
            break;
        case QEvent::FocusOut:
            clicked_ = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    QLineEdit* box_;
    bool clicked_ = false;
};

} // namespace

void selectWholeOnFocus(QLineEdit* box) {
    box->installEventFilter(new WholeOnFocus(box));
}

void showFromStart(QLineEdit* box) {
    QObject::connect(box, &QLineEdit::textChanged, box, [box] {
        if (!box->hasFocus()) box->setCursorPosition(0);
    });
}

} // namespace ui
