#include "ui/FieldGuard.h"

#include "ui/Messages.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QValidator>
#include <variant>

namespace ui {

namespace {

// How long a note stays when nothing else takes it away.
constexpr int kNoteMilliseconds = 6000;
// How many characters remain when a text box starts to show the count.
constexpr int kNearLimit = 20;

using Field = std::variant<data::NumberRange, data::TextWidth>;

QString ruleOf(const Field& field) {
    return std::visit([](const auto& f) { return f.rule(); }, field);
}

// The validator of a box and the note beside it. Whatever the box cannot take (typed, pasted,
// dropped) the validator refuses; the box signals the refusal, and the note says why. A text the
// program sets is kept as it is, without a note.
//
// A refusal leaves the box unsettled until its text is changed again: in a number box the keys typed
// on after a refused one are refused too (so that "1,5" does not become "15"), unless they replace
// a selection, and a save names the field rather than take what is left of the number.
class FieldGuard : public QValidator {
public:
    FieldGuard(QLineEdit* box, Field field)
        : QValidator(box)
        , box_(box)
        , field_(std::move(field)) {
        setObjectName(QStringLiteral("fieldGuard"));
        box->setValidator(this);
        box->installEventFilter(this);
        connect(box, &QLineEdit::inputRejected, this, &FieldGuard::refused);
        connect(box, &QLineEdit::textChanged, this, &FieldGuard::textChanged);
        box->setToolTip(rule());
        if (isText()) {
            remaining_ = new QLabel(box);
            remaining_->setObjectName(QStringLiteral("remainingNote"));
            remaining_->setAttribute(Qt::WA_TransparentForMouseEvents);
            remaining_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        textChanged(box->text());
    }
    ~FieldGuard() override { delete note_; }

    const Field& field() const { return field_; }
    QString rule() const { return ruleOf(field_); }
    QString noteShown() const { return note_ && note_->isVisible() ? note_->text() : QString(); }
    bool settled() const { return !unsettled_; }
    bool isText() const { return std::holds_alternative<data::TextWidth>(field_); }

    // The note is a small window of its own beside the box, so that a narrow dialog does not cut it.
    void showNote() {
        QWidget* window = box_->window();
        if (!note_ || note_->parentWidget() != window) {
            delete note_;
            note_ = new QLabel(window, Qt::ToolTip | Qt::FramelessWindowHint);
            note_->setObjectName(QStringLiteral("fieldNote"));
            note_->setStyleSheet(QStringLiteral("QLabel { background: #fff4cc; color: #b00000; "
                                                "border: 1px solid #b00000; padding: 2px 5px; }"));
            note_->setAttribute(Qt::WA_ShowWithoutActivating);
            note_->setAttribute(Qt::WA_TransparentForMouseEvents);
            hideTimer_ = new QTimer(note_);
            hideTimer_->setSingleShot(true);
            connect(hideTimer_, &QTimer::timeout, note_, &QWidget::hide);
        }
        note_->setText(rule());
        note_->adjustSize();
        // Below the box; above it where the screen ends first; never past the screen's right edge.
        const QRect screen = box_->screen() ? box_->screen()->availableGeometry() : QRect();
        QPoint at = box_->mapToGlobal(QPoint(0, box_->height() + 1));
        if (!screen.isEmpty()) {
            if (at.y() + note_->height() > screen.bottom())
                at.setY(box_->mapToGlobal(QPoint(0, 0)).y() - note_->height() - 1);
            at.setX(std::max(screen.left(), std::min(at.x(), screen.right() - note_->width())));
        }
        note_->move(at);
        note_->show();
        note_->raise();
        noteOver_ = box_->text();
        hideTimer_->start(kNoteMilliseconds);
    }

    State validate(QString& input, int&) const override {
        if (const auto* range = std::get_if<data::NumberRange>(&field_)) {
            if (range->decimals > 0) input.replace(u',', u'.');
            return range->typable(input) ? Acceptable : Invalid;
        }
        // A text the program set longer than the field may still be shortened.
        const auto& width = std::get<data::TextWidth>(field_);
        return width.fits(input) || input.size() < held_ ? Acceptable : Invalid;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (refusesTyping(key)) {
                showNote();
                return true;
            }
            // A caret move or a selection made with the keys is the user's own new start.
            if (!typesCharacter(key)) refusedSelection_.reset();
            keySelection_ = selection();
            userEvent();
            break;
        }
        case QEvent::MouseButtonPress:
            refusedSelection_.reset(); // a click is a new start
            break;
        case QEvent::InputMethod:
        case QEvent::Drop:
            userEvent();
            break;
        case QEvent::FocusIn:
            refusedSelection_.reset();
            if (!isText() && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
                box_->selectAll();
            break;
        case QEvent::MouseButtonRelease:
            // A click into a number box (not a drag over part of it) takes the whole number.
            if (!isText() && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                !box_->hasSelectedText())
                box_->selectAll();
            break;
        case QEvent::FocusOut:
        case QEvent::Hide:
            hideNote();
            break;
        case QEvent::Resize:
            placeRemaining();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The box has signalled a refusal with the refused text in it. A key or a drop of the user's is
    // undone right after; so is a paste from the box's menu, which the text shows once the box is
    // done. A text the program set stays.
    void refused() {
        if (userEditing_) {
            unsettled_ = true;
            refusedSelection_ = keySelection_;
            showNote();
            return;
        }
        const QString refusedText = box_->text();
        QPointer<FieldGuard> self = this;
        QTimer::singleShot(0, this, [self, refusedText] {
            if (!self || self->box_->text() == refusedText) return;
            self->unsettled_ = true;
            self->showNote();
        });
    }

    // While the user's own event is handled, a refusal is his.
    void userEvent() {
        userEditing_ = true;
        QPointer<FieldGuard> self = this;
        QTimer::singleShot(0, this, [self] {
            if (self) self->userEditing_ = false;
        });
    }

    static bool typesCharacter(const QKeyEvent* key) {
        return !key->text().isEmpty() && key->text().at(0).isPrint();
    }

    // The selection as (start, length); (caret, 0) without one.
    std::pair<int, int> selection() const {
        return box_->hasSelectedText() ? std::pair{box_->selectionStart(), int(box_->selectedText().size())}
                                       : std::pair{box_->cursorPosition(), 0};
    }

    // A character typed in a number box after a refusal is refused as well, unless it replaces a
    // selection made since (by a click or with the keys): the rest of a refused number does not join
    // what stood before it.
    bool refusesTyping(const QKeyEvent* key) const {
        if (!unsettled_ || isText() || !typesCharacter(key)) return false;
        return !box_->hasSelectedText() || (refusedSelection_ && *refusedSelection_ == selection());
    }

    void hideNote() {
        if (note_) note_->hide();
    }

    void textChanged(const QString& text) {
        held_ = int(text.size());
        unsettled_ = false; // changed since the refusal
        if (note_ && note_->isVisible() && text != noteOver_) hideNote();
        if (!remaining_) return;
        const auto& width = std::get<data::TextWidth>(field_);
        const int left = width.most - held_;
        remaining_->setText(QStringLiteral("осталось: %1").arg(std::max(left, 0)));
        QPalette palette = remaining_->palette();
        palette.setColor(QPalette::WindowText, left <= 0 ? QColor(200, 0, 0) : QColor(110, 110, 110));
        remaining_->setPalette(palette);
        remaining_->setVisible(left <= kNearLimit);
        placeRemaining();
    }

    // The count of characters left stands inside the box at its right end.
    void placeRemaining() {
        if (!remaining_) return;
        const int width =
            remaining_->isVisible() ? remaining_->fontMetrics().horizontalAdvance(remaining_->text()) + 6 : 0;
        remaining_->setGeometry(box_->width() - width - 4, 0, width, box_->height());
        box_->setTextMargins(0, 0, width, 0);
    }

    QLineEdit* box_;
    Field field_;
    int held_ = 0; // the length of the text the box holds
    QLabel* remaining_ = nullptr;
    QPointer<QLabel> note_;
    QTimer* hideTimer_ = nullptr;
    QString noteOver_; // the box's text when the note was shown
    bool userEditing_ = false;
    bool unsettled_ = false;                              // a refusal since the text last changed
    std::pair<int, int> keySelection_;                    // the selection as the last key came
    std::optional<std::pair<int, int>> refusedSelection_; // the selection a refused key would have replaced
};

bool takesText(const data::NumberRange& range, const QString& text) {
    return range.read(text).has_value();
}

bool takesText(const data::TextWidth& width, const QString& text) {
    return width.fits(text);
}

const FieldGuard* guardOf(const QLineEdit* box) {
    return box ? box->findChild<const FieldGuard*>(QStringLiteral("fieldGuard"), Qt::FindDirectChildrenOnly)
               : nullptr;
}

} // namespace

void numberField(QLineEdit* box, const data::NumberRange& range) {
    new FieldGuard(box, range);
    box->setAlignment(Qt::AlignRight);
}

void textField(QLineEdit* box, const data::TextWidth& width) {
    new FieldGuard(box, width);
}

QString fieldNote(const QLineEdit* box) {
    const FieldGuard* guard = guardOf(box);
    return guard ? guard->noteShown() : QString();
}

bool fieldSettled(const QLineEdit* box) {
    const FieldGuard* guard = guardOf(box);
    return !guard || guard->settled();
}

void showFieldNote(QLineEdit* box) {
    if (auto* guard = const_cast<FieldGuard*>(guardOf(box))) guard->showNote();
}

std::optional<QString> numberIn(const QLineEdit* box) {
    const FieldGuard* guard = guardOf(box);
    const auto* range = guard ? std::get_if<data::NumberRange>(&guard->field()) : nullptr;
    return range ? range->read(box->text()) : std::nullopt;
}

bool fieldsAcceptable(std::initializer_list<QLineEdit*> boxes, bool emptyRefused) {
    for (QLineEdit* box : boxes) {
        const FieldGuard* guard = guardOf(box);
        if (!guard || !box->isEnabled()) continue;
        const QString& text = box->text();
        const bool takes =
            text.trimmed().isEmpty()
                ? !emptyRefused
                : std::visit([&text](const auto& field) { return takesText(field, text); }, guard->field());
        if (guard->settled() && takes) continue;
        error(guard->rule());
        box->setFocus(Qt::OtherFocusReason);
        // A number is typed anew; a name is mended where it ends.
        if (guard->isText())
            box->end(false);
        else
            box->selectAll();
        return false;
    }
    return true;
}

} // namespace ui
