#include "startup/Forms.h"

#include "data/DbError.h"
#include "directories/Unit10.h"
#include "directories/Unit2.h"
#include "directories/Unit22.h"
#include "directories/Unit3.h"
#include "directories/Unit4.h"
#include "directories/Unit5.h"
#include "directories/Unit7.h"
#include "directories/Unit8.h"
#include "directories/Unit9.h"
#include "journal/Unit1.h"
#include "journal/Unit11.h"
#include "reports/Unit16.h"
#include "reports/Unit17.h"
#include "reports/Unit18.h"
#include "reports/Unit20.h"
#include "reports/Unit21.h"
#include "startup/Unit23.h"
#include "startup/Unit6.h"
#include "startup/VersionGate.h"
#include "timesheets/Unit15.h"
#include "timesheets/Unit19.h"
#include "timesheets/Unit24.h"
#include "timesheets/Unit25.h"
#include "timesheets/Unit26.h"
#include "timesheets/Unit27.h"
#include "ui/ErrorReport.h"
#include "ui/Messages.h"
#include "ui/Program.h"

#include <QScopedValueRollback>

Forms::Forms(TDataModule6& module)
    : DataModule6(module) {}

void Forms::createAll() {
    Form1 = new TForm1(*this);
    Form23 = new TForm23(*this);
    Form2 = new TForm2(*this);
    Form3 = new TForm3(*this);
    Form4 = new TForm4(*this);
    Form5 = new TForm5(*this);
    Form7 = new TForm7(*this);
    Form8 = new TForm8(*this);
    Form9 = new TForm9(*this);
    Form10 = new TForm10(*this);
    Form11 = new TForm11(*this);
    Form18 = new TForm18(*this);
    Form19 = new TForm19(*this);
    Form21 = new TForm21(*this);
    Form15 = new TForm15(*this);
    Form16 = new TForm16(*this);
    Form17 = new TForm17(*this);
    Form20 = new TForm20(*this);
    Form22 = new TForm22(*this);
    Form24 = new TForm24(*this);
    Form25 = new TForm25(*this);
    Form26 = new TForm26(*this);
    Form27 = new TForm27(*this);
}

Forms::~Forms() {
    // Reverse order of creation.
    delete Form27;
    delete Form26;
    delete Form25;
    delete Form24;
    delete Form22;
    delete Form20;
    delete Form17;
    delete Form16;
    delete Form15;
    delete Form21;
    delete Form19;
    delete Form18;
    delete Form11;
    delete Form10;
    delete Form9;
    delete Form8;
    delete Form7;
    delete Form5;
    delete Form4;
    delete Form3;
    delete Form2;
    delete Form23;
    delete Form1;
}

void Forms::CheckVersion() {
    const startup::BuildStamp stamp = startup::currentBuildStamp();
    Form1->buildDate = stamp.date;
    Form1->buildTime = stamp.time;
    if (startup::runVersionGate(DataModule6, stamp) == startup::GateResult::Refused) {
        Form23->Timer1->start();
        ui::error(QStringLiteral("Версия программы не соответсвует БД! Запустите программу через 5 мин."),
                  QStringLiteral("Ошибка"));
        ui::requestEnd();
    }
}

void Forms::checkVersionReported() {
    if (gateRunning_) return;
    const QScopedValueRollback running(gateRunning_, true);
    for (;;) {
        try {
            CheckVersion();
            return;
        } catch (const data::DbError& e) {
            if (!e.connectionLost()) {
                ui::report(e);
                return;
            }
            ui::Message ask = ui::describe(e);
            ask.kind = ui::MessageKind::Question;
            ask.caption = QStringLiteral("Нет связи с базой данных");
            ask.text = QStringLiteral("Нет связи с базой данных: сервер не отвечает. Программа может "
                                      "оставаться открытой, пока связь не появится.\n\nПовторить попытку "
                                      "подключения? «Нет» — выйти из программы.");
            if (!ui::show(ask)) {
                ui::requestEnd();
                return;
            }
        }
    }
}
