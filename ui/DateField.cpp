#include "ui/DateField.h"

#include <QDateEdit>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace ui {

namespace {

// Watches the box's text line: a click (not a drag over part of it) selects the part it landed in.
class SectionOnClick : public QObject {
public:
    explicit SectionOnClick(QDateEdit* edit)
        : QObject(edit)
        , edit_(edit) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            const auto* line = static_cast<QLineEdit*>(watched);
            if (!line->hasSelectedText() || line->selectedText().size() < 2)
                edit_->setSelectedSection(edit_->currentSection());
        }
        return false;
    }

private:
    QDateEdit* edit_;
};

} // namespace

void dateField(QDateEdit* edit) {
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    if (auto* line = edit->findChild<QLineEdit*>()) line->installEventFilter(new SectionOnClick(edit));
}

} // namespace ui
