/*
 * Keeps one process-wide list of watched windows, each with an optional test. Entries whose window
 * was destroyed (the QPointer turned null) are pruned on each new watch. confirmLeaving asks the
 * operator only when some visible watched window reports unsaved input.
 */
#include "ui/UnsavedInput.h"

#include "ui/Messages.h"

#include <QPointer>
#include <QWidget>
#include <vector>

namespace ui {

namespace {

struct Watched {
    QPointer<QWidget> window;
    std::function<bool()> unsaved;
};

std::vector<Watched>& watched() {
    static std::vector<Watched> list;
    return list;
}

} // namespace

void watchUnsaved(QWidget* window, std::function<bool()> unsaved) {
    auto& list = watched();
    std::erase_if(list, [](const Watched& w) { return !w.window; });
    list.push_back({window, std::move(unsaved)});
}

QStringList unsavedWindows() {
    QStringList titles;
    for (const Watched& w : watched())
        if (w.window && w.window->isVisible() && (!w.unsaved || w.unsaved()))
            titles << QStringLiteral("«%1»").arg(w.window->windowTitle());
    return titles;
}

bool confirmLeaving() {
    const QStringList titles = unsavedWindows();
    if (titles.isEmpty()) return true;
    return show({MessageKind::Question,
                 QStringLiteral("В открытых окнах есть несохранённые данные: %1. При выходе они пропадут.\n\n"
                                "Выйти из программы?")
                     .arg(titles.join(QStringLiteral(", "))),
                 QStringLiteral("Выход из программы"), QString(), QStringLiteral("Выйти"),
                 QStringLiteral("Остаться"), false});
}

} // namespace ui
