// A scripted operator session against a database named on the command line: the login, the journal of
// the day, an entry added, changed and deleted through the entry editor and its pickers, the month
// rebuilt in the shift timesheet and the workers report previewed, all through the real windows at a
// fixed clock and build stamp. scripts/statement-log.sh runs it with the server logging every statement,
// so that two versions of the program can be shown to send the same statements.
//
// The windows are found the way an operator finds them: by their titles, the captions of their
// buttons and menus, and the labels beside their fields. Only the few calls below into the program
// (start-up, clock, modal windows, messages, the end of the program) name its code.
//
//   statement_session <database> [server]
// Prints each window and message it meets; exit status 0 when the session ran as scripted.
#include "startup/Startup.h"
#include "ui/Clock.h"
#include "ui/ErrorReport.h"
#include "ui/Locale.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "ui/Program.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>

namespace {

// The day the session is run on: the demo plant's data is loaded for the same day.
const QDateTime kNow(QDate(2026, 11, 20), QTime(10, 0));
const ui::BuildStampText kBuild{QStringLiteral("Nov 20 2026"), QStringLiteral("08:00:00")};

// What the operator types and picks.
const QString kAccessCode = QStringLiteral("7395");
const QString kWorkerSearch = QStringLiteral("Б");       // the first worker whose name starts so
const QString kProductSearch = QStringLiteral("ТГ-150"); // the first price row whose mark holds it

void say(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

[[noreturn]] void fail(const QString& why) {
    throw std::runtime_error(why.toStdString());
}

template <class W> W* child(QWidget* window, const std::function<bool(W*)>& wanted, const QString& what) {
    for (W* w : window->findChildren<W*>())
        if (w->window() == window && wanted(w)) return w;
    fail(QStringLiteral("%1: no %2").arg(window->windowTitle(), what));
}

QPushButton* button(QWidget* window, const QString& caption) {
    return child<QPushButton>(
        window, [&](QPushButton* b) { return b->text() == caption && b->isVisible(); },
        QStringLiteral("button \"%1\"").arg(caption));
}

// The field an operator reads beside a label: the next cell of its grid row, or its form row's field.
QWidget* fieldBeside(QWidget* window, const QString& labelText) {
    QLabel* label = child<QLabel>(
        window, [&](QLabel* l) { return l->text() == labelText; },
        QStringLiteral("label \"%1\"").arg(labelText));
    for (QLayout* layout : window->findChildren<QLayout*>()) {
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            const int at = grid->indexOf(label);
            if (at < 0) continue;
            int row, column, rows, columns;
            grid->getItemPosition(at, &row, &column, &rows, &columns);
            if (QLayoutItem* next = grid->itemAtPosition(row, column + columns)) return next->widget();
        } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
            for (int row = 0; row < form->rowCount(); ++row) {
                QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole);
                if (item && item->widget() == label)
                    return form->itemAt(row, QFormLayout::FieldRole)->widget();
            }
        }
    }
    fail(QStringLiteral("%1: nothing beside \"%2\"").arg(window->windowTitle(), labelText));
}

void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton);
}

void type(QWidget* widget, const QString& text) {
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Clicks into a field, types over what it holds.
void typeInto(QWidget* window, const QString& labelText, const QString& text) {
    QWidget* field = fieldBeside(window, labelText);
    click(field);
    if (auto* box = qobject_cast<QLineEdit*>(field)) box->selectAll();
    type(field, text);
}

void pressEnter(QWidget* window) {
    QWidget* at = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(at, Qt::Key_Return);
}

void chooseFromMenu(QWidget* window, const QString& menuTitle, const QString& itemText) {
    auto* bar = child<QMenuBar>(
        window, [](QMenuBar*) { return true; }, QStringLiteral("menu bar"));
    for (QAction* top : bar->actions()) {
        if (!top->menu() || top->text() != menuTitle) continue;
        for (QAction* item : top->menu()->actions())
            if (item->text() == itemText) {
                say(QStringLiteral("menu: %1 / %2").arg(menuTitle, itemText));
                item->trigger();
                return;
            }
    }
    fail(QStringLiteral("no menu item %1 / %2").arg(menuTitle, itemText));
}

// Clicks the grid row whose shown cells hold every given text (column title -> text).
void clickRow(QWidget* window, const std::map<QString, QString>& cells) {
    auto* grid = child<QTableView>(
        window, [](QTableView* t) { return t->isVisible(); }, QStringLiteral("grid"));
    const QAbstractItemModel* model = grid->model();
    std::map<QString, int> columns;
    for (int c = 0; c < model->columnCount(); ++c)
        columns[model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()] = c;
    for (int row = 0; row < model->rowCount(); ++row) {
        bool all = true;
        for (const auto& [title, text] : cells)
            all = all && columns.count(title) &&
                  model->data(model->index(row, columns.at(title)), Qt::DisplayRole).toString() == text;
        if (!all) continue;
        const QModelIndex at = model->index(row, 0);
        grid->scrollTo(at);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at).center());
        return;
    }
    fail(QStringLiteral("%1: no row as expected").arg(window->windowTitle()));
}

