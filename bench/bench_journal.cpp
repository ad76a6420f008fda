// Journal window: one activation over a busy day (2,000 entries in each of the four shifts): the
// four lists read again and the grid painted; the program's peak memory with them open. The floor:
// the same four statements executed and fetched into memory through the same ODBC driver with plain
// ODBC calls (SQLExecDirect, bound columns, SQLFetch), alternating with the activations; the goal is
// the activation over it. The same read through libpq is shown for the record (the driver's share).
// --small: 200 entries a shift, 3 activations.
#include "bench/Bench.h"
#include "bench/PeakMemory.h"
#include "data/Statement.h"
#include "domain/DataModule.h"
#include "journal/JournalWindow.h"
#include "startup/Startup.h"
#include "tests/support/Support.h"
#include "ui/Clock.h"
#include "ui/ErrorReport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <libpq-fe.h>
#include <sql.h>
#include <sqlext.h>
#include <vector>

using bench::median;

namespace {

const QDate kDay(2021, 3, 5);

// 300 workers, 40 products, 6 kinds, 120 price rows, and the entries of each shift on the day (plus the
// day before, so the day's condition has something to leave out).
const char* const kPlant =
    "insert into cmn_contractor.person (s_caption) select 'Работник ' || lpad(g::text, 3, '0') || ' А.А.' "
    "from generate_series(1, 300) g;"
    "insert into cmn_gds_and_srv.gds_and_srv (s_caption) select 'Изделие М-' || g from generate_series(1, "
    "40) g;"
    "insert into accounts_dep.vid_oper (vid) select 'Операция ' || g from generate_series(1, 6) g;"
    "insert into accounts_dep.oper (vid, naimen, i_id) select 1 + g % 6, g % 2, 1 + g % 40 "
    "from generate_series(1, 120) g;"
    "insert into accounts_dep.smena (data, smena, w_id, i_id, o_id, cena, kol_vo, brak, color, time, ok, "
    "vvod, "
    "prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, id_cons_use) "
    "select d, s, 1 + (g * 7) % 300, o.i_id, o.id, 12.75, 10 + g % 50, g % 3, case when g % 5 = 0 then 9016 "
    "else 0 "
    "end, 1 + g % 8, case when g % 4 = 0 then 'no' else 'ok' end, d, 0, 0, 0, 0, 0, 0 "
    "from generate_series(1, %1) g cross join generate_series(1, 4) s "
    "cross join (values (date '2021-03-05'), (date '2021-03-04')) as days(d) "
    "join accounts_dep.oper o on o.id = 1 + g % 120;"
    "analyze;";

// CPU seconds a process has used (user + system), from /proc.
double cpuSeconds(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray stat = f.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / 100.0; // utime, stime in ticks
}

// A connection of plain ODBC calls; each read fetches every row into memory through bound columns.
class BareOdbc {
public:
    explicit BareOdbc(const QString& connectionString) {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
        SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
        const std::u16string text = connectionString.toStdU16String();
        const SQLRETURN r = SQLDriverConnectW(dbc_, nullptr, (SQLWCHAR*)text.c_str(), SQL_NTS, nullptr, 0,
                                              nullptr, SQL_DRIVER_NOPROMPT);
        if (!SQL_SUCCEEDED(r)) qFatal("bare ODBC: cannot connect");
    }
    ~BareOdbc() {
        SQLDisconnect(dbc_);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        SQLFreeHandle(SQL_HANDLE_ENV, env_);
    }
    // Rows read; every value kept as the driver's UTF-16 text.
    long read(const QString& statement) {
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt);
        const std::u16string text = statement.toStdU16String();
        if (!SQL_SUCCEEDED(SQLExecDirectW(stmt, (SQLWCHAR*)text.c_str(), SQL_NTS)))
            qFatal("bare ODBC: read failed: %s", qPrintable(statement));
        SQLSMALLINT columns = 0;
        SQLNumResultCols(stmt, &columns);
        constexpr SQLLEN kWidth = 256; // characters per value
        std::vector<SQLWCHAR> buffers(std::size_t(columns) * kWidth);
        std::vector<SQLLEN> lengths(static_cast<std::size_t>(columns));
        for (SQLSMALLINT c = 0; c < columns; ++c)
            SQLBindCol(stmt, SQLUSMALLINT(c + 1), SQL_C_WCHAR, &buffers[std::size_t(c) * kWidth],
                       kWidth * SQLLEN(sizeof(SQLWCHAR)), &lengths[std::size_t(c)]);
        long rows = 0;
        while (SQL_SUCCEEDED(SQLFetch(stmt))) {
            std::vector<std::u16string> row(static_cast<std::size_t>(columns));
            for (SQLSMALLINT c = 0; c < columns; ++c)
                if (lengths[std::size_t(c)] != SQL_NULL_DATA)
                    row[std::size_t(c)].assign(
                        reinterpret_cast<const char16_t*>(&buffers[std::size_t(c) * kWidth]),
                        std::size_t(lengths[std::size_t(c)]) / sizeof(SQLWCHAR));
            kept_.push_back(std::move(row));
            ++rows;
        }
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return rows;
    }
    void forget() { kept_.clear(); }

private:
    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    std::vector<std::vector<std::u16string>> kept_;
};

