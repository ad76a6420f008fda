// The timesheet grids as they are drawn, in the font they are drawn with: a whole day's "24" in every
// day column (bold where the shift timesheet paints a long day), "ноч.", money of a busy month and every
// column title come out whole, never cut with "…", and the whole month is in view.
#include "startup/Startup.h"
#include "tests/support/DrawnText.h"
#include "tests/support/Support.h"
#include "tests/support/TestMain.h"
#include "ui/Clock.h"

#include <QTest>
#include <memory>
#include <optional>

namespace {

// March 2021: every day of a timesheet row holds a whole day, 24 hours: worker 1 in shift 1, worker 2 in
// night housekeeping, worker 3 in night average piecework. Their money runs into six figures, worker 1's
// month as a whole into seven.
QString longMonth() {
    QStringList days, hours;
    for (int d = 1; d <= 31; ++d) {
        days << QStringLiteral("d%1").arg(d);
        hours << QStringLiteral("24");
    }
    const QString row =
        QStringLiteral("insert into accounts_dep.h_tabel (w_id, month, year, smena, i_type, i_night, "
                       "%1) values (%2, 3, 2021, %3, %4, %5, %6);")
            .arg(days.join(", "));
    const QString fatigue =
        QStringLiteral("insert into accounts_dep.fatigue (id_nom, id_o, id_p, d_date, i_mnth, "
                       "i_year, i_smena, cnt, price, i_holiday, i_night) values "
                       "(5, %1, %2, '2021-03-05', 3, 2021, 1, 744, %3, 0, 1);");
    return QStringLiteral(
               "insert into cmn_contractor.person (id, s_caption, s_code) values (1, 'Иванов И.И.', "
               "'1'), (2, 'Петров П.П.', '2'), (3, 'Сидоров С.С.', '3');"
               "insert into accounts_dep.smena (data, smena, w_id, cena, kol_vo, brak, time, ok) "
               "values ('2021-03-05', 1, 1, 987.65, 1000, 0, 24, 'no');") +
           row.arg(1).arg(1).arg(0).arg(0).arg(hours.join(", ")) +
           row.arg(2).arg(0).arg(7777).arg(1).arg(hours.join(", ")) +
           row.arg(3).arg(0).arg(7778).arg(1).arg(hours.join(", ")) + fatigue.arg(7777).arg(1).arg(2500) +
           fatigue.arg(7777).arg(2).arg(1234.56) + fatigue.arg(7778).arg(3).arg(1234.56);
}

const QChar kEllipsis(0x2026);

using Mode = timesheets::PayTimesheetWindow::Mode;

} // namespace

Q_DECLARE_METATYPE(std::optional<Mode>)

class TimesheetGridsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::TestProgram> program;

    // Opens the shift timesheet (no mode) or the pay timesheet in a mode and runs the look at its grid
    // while the window is shown.
    void whileShown(std::optional<Mode> mode, const std::function<void(ui::DbGrid*)>& look) {
        testing::ModalScripts modal;
        startup::Windows& windows = *program->windows;
        ui::DbGrid* grid = !mode ? windows.shiftTimesheet.shiftGrids[0] : windows.payTimesheet.grid;
        modal.push([&](QDialog* window) {
            [&] {
                QVERIFY(QTest::qWaitForWindowExposed(window));
                look(grid);
            }();
            return int(QDialog::Rejected);
        });
        if (!mode)
            windows.shiftTimesheet.openOn(QDate(2021, 3, 10));
        else
            windows.payTimesheet.open(*mode);
    }

