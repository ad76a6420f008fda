#include "ui/Guarded.h"

namespace ui {

void later(QObject* context, std::function<void()> handler) {
    QMetaObject::invokeMethod(
        context,
        [handler = std::move(handler), alive = QPointer<QObject>(context)] {
            runReported([handler, alive] { // copied: a run deferred past a wait outlives this call
                if (alive) handler();
            });
        },
        Qt::QueuedConnection);
}

} // namespace ui
