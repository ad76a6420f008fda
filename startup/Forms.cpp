/*
 * Makes each window once, passing this Forms so each can reach the data module and the other
 * windows through its pointers, and deletes them in the opposite order. It also runs the version
 * gate. CheckVersion does one run and ends the program when the gate refuses. checkVersionReported
 * wraps it so that database failures are reported and a lost connection can be retried. Runs that
 * start while its message is open are skipped.
 */
#include "startup/Forms.h"

#include "data/DbError.h"
#include "directories/OperationKindEditor.h"
#include "directories/OperationKindList.h"
#include "directories/PriceEditor.h"
#include "directories/PriceList.h"
#include "directories/PriceNormsWindow.h"
#include "directories/ProductEditor.h"
#include "directories/ProductList.h"
#include "directories/WorkerEditor.h"
#include "directories/WorkerList.h"
#include "journal/EntryEditor.h"
#include "journal/JournalWindow.h"
#include "reports/ProductsDetailLayout.h"
#include "reports/ProductsReportLayout.h"
#include "reports/SummaryReportsWindow.h"
#include "reports/WorkersDetailLayout.h"
#include "reports/WorkersReportLayout.h"
#include "startup/DataModule.h"
#include "startup/LoginWindow.h"
#include "startup/VersionGate.h"
#include "timesheets/ExtraWorkEditor.h"
#include "timesheets/ExtraWorkRegister.h"
#include "timesheets/NomenclaturePicker.h"
#include "timesheets/PayTimesheetWindow.h"
#include "timesheets/ShiftTimesheetLayout.h"
#include "timesheets/ShiftTimesheetWindow.h"
#include "ui/ErrorReport.h"
#include "ui/Messages.h"
#include "ui/Program.h"

#include <QScopedValueRollback>

Forms::Forms(DataModule& module)
    : module(module) {}

void Forms::createAll() {
    // Every window pointer is null until this runs.
    journal = new JournalWindow(*this);
    login = new LoginWindow(*this);
    workerEditor = new WorkerEditor(*this);
    productList = new ProductList(*this);
    priceList = new PriceList(*this);
    workerList = new WorkerList(*this);
    productEditor = new ProductEditor(*this);
    operationKindList = new OperationKindList(*this);
    operationKindEditor = new OperationKindEditor(*this);
    priceEditor = new PriceEditor(*this);
    entryEditor = new EntryEditor(*this);
    summaryReports = new SummaryReportsWindow(*this);
    shiftTimesheet = new ShiftTimesheetWindow(*this);
    productsDetail = new ProductsDetailLayout(*this);
    shiftTimesheetLayout = new ShiftTimesheetLayout(*this);
    workersReport = new WorkersReportLayout(*this);
    productsReport = new ProductsReportLayout(*this);
    workersDetail = new WorkersDetailLayout(*this);
    priceNorms = new PriceNormsWindow(*this);
    extraWorkEditor = new ExtraWorkEditor(*this);
    extraWorkRegister = new ExtraWorkRegister(*this);
    nomenclaturePicker = new NomenclaturePicker(*this);
    payTimesheet = new PayTimesheetWindow(*this);
}

Forms::~Forms() {
    // Reverse order of creation.
    delete payTimesheet;
    delete nomenclaturePicker;
    delete extraWorkRegister;
    delete extraWorkEditor;
    delete priceNorms;
    delete workersDetail;
    delete productsReport;
    delete workersReport;
    delete shiftTimesheetLayout;
    delete productsDetail;
    delete shiftTimesheet;
    delete summaryReports;
    delete entryEditor;
    delete priceEditor;
    delete operationKindEditor;
    delete operationKindList;
    delete productEditor;
    delete workerList;
    delete priceList;
    delete productList;
    delete workerEditor;
    delete login;
    delete journal;
}

void Forms::CheckVersion() {
    const startup::BuildStamp stamp = startup::currentBuildStamp();
    // The stamp is stored before the gate runs, so the journal has it even when the gate refuses
    // or throws.
    journal->buildDate = stamp.date;
    journal->buildTime = stamp.time;
    if (startup::runVersionGate(module, stamp) == startup::GateResult::Refused) {
        login->Timer1->start();
        ui::error(QStringLiteral("Версия программы не соответсвует БД! Запустите программу через 5 мин."),
                  QStringLiteral("Ошибка"));
        ui::requestEnd();
    }
}

void Forms::checkVersionReported() {
    // A second call returns at once while a run is under way, including one waiting on its
    // message.
    if (gateRunning_) return;
    // The flag is restored on every exit: each return, and any exception other than DbError
    // leaving the loop.
    const QScopedValueRollback running(gateRunning_, true);
    for (;;) {
        try {
            CheckVersion();
            return;
        } catch (const data::DbError& e) {
            // Only a lost connection is offered a retry; any other database error is reported once
            // and the run ends.
            if (!e.connectionLost()) {
                ui::report(e);
                return;
            }
            // Starts from the usual description of the error and replaces its kind, caption and
            // text, so the rest of it still comes along.
            ui::Message ask = ui::describe(e);
            ask.kind = ui::MessageKind::Question;
            ask.caption = QStringLiteral("Нет связи с базой данных");
            ask.text = QStringLiteral("Нет связи с базой данных: сервер не отвечает. Программа может "
                                      "оставаться открытой, пока связь не появится.\n\nПовторить попытку "
                                      "подключения? «Нет» — выйти из программы.");
            // Any answer but yes ends the program; yes goes round the loop and runs the gate
            // again.
            if (!ui::show(ask)) {
                ui::requestEnd();
                return;
            }
        }
    }
}
