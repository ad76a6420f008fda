#include "ui/TextFields.h"

#include "ui/Messages.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QValidator>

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

// How many characters remain, shown inside the box at its right end once few are left.
constexpr int kNearLimit = 20;

class LengthLimit : public QValidator {
public:
    LengthLimit(QLineEdit* box, int most)
        : QValidator(box)
        , box_(box)
        , most_(most)
        , note_(new QLabel(box)) {
        note_->setAttribute(Qt::WA_TransparentForMouseEvents);
        note_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->setToolTip(QStringLiteral("Не больше %1 знаков").arg(most));
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, &LengthLimit::showRemaining);
        showRemaining(box->text());
    }

    State validate(QString& input, int&) const override {
        // A text set longer by the program may still be shortened.
        if (input.size() <= most_ || input.size() < accepted_) return Acceptable;
        // A typed character past the limit is simply not taken. A longer insertion (a paste, a drop)
        // is refused with a message once the box has put its text back; a text set by the program is
        // kept as it is and needs no message.
        if (input.size() - accepted_ > 1) {
            QPointer<QLineEdit> box = box_;
            QTimer::singleShot(0, box_, [box, tooLong = input, most = most_] {
                if (box && box->text() != tooLong) error(refusedPasteText(most));
            });
        }
        return Invalid;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) place();
        return false;
    }

private:
    void showRemaining(const QString& text) {
        accepted_ = int(text.size());
        const int remaining = most_ - int(text.size());
        const bool near = remaining <= kNearLimit;
        note_->setText(QStringLiteral("осталось: %1").arg(std::max(remaining, 0)));
        QPalette palette = note_->palette();
        palette.setColor(QPalette::WindowText, remaining <= 0 ? QColor(200, 0, 0) : QColor(110, 110, 110));
        note_->setPalette(palette);
        note_->setVisible(near);
        place();
    }

    void place() {
        const int width = note_->isVisible() ? note_->fontMetrics().horizontalAdvance(note_->text()) + 6 : 0;
        note_->setGeometry(box_->width() - width - 4, 0, width, box_->height());
        box_->setTextMargins(0, 0, width, 0);
    }

    QLineEdit* box_;
    int most_;
    int accepted_ = 0; // the length of the text the box holds
    QLabel* note_;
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

void limitLength(QLineEdit* box, int most) {
    box->setValidator(new LengthLimit(box, most));
}

QString refusedPasteText(int most) {
    return QStringLiteral("Текст не вставлен: в поле помещается не больше %1 знаков.").arg(most);
}

} // namespace ui
