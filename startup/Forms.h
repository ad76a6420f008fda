// The owner of the data module and of every window: creates each once, in start-up order, and
// hands each window the others it talks to.
#pragma once

#include <QString>
#include <QStringList>

class DataModule;
class JournalWindow;
class WorkerEditor;
class ProductList;
class PriceList;
class WorkerList;
class ProductEditor;
class OperationKindList;
class OperationKindEditor;
class PriceEditor;
class EntryEditor;
class ShiftTimesheetLayout;
class WorkersReportLayout;
class ProductsReportLayout;
class SummaryReportsWindow;
class ShiftTimesheetWindow;
class WorkersDetailLayout;
class ProductsDetailLayout;
class PriceNormsWindow;
class LoginWindow;
class ExtraWorkEditor;
class ExtraWorkRegister;
class NomenclaturePicker;
class PayTimesheetWindow;

class Forms {
public:
    explicit Forms(DataModule& module);
    ~Forms();
    Forms(const Forms&) = delete;
    Forms& operator=(const Forms&) = delete;

    // Creates the windows: the journal window (hidden), the login window, then the others.
    void createAll();

    // The version gate as the login window and the journal's timer run it: stores the build stamp
    // on the journal window and, when a newer build has connected, arms the login window's timer,
    // tells the user and ends the program.
    void CheckVersion();
    // The version gate as the journal's timer and the login window's activation run it. A database
    // failure is shown once: while its message is open, the runs that come due pass by. When the
    // database cannot be reached the operator chooses between trying again and leaving the program.
    void checkVersionReported();

    DataModule& module;
    JournalWindow* journal = nullptr;
    LoginWindow* login = nullptr;
    WorkerEditor* workerEditor = nullptr;
    ProductList* productList = nullptr;
    PriceList* priceList = nullptr;
    WorkerList* workerList = nullptr;
    ProductEditor* productEditor = nullptr;
    OperationKindList* operationKindList = nullptr;
    OperationKindEditor* operationKindEditor = nullptr;
    PriceEditor* priceEditor = nullptr;
    EntryEditor* entryEditor = nullptr;
    SummaryReportsWindow* summaryReports = nullptr;
    ShiftTimesheetWindow* shiftTimesheet = nullptr;
    ProductsDetailLayout* productsDetail = nullptr;
    ShiftTimesheetLayout* shiftTimesheetLayout = nullptr;
    WorkersReportLayout* workersReport = nullptr;
    ProductsReportLayout* productsReport = nullptr;
    WorkersDetailLayout* workersDetail = nullptr;
    PriceNormsWindow* priceNorms = nullptr;
    ExtraWorkEditor* extraWorkEditor = nullptr;
    ExtraWorkRegister* extraWorkRegister = nullptr;
    NomenclaturePicker* nomenclaturePicker = nullptr;
    PayTimesheetWindow* payTimesheet = nullptr;

private:
    bool gateRunning_ = false; // a gate run, or its message, is under way
};
