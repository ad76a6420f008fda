// The data-access layer against the real server through the ODBC driver.
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/DbError.h"
#include "data/RowWriter.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestMain.h"

#include <QSqlRecord>
#include <QTest>
#include <memory>

using namespace data;

// Each test function gets a freshly made test database and its own open Connection, because QtTest
// calls init before and cleanup after every test function. The row counts asserted below therefore
// always start from the rows seeded in init.
class DatasetTest : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::TestDb> db;
    // Declared after db, and cleanup also resets it first, so the connection is closed while the
    // database it points at still exists.
    std::unique_ptr<Connection> connection;

private Q_SLOTS:
    // Seeds four people, one with a null s_code, and creates public.t with three rows whose serial
    // ids are 1 to 3. Row 'b' has a null qty, price and day, which several tests read back.
    void init() {
        db = std::make_unique<testing::TestDb>();
        db->exec(
            "insert into cmn_contractor.person (s_caption, s_code) values "
            "('Иванов И.И.', '101'), ('Петров П.П.', '102'), ('иволгин А.А.', '103'), ('Сидоров С.С.', null);"
            "create table public.t (id serial primary key, name varchar(50), qty integer, price double "
            "precision, "
            "day date);"
            "insert into public.t (name, qty, price, day) values ('a', 1, 1.5, '2021-03-05'), "
            "('b', null, null, null), ('c', 3, 3.25, '2021-03-06');");
        connection = std::make_unique<Connection>(QStringLiteral("test"));
        QString error;
        // If opening fails, the driver's error text becomes the failure message.
        QVERIFY2(connection->open(db->connectionString(), &error), qPrintable(error));
    }
    void cleanup() {
        connection.reset();
        db.reset();
    }

    // Parameter names match regardless of letter case: :DAY is set as "day" and :name as "NAME".
    // The ::numeric cast and the quoted '::x' and ':y' must stay as plain text. Only 'c' passes,
    // because 'a' is dated 5 March and 'b' has a null day, for which day >= :DAY is not true.
    void namedParametersBesideCasts() {
        Query q(*connection);
        q.add(QStringLiteral("select id, name, qty::numeric as n, day from public.t"));
        q.add(QStringLiteral("where day >= :DAY and name <> :name and '::x' <> ':y' order by id"));
        q.setParam(QStringLiteral("day"),
                   QStringLiteral("06.03.2021")); // day first, as the windows hand it over
        q.setParam(QStringLiteral("NAME"), QStringLiteral("z"));
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.fieldByName(QStringLiteral("name")).asString(), QStringLiteral("c"));
        // Field lookup ignores case too: the alias n is found as "N", and qty 3 cast to numeric
        // reads as 3.0.
        QCOMPARE(q.fieldByName(QStringLiteral("N")).asFloat(), 3.0);
        QCOMPARE(q.fieldByName(QStringLiteral("day")).asDate(), QDate(2021, 3, 6));
    }

    // The cast happens on the server, so the result is 6 March only if the connection's session
    // reads dates day first.
    void dayFirstLiteralsWhateverTheServerSays() {
        Query q(*connection);
        q.setText(QStringLiteral("select '06.03.2021'::date as d"));
        q.open();
        QCOMPARE(q.fieldByName(QStringLiteral("d")).asDate(), QDate(2021, 3, 6));
    }

    // recNo counts from 1, so 'c', the third row by id, is found at 3.
    void walkingRefreshAndLocate() {
        Query q(*connection);
        q.setText(QStringLiteral("select * from public.t order by id"));
        q.open();
        QCOMPARE(q.recordCount(), 3);
        QStringList names;
        // first, eof and next walk the rows in the query's order. eof turns true only after next
        // passes the third row.
        for (q.first(); !q.eof(); q.next())
            names << q.fieldByName(QStringLiteral("name")).asString();
        QCOMPARE(names, QStringList({"a", "b", "c"}));
        q.setRecNo(2);
        db->exec("insert into public.t (name) values ('d')");
        // refresh runs the query again and picks up 'd', which db wrote through its own
        // connection. It keeps the current position at 2.
        q.refresh();
        QCOMPARE(q.recordCount(), 4);
        QCOMPARE(q.recNo(), 2);
        QVERIFY(q.locate(QStringLiteral("name"), QStringLiteral("c")));
        QCOMPARE(q.recNo(), 3);
        // A failed locate leaves the current row where it was.
        QVERIFY(!q.locate(QStringLiteral("name"), QStringLiteral("zz")));
        QCOMPARE(q.recNo(), 3);
        // An unknown field name throws DbError instead of giving an empty field.
        QVERIFY_THROWS_EXCEPTION(DbError, q.fieldByName(QStringLiteral("nope")));
    }

    // Row 'b' holds nulls in qty, price and day. A null reads as an empty string, 0 or 0.0, and
    // isNull reports it.
    void nullsReadAsEmptyValues() {
        Query q(*connection);
        q.setText(QStringLiteral("select * from public.t where name = 'b'"));
        q.open();
        QCOMPARE(q.fieldByName(QStringLiteral("qty")).asString(), QString());
        QCOMPARE(q.fieldByName(QStringLiteral("qty")).asInteger(), 0);
        QCOMPARE(q.fieldByName(QStringLiteral("price")).asFloat(), 0.0);
        QVERIFY(q.fieldByName(QStringLiteral("day")).isNull());
    }

    // The filter works on rows already fetched, and recordCount then counts only the rows that
    // match. "ив" matches two captions, one capitalised and one not, so matching ignores case in
    // Cyrillic too. The current row becomes the first match in id order.
    void clientFiltersIgnoreLetterCase() {
        Query q(*connection);
        q.setText(QStringLiteral("select s_caption as fio, s_code from cmn_contractor.person order by id"));
        q.open();
        q.setFilter(Filter::likePrefix(QStringLiteral("fio"), QStringLiteral("ив")));
        q.setFiltered(true);
        QCOMPARE(q.recordCount(), 2);
        QCOMPARE(q.fieldByName(QStringLiteral("fio")).asString(), QStringLiteral("Иванов И.И."));
        // A prefix holding an apostrophe matches nothing, and with no rows left recNo is 0.
        q.setFilter(Filter::likePrefix(QStringLiteral("fio"), QStringLiteral("O'")));
        QCOMPARE(q.recordCount(), 0);
        QCOMPARE(q.recNo(), 0);
        // A filter can also be an expression text. Replacing it while filtering is on applies it
        // at once and leaves the one row whose code is 102.
        q.setFilter(QStringLiteral("s_code=102"));
        QCOMPARE(q.recordCount(), 1);
        // Switching filtering off brings back all four rows, including the one with a null code.
        q.setFiltered(false);
        QCOMPARE(q.recordCount(), 4);
    }

    // RowWriter writes the dataset's current row back to the one table the query reads, and keeps
    // the dataset in step with it.
    void rowWritesOnOneTable() {
        Query q(*connection);
        q.setText(QStringLiteral("select * from public.t order by id"));
        q.open();
        // Values are given as column/value pairs. The apostrophe and the Cyrillic letters must
        // reach the table intact, which the check below makes with a doubled quote.
        RowWriter(q).insert(
            {{QStringLiteral("qty"), 7}, {QStringLiteral("name"), QStringLiteral("O'Neil Ёжиков")}});
        // After insert the new row is current. The three seeded rows hold ids 1 to 3.
        QVERIFY(q.fieldByName(QStringLiteral("id")).asInteger() > 3); // the key the database gave it
        QCOMPARE(db->value("select qty from public.t where name = 'O''Neil Ёжиков'"), QStringLiteral("7"));

        QVERIFY(q.locate(QStringLiteral("name"), QStringLiteral("b")));
        // update changes only the column it is given, both in the table and in the current row.
        RowWriter(q).update({{QStringLiteral("qty"), 42}});
        QCOMPARE(q.fieldByName(QStringLiteral("qty")).asInteger(), 42);
        QCOMPARE(db->value("select qty from public.t where name = 'b'"), QStringLiteral("42"));

        QVERIFY(q.locate(QStringLiteral("name"), QStringLiteral("a")));
        // remove deletes the current row: 3 seeded rows plus 1 inserted, minus this one, leaves 3.
        RowWriter(q).remove();
        QCOMPARE(q.recordCount(), 3);
        QCOMPARE(db->value("select count(*) from public.t where name = 'a'"), QStringLiteral("0"));
    }

    void rowWritesWithoutAKey() {
        // With one row in the table, an update without a key has exactly one row to change.
        db->exec("insert into accounts_dep.ver values (20240225, 90000, '.')");
        Table ver(*connection, QStringLiteral("accounts_dep.ver"));
        ver.open();
        // The update changes d while t and delim keep their values, which the joined text below
        // checks.
        RowWriter(ver).update({{QStringLiteral("d"), 20240226}});
        QCOMPARE(db->values("select d || '/' || t || '/' || delim from accounts_dep.ver"),
                 QStringList({"20240226/90000/."}));
    }

    // scalar gives the first column of the first row, and gives a null QVariant when there are no
    // rows.
    void singleValues() {
        QCOMPARE(scalar(*connection, QStringLiteral("select count(*) from public.t")).toInt(), 3);
        QVERIFY(scalar(*connection, QStringLiteral("select id from public.t where false")).isNull());
        // A Statement carries both the text and its parameters to scalar. Only 'c' has qty 3.
        Statement named(QStringLiteral("select name from public.t where qty = :q"));
        named.setParam(QStringLiteral("q"), 3);
        QCOMPARE(scalar(*connection, named).toString(), QStringLiteral("c"));
    }

    // The DbError message carries the server's text, which names the missing table.
    void serverErrorsCarryTheServerMessage() {
        Command c(*connection);
        c.setText(QStringLiteral("insert into public.nosuch values (1)"));
        try {
            c.execute();
            QFAIL("no error raised");
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("nosuch")), qPrintable(e.message()));
        }
        Query q(*connection);
        q.setText(QStringLiteral("select 1/0 as x"));
        // A failing open throws and leaves the query inactive.
        QVERIFY_THROWS_EXCEPTION(DbError, q.open());
        QVERIFY(!q.active());
    }

    // The text mixes Cyrillic with guillemets, a dash and an apostrophe, and goes only through
    // parameters. The server's upper must agree with QString::toUpper for every letter.
    void cyrillicRoundTrips() {
        const QString text = QStringLiteral("Щётка «ЁЖ» — ъ/Ъ, Її, 'кавычка'");
        Command c(*connection);
        c.setText(QStringLiteral("insert into public.t (name) values (:n)"));
        c.setParam(QStringLiteral("n"), text);
        // execute returns the number of rows it affected.
        QCOMPARE(c.execute(), 1);
        Query q(*connection);
        q.setText(QStringLiteral("select name, upper(name) as u from public.t where name = :n"));
        q.setParam(QStringLiteral("n"), text);
        q.open();
        QCOMPARE(q.fieldByName(QStringLiteral("name")).asString(), text);
        QCOMPARE(q.fieldByName(QStringLiteral("u")).asString(), text.toUpper());
    }

    // A dataset holds what QSqlQuery::value gives for the same read: value types, nulls, texts.
    void valuesAsTheQueryGivesThem_data() {
        // Each row is one select, which the test runs both through a plain QSqlQuery and through a
        // Query.
        QTest::addColumn<QString>("select");
        QTest::newRow("integers")
            << "select g, g::smallint as s, 9007199254740993::bigint * g as b, count(*) "
               "over () as c from generate_series(-1, 2) g";
        QTest::newRow("numerics with a scale")
            << "select 12.75::numeric(12, 2) as n, -0.001::numeric(10, 3) as m, 1234567.891::numeric as x, "
               "0.1::float8 as f, 0.3::real as r union all select 0, 99999999.99, -1e-20, -1.5, 1e10";
        QTest::newRow("dates and times")
            << "select date '2021-03-05' as d, timestamp '2021-03-05 10:11:12.345' "
               "as t, time '23:59:58' as h union all select '1999-12-31', "
               "'2000-01-01 00:00:00', '00:00:00'";
        QTest::newRow("texts") << QStringLiteral(
            "select 'Щётка «ЁЖ» — ''кавычка''' as t, 'Иванов'::varchar(50) as v, ''::text as e, E'а\\nб' as "
            "lf, true as yes, false as no, 'x'::char(3) as c");
        QTest::newRow("nulls")
            << "select null::int as i, null::smallint as s, null::bigint as b, null::numeric as n, "
               "null::date as "
               "d, null::timestamp as t, null::text as x, null::varchar(5) as v, null::bool "
               "as y union all select 1, 1, 2, 3, '2021-03-05', '2021-03-05 10:00', 'а', 'б', "
               "true";
        QTest::newRow("no rows") << "select 1 as v, 'а'::text as t where false";
        // Texts of several lengths sit side by side, with integer columns on both sides that must
        // still read back as given.
        QTest::newRow("long texts") << "select 1 as a, repeat('Ж', 20000) as t, repeat('я', 255) as s, "
                                       "repeat('я', 256) as u, repeat('я', 257) as w, 2 as z";
        // 1500 rows, all of which recordCount and value must cover.
        QTest::newRow("many rows")
            << "select g, 'Работник ' || g as name, g * 0.5 as half, date '2021-03-01' + g "
               "as d from generate_series(1, 1500) g";
        QTest::newRow("bytes") << "select 1 as i, '\\x01ff'::bytea as b";
    }
    // The expected values come from QSqlQuery::value on the same connection. Each cell of the
    // Query must then match in type, nullness and value.
    void valuesAsTheQueryGivesThem() {
        QFETCH(QString, select);
        QSqlQuery plain = connection->exec(select);
        QVector<QVector<QVariant>> expected;
        while (plain.next()) {
            QVector<QVariant> row;
            for (int i = 0; i < plain.record().count(); ++i)
                row << plain.value(i);
            expected << row;
        }
        Query q(*connection);
        q.setText(select);
        q.open();
        QCOMPARE(q.recordCount(), expected.size());
        // Column counts are compared too, which is the only check on columns in the no-rows case,
        // where there are no cells to compare.
        QCOMPARE(q.columnCount(), plain.record().count());
        for (int r = 0; r < expected.size(); ++r) {
            for (int c = 0; c < q.columnCount(); ++c) {
                const QVariant have = q.value(r, c), want = expected[r][c];
                const QByteArray where = QStringLiteral("row %1, %2").arg(r).arg(q.columnName(c)).toUtf8();
                // Type is compared on its own because QVariant equality can hold between different
                // numeric types, such as an int and a double of the same value.
                QVERIFY2(have.metaType() == want.metaType(), where.constData());
                QVERIFY2(have.isNull() == want.isNull(), where.constData());
                QVERIFY2(have == want, where.constData());
            }
        }
    }

    // Transaction ties a transaction to a scope, and only commit keeps its work.
    void transactionsCommitTogetherOrNotAtAll() {
        {
            Transaction t(*connection);
            connection->execute(QStringLiteral("insert into public.t (name) values ('in')"));
            // The failing insert throws inside the transaction. The scope then ends without
            // commit, so the first insert is undone as well and the count below is 0.
            QVERIFY_THROWS_EXCEPTION(DbError,
                                     connection->execute(QStringLiteral("insert into nosuch values (1)")));
            // leaving without commit rolls back
        }
        QCOMPARE(db->value("select count(*) from public.t where name = 'in'"), QStringLiteral("0"));
        {
            Transaction t(*connection);
            connection->execute(QStringLiteral("insert into public.t (name) values ('in')"));
            t.commit();
        }
        QCOMPARE(db->value("select count(*) from public.t where name = 'in'"), QStringLiteral("1"));
        // One transaction at a time.
        {
            Transaction t(*connection);
            QVERIFY_THROWS_EXCEPTION(DbError, connection->begin());
        }
        // Autocommit again afterwards.
        connection->execute(QStringLiteral("insert into public.t (name) values ('after')"));
        // db reads through its own connection, so it sees the row only if the row was committed on
        // its own.
        QCOMPARE(db->value("select count(*) from public.t where name = 'after'"), QStringLiteral("1"));
    }

    // The model is built over a Query that is not open yet: it shows no rows until open, then
    // follows the dataset. Each column names a field, a caption and a width, and price also has
    // right alignment, a flag and the format "#0.00".
    void modelFollowsTheDataset() {
        Query q(*connection);
        q.setText(QStringLiteral("select * from public.t order by id"));
        DatasetModel m(q, {{QStringLiteral("name"), QStringLiteral("Имя"), 100},
                           {QStringLiteral("price"), QStringLiteral("Цена"), 50, Qt::AlignRight, true,
                            QStringLiteral("#0.00")},
                           {QStringLiteral("day"), QStringLiteral("День"), 80}});
        QCOMPARE(m.rowCount(), 0);
        q.open();
        QCOMPARE(m.rowCount(), 3);
        // Column 1 is price: 1.5 formatted with "#0.00" shows as 1.50.
        QCOMPARE(m.data(m.index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("1.50"));
        // Dates show day first, with dots.
        QCOMPARE(m.data(m.index(0, 2), Qt::DisplayRole).toString(), QStringLiteral("05.03.2021"));
        // Row 1 is 'b', whose null price shows as an empty string, not 0.00.
        QCOMPARE(m.data(m.index(1, 1), Qt::DisplayRole).toString(), QString());
        QCOMPARE(m.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Имя"));
    }
};

PIECEWORK_TEST(DatasetTest)
#include "tst_datasets.moc"