private Q_SLOTS:
    void init() {
        ui::Clock::set(QDateTime(QDate(2021, 3, 10), QTime(10, 0)));
        program = std::make_unique<testing::TestProgram>();
        program->db.exec(longMonth());
    }
    void cleanup() {
        program.reset();
        ui::Clock::set(QDateTime());
    }

    void nothingIsCut_data() {
        QTest::addColumn<std::optional<Mode>>("mode"); // none: the shift timesheet
        QTest::addColumn<int>("rows");                 // rows drawn, each with 31 days of 24 hours
        QTest::addColumn<QString>("money");            // the widest sum of money shown
        QTest::newRow("shift timesheet") << std::optional<Mode>() << 1 << "";
        QTest::newRow("piecework") << std::optional(Mode::Piecework) << 1 << "987 650.00";
        QTest::newRow("housekeeping") << std::optional(Mode::Housekeeping) << 1 << "918 512.64";
        QTest::newRow("average piecework") << std::optional(Mode::AveragePiecework) << 1 << "918 512.64";
        QTest::newRow("general") << std::optional(Mode::General) << 3 << "2 847 650.00";
    }
    void nothingIsCut() {
        QFETCH(std::optional<Mode>, mode);
        QFETCH(int, rows);
        QFETCH(QString, money);
        bool looked = false;
        whileShown(mode, [&](ui::DbGrid* grid) {
            const QList<testing::DrawnRun> drawn = testing::drawnText(grid);
            QString everything;
            int wholeDays = 0;
            for (const testing::DrawnRun& run : drawn) {
                QVERIFY2(!run.text.contains(kEllipsis), qPrintable(run.text));
                everything += run.text;
                // A day cell: drawn in the grid's rows, in a column titled with a day number.
                const QModelIndex cell = grid->indexAt(grid->viewport()->mapFrom(grid, run.at.toPoint()));
                const int day = grid->model()->headerData(cell.column(), Qt::Horizontal).toInt();
                if (cell.isValid() && day >= 1 && day <= 31 && run.text == QLatin1String("24")) ++wholeDays;
            }
            // Each title of a shown column is drawn, whole.
            const QAbstractItemModel* model = grid->model();
            for (int column = 0; column < model->columnCount(); ++column) {
                const QString title = model->headerData(column, Qt::Horizontal).toString().trimmed();
                if (!grid->isColumnHidden(column) && !title.isEmpty())
                    QVERIFY2(everything.contains(title), qPrintable(title));
            }
            QCOMPARE(wholeDays, 31 * rows);
            if (mode == Mode::Housekeeping || mode == Mode::AveragePiecework)
                QVERIFY(everything.contains(QStringLiteral("ноч.")));
            QVERIFY2(everything.contains(money), qPrintable(money));
            looked = true;
        });
        QVERIFY(looked);
    }

    // Numbers larger than the design's widen their columns rather than being cut: a day of 124 hours
    // and a month of nine-digit money.
    void largerNumbersWidenTheirColumns_data() {
        QTest::addColumn<std::optional<Mode>>("mode");
        QTest::addColumn<QStringList>("whole");
        QTest::newRow("shift timesheet") << std::optional<Mode>() << QStringList{"124", "844"};
        QTest::newRow("piecework") << std::optional(Mode::Piecework) << QStringList{"124", "123 456 789.00"};
        QTest::newRow("general") << std::optional(Mode::General) << QStringList{"124", "125 316 789.00"};
    }
    void largerNumbersWidenTheirColumns() {
        QFETCH(std::optional<Mode>, mode);
        QFETCH(QStringList, whole);
        program->db.exec(QStringLiteral("update accounts_dep.h_tabel set d3=124 where w_id=1;"
                                        "update accounts_dep.smena set cena=123456.789 where w_id=1;"));
        bool looked = false;
        whileShown(mode, [&](ui::DbGrid* grid) {
            QStringList drawn;
            for (const testing::DrawnRun& run : testing::drawnText(grid)) {
                QVERIFY2(!run.text.contains(kEllipsis), qPrintable(run.text));
                drawn << run.text;
            }
            for (const QString& number : whole)
                QVERIFY2(drawn.contains(number),
                         qPrintable(number + QStringLiteral(" in ") + drawn.join(u' ')));
            looked = true;
        });
        QVERIFY(looked);
    }
};

PIECEWORK_TEST(TimesheetGridsTest)
#include "tst_grid_widths.moc"
