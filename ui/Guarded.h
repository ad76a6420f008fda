// The one guarded way every handler of the program is connected: a button's click, a menu item, a
// timer, a model's or a dataset's signal, a queued call. An exception the handler raises never leaves
// the slot: it is caught there and shown (ui::runReported), the action stops, and the program goes on.
// A handler that comes due while the windows wait for a statement runs once the wait is over, so that
// it never reaches the connection meanwhile (ui/StatementWaits.h).
#pragma once

#include "ui/ErrorReport.h"
#include "ui/StatementWaits.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <concepts>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

namespace ui {

namespace guarding {

// How many of the signal's first arguments the handler takes (from all of them down to none).
template <typename Handler, typename Tuple, std::size_t N = std::tuple_size_v<Tuple>>
constexpr std::size_t takenArguments() {
    return []<std::size_t... I>(std::index_sequence<I...>) {
        if constexpr (std::is_invocable_v<Handler&, std::tuple_element_t<I, Tuple>...>)
            return N;
        else if constexpr (N == 0)
            return std::size_t(-1); // takes none of them: not a handler for this signal
        else
            return takenArguments<Handler, Tuple, N - 1>();
    }
    (std::make_index_sequence<N>{});
}

// The callable connected in place of the handler: runs it guarded with the arguments it takes, copied
// so that a run deferred past a wait still has them, and only while the context object lives. A handler
// that takes no arguments (a timer's) runs once after a wait, however often it came due meanwhile.
template <typename Handler> struct GuardedSlot {
    Handler handler;
    QPointer<const QObject> context;
    std::shared_ptr<bool> deferred = std::make_shared<bool>(false);
    template <typename... Args> void operator()(const Args&... args) {
        using Taken = std::tuple<std::decay_t<Args>...>;
        constexpr std::size_t taken = takenArguments<Handler, Taken>();
        static_assert(taken != std::size_t(-1), "the handler does not take the signal's arguments");
        if constexpr (taken == 0) {
            if (waitUnderWay()) {
                if (*deferred) return;
                *deferred = true;
            }
        }
        runReported([handler = handler, context = context, deferred = deferred,
                     arguments = Taken(args...)]() mutable {
            *deferred = false;
            if (!context) return;
            [&]<std::size_t... I>(std::index_sequence<I...>) {
                std::invoke(handler, std::get<I>(arguments)...);
            }
            (std::make_index_sequence<taken>{});
        });
    }
};

} // namespace guarding

// Connects the signal to the handler, run guarded; the connection ends with the context object.
template <typename Signal, typename Handler>
requires(!std::is_member_function_pointer_v<Handler>) QMetaObject::Connection
    on(const typename QtPrivate::FunctionPointer<Signal>::Object* sender, Signal signal,
       const QObject* context, Handler handler) {
    return QObject::connect(sender, signal, context,
                            guarding::GuardedSlot<Handler>{std::move(handler), context});
}

// Connects the signal to a member function of the receiver, run guarded.
template <typename Signal, typename Receiver, typename Slot>
requires std::is_member_function_pointer_v<Slot> QMetaObject::Connection
on(const typename QtPrivate::FunctionPointer<Signal>::Object* sender, Signal signal, Receiver* receiver,
   Slot slot) {
    auto call = [ receiver, slot ]<typename... Args>(
        Args && ... args) requires std::is_invocable_v<Slot, Receiver*, Args...> {
        std::invoke(slot, receiver, std::forward<Args>(args)...);
    };
    return QObject::connect(sender, signal, receiver,
                            guarding::GuardedSlot<decltype(call)>{std::move(call), receiver});
}

// Runs the handler guarded once control is back in the event loop (a queued call), while the context
// object lives.
void later(QObject* context, std::function<void()> handler);

} // namespace ui