// Answers every question with "yes" and fails the session on an error message.
class Answers : public ui::Messages {
public:
    bool show(const ui::Message& m) override {
        say(QStringLiteral("message: %1").arg(m.text));
        if (m.kind == ui::MessageKind::Error) fail(QStringLiteral("unexpected error: ") + m.text);
        return true;
    }
};

// What the operator does in each window, by its title; a window not listed is closed at once.
class Operator {
public:
    int act(QDialog* window) {
        const QString title = window->windowTitle();
        say(QStringLiteral("window: %1").arg(title));
        const auto found = actions_.find(title);
        if (found == actions_.end()) return QDialog::Rejected;
        found->second(window);
        return window->result();
    }

    std::map<QString, std::function<void(QDialog*)>> actions_;
    QString worker;  // the worker picked for the new entry
    QString product; // the mark of the price row picked
};

void script(Operator& op) {
    auto& on = op.actions_;
    on[QStringLiteral("Табель")] = [&op](QDialog* journal) {
        click(button(journal, QStringLiteral("Добавить")));
        clickRow(journal, {{QStringLiteral("Фамилия И.О."), op.worker},
                           {QStringLiteral("Марка изделия"), op.product},
                           {QStringLiteral("Кол-во"), QStringLiteral("12")}});
        click(button(journal, QStringLiteral("Изменить")));
        clickRow(journal, {{QStringLiteral("Фамилия И.О."), op.worker},
                           {QStringLiteral("Марка изделия"), op.product},
                           {QStringLiteral("Кол-во"), QStringLiteral("15")}});
        click(button(journal, QStringLiteral("Удалить")));
        chooseFromMenu(journal, QStringLiteral("Табель"), QStringLiteral("Табель по сменам"));
        chooseFromMenu(journal, QStringLiteral("Отчеты"), QStringLiteral("Сводные отчеты"));
        click(button(journal, QStringLiteral("Выход")));
    };
    on[QStringLiteral("Заведение новой позиции (11)")] = [&op](QDialog* editor) {
        click(fieldBeside(editor, QStringLiteral("ФИО")));
        click(fieldBeside(editor, QStringLiteral("Операция")));
        op.worker = qobject_cast<QLineEdit*>(fieldBeside(editor, QStringLiteral("ФИО")))->text();
        op.product = qobject_cast<QLineEdit*>(fieldBeside(editor, QStringLiteral("Операция")))
                         ->text()
                         .section(QStringLiteral("; "), 0, 0);
        typeInto(editor, QStringLiteral("Кол-во"), QStringLiteral("12"));
        typeInto(editor, QStringLiteral("Время"), QStringLiteral("8"));
        click(button(editor, QStringLiteral("Запись")));
    };
    on[QStringLiteral("Изменение данных о позиции (11)")] = [](QDialog* editor) {
        typeInto(editor, QStringLiteral("Кол-во"), QStringLiteral("15"));
        pressEnter(editor);
    };
    on[QStringLiteral("Список рабочих")] = [](QDialog* workers) {
        type(workers->focusWidget(), kWorkerSearch);
        pressEnter(workers);
    };
    on[QStringLiteral("Операции")] = [](QDialog* prices) {
        type(prices->focusWidget(), kProductSearch);
        pressEnter(prices);
    };
    on[QStringLiteral("Табель по времени")] = [](QDialog* timesheet) {
        click(button(timesheet, QStringLiteral("Перестроить")));
        click(button(timesheet, QStringLiteral("Выход")));
    };
    on[QStringLiteral("Отчеты (8)")] = [](QDialog* reports) {
        click(button(reports, QStringLiteral("Отчет по рабочим")));
        click(button(reports, QStringLiteral("Выход")));
    };
}

int run(const QStringList& arguments) {
    ui::Clock::set(kNow);
    ui::setBuildStampText(kBuild);
    Answers answers;
    ui::Messages::install(&answers);
    Operator op;
    script(op);
    ui::setModalScript([&op](QDialog* window) { return op.act(window); });
    bool ended = false;
    ui::setEndHandler([&ended] { ended = true; });

    startup::Program program = startup::start(data::SiteSettings::read({}, arguments));
    if (!program.windows) fail(QStringLiteral("the program did not start"));
    // The login window becomes active: the version gate runs.
    QApplication::processEvents();
    QWidget* login = QApplication::activeWindow();
    if (!login || !login->windowTitle().startsWith(QStringLiteral("Авторизация")))
        fail(QStringLiteral("no active login window"));
    say(QStringLiteral("window: %1").arg(login->windowTitle()));
    type(login->focusWidget(), kAccessCode);
    pressEnter(login);
    if (!ended) fail(QStringLiteral("the program did not end with the journal"));
    say(QStringLiteral("end"));
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    ui::Application app(argc, argv);
    ui::setRussianLocale();
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: statement_session <database> [server host:port]\n");
        return 2;
    }
    if (arguments.size() == 1)
        arguments << qEnvironmentVariable("PIECEWORK_TEST_SERVER", QStringLiteral("127.0.0.1"));
    try {
        return run(arguments);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "statement_session: %s\n", e.what());
        return 1;
    }
}
