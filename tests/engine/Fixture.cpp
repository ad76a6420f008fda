/*
 * Creates a table of five work rows in a test database, then opens a connection named "engine" to
 * it; every query helper runs over that connection, so the constructor must finish first.
 * workRowsInMemory repeats the same rows as an in-memory table in the same column order.
 * workersReport builds one grouped layout, and its one-argument form also attaches a dataset to
 * it.
 */
#include "tests/engine/Fixture.h"

#include <QTest>

using namespace report;

namespace enginetest {

// Rows with naimen 0 print "Готовая продукция" and any other value prints "Заготовки"; the
// expression tests check naimen 1.
const QString kindOfProduction = QStringLiteral("IF(naimen=0,'Готовая продукция','Заготовки')");
// A positive color of 1 gives the primer note, and any other positive value gives its RAL number,
// so 1013 gives " (RAL: 1013)". A color of 0 or less gives a single space.
const QString colourNote = QStringLiteral("if(color>0,if(color=1,' (грунт)',' (RAL: '+STR(color)+')'),' ')");

Fixture::Fixture() {
    // Иванов has three rows over two nom groups and Петров has two rows in one. f_sum7 is the same
    // in every row of a worker (3 and 0.5), so the fio footer adds the same amount whichever row
    // it reads. The summa total is 26.0, and 26.0/1.2 prints as 21.67.
    db.exec(
        "create table public.work (id serial primary key, fio varchar(60), nom varchar(60), naimen integer, "
        "vid varchar(60), color integer, kolvo integer, summa numeric(12,4), f_sum7 double precision);"
        "insert into public.work (fio, nom, naimen, vid, color, kolvo, summa, f_sum7) values "
        "('Иванов И.И.', 'Корпуса', 0, 'Покраска', 1013, 10, 12.5, 3),"
        "('Иванов И.И.', 'Корпуса', 1, 'Грунтовка', 1, 4, 2.3, 3),"
        "('Иванов И.И.', 'Крышки', 0, 'Сборка', 0, 5, 7.2, 3),"
        "('Петров П.П.', 'Корпуса', 0, 'Сборка', 0, 2, 1.5, 0.5),"
        "('Петров П.П.', 'Корпуса', 0, 'Сборка', 0, 3, 2.5, 0.5);");
    QString error;
    // Without the connection no test can run, so a failed open stops the whole run with the
    // driver's message.
    if (!connection.open(db.connectionString(), &error)) qFatal("%s", qPrintable(error));
}

TableRows workRowsInMemory() {
    // The columns follow the table's order, leaving out the serial id.
    TableRows rows({"fio", "nom", "naimen", "vid", "color", "kolvo", "summa", "f_sum7"});
    rows.append({"Иванов И.И.", "Корпуса", 0, "Покраска", 1013, 10, 12.5, 3.0});
    rows.append({"Иванов И.И.", "Корпуса", 1, "Грунтовка", 1, 4, 2.3, 3.0});
    rows.append({"Иванов И.И.", "Крышки", 0, "Сборка", 0, 5, 7.2, 3.0});
    rows.append({"Петров П.П.", "Корпуса", 0, "Сборка", 0, 2, 1.5, 0.5});
    rows.append({"Петров П.П.", "Корпуса", 0, "Сборка", 0, 3, 2.5, 0.5});
    return rows;
}

std::unique_ptr<data::Query> Fixture::query(const QString& statement) {
    auto q = std::make_unique<data::Query>(connection);
    q->setText(statement);
    q->open();
    return q;
}

std::unique_ptr<data::Query> Fixture::workRows(const QString& where) {
    // The where text is placed into the statement as it is, and the default "true" keeps every
    // row. Sorting by fio and then nom matches the report's two group levels, and id keeps the
    // insert order inside a group.
    return query(QStringLiteral("select * from public.work where %1 order by fio, nom, id").arg(where));
}

std::unique_ptr<data::Query> Fixture::plantRows() {
    // Produces 12 × 3 × 5 = 180 rows. lpad turns worker 1 into "Рабочий 01", so text order matches
    // number order. The array index k % 3 + 1 makes color cycle 1, 1013, 0 for k = 1, 2, 3. For w
    // = 1 and k = 2, summa is 3.5.
    return query("select 'Рабочий ' || lpad(w::text, 2, '0') as fio, 'Группа ' || g as nom, k % 2 as naimen, "
                 "'Операция ' || k as vid, (array[0, 1, 1013])[k % 3 + 1] as color, k * 2 as kolvo, "
                 "(w + k * 1.25)::numeric(12,4) as summa, w * 0.5::float8 as f_sum7 "
                 "from generate_series(1, 12) w, generate_series(1, 3) g, generate_series(1, 5) k "
                 "order by fio, nom, k");
}

Report workersReport(data::Dataset& rows) {
    Report r = workersReport();
    r.setDataset(&rows);
    return r;
}

Report workersReport() {
    Report r;
    r.setTitle(QStringLiteral("Отчёт по рабочим"));
    r.reportHeader()
        .background(grey(244))
        .row({label(QStringLiteral("Отчёт")).named("title").bold()})
        .spacer(0.5);
    r.runningHeader().row({label(QStringLiteral("Отчёт по рабочим")).bold()});
    r.group("fio").header().background(grey(224)).row(
        {field("fio").bold(), label(QStringLiteral("Сумма без Р/К")).bold().at(163)});
    r.group("nom").header().row({field("nom").bold()});
    r.detail().font(9).row({expr(kindOfProduction).width(43), field("vid").center().at(44).width(39),
                            expr(colourNote).at(85).width(28), field("kolvo").center().at(117).width(19),
                            field("summa").mask("#0.000").center().at(138).width(24)});
    // The sums sit at 117 and 138, the same positions as kolvo and summa in the detail row, so
    // each total lines up under its column.
    r.group("nom").footer().font(9).row({expr("sum(kolvo)").center().bold().at(117),
                                         expr("sum(summa)").mask("#0.000").center().bold().at(138),
                                         expr("sum(summa/1.2)").mask("#0.000").center().bold().at(163)});
    // The second row adds f_sum7 to the worker's total. For Иванов that is 22.0 + 3, printed as
    // 25.00.
    r.group("fio")
        .footer()
        .font(9)
        .frame(Side::Bottom)
        .row({expr("sum(summa)").mask("#0.00").center().bold().at(138)})
        .row({label(QStringLiteral("С хоз.р.:")).bold().at(110),
              expr("sum(summa) + t_Report.f_sum7").mask("#0.00").center().bold().at(138)});
    r.reportFooter()
        .background(grey(220))
        .frame(allSides())
        .font(11)
        .row({label(QStringLiteral("Итого:")).bold().at(115),
              expr("sum(summa)").mask("#0.00").center().bold().at(129).width(28),
              expr("sum(summa/1.2)").mask("#0.00").center().bold().at(159).width(28)});
    r.pageFooter().row({expr("PAGENUMBER").at(176).font(9)});
    return r;
}

} // namespace enginetest
