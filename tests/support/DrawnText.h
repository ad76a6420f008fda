// What a widget shows as text: the widget and its children are painted onto a recording device, and
// every text run the painting draws is kept with its place, exactly as the style drew it (an elided
// text comes out with its "…").
#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

class QWidget;

namespace testing {

struct DrawnRun {
    QString text;
    QPointF at; // in the widget's coordinates
};

QList<DrawnRun> drawnText(QWidget* widget);
// The texts alone, in painting order.
QStringList drawnTexts(QWidget* widget);

} // namespace testing
