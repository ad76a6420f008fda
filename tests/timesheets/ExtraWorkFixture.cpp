/*
 * Sets up the tests of the extra-work register. It provides a plant of workers, classifier items,
 * goods, operations and norms, which is registered so that --templates builds it into a template.
 * ExtraWorkProgram starts the whole program on a copy of that plant with the clock fixed, writes
 * fatigue and h_tabel rows over libpq and reads them back as short text lines. The helpers that
 * open windows push a modal script before the click or call that opens the window, so each script
 * is waiting when its window is shown.
 */
#include "tests/timesheets/ExtraWorkFixture.h"

#include "startup/Startup.h"
#include "ui/Clock.h"

#include <memory>

namespace testing {

// The ids here are the ones the tests refer to; the doubled quote in the third name is SQL's
// escape for an apostrophe.
const char* const kExtraPlant =
    "insert into cmn_contractor.person (id, s_caption) values (1, 'Иванов И.И.'), (2, 'Петров П.П.'), "
    "(3, 'О''Нил О.О.');"
    "insert into cmn_classifier.item (id, id_level, s_caption) values (4, 1, 'Металл'), (5, 2, 'Корпуса'), "
    "(6, 2, 'Крышки'), (7, 2, 'Рамы');"
    "insert into cmn_gds_and_srv.gds_and_srv (id, s_caption, id_class_item) values (10, 'К-10', 5), "
    "(11, 'Кр-11', 6);"
    "insert into accounts_dep.oper (id, vid, naimen, i_id) values (900, 7777, 0, 7777), (901, 7778, 0, 7778);"
    "insert into accounts_dep.norm (o_id, norma, prize, price) values (900, 1, 0, 150), (901, 1, 0, 180);";

// Every value except the date goes into the text unquoted, and i_smena is always 1. For example, a
// day of 2021-03-04 gives '2021-03-04', i_mnth 3 and i_year 2021.
QString insertRecord(const ExtraRecord& r) {
    return QStringLiteral(
               "insert into accounts_dep.fatigue (id_nom, id_o, id_p, d_date, i_mnth, i_year, i_smena, "
               "cnt, price, i_holiday, i_night) values (%1, %2, %3, '%4', %5, %6, 1, %7, %8, %9, %10) "
               "returning id")
        .arg(r.group)
        .arg(r.kind)
        .arg(r.worker)
        .arg(r.day.toString(Qt::ISODate))
        .arg(r.day.month())
        .arg(r.day.year())
        .arg(r.hours)
        .arg(r.price)
        .arg(r.holiday)
        .arg(r.night);
}

namespace {
// A static registration, so the executable's --templates run builds this plant's template.
const Plant kExtraWorkPlant{"extra work", kExtraPlant};
const PlantRegistration extraWorkPlant(kExtraWorkPlant);
} // namespace

ExtraWorkProgram::ExtraWorkProgram()
    : program(kExtraWorkPlant)
    , module(*program.module)
    , extraRegister(program.windows->extraWork)
    , editor(extraRegister.editor())
    , picker(extraRegister.nomenclaturePicker())
    , workers(program.windows->workers) {
    // The clock is fixed at 10:00 on kExtraDay; the destructor sets a null QDateTime.
    ui::Clock::set(QDateTime(kExtraDay, QTime(10, 0)));
}

ExtraWorkProgram::~ExtraWorkProgram() {
    ui::Clock::set(QDateTime());
}

int ExtraWorkProgram::add(const ExtraRecord& r) const {
    // The value is the first row's first column, which is the id from returning.
    return program.db.value(insertRecord(r)).toInt();
}

void ExtraWorkProgram::addRow(int worker, int kind, int night, const QString& days) const {
    // Days are split on single spaces into d4, d5 and d6: "8 8 4" gives d4 8, d5 8, d6 4. Month 3
    // and year 2021 are always used.
    const QStringList d = days.split(QLatin1Char(' '));
    program.db.exec(
        QStringLiteral("insert into accounts_dep.h_tabel (w_id, month, year, i_type, i_night, d4, d5, d6) "
                       "values (%1, 3, 2021, %2, %3, %4, %5, %6)")
            .arg(worker)
            .arg(kind)
            .arg(night)
            .arg(d.value(0), d.value(1), d.value(2)));
}

QStringList ExtraWorkProgram::rows(int worker) const {
    // Each row reads type/night: d4 d5 d6, with a null shown as '-': for example "0/0: 8 - 4".
    // Only rows with smena 0 are read.
    return program.db.values(
        QStringLiteral(
            "select i_type || '/' || i_night || ': ' || coalesce(d4::text, '-') || ' ' || "
            "coalesce(d5::text, '-') || ' ' || coalesce(d6::text, '-') from accounts_dep.h_tabel "
            "where w_id = %1 and month = 3 and year = 2021 and smena = 0 order by i_type, i_night, id")
            .arg(worker));
}

QStringList ExtraWorkProgram::records() const {
    // concat_ws joins the fields with spaces and skips any that are null.
    return program.db.values(QStringLiteral("select concat_ws(' ', id_p, id_o, id_nom, cnt, price, "
                                            "i_holiday, i_night) from accounts_dep.fatigue order by id"));
}

void ExtraWorkProgram::inRegister(const QDate& day, const std::function<void()>& action) {
    // The script runs the action while the register is shown, then closes it with Rejected.
    scripts.push([action](QDialog*) {
        action();
        return int(QDialog::Rejected);
    });
    extraRegister.openOn(day);
}

bool ExtraWorkProgram::inEditor(void (timesheets::ExtraWorkRegister::*open)(),
                                const std::function<void(timesheets::ExtraWorkEditor&)>& action) {
    // A handler that opens nothing leaves the script unused: it keeps what it needs with it.
    auto shown = std::make_shared<bool>(false);
    timesheets::ExtraWorkEditor* const opened = &editor;
    // shown records whether the window this script got was the editor. If the action left the
    // editor open, the script closes it with Rejected; otherwise it returns the editor's own
    // result.
    scripts.push([shown, opened, action](QDialog* dialog) {
        *shown = dialog == opened;
        action(*opened);
        return opened->isVisible() ? int(QDialog::Rejected) : opened->result();
    });
    (extraRegister.*open)();
    // False when the handler opened no window, or opened a window other than the editor.
    return *shown;
}

namespace {

// A picker's script: the row with the id is chosen.
std::function<int(QDialog*)> choose(ui::ListWindow& picker, int id) {
    return [&picker, id](QDialog*) {
        // When no row has that id, a warning is printed and whatever row is current is used.
        if (!picker.list().locate(QStringLiteral("id"), id)) qWarning("no row %d", id);
        picker.useRow();
        return picker.result();
    };
}

} // namespace

void ExtraWorkProgram::pickWorker(timesheets::ExtraWorkEditor& editor, int worker) {
    // pushNext puts this picker's script ahead of any scripts pushed before it, so the picker that
    // the button opens gets it.
    scripts.pushNext(choose(workers, worker));
    editor.workerButton->click();
}

void ExtraWorkProgram::pickGroup(timesheets::ExtraWorkEditor& editor, int group) {
    scripts.pushNext(choose(picker, group));
    editor.nomenclatureButton->click();
}

void ExtraWorkProgram::fill(timesheets::ExtraWorkEditor& editor, int worker, int group,
                            const QString& hours) {
    // A worker or group of 0 leaves that picker unopened.
    if (worker != 0) pickWorker(editor, worker);
    if (group != 0) pickGroup(editor, group);
    editor.hoursBox->setText(hours);
}

} // namespace testing
