/*
 * Sizes and places top-level windows within their screen's available geometry, and lays out
 * widgets at fixed places that follow an area's size. placeOnScreen bounds the window using
 * freeArea and frameOf, then centres its framed rectangle and clamps it into the area.
 * AnchoredArea keeps each widget's rectangle for the designed size and recomputes it through
 * placeAt on every resize; scrolling wraps such an area so that it asks for its whole design.
 */
#include "ui/ScreenFit.h"

#include <QApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QWindow>

namespace ui {

namespace {

// The window a window opens over: its parent's, else the active one; none when that is itself.
const QWidget* openedOver(const QWidget* window) {
    const QWidget* over = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (!over || !over->isVisible()) over = QApplication::activeWindow();
    return over == window ? nullptr : over;
}

// What the window manager adds around the window: the platform knows it once the window exists (some
// only once it has been shown framed); until then a title bar is allowed for.
QMargins frameOf(QWidget* window) {
    // winId() creates the native window, so windowHandle() exists. Null margins mean the platform
    // does not know the frame yet, and then only a title bar on top is assumed.
    window->winId();
    if (const QWindow* handle = window->windowHandle()) {
        const QMargins known = handle->frameMargins();
        if (!known.isNull()) return known;
    }
    return {0, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window), 0, 0};
}

// The scroll area of an anchored area asks for the area's whole design.
class FittingScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        if (!widget()) return QScrollArea::sizeHint();
        // Asks for the widget's full hint plus the frame on both sides, so the window can open as
        // large as the design.
        const int frame = 2 * frameWidth();
        return widget()->sizeHint() + QSize(frame, frame);
    }
};

} // namespace

QRect freeArea(const QWidget* window) {
    const QWidget* over = openedOver(window);
    QScreen* screen = over ? over->screen() : window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void placeOnScreen(QWidget* window) {
    // A maximised window is the screen's size already.
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    const QRect area = freeArea(window);
    if (area.isEmpty()) return;
    const QMargins frame = frameOf(window);
    const QSize room = area.size().shrunkBy(frame);
    // A window that was already resized keeps its size; otherwise its hint is used. The minimum
    // size wins over the room, even when it is larger.
    QSize size = window->testAttribute(Qt::WA_Resized) ? window->size()
                                                       : window->sizeHint().expandedTo(window->minimumSize());
    size = size.boundedTo(room).expandedTo(window->minimumSize());
    if (size != window->size() || !window->testAttribute(Qt::WA_Resized)) window->resize(size);

    QRect framed(QPoint(0, 0), size.grownBy(frame));
    const QWidget* over = openedOver(window);
    framed.moveCenter(over ? over->frameGeometry().center() : area.center());
    // Right and bottom are clamped before left and top, so a window larger than the area keeps its
    // top-left corner visible. For example, a framed width of 1100 in an area from 0 to 1023:
    // moveRight puts the left edge at -76, then moveLeft puts it at 0.
    if (framed.right() > area.right()) framed.moveRight(area.right());
    if (framed.bottom() > area.bottom()) framed.moveBottom(area.bottom());
    if (framed.left() < area.left()) framed.moveLeft(area.left());
    if (framed.top() < area.top()) framed.moveTop(area.top());
    window->move(framed.topLeft());
}

AnchoredArea::AnchoredArea(const QSize& designed, const QSize& least, QWidget* parent)
    : QWidget(parent)
    , designed_(designed)
    , least_(least) {
    resize(designed);
}

void AnchoredArea::place(QWidget* widget, const QRect& designed, int anchors) {
    widget->setParent(this);
    placed_.insert(widget, {designed, anchors});
    widget->setGeometry(placeAt(placed_.value(widget), size()));
}

QRect AnchoredArea::placeAt(const Placed& placed, const QSize& size) const {
    // For example, a designed width of 800 and an area width of 700 give wider = -100. A stretched
    // widget 300 wide becomes 200, and a right-anchored one at x 600 moves to 500. Stretching
    // takes precedence when both flags are set.
    const int wider = size.width() - designed_.width();
    const int higher = size.height() - designed_.height();
    QRect at = placed.designed;
    if (placed.anchors & StretchWidth)
        at.setWidth(std::max(0, at.width() + wider));
    else if (placed.anchors & AnchorRight)
        at.translate(wider, 0);
    if (placed.anchors & StretchHeight)
        at.setHeight(std::max(0, at.height() + higher));
    else if (placed.anchors & AnchorBottom)
        at.translate(0, higher);
    return at;
}

void AnchoredArea::growDesign(int wider, int higher) {
    // Each rectangle is re-based on the grown design and the area is resized by the same amount.
    // Offsets from the design stay as they were, while anchored and stretched widgets take up the
    // added room.
    const QSize grown = designed_ + QSize(wider, higher);
    for (Placed& placed : placed_)
        placed.designed = placeAt(placed, grown);
    designed_ = grown;
    least_ += QSize(wider, higher);
    updateGeometry();
    resize(size() + QSize(wider, higher));
}

void AnchoredArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (auto at = placed_.cbegin(); at != placed_.cend(); ++at)
        at.key()->setGeometry(placeAt(at.value(), event->size()));
}

QScrollArea* scrolling(QWidget* area, QWidget* parent) {
    auto* scroll = new FittingScrollArea(parent);
    scroll->setObjectName(QStringLiteral("scrolledArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(area);
    return scroll;
}

} // namespace ui
