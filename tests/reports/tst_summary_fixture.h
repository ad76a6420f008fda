// A small plant with a month of work for the summary reports' tests, the program's windows over
// it, and helpers that run a report or the export the way the user does and read back what came
// out.
#pragma once

#include "tests/support/ExcelCapture.h"
#include "tests/support/Support.h"

#include <QDate>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "reports/SummaryReportsWindow.h"

class QPushButton;

namespace testing {

// December 2020, the period the plant's work is in: "с" and "по" (not included).
inline const QDate kFrom(2020, 12, 1);
inline const QDate kTo(2021, 1, 1);
// The day the reports are printed on (the program's clock), and their page footer on one page.
inline const QDate kPrinted(2021, 1, 15);
inline const char* const kOnePageFooter = "15.01.2021 | Стр. 1 из 1";

// Workers 1 "Иванов И.И." and 2 "Петров П.П."; nomenclature groups 11 "Корпуса", 12 "Крышки",
// 13 "Решётки"; products 10 "Б-10" (Корпуса, 2 boxes), 11 "А-11" (Крышки, 0.5), 12 "В-12"
// (Решётки, 1.2); kinds 1 "Сварка", 2 "Покраска", 3 "Грунтовка"; price rows 100 Сварка of Б-10
// (finished), 101 Покраска of А-11 (blanks), 102 Сварка of А-11 (finished), 103 Грунтовка of В-12
// (blanks). In December Иванов welded Б-10 on the 1st (10, 1 reject, 4 h, 1.5 each), painted А-11
// colour 1013 (5, 3 h, 2 each) and primed В-12 colour 1 (4, 2 h, 2.5 each); Петров welded Б-10
// (6, no hours, 1.5 each). Outside it: Иванов on 30 November, Петров on 1 January. Extra work of
// Иванов: housekeeping on 1 December for Корпуса (2 h at 100, day) and average piecework on
// 31 December for Крышки (3 h at 50, night); outside the period housekeeping on 1 January and
// Петров's average piecework on 30 November.
extern const char* const kPlant;

// What a printed report showed: its pages' lines, read while the preview was open.
struct Printed {
    bool previewed = false; // a print preview was shown
    QString previewTitle;
    QStringList lines;
    int pages = 0;
};

class SummaryProgram {
public:
    SummaryProgram();
    ~SummaryProgram();

    // Chooses the period in the window's date pickers and the kind of output (0 "Все",
    // 1 "Готовая продукция", 2 "Заготовки").
    void choose(const QDate& from, const QDate& to, int kind = 0);
    // Presses a report button; the preview is closed at once.
    Printed print(QPushButton* button, reports::PeriodLayout& layout);
    // Presses the export button; the rows of the saved workbook's first sheet, cells joined by
    // " | ", numbers marked with "#" ("#2.5"); empty when no workbook was shown.
    QStringList exportRows();

    TestProgram program;
    MessageRecorder messages;
    reports::SummaryReportsWindow& reports;
    testing::ExcelCapture excel;
    QStringList& opened = excel.opened; // workbooks handed to the desktop
};

// A report of the window: its button and layout.
using Report = reports::SummaryReportsWindow::Report;
struct ReportOf {
    QPushButton* button;
    reports::PeriodLayout* layout;
};
ReportOf reportOf(SummaryProgram& p, Report report);
// A report by the name the tests give it: "workers", "products", "workers detail", "products detail".
ReportOf reportOf(SummaryProgram& p, const QString& name);

} // namespace testing
