#include "ui/StatementWaits.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "ui/ErrorReport.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>
#include <deque>
#include <memory>

namespace ui {

namespace {

// A key the operator typed during a wait, for the widget it was meant for.
struct HeldKey {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
};

// What waits share across the program: how deep the waits are nested (a wait's local loop may show a
// box that waits itself), the keys held, the handlers deferred.
struct WaitState {
    int depth = 0;
    std::deque<HeldKey> keys;
    std::deque<std::function<void()>> deferred;
    QTimer* release = nullptr; // delivers what was held once no wait is under way
};

WaitState& state() {
    static WaitState s;
    return s;
}

bool blockedByModal(QObject* receiver) {
    QWidget* modal = QApplication::activeModalWidget();
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!modal || !widget) return false;
    return widget->window() != modal && !modal->isAncestorOf(widget);
}

// Delivers the held keys in order (while their widgets are shown and not behind another box) and runs
// the deferred handlers; comes back later for a key that must wait for a box to close.
void releaseHeld() {
    WaitState& s = state();
    while (!s.keys.empty()) {
        if (s.depth > 0) return; // a new wait began: its end delivers them
        HeldKey& key = s.keys.front();
        auto* widget = qobject_cast<QWidget*>(key.receiver.data());
        if (!key.receiver || (widget && !widget->isVisible())) {
            s.keys.pop_front(); // typed into a window that has closed meanwhile
            continue;
        }
        if (blockedByModal(key.receiver)) {
            s.release->start(100);
            return;
        }
        HeldKey taken = std::move(key);
        s.keys.pop_front();
        runReported([&] { QCoreApplication::sendEvent(taken.receiver, taken.event.get()); });
    }
    while (!s.deferred.empty() && s.depth == 0) {
        std::function<void()> handler = std::move(s.deferred.front());
        s.deferred.pop_front();
        runReported(handler);
    }
}

void scheduleRelease() {
    WaitState& s = state();
    if (!s.release) {
        s.release = new QTimer(qApp);
        s.release->setSingleShot(true);
        QObject::connect(s.release, &QTimer::timeout, [] { releaseHeld(); });
    }
    s.release->start(0);
}

// The window the operator acted in: where the wait is shown.
QWidget* actingWindow() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    if (QWidget* focus = QApplication::focusWidget()) return focus->window();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows)
        if (w->isVisible() && !(w->windowFlags() & Qt::Popup)) return w;
    return nullptr;
}

// The wait as the window shows it, over its lower part: what it waits for, for how long, and "Отмена".
class WaitPanel : public QFrame {
public:
    WaitPanel(QWidget* window, const QString& waitingFor, std::function<void()> cancel)
        : QFrame(window)
        , text_(new QLabel(QStringLiteral("Ждём: %1").arg(waitingFor), this))
        , time_(new QLabel(this))
        , cancelButton_(new QPushButton(QStringLiteral("Отмена"), this)) {
        setObjectName(QStringLiteral("waitPanel"));
        text_->setObjectName(QStringLiteral("waitText"));
        time_->setObjectName(QStringLiteral("waitTime"));
        cancelButton_->setObjectName(QStringLiteral("waitCancelButton"));
        setFrameShape(QFrame::Box);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(255, 248, 200));
        setPalette(p);
        text_->setWordWrap(true);
        QFont bold = text_->font();
        bold.setBold(true);
        text_->setFont(bold);
        cancelButton_->setFocusPolicy(Qt::NoFocus); // the window's focus stays where the operator typed
        cancelButton_->setAutoDefault(false);
        auto* words = new QVBoxLayout;
        words->addWidget(text_);
        words->addWidget(time_);
        auto* row = new QHBoxLayout(this);
        row->addLayout(words, 1);
        row->addWidget(cancelButton_, 0, Qt::AlignVCenter);
        // Not a guarded handler: it must run during the wait, and it cannot fail.
        QObject::connect(cancelButton_, &QPushButton::clicked, this,
                         [cancel = std::move(cancel)] { cancel(); });
        place();
    }

    void showWaited(qint64 milliseconds) {
        time_->setText(QStringLiteral("%1 с · Esc или «Отмена» — не ждать").arg(milliseconds / 1000));
        if (!isVisible()) {
            place();
            show();
            raise();
        }
    }

