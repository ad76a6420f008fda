/*
 * Finds the text a widget shows by painting it onto a device whose paint engine keeps only text.
 * drawnText gives the widget's size to a RecordingDevice and renders the widget and its children
 * into it. The device's RecordingEngine ignores pixmaps and polygons and appends each text item to
 * the caller's list, with its point mapped through the painter's current transform. That way child
 * widgets' runs land in the rendered widget's coordinates. drawnTexts drops the positions.
 */
#include "tests/support/DrawnText.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>
#include <QWidget>

namespace testing {
namespace {

class RecordingEngine : public QPaintEngine {
public:
    explicit RecordingEngine(QList<DrawnRun>& runs)
        : QPaintEngine(QPaintEngine::AllFeatures)
        , runs_(runs) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // Only a transform change is kept; the mapping below needs it to place a child's text, which
    // is drawn with the child's offset in the transform.
    void updateState(const QPaintEngineState& state) override {
        if (state.state() & QPaintEngine::DirtyTransform) transform_ = state.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    // The run is recorded exactly as the style passed it, so an elided text keeps its ellipsis.
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        runs_ << DrawnRun{item.text(), transform_.map(p)};
    }
    Type type() const override { return QPaintEngine::User; }

private:
    QList<DrawnRun>& runs_;
    QTransform transform_;
};

class RecordingDevice : public QPaintDevice {
public:
    RecordingDevice(const QSize& size, QList<DrawnRun>& runs)
        : size_(size)
        , engine_(runs) {}
    // paintEngine is const in QPaintDevice, but painting needs a mutable engine, and the engine
    // lives inside this device.
    QPaintEngine* paintEngine() const override { return const_cast<RecordingEngine*>(&engine_); }

protected:
    // Fixed screen-like metrics: 96 dpi and a pixel ratio of 1, so the recorded coordinates are
    // the widget's own pixels.
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    QSize size_;
    RecordingEngine engine_;
};

} // namespace

QList<DrawnRun> drawnText(QWidget* widget) {
    QList<DrawnRun> runs;
    RecordingDevice device(widget->size(), runs);
    // render paints the widget and its children synchronously into the device, filling runs before
    // it is returned.
    widget->render(&device);
    return runs;
}

QStringList drawnTexts(QWidget* widget) {
    QStringList texts;
    for (const DrawnRun& run : drawnText(widget))
        texts << run.text;
    return texts;
}

} // namespace testing
