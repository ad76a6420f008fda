// Every window of the program on a 1024 x 768 screen, opened as the operator opens it (the journal's
// menu items and buttons, the lists' "Добавить", the pickers, the norms, the preview's page set-up): each
// fits the screen and opens within it. The journal, drawn wider, keeps its buttons on the screen and
// its columns within reach of its grid's scroll bar.
#include "directories/OperationKindList.h"
#include "directories/PriceList.h"
#include "directories/ProductList.h"
#include "directories/WorkerList.h"
#include "engine/Preview.h"
#include "journal/EntryEditor.h"
#include "journal/JournalWindow.h"
#include "reports/SummaryReportsWindow.h"
#include "startup/Startup.h"
#include "tests/journal/JournalFixture.h"
#include "tests/support/TestMain.h"
#include "timesheets/ExtraWorkEditor.h"
#include "timesheets/ExtraWorkRegister.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

using testing::JournalProgram;
using testing::ModalScripts;

namespace {

QString nameOf(const QWidget* window) {
    return window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                          : window->objectName();
}

// Where each window stood as it was shown (some are gone once closed).
class ShownWindows : public QObject {
public:
    ShownWindows() { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }
    QList<std::pair<QString, QRect>> shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QDialog*>(watched);
        // A maximised window fills the free area; its frame is the window manager's to hide.
        if (window && window->isWindow() && event->type() == QEvent::Show)
            shown.append(
                {nameOf(window), window->isMaximized() ? window->geometry() : window->frameGeometry()});
        return false;
    }
};

} // namespace

class SmallScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyWindowFits() {
        JournalProgram p;
        p.program.db.exec(
            "insert into accounts_dep.norm (o_id, norma, prize, price) values (100, 10, 0, 10);");
        startup::Windows& w = *p.program.windows;
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(screen.size(), QSize(1024, 768));

        ShownWindows windows;
        ModalScripts scripts;
        // Opens a window and, while it is shown, what is opened from it; a window without a script of
        // its own is closed as soon as it is shown.
        using Inside = std::function<void(QDialog*)>;
        const auto open = [&scripts](const std::function<void()>& opening, const Inside& inside) {
            scripts.pushNext([inside](QDialog* shown) {
                if (inside) inside(shown);
                return int(QDialog::Rejected);
            });
            opening();
        };
        const auto item = [&p](const char* name) {
            return [&p, name] { p.journal.findChild<QAction*>(QLatin1String(name))->trigger(); };
        };

        QStringList unreachable;
        scripts.push([&](QDialog* journal) {
            [&] {
                QVERIFY(QTest::qWaitForWindowExposed(journal));
                // The journal's buttons on the screen, its grid's columns reached by scrolling.
                for (QPushButton* button :
                     {p.journal.addButton, p.journal.changeButton, p.journal.deleteButton,
                      p.journal.fastEntryButton, p.journal.refreshButton, p.journal.extraWorkButton,
                      p.journal.exitButton}) {
                    const QRect at(button->mapToGlobal(QPoint(0, 0)), button->size());
                    if (!screen.contains(at) || !journal->geometry().contains(at))
                        unreachable << button->text();
                }
                QScrollBar* columns = p.journal.entryGrid->horizontalScrollBar();
                QVERIFY(columns->isVisible() && columns->maximum() > 0);
                columns->setValue(columns->maximum());
                const QHeaderView* header = p.journal.entryGrid->horizontalHeader();
                const int last = header->logicalIndex(header->count() - 1);
                QVERIFY(header->sectionViewportPosition(last) + header->sectionSize(last) <=
                        p.journal.entryGrid->viewport()->width());
            }();

            open(item("workersItem"), [&](QDialog*) { w.workers.addRow(); });
            open(item("productsItem"), [&](QDialog*) { w.products.addRow(); });
            open(item("pricesItem"), [&](QDialog*) {
                w.prices.addRow();
                w.prices.list().first();
                w.prices.openNorms();
            });
            open(item("operationKindsItem"), [&](QDialog*) { w.operationKinds.addRow(); });
            for (const char* timesheet : {"pieceworkItem", "shiftTimesheetItem", "housekeepingItem",
                                          "averagePieceworkItem", "generalTimesheetItem"})
                open(item(timesheet), {});
            open(item("summaryReportsItem"), [&](QDialog*) {
                open([&] { w.reports.print(reports::SummaryReportsWindow::Report::Workers); },
                     [](QDialog* preview) {
                         qobject_cast<report::PreviewDialog*>(preview)->pageSetupAction->trigger();
                     });
            });
            for (const char* month : {"payStatementsItem", "monthChartsItem", "monthCheckItem"})
                open(item(month), {});
            open([&] { p.journal.addButton->click(); },
                 [&](QDialog*) {
                     p.journal.entryEditor().pickWorker();
                     p.journal.entryEditor().pickOperation();
                 });
            open([&] { p.journal.fastEntryButton->click(); }, {});
            open([&] { p.journal.extraWorkButton->click(); },
                 [&](QDialog*) {
                     open([&] { w.extraWork.addRecord(); },
                          [](QDialog* shown) {
                              auto* editor = qobject_cast<timesheets::ExtraWorkEditor*>(shown);
                              editor->pickWorker();
                              editor->pickNomenclature();
                          });
                 });
            return int(QDialog::Rejected);
        });
        p.journal.open(login::Profile::Full);

        QCOMPARE(unreachable, QStringList());
        QStringList outside, names;
        for (const auto& [name, frame] : std::as_const(windows.shown)) {
            names << name;
            qInfo().noquote() << QStringLiteral("%1: %2 x %3 at %4, %5")
                                     .arg(name)
                                     .arg(frame.width())
                                     .arg(frame.height())
                                     .arg(frame.x())
                                     .arg(frame.y());
            if (!screen.contains(frame)) outside << name;
        }
        QCOMPARE(outside, QStringList());
        // Every kind of window was among them.
        for (const char* expected :
             {"journal", "workerList", "workerEditor", "productList", "productEditor", "priceList",
              "priceEditor", "priceNorms", "operationKindList", "operationKindEditor", "payTimesheet",
              "shiftTimesheet", "summaryReports", "reportPreview", "pageSetup", "entryEditor",
              "fastEntryWindow", "extraWorkRegister", "extraWorkEditor"})
            QVERIFY2(names.contains(QLatin1String(expected)), expected);
    }
};

PIECEWORK_TEST(SmallScreenTest)
PIECEWORK_SCREEN(SmallScreenTest, 1024, 768)
#include "tst_small_screen.moc"