private:
    void place() {
        QWidget* window = parentWidget();
        const int width = std::clamp(window->width() - 16, 200, 520);
        const int height = std::max(sizeHint().height(), layout()->heightForWidth(width));
        setGeometry((window->width() - width) / 2, std::max(0, window->height() - height - 40), width,
                    height);
    }

    QLabel* text_;
    QLabel* time_;
    QPushButton* cancelButton_;
};

// During a wait: typed keys are held, clicks outside the panel and window closings refused, Esc
// cancels once the wait is shown.
class InputHold : public QObject {
public:
    InputHold(std::function<bool(QObject*)> insidePanel, std::function<bool()> cancel)
        : insidePanel_(std::move(insidePanel))
        , cancel_(std::move(cancel)) {
        qApp->installEventFilter(this);
    }
    ~InputHold() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        switch (event->type()) {
        case QEvent::ShortcutOverride: // no shortcut fires; the key itself is held below
            event->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) {
                if (event->type() == QEvent::KeyPress && cancel_()) escapeTaken_ = true;
                if (escapeTaken_) {
                    if (event->type() == QEvent::KeyRelease) escapeTaken_ = false;
                    return true;
                }
            }
            state().keys.push_back({receiver, std::unique_ptr<QEvent>(event->clone())});
            return true;
        }
        case QEvent::InputMethod:
            state().keys.push_back({receiver, std::unique_ptr<QEvent>(event->clone())});
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::Drop:
            return !insidePanel_(receiver);
        case QEvent::Close:
            if (auto* w = qobject_cast<QWidget*>(receiver); w && w->isWindow()) {
                event->ignore();
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    std::function<bool(QObject*)> insidePanel_;
    std::function<bool()> cancel_;
    bool escapeTaken_ = false;
};

} // namespace

bool waitUnderWay() {
    return state().depth > 0;
}

void afterWaits(std::function<void()> handler) {
    if (!waitUnderWay()) {
        handler();
        return;
    }
    state().deferred.push_back(std::move(handler));
}

bool askTryAgain(const data::DbError& error) {
    const QString waited = error.waitedMs() >= 1000
                               ? QStringLiteral("Ждали %1 с").arg(error.waitedMs() / 1000)
                               : QStringLiteral("Не дождались");
    return show(
        {MessageKind::Question,
         QStringLiteral("%1: %2.\nДействие не выполнено, ничего не записано; то, что введено в окне, "
                        "осталось.\n\nПовторить?")
             .arg(waited, error.waitingFor().isEmpty() ? data::waitingForServer() : error.waitingFor()),
         QStringLiteral("Ожидание"), error.message(), QStringLiteral("Повторить"), QStringLiteral("Отмена"),
         true});
}

StatementWaits::StatementWaits(data::Connection& connection)
    : connection_(connection) {
    connection_.setWaiter(this);
}

StatementWaits::~StatementWaits() {
    connection_.setWaiter(nullptr);
}

bool StatementWaits::tryAgain(const data::DbError& error) {
    return askTryAgain(error);
}

void StatementWaits::wait(data::RunningStatement& statement) {
    if (statement.waitFinished(kQuietWaitMs)) return;
    WaitState& s = state();
    ++s.depth;
    const auto over = qScopeGuard([&s] {
        if (--s.depth == 0 && (!s.keys.empty() || !s.deferred.empty())) scheduleRelease();
    });

    QEventLoop loop;
    statement.whenFinished(
        [&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
    const auto unhook = qScopeGuard([&statement] { statement.whenFinished({}); });

    QPointer<WaitPanel> panel;
    QPointer<QWidget> window = actingWindow();
    const auto cancel = [&statement, &panel] {
        if (!panel || !panel->isVisible()) return false;
        statement.cancel();
        return true;
    };
    InputHold hold(
        [&panel](QObject* receiver) {
            auto* widget = qobject_cast<QWidget*>(receiver);
            return panel && widget && (widget == panel || panel->isAncestorOf(widget));
        },
        cancel);
    const auto removePanel = qScopeGuard([&panel] { delete panel.data(); });

    QTimer shown;
    QObject::connect(&shown, &QTimer::timeout, [&] {
        if (!panel && window) panel = new WaitPanel(window, statement.waitingFor(), [cancel] { cancel(); });
        if (panel) panel->showWaited(statement.elapsedMs());
        shown.start(1000);
    });
    shown.setSingleShot(true);
    shown.start(std::max<int>(0, kWaitShownAfterMs - int(statement.elapsedMs())));
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    if (!statement.finished()) loop.exec();
}

} // namespace ui
