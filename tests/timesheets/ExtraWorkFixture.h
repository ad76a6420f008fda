// A small plant with extra-work kinds and nomenclature groups, and the register and editor of
// housekeeping and average-piecework records driven as the program drives them.
#pragma once

#include "tests/support/Support.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace domain {
class DataModule;
}
namespace directories {
class WorkerList;
}
namespace timesheets {
class ExtraWorkEditor;
class ExtraWorkRegister;
class NomenclaturePicker;
} // namespace timesheets

namespace testing {

// Friday 5 March 2021.
inline const QDate kExtraDay(2021, 3, 5);

// Persons 1 "Иванов И.И.", 2 "Петров П.П.", 3 "О'Нил О.О."; classifier items of level 2: 5 "Корпуса",
// 6 "Крышки", 7 "Рамы", and 4 "Металл" of level 1; products 10 (group 5) and 11 (group 6); price rows
// of the kinds 7777 (hourly rate 150) and 7778 (hourly rate 180).
extern const char* const kExtraPlant;

struct ExtraRecord {
    int worker = 1;
    int group = 5;
    int kind = 7777;
    int hours = 8;
    QDate day = kExtraDay;
    double price = 150;
    int holiday = 0;
    int night = 0;
};

QString insertRecord(const ExtraRecord& r);

class ExtraWorkProgram {
public:
    ExtraWorkProgram();
    ~ExtraWorkProgram();

    // Inserts a record; returns its id.
    int add(const ExtraRecord& r) const;
    // An extra-work row of the timesheet, March 2021.
    void addRow(int worker, int kind, int night, const QString& days) const;
    // The worker's extra-work rows of March 2021 as "kind/night: d4 d5 d6" ("-" for an empty day).
    QStringList rows(int worker) const;
    // The records as "worker kind group hours price holiday night", ordered by id.
    QStringList records() const;

    // Opens the register on the day and runs the action while it is shown.
    void inRegister(const QDate& day, const std::function<void()>& action);
    // Runs a register handler that opens the editor ("Добавить" or "Изменить"), with the action run while
    // the editor is shown. Returns whether the editor was shown.
    bool inEditor(void (timesheets::ExtraWorkRegister::*open)(),
                  const std::function<void(timesheets::ExtraWorkEditor&)>& action);
    // In the editor: the worker and the group picked through their pickers (0: not picked), the hours
    // typed over the box's text.
    void pickWorker(timesheets::ExtraWorkEditor& editor, int worker);
    void pickGroup(timesheets::ExtraWorkEditor& editor, int group);
    void fill(timesheets::ExtraWorkEditor& editor, int worker, int group, const QString& hours);

    TestProgram program;
    MessageRecorder messages;
    ModalScripts scripts;
    domain::DataModule& module;
    timesheets::ExtraWorkRegister& extraRegister;
    timesheets::ExtraWorkEditor& editor;
    timesheets::NomenclaturePicker& picker;
    directories::WorkerList& workers;
};

} // namespace testing
