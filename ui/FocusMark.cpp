#include "ui/FocusMark.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <memory>

namespace ui {

namespace {

// Draws as the application's style does, with a control that has the focus drawn as one reached by
// the keyboard.
class FocusMarkStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        QProxyStyle::drawPrimitive(element, marked(option).get(), painter, widget);
    }
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        QProxyStyle::drawControl(element, marked(option).get(), painter, widget);
        // A button's own frame is faint: a focused one gets a frame of the highlight colour that
        // stands out, small "..." buttons included.
        if (element == CE_PushButton && option && (option->state & State_HasFocus)) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(option->palette.color(QPalette::Highlight), 2));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
            painter->restore();
        }
    }
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        std::unique_ptr<QStyleOption> copy = marked(option);
        QProxyStyle::drawComplexControl(control, static_cast<const QStyleOptionComplex*>(copy.get()), painter,
                                        widget);
    }

private:
    // A copy of the option (of its own type, so that the style reads every field of it) with the
    // keyboard's focus mark where the control has the focus.
    static std::unique_ptr<QStyleOption> marked(const QStyleOption* option) {
        std::unique_ptr<QStyleOption> copy = copyOf(option);
        if (copy && (copy->state & State_HasFocus)) copy->state |= State_KeyboardFocusChange;
        return copy;
    }

    template <typename Option> static std::unique_ptr<QStyleOption> copyAs(const QStyleOption* option) {
        if (const auto* typed = qstyleoption_cast<const Option*>(option))
            return std::make_unique<Option>(*typed);
        return nullptr;
    }

    static std::unique_ptr<QStyleOption> copyOf(const QStyleOption* option) {
        if (!option) return nullptr;
        for (auto copy :
             {&copyAs<QStyleOptionButton>, &copyAs<QStyleOptionFocusRect>, &copyAs<QStyleOptionComboBox>,
              &copyAs<QStyleOptionSpinBox>, &copyAs<QStyleOptionFrame>, &copyAs<QStyleOptionTab>,
              &copyAs<QStyleOptionViewItem>, &copyAs<QStyleOptionHeader>, &copyAs<QStyleOptionSlider>,
              &copyAs<QStyleOptionToolButton>, &copyAs<QStyleOptionMenuItem>,
              &copyAs<QStyleOptionProgressBar>, &copyAs<QStyleOptionGroupBox>, &copyAs<QStyleOptionTitleBar>,
              &copyAs<QStyleOptionComplex>})
            if (std::unique_ptr<QStyleOption> made = copy(option)) return made;
        return std::make_unique<QStyleOption>(*option);
    }
};

} // namespace

void markFocusAlways(QApplication& application) {
    if (dynamic_cast<FocusMarkStyle*>(QApplication::style())) return;
    application.setStyle(new FocusMarkStyle(QApplication::style()->name()));
}

} // namespace ui