// libpq's conninfo for the ODBC connection string's server, database and login.
QByteArray libpqConninfo(const QString& odbc) {
    QString host, port, database, user, password;
    for (const QString& pair : odbc.split(QLatin1Char(';'))) {
        const QString key = pair.section(QLatin1Char('='), 0, 0).toUpper();
        const QString value = pair.section(QLatin1Char('='), 1);
        if (key == QLatin1String("SERVER")) host = value;
        if (key == QLatin1String("PORT")) port = value;
        if (key == QLatin1String("DATABASE")) database = value;
        if (key == QLatin1String("UID")) user = value;
        if (key == QLatin1String("PWD")) password = value;
    }
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
        .arg(host, port, database, user, password)
        .toUtf8();
}

// The same reads through libpq, every value copied into memory. Rows read.
long readWithLibpq(PGconn* pg, const QStringList& statements, std::vector<std::vector<QByteArray>>& kept) {
    long rows = 0;
    for (const QString& statement : statements) {
        PGresult* result = PQexec(pg, statement.toUtf8().constData());
        if (PQresultStatus(result) != PGRES_TUPLES_OK) qFatal("libpq: read failed");
        const int n = PQntuples(result), columns = PQnfields(result);
        for (int r = 0; r < n; ++r) {
            std::vector<QByteArray> row(static_cast<std::size_t>(columns));
            for (int c = 0; c < columns; ++c)
                if (!PQgetisnull(result, r, c))
                    row[std::size_t(c)] = QByteArray(PQgetvalue(result, r, c), PQgetlength(result, r, c));
            kept.push_back(std::move(row));
        }
        rows += n;
        PQclear(result);
    }
    return rows;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Application app(argc, argv); // the program's own application object
    const bench::Arguments arguments = bench::Arguments::of(app);
    const int perShift = arguments.size(2000, 200);
    const int rounds = arguments.size(15, 3);
    testing::TestProgram program;
    program.db.exec(QString::fromUtf8(kPlant).arg(perShift));
    ui::Clock::set(QDateTime(kDay, QTime(10, 0)));
    journal::JournalWindow& journal = program.windows->journal;
    // As the login leaves it.
    journal.showShift(1);
    journal.show();
    QApplication::processEvents();

    // The server process serving the program's connection.
    QSqlQuery backend(program.module->connection.database());
    backend.exec(QStringLiteral("select pg_backend_pid()"));
    backend.next();
    const qint64 serverPid = backend.value(0).toLongLong();
    const qint64 ownPid = QCoreApplication::applicationPid();

    // The texts of the four lists' statements as the program sends them: the floor reads the same.
    QStringList statements;
    for (int shift = 1; shift <= 4; ++shift) {
        const data::Statement& statement = journal.shiftList(shift).statement();
        const data::Statement::Translated sent = statement.translate();
        QVector<QVariant> values;
        for (const QString& name : sent.positional)
            values << statement.param(name);
        statements << data::withValues(sent.text, values);
    }
    BareOdbc bare(program.db.connectionString());
    PGconn* pg = PQconnectdb(libpqConninfo(program.db.connectionString()).constData());
    if (PQstatus(pg) != CONNECTION_OK) qFatal("libpq: cannot connect");
    std::vector<double> floorTimes, libpqTimes;
    long floorRows = 0, libpqRows = 0;

    std::vector<double> total, lists, paint;
    const double ownBefore = cpuSeconds(ownPid);
    const double serverBefore = cpuSeconds(serverPid);
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        journal.activate();
        const double read = t.nsecsElapsed() / 1e6;
        journal.entryGrid->viewport()->repaint();
        const double all = t.nsecsElapsed() / 1e6;
        lists.push_back(read);
        paint.push_back(all - read);
        total.push_back(all);
    }
    const double ownMs = (cpuSeconds(ownPid) - ownBefore) * 1000 / rounds;
    const double serverMs = (cpuSeconds(serverPid) - serverBefore) * 1000 / rounds;
    const long peakWithJournalOpen = bench::peakKb();
    // The floors after the activations, so that their memory is not counted with the journal's. Each
    // floor's reads are kept until the next run, as the journal keeps its lists.
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        bare.forget();
        floorRows = 0;
        for (const QString& statement : statements)
            floorRows += bare.read(statement);
        floorTimes.push_back(t.nsecsElapsed() / 1e6);
        std::vector<std::vector<QByteArray>> kept;
        t.start();
        libpqRows = readWithLibpq(pg, statements, kept);
        libpqTimes.push_back(t.nsecsElapsed() / 1e6);
    }
    PQfinish(pg);
    int rows = 0;
    for (int shift = 1; shift <= 4; ++shift)
        rows += journal.shiftList(shift).recordCount();

    std::printf("%-58s %12s\n", qPrintable(QStringLiteral("measure (median of %1 activations)").arg(rounds)),
                "value");
    std::printf("%-58s %9d\n", "rows in the four lists", rows);
    std::printf("%-58s %9.1f ms\n", "four lists closed and read again", median(lists));
    std::printf("%-58s %9.1f ms\n", "grid painted", median(paint));
    std::printf("%-58s %9.1f ms\n", "activation in all (target under 150 ms)", median(total));
    std::printf("%-58s %9.1f ms\n", "slowest activation", *std::max_element(total.begin(), total.end()));
    // Wall time depends on what else the machine runs; CPU time does not.
    std::printf("%-58s %9.1f ms\n", "CPU per activation: the program", ownMs);
    std::printf("%-58s %9.1f ms\n", "CPU per activation: its server process", serverMs);
    std::printf("%-58s %9.1f ms\n", "floor: the four statements by plain ODBC calls", median(floorTimes));
    std::printf("%-58s %9.1f ms\n", "the same read through libpq (for the record)", median(libpqTimes));
    std::printf("%-58s %9ld kB\n", "peak memory with the journal open", peakWithJournalOpen);
    bench::Checks check;
    check(rows == 4 * perShift, QStringLiteral("%1 entries in the four lists").arg(rows));
    check(journal.entryGrid->model()->rowCount() == perShift,
          QStringLiteral("the shown shift's %1 entries in the grid")
              .arg(journal.entryGrid->model()->rowCount()));
    check(statements.size() == 4 && floorRows == rows && libpqRows == rows,
          QStringLiteral("the floors read the same %1 statements and %2 rows")
              .arg(statements.size())
              .arg(floorRows));
    journal.hide();
    ui::Clock::set(QDateTime());
    const int status = check.report();
    bench::goal("journal", median(total) / median(floorTimes), 1.5);
    return status;
}
