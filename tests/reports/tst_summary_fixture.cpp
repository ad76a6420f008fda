/*
 * Builds the summary reports' test plant and drives the program's reports window the way a user
 * would. SummaryProgram starts the program over the registered plant with the clock fixed on
 * kPrinted. choose sets the period and kind in the window, and print presses a report button and
 * reads the preview through a modal script. exportRows presses the export button and reads the
 * saved workbook back with a Python script. reportOf maps a report, given by enum or by test name,
 * to its button and layout.
 */
#include "tests/reports/tst_summary_fixture.h"

#include "engine/Preview.h"
#include "startup/Startup.h"
#include "ui/Clock.h"
#include "workbook/Excel.h"

#include <QProcess>
#include <QTest>

namespace testing {

// Both smena and fatigue hold a row on 2020-11-30 and one on 2021-01-01, one day either side of
// December, so each bound of the period is exercised by the reports.
const char* const kPlant =
    "insert into cmn_contractor.person (id, s_caption) values (1, 'Иванов И.И.'), (2, 'Петров П.П.');"
    "insert into cmn_classifier.item (id, id_level, s_caption) values (11, 2, 'Корпуса'), (12, 2, 'Крышки'), "
    "(13, 2, 'Решётки');"
    "insert into cmn_gds_and_srv.gds_and_srv (id, s_caption, massa, id_class_item) values "
    "(10, 'Б-10', 2, 11), (11, 'А-11', 0.5, 12), (12, 'В-12', 1.2, 13);"
    "insert into accounts_dep.vid_oper (id, vid) values (1, 'Сварка'), (2, 'Покраска'), (3, 'Грунтовка');"
    "insert into accounts_dep.oper (id, vid, naimen, i_id) values (100, 1, 0, 10), (101, 2, 1, 11), "
    "(102, 1, 0, 11), (103, 3, 1, 12);"
    "insert into accounts_dep.smena (data, smena, w_id, i_id, o_id, cena, kol_vo, brak, color, time, ok, "
    "prize) "
    "values ('2020-12-01', 1, 1, 10, 100, 1.5, 10, 1, 0, 4, 'ok', 10),"
    "('2020-12-15', 1, 1, 11, 101, 2, 5, 0, 1013, 3, 'ok', 0),"
    "('2020-12-20', 2, 1, 12, 103, 2.5, 4, 0, 1, 2, 'no', 0),"
    "('2020-12-10', 1, 2, 10, 100, 1.5, 6, 0, 0, 0, 'ok', 0),"
    "('2021-01-01', 1, 2, 11, 102, 3, 100, 0, 0, 8, 'ok', 0),"
    "('2020-11-30', 1, 1, 10, 100, 1.5, 50, 0, 0, 8, 'ok', 0);"
    "insert into accounts_dep.fatigue (id_nom, id_o, id_p, d_date, cnt, price, i_night) values "
    "(11, 7777, 1, '2020-12-01', 2, 100, 0), (12, 7778, 1, '2020-12-31', 3, 50, 1),"
    "(11, 7777, 1, '2021-01-01', 5, 100, 0), (11, 7778, 2, '2020-11-30', 1, 80, 0);";

namespace {

// The first sheet's rows, cells joined by " | ", numbers marked with "#".
const char* const kReadRows = R"(
import sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
for row in sheet.iter_rows(values_only=True):
    cells = []
    for v in row:
        if isinstance(v, (int, float)):
            cells.append("#" + format(v, "g"))
        else:
            cells.append("" if v is None else v)
    print(" | ".join(cells))
)";

} // namespace

namespace {
// The plant hands its name and SQL to TestProgram through the SummaryProgram constructor below;
// the registration object is built during static initialisation.
const Plant kSummaryPlant{"summary reports", kPlant};
const PlantRegistration summaryPlant(kSummaryPlant);
} // namespace

SummaryProgram::SummaryProgram()
    : program(kSummaryPlant)
    , reports(program.windows->reports) {
    // Fixed at 9:00 on 15 January 2021 so that every page footer reads kOnePageFooter and the menu
    // proposes December; the destructor clears it again.
    ui::Clock::set(QDateTime(kPrinted, QTime(9, 0)));
}

SummaryProgram::~SummaryProgram() {
    ui::Clock::set(QDateTime());
}

void SummaryProgram::choose(const QDate& from, const QDate& to, int kind) {
    reports.fromDate->setDate(from);
    reports.toDate->setDate(to);
    // Clicking the radio item, rather than setting it, goes through the same signals as a user's
    // choice.
    reports.kindGroup->item(kind)->click();
}

Printed SummaryProgram::print(QPushButton* button, reports::PeriodLayout& layout) {
    Printed printed;
    ModalScripts scripts;
    // The script answers the first modal dialog the click opens: a preview's document is read
    // while it is still open, and any other dialog is only rejected, leaving previewed false.
    scripts.push([&](QDialog* dialog) {
        auto* preview = qobject_cast<report::PreviewDialog*>(dialog);
        printed.previewed = preview != nullptr;
        printed.previewTitle = layout.title();
        if (!preview) return int(QDialog::Rejected);
        printed.lines = preview->document().lines();
        printed.pages = int(preview->document().pages.size());
        return int(QDialog::Rejected);
    });
    // click() returns only after the modal preview has been answered by the script, so printed is
    // filled by then.
    button->click();
    return printed;
}

QStringList SummaryProgram::exportRows() {
    const qsizetype before = opened.size();
    reports.exportButton->click();
    // A workbook counts only if the export appended its path to opened; otherwise nothing was
    // saved and no rows are read.
    if (opened.size() == before) return {};
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(kReadRows), opened.last()});
    // Waits up to 60 seconds; a timeout or a failed script logs Python's error output and yields
    // no rows.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning("cannot read the workbook back: %s", python.readAllStandardError().constData());
        return {};
    }
    return QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

ReportOf reportOf(SummaryProgram& p, Report report) {
    const auto buttons = p.reports.reportButtons(); // in the order of the reports
    return {buttons[std::size_t(report)], &p.reports.layout(report)};
}

ReportOf reportOf(SummaryProgram& p, const QString& name) {
    const QStringList names{"workers", "products", "workers detail", "products detail"};
    return reportOf(p, Report(names.indexOf(name)));
}

} // namespace testing
