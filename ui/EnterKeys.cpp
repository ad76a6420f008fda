#include "ui/EnterKeys.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

namespace ui {
namespace {

// Qt's auto-default buttons are switched off: with them the button that last had focus became the
// default, and a window shown again made its last focused button the default before any key was
// pressed. Here the default is only what the window's mode says, and a focused button takes Enter
// itself.
class EnterFilter : public QObject {
public:
    EnterFilter(QDialog* dialog, EnterKeys keys)
        : QObject(dialog)
        , dialog_(dialog)
        , keys_(std::move(keys)) {
        restoreDefault(); // the window's default as created
        connect(qApp, &QApplication::focusChanged, this, &EnterFilter::followFocus);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != dialog_) return false;
        switch (event->type()) {
        case QEvent::Show:
            if (!event->spontaneous()) restore();
            break;
        case QEvent::KeyPress:
            return pressFocusedButton(static_cast<QKeyEvent*>(event));
        default:
            break;
        }
        return false;
    }

private:
    QList<QPushButton*> buttons() const {
        QList<QPushButton*> own;
        for (QPushButton* button : dialog_->findChildren<QPushButton*>())
            if (button->window() == dialog_) own << button;
        return own;
    }

    // Runs before the dialog finishes showing, so that the dialog's own showing steps find the start
    // focus and no auto-default button.
    void restore() {
        restoreDefault();
        QWidget* start = keys_.startFocus ? keys_.startFocus() : nullptr;
        if (start && start->isEnabled() && start->isVisibleTo(dialog_)) start->setFocus(Qt::OtherFocusReason);
    }

    void restoreDefault() {
        for (QPushButton* button : buttons()) {
            button->setAutoDefault(false);
            button->setDefault(false);
        }
        if (QPushButton* button = keys_.defaultButton ? keys_.defaultButton() : nullptr)
            button->setDefault(true);
    }

    // A button other than the default one has the focus: Enter presses that button, so the default
    // button gives up its look until the focus leaves the buttons.
    void followFocus(QWidget*, QWidget* now) {
        if (!now || now->window() != dialog_) return;
        QPushButton* theDefault = keys_.defaultButton ? keys_.defaultButton() : nullptr;
        if (!theDefault) return;
        auto* focusedButton = qobject_cast<QPushButton*>(now);
        theDefault->setDefault(!focusedButton || focusedButton == theDefault);
    }

    // An Enter the focused button did not take (it is not the default one) reaches the dialog here.
    bool pressFocusedButton(QKeyEvent* key) {
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        if (key->modifiers() & ~Qt::KeypadModifier) return false;
        auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
        if (!button || button->window() != dialog_ || !button->isVisible() || !button->isEnabled())
            return false;
        button->click();
        return true;
    }

    QDialog* dialog_;
    EnterKeys keys_;
};

} // namespace

void handleEnter(QDialog* dialog, EnterKeys keys) {
    dialog->installEventFilter(new EnterFilter(dialog, std::move(keys)));
}

void focusNextToFill(const QList<ToFill>& order, const QWidget* picked, QPushButton* save) {
    qsizetype from = 0;
    for (qsizetype at = 0; at < order.size(); ++at)
        if (order[at].control == picked) from = at + 1;
    for (qsizetype step = 0; step < order.size(); ++step) {
        const ToFill& next = order[(from + step) % order.size()];
        if (next.control->isEnabled() && next.control->isVisibleTo(next.control->window()) && next.empty()) {
            next.control->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    save->setFocus(Qt::OtherFocusReason);
}

} // namespace ui
