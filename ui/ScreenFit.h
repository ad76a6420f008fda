// Windows on a small screen (1024 x 768 and less). Every window opens within the free area of its
// screen and no larger than it (showModal places each window so). A window drawn at fixed places
// keeps its drawing where the screen has room; where it has not, its client area is narrower or
// lower: the widgets anchored to the right or the bottom keep their distance to that edge, the
// stretched ones (the grids) give up the room, and below the area's least size it scrolls inside
// the window, so that every control stays reachable.
#pragma once

#include <QHash>
#include <QRect>
#include <QScrollArea>
#include <QWidget>

namespace ui {

// The free area (without panels and docks) of the screen the window opens on: the screen of its
// parent, else of the active window, else the primary one.
QRect freeArea(const QWidget* window);

// Limits the window to the free area of its screen and places it there: centred over its parent (or
// the active window) where that leaves it on the screen, otherwise moved into the area.
void placeOnScreen(QWidget* window);

// How a placed widget follows its area's size.
enum Anchor {
    AnchorLeft = 0,    // keeps its place and size
    AnchorRight = 1,   // keeps its distance to the right edge
    StretchWidth = 2,  // keeps its distances to both sides
    AnchorBottom = 4,  // keeps its distance to the bottom edge
    StretchHeight = 8, // keeps its distances to the top and the bottom
    StretchBoth = StretchWidth | StretchHeight,
};

// A client area laid out at fixed places for its designed size.
class AnchoredArea : public QWidget {
public:
    AnchoredArea(const QSize& designed, const QSize& least, QWidget* parent = nullptr);

    // Puts the widget into the area at its designed place, following the anchors (a sum of Anchor).
    void place(QWidget* widget, const QRect& designed, int anchors = AnchorLeft);
    // The design made wider or higher: the anchored widgets move and stretch with it.
    void growDesign(int wider, int higher = 0);
    QSize designedSize() const { return designed_; }

    QSize sizeHint() const override { return designed_; }
    QSize minimumSizeHint() const override { return least_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Placed {
        QRect designed;
        int anchors = AnchorLeft;
    };
    QRect placeAt(const Placed& placed, const QSize& size) const;

    QSize designed_;
    QSize least_;
    QHash<QWidget*, Placed> placed_;
};

// The area inside a scroll area without a frame: as large as the area's design where the window has
// room, scrolling where it has not.
QScrollArea* scrolling(QWidget* area, QWidget* parent = nullptr);

} // namespace ui
