/*
 * Test fixture for the journal window. It seeds a plant of persons, products, operation kinds and
 * price rows, and registers it under the name "journal". It builds the program on that plant with
 * the clock fixed at 10:00 on the test day, logs in through the login window, and inserts journal
 * entries straight into the database.
 */
#include "tests/journal/JournalFixture.h"

#include "journal/JournalWindow.h"
#include "startup/LoginWindow.h"
#include "startup/Startup.h"
#include "ui/Clock.h"

namespace testing {

const char* const kPlant =
    "insert into cmn_contractor.person (id, s_caption, s_code) values "
    "(1, 'Иванов И.И.', '1'), (2, 'Алексеев А.А.', '502'), (3, 'Яковлев Я.Я.', '3');"
    "insert into cmn_gds_and_srv.gds_and_srv (id, s_caption) values (10, 'Б-10'), (11, 'А-11');"
    "insert into accounts_dep.vid_oper (id, vid) values (1, 'Сварка'), (2, 'Покраска');"
    "insert into accounts_dep.oper (id, vid, naimen, i_id) values (100, 1, 0, 10), (101, 2, 1, 11), "
    "(102, 1, 0, 11);";

QString insertEntry(const Entry& e) {
    // A null ok becomes SQL null; any other value is quoted, so "no" becomes 'no'.
    const QString ok = e.ok.isNull() ? QStringLiteral("null") : QLatin1Char('\'') + e.ok + QLatin1Char('\'');
    // The same day fills both data and vvod, and i_id is copied from price row e.oper. An unknown
    // oper matches no row, so nothing is inserted.
    return QStringLiteral(
               "insert into accounts_dep.smena (data, smena, w_id, i_id, o_id, cena, kol_vo, brak, color, "
               "time, ok, vvod, prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, id_cons_use) "
               "select '%1', %2, %3, i_id, id, 10.5, 12, 2, %4, %5, %6, '%1', 0, 0, 0, 0, 0, 0 "
               "from accounts_dep.oper where id = %7;")
        .arg(e.day.toString(Qt::ISODate))
        .arg(e.shift)
        .arg(e.worker)
        .arg(e.colour)
        .arg(e.hours)
        .arg(ok)
        .arg(e.oper);
}

namespace {
const Plant kJournalPlant{"journal", kPlant};
const PlantRegistration journalPlant(kJournalPlant);
} // namespace

JournalProgram::JournalProgram(const QDate& today)
    : program(kJournalPlant)
    , module(*program.module)
    , journal(program.windows->journal)
    , login(program.windows->login) {
    ui::Clock::set(QDateTime(today, QTime(10, 0)));
}

JournalProgram::~JournalProgram() {
    ui::Clock::set(QDateTime());
}

bool JournalProgram::logIn(const QString& code) {
    // The pushed close shuts the journal as soon as it is shown; shown records it, which is how
    // success is judged.
    ModalScripts scripts;
    scripts.pushClose();
    EndRecorder endRecorder;
    login.codeBox->setText(code);
    login.logIn();
    // End requests made during this login are added to those from earlier calls.
    ends += endRecorder.count;
    return scripts.shown.contains(&journal);
}

void JournalProgram::add(const Entry& e) const {
    program.db.exec(insertEntry(e));
}

} // namespace testing
