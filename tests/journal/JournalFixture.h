// A small plant and its journal for the journal window's tests, and the program logged in on it.
#pragma once

#include "tests/support/Support.h"

#include <QDate>
#include <QString>
#include <memory>

namespace domain {
class DataModule;
}
namespace journal {
class JournalWindow;
}
namespace startup {
class LoginWindow;
}

namespace testing {

// Friday 5 March 2021, the "today" of these tests.
inline const QDate kToday(2021, 3, 5);

// Persons 1 "Иванов И.И.", 2 "Алексеев А.А." (worker number 502) and 3 "Яковлев Я.Я.";
// products 10 "Б-10" and 11 "А-11"; kinds 1 "Сварка" and 2 "Покраска"; price rows
// 100 (Сварка, finished, Б-10), 101 (Покраска, blanks, А-11) and 102 (Сварка, finished, А-11).
extern const char* const kPlant;

struct Entry {
    int shift = 1;
    int worker = 1;
    int oper = 100;
    int hours = 8;
    QString ok = QStringLiteral("no"); // a null QString writes null
    QDate day = kToday;
    int colour = 0;
};

// The insert of one journal entry.
QString insertEntry(const Entry& e);

class JournalProgram {
public:
    // Fixes the clock at 10:00 on the given day and loads the plant.
    explicit JournalProgram(const QDate& today = kToday);
    ~JournalProgram();

    // Logs in with the code through the login window; the journal is shown (and read for today)
    // and closed again at once, keeping what the login set. Returns false when the code is refused.
    bool logIn(const QString& code = QStringLiteral("7395"));
    void add(const Entry& e) const;

    TestProgram program;
    MessageRecorder messages;
    domain::DataModule& module;
    journal::JournalWindow& journal;
    startup::LoginWindow& login;
    int ends = 0; // the program's end requests
};

} // namespace testing
