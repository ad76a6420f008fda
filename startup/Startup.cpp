#include "startup/Startup.h"

#include "data/ConnectFailure.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/DbError.h"
#include "domain/History.h"
#include "domain/ProgramSchema.h"
#include "ui/ErrorReport.h"
#include "ui/Messages.h"
#include "ui/RowMenu.h"

#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <cstdio>

namespace startup {

namespace {

// Every relation the program reads or writes.
const QStringList& relations() {
    static const QStringList names{
        QStringLiteral("accounts_dep.ver"),
        QStringLiteral("accounts_dep.smena"),
        QStringLiteral("accounts_dep.h_tabel"),
        QStringLiteral("accounts_dep.fatigue"),
        QStringLiteral("accounts_dep.oper"),
        QStringLiteral("accounts_dep.norm"),
        QStringLiteral("accounts_dep.vid_oper"),
        QStringLiteral("accounts_dep.izdel"),
        QStringLiteral("accounts_dep.person"),
        QStringLiteral("cmn_contractor.person"),
        QStringLiteral("cmn_gds_and_srv.gds_and_srv"),
        QStringLiteral("cmn_classifier.item"),
        QStringLiteral("cmn_department.department"),
        QStringLiteral("hrms_staffpos.staffpos"),
        QStringLiteral("adm_role.roles"),
    };
    return names;
}

// The message naming the relations the database lacks.
QString missingMessage(const QStringList& missing) {
    const QString names = missing.join(QStringLiteral(", "));
    return (missing.size() == 1
                ? QStringLiteral("В базе данных нет таблицы %1, с которой работает программа.")
                : QStringLiteral("В базе данных нет таблиц %1, с которыми работает программа."))
               .arg(names) +
           QStringLiteral("\nПрограмма не может работать с этой базой данных. Обратитесь к администратору "
                          "базы данных.");
}

// "Подключение к базе данных «venor_erp» на сервере 127.0.0.1:5432".
QString connectionTarget(const data::ConnectionSettings& settings) {
    return QStringLiteral("базе данных «%1» на сервере %2")
        .arg(settings.database.value, settings.server.value.text());
}

// The window shown while the program connects, so that the operator sees that it is connecting and to
// which server; it goes when the connection is made or has failed.
class ConnectingNotice : public QWidget {
public:
    explicit ConnectingNotice(const data::ConnectionSettings& settings) {
        setObjectName(QStringLiteral("connectingNotice"));
        setWindowTitle(QStringLiteral("Подключение"));
        auto* layout = new QVBoxLayout(this);
        auto* text = new QLabel(QStringLiteral("Подключение к %1…").arg(connectionTarget(settings)), this);
        text->setObjectName(QStringLiteral("connectingText"));
        layout->addWidget(text);
        auto* busy = new QProgressBar(this);
        busy->setRange(0, 0); // moving while the program waits
        busy->setTextVisible(false);
        layout->addWidget(busy);
        adjustSize();
        if (const QScreen* shown = screen()) move(shown->availableGeometry().center() - rect().center());
        show();
        // Painted now: the connection is made before the event loop runs.
        QCoreApplication::processEvents();
    }
};

// The message of a connection that could not be made: the cause on a line of its own; where the
// program tried, and the driver's text, below it.
void showConnectFailure(const data::ConnectionSettings& settings, const data::ConnectFailure& failure) {
    QString detail = QStringLiteral("Подключение к %1.").arg(connectionTarget(settings));
    if (failure.cause != data::ConnectCause::Other && !failure.message.isEmpty())
        detail += QLatin1Char('\n') + failure.message;
    ui::show({ui::MessageKind::Error, QStringLiteral("Подключение к БД отсутсвует!!!\n") + failure.reason(),
              QStringLiteral("Ошибка!"), detail});
}

QString unreachableStandby(const QString& server, const QString& reason) {
    return QStringLiteral("Сервер отчётов %1 недоступен (%2): отчёты читаются с основного сервера.")
        .arg(server, reason);
}

// Opens the standby of the reports as the profile's role; when it cannot be reached, the reports
// read the primary, and the notice says so in one line. A standby that goes away later is left for the
// primary the next time its connection opens again, and told says so in the same line.
QString openStandby(data::Connection& standby, const data::SiteSettings& settings, const QString& profileKey,
                    const std::function<void(const QString&)>& told) {
    const std::optional<data::ConnectionSettings> reports = settings.reportsConnectionAs(profileKey);
    if (!reports) return QString();
    // A standby takes no writes: every transaction on it is read-only.
    standby.setReadOnly(true);
    data::ConnectFailure failure;
    const QString server = reports->server.value.text();
    if (standby.open(*reports, &failure)) {
        standby.setFallback(
            settings.connectionAs(profileKey).connectionString(),
            [server, told](const QString& reason) { told(unreachableStandby(server, reason)); });
        return QString();
    }
    standby.close();
    return unreachableStandby(server, failure.reason());
}

void tellInWindow(const QString& notice) {
    ui::information(notice);
}

// The profile connecting before the login: in site mode the read-only role, which the login window's
// version gate needs; outside it the program's own login.
const QString kBeforeLogin = QStringLiteral("read_only");

QString settingsErrors(const data::SiteSettings& settings) {
    return QStringLiteral("В настройках программы есть ошибки:\n") +
           settings.problems.join(QLatin1Char('\n'));
}

} // namespace

Windows::Windows(domain::DataModule& module)
    : waits(module.connection)
    , versionCheck(module)
    , workers(module.directories)
    , products(module.directories)
    , operationKinds(module.directories)
    , prices(module.directories, products, operationKinds)
    , shiftTimesheet(module.timesheets)
    , payTimesheet(module.timesheets, module.month)
    , extraWork(module.extraWork, module.directories, workers)
    , reports(module.reports)
    , journal(module.journal, workers, prices, extraWork)
    , month(
          module.month, [this] { return login::mayRebuildTimesheets(journal.profile()); },
          [this] { return login::maySeePay(journal.profile()); }, &journal)
    , history(module.history, workers, &journal)
    , login(versionCheck, [this, &module](login::Profile profile) {
        data::Writer writer = module.connection.writer();
        writer.profile = domain::profileName(profile);
        module.connection.setWriter(writer);
        reports.restrictTo(profile);
        restrictTo(profile);
        journal.open(profile);
    }) {
    fillMenu();
    addRowHistory();
}

void Windows::restrictTo(login::Profile profile) {
    for (const auto& [item, mayOpen] : restrictedItems_)
        item->setEnabled(mayOpen(profile));
    payTimesheet.allowRebuild(login::mayRebuildTimesheets(profile));
    extraWork.allowChanges(login::mayWrite(profile));
    for (QAction* item : rowHistoryItems_)
        item->setVisible(login::maySeeHistory(profile));
}

void Windows::addRowHistory() {
    const auto item = [this](QAbstractItemView* grid, const char* name, const QString& table,
                             std::function<data::Dataset&()> rows) {
        rowHistoryItems_.push_back(
            ui::addRowItem(grid, QString::fromLatin1(name), QStringLiteral("История записи"), [=, this] {
                data::Dataset& list = rows();
                if (!list.active() || list.isEmpty()) return;
                history.openRecord(table, list.fieldByName(QStringLiteral("id")).asInteger());
            }));
    };
    item(journal.entryGrid, "entryHistoryItem", domain::historyTable::kEntries,
         [this]() -> data::Dataset& { return journal.shiftList(); });
    item(extraWork.grid, "recordHistoryItem", domain::historyTable::kExtraWork,
         [this]() -> data::Dataset& { return extraWork.records(); });
}

// The windows the journal's menu opens; a window opened from the menu is added here.
void Windows::fillMenu() {
    using Menu = journal::JournalWindow::Menu;
    using Pay = timesheets::PayTimesheetWindow::Mode;
    using login::mayRebuildTimesheets;
    using login::maySeePay;
    const struct {
        Menu menu;
        const char* name;
        QString caption;
        std::function<void()> open;           // none: the item does nothing
        bool (*mayOpen)(login::Profile) = {}; // none: every profile may
    } items[] = {
        {Menu::Directories, "workersItem", QStringLiteral("Рабочие"), [this] { workers.openDirectory(); }},
        {Menu::Directories, "productsItem", QStringLiteral("Изделия"), [this] { products.openDirectory(); }},
        {Menu::Directories, "pricesItem", QStringLiteral("Цены"), [this] { prices.openDirectory(); }},
        {Menu::Directories, "operationKindsItem", QStringLiteral("Операции"),
         [this] { operationKinds.openDirectory(); }},
        {Menu::Directories, "overtimeItem", QStringLiteral("Внеурочное"), {}},
        {Menu::Timesheets, "pieceworkItem", QStringLiteral("Табель сделка"),
         [this] { payTimesheet.open(Pay::Piecework); }, maySeePay},
        {Menu::Timesheets, "shiftTimesheetItem", QStringLiteral("Табель по сменам"),
         [this] { shiftTimesheet.openOn(journal.date()); }, mayRebuildTimesheets},
        {Menu::Timesheets, "housekeepingItem", QStringLiteral("Табель хоз. работ"),
         [this] { payTimesheet.open(Pay::Housekeeping); }, maySeePay},
        {Menu::Timesheets, "averagePieceworkItem", QStringLiteral("Табель ср. сдельная"),
         [this] { payTimesheet.open(Pay::AveragePiecework); }, maySeePay},
        {Menu::Timesheets, "generalTimesheetItem", QStringLiteral("Общий табель"),
         [this] { payTimesheet.open(Pay::General); }, maySeePay},
        {Menu::Timesheets, "closeMonthItem", QStringLiteral("Закрыть месяц…"), [this] { month.openClose(); },
         login::mayCloseMonths},
        {Menu::Timesheets, "reopenMonthItem", QStringLiteral("Открыть месяц…"),
         [this] { month.openReopen(); }, login::mayCloseMonths},
        {Menu::Reports, "summaryReportsItem", QStringLiteral("Сводные отчеты"),
         [this] { reports.open(&journal); }},
        {Menu::Reports, "payStatementsItem", QStringLiteral("Расчётные листки"),
         [this] { month.openStatements(); }, maySeePay},
        {Menu::Reports, "monthChartsItem", QStringLiteral("Месяц в графиках"),
         [this] { month.openCharts(); }},
        {Menu::Reports, "monthCheckItem", QStringLiteral("Проверка табеля"), [this] { month.openCheck(); }},
        {Menu::Reports, "historyItem", QStringLiteral("История изменений"), [this] { history.openAll(); },
         login::maySeeHistory},
    };
    for (const auto& item : items) {
        QAction* action =
            journal.addMenuItem(item.menu, QString::fromLatin1(item.name), item.caption, item.open);
        if (item.mayOpen) restrictedItems_.emplace_back(action, item.mayOpen);
    }
}

QStringList missingRelations(data::Connection& connection) {
    data::Query query(connection);
    query.setText(QStringLiteral("select name from unnest(array['%1']) with ordinality as r(name, n) "
                                 "where to_regclass(name) is null order by n")
                      .arg(relations().join(QStringLiteral("', '"))));
    query.open();
    QStringList missing;
    for (query.first(); !query.eof(); query.next())
        missing << query.fieldByName(QStringLiteral("name")).asString();
    return missing;
}

bool connectAs(domain::DataModule& module, const data::SiteSettings& settings, login::Profile profile) {
    const QString key = login::profileKey(profile);
    const data::ConnectionSettings as = settings.connectionAs(key);
    data::ConnectFailure failure;
    if (!module.connection.open(as, &failure)) {
        showConnectFailure(as, failure);
        return false;
    }
    if (module.standby.isOpen()) {
        const QString notice = openStandby(module.standby, settings, key, tellInWindow);
        if (!notice.isEmpty()) ui::information(notice);
    }
    return true;
}

Program start(const data::SiteSettings& siteSettings, qint64 startingMs) {
    Program program;
    data::SiteSettings settings = siteSettings;
    const login::AccessCodes codes =
        login::AccessCodes::fromSettings(settings.accessHashes, &settings.problems);
    if (!settings.problems.isEmpty()) {
        ui::error(settingsErrors(settings), QStringLiteral("Ошибка!"));
        return program;
    }
    program.module = std::make_unique<domain::DataModule>();
    domain::DataModule& module = *program.module;
    module.connection.close();
    data::ConnectFailure failure;
    bool connected = false;
    const data::ConnectionSettings first = settings.connectionAs(kBeforeLogin);
    {
        ConnectingNotice notice(first);
        // The timeout is the operator's whole wait: from the program's start to the message on the
        // screen, which takes a moment to draw.
        constexpr qint64 kDrawingTheMessage = 200;
        const qint64 budget =
            settings.connection.connectTimeout.value * 1000 - startingMs - kDrawingTheMessage;
        connected = module.connection.open(first, QDeadlineTimer(qMax<qint64>(budget, 1000)), &failure);
    }
    if (!connected) {
        showConnectFailure(first, failure);
        program.module.reset();
        return program;
    }
    // Without its relations the program could only fail at every action (and, without the version
    // record, at every activation of the login window): it says once what is missing and ends.
    const QStringList missing = missingRelations(module.connection);
    if (!missing.isEmpty()) {
        ui::error(missingMessage(missing), QStringLiteral("Ошибка"));
        program.module.reset();
        return program;
    }
    // The program's own schema (closed months, history), brought up to date where the role may;
    // otherwise the program says once which statements an administrator must run.
    try {
        const domain::SchemaUpgrade upgrade = domain::upgradeProgramSchema(module.connection);
        if (!upgrade.upToDate()) ui::error(upgrade.adviceForAdministrator(), QStringLiteral("Внимание"));
    } catch (const data::DbError& e) {
        ui::report(e);
    }
    // Decided before the windows are made: each reads where it is told once.
    const QString notice = openStandby(module.standby, settings, kBeforeLogin, tellInWindow);
    if (!notice.isEmpty()) ui::information(notice);
    program.windows = std::make_unique<Windows>(module);
    program.windows->login.setCodes(codes);
    if (settings.siteMode())
        program.windows->login.setBeforeEntering(
            [&module, settings](login::Profile profile) { return connectAs(module, settings, profile); });
    program.windows->login.show();
    return program;
}

QString openForCommand(data::Connection& connection, const data::SiteSettings& settings,
                       login::Profile profile) {
    if (!settings.problems.isEmpty()) return settingsErrors(settings);
    data::ConnectFailure failure;
    const data::ConnectionSettings as = settings.connectionAs(login::profileKey(profile));
    if (!connection.open(as, &failure))
        return QStringLiteral("Нет подключения к %1.\n").arg(connectionTarget(as)) + failure.reason();
    try {
        const QStringList missing = missingRelations(connection);
        if (!missing.isEmpty()) return missingMessage(missing);
        // The program's own schema, brought up to date where the role may; otherwise said once.
        const domain::SchemaUpgrade upgrade = domain::upgradeProgramSchema(connection);
        if (!upgrade.upToDate()) std::fprintf(stderr, "%s\n", qPrintable(upgrade.adviceForAdministrator()));
    } catch (const data::DbError& error) {
        const ui::Message said = ui::describe(error);
        return said.detail.isEmpty() ? said.text : said.text + QLatin1Char('\n') + said.detail;
    }
    return QString();
}

QString openStandbyForCommand(data::Connection& standby, const data::SiteSettings& settings,
                              login::Profile profile) {
    return openStandby(standby, settings, login::profileKey(profile), [](const QString& notice) {
        std::fputs(qPrintable(notice + QLatin1Char('\n')), stderr);
    });
}

} // namespace startup
