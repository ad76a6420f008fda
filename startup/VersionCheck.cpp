#include "startup/VersionCheck.h"

#include "data/DbError.h"
#include "domain/DataModule.h"
#include "ui/Clock.h"
#include "ui/ErrorReport.h"
#include "ui/Guarded.h"
#include "ui/Messages.h"
#include "ui/Program.h"
#include "ui/UnsavedInput.h"

#include <QScopedValueRollback>

namespace startup {

domain::BuildStamp currentBuildStamp() {
    const ui::BuildStampText text = ui::buildStampText();
    return domain::buildStampOf(text.date, text.time);
}

VersionCheck::VersionCheck(domain::DataModule& module, QObject* parent)
    : QObject(parent)
    , module_(module) {
    periodic.setObjectName(QStringLiteral("periodicVersionCheck"));
    periodic.setInterval(30000);
    ui::on(&periodic, &QTimer::timeout, this, &VersionCheck::runReported);
    periodic.start();
    ending.setObjectName(QStringLiteral("versionEnding"));
    ending.setInterval(5000);
    ending.setSingleShot(true);
    ui::on(&ending, &QTimer::timeout, this, [] { ui::requestEnd(); });
}

void VersionCheck::run() {
    stamp_ = currentBuildStamp();
    if (domain::runVersionGate(module_, stamp_) == domain::GateResult::Refused) {
        ending.start();
        ui::error(QStringLiteral("Версия программы не соответсвует БД! Запустите программу через 5 мин."),
                  QStringLiteral("Ошибка"));
        ui::requestEnd();
    }
}

void VersionCheck::runReported() {
    // A run that comes due while a message box is open, or while a statement is waited for, passes by:
    // a box is never opened on top of another, and the connection takes one statement at a time. The
    // next run comes in 30 s.
    if (running_ || ui::messageOpen() || module_.connection.busy()) return;
    const QScopedValueRollback running(running_, true);
    for (;;) {
        try {
            run();
            return;
        } catch (const data::DbError& e) {
            if (!e.connectionLost()) {
                if (!e.cancelledByOperator()) ui::report(e);
                return;
            }
            ui::Message ask = ui::describe(e);
            ask.kind = ui::MessageKind::Question;
            ask.caption = QStringLiteral("Нет связи с базой данных");
            ask.text = QStringLiteral("Нет связи с базой данных: сервер не отвечает. Программа может "
                                      "оставаться открытой, пока связь не появится.\n\nПовторить попытку "
                                      "подключения?");
            ask.yes = QStringLiteral("Повторить");
            ask.no = QStringLiteral("Выйти из программы");
            ask.yesIsDefault = true;
            if (ui::show(ask)) continue;
            // Leaving loses what open editors hold: the operator confirms first, or stays.
            if (ui::confirmLeaving()) ui::requestEnd();
            return;
        }
    }
}

} // namespace startup
