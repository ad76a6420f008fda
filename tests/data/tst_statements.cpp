// Statement text helpers, filters and the connection string: pure text, no database needed.
#include "ProgramInfo.h"
#include "data/Connection.h"
#include "data/DatasetModel.h"
#include "data/DbError.h"
#include "data/Filter.h"
#include "data/RowWriter.h"
#include "data/Sql.h"
#include "data/Statement.h"
#include "domain/EntryMoney.h"
#include "tests/support/TestMain.h"

#include <QTest>

// Data-driven Qt test cases for the text that goes to the server and to the screen: quoting,
// parameter marks, filters, number and money formats, and the connection string; each *_data slot
// feeds rows to the slot of the same name without the suffix.
class StatementTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each single quote inside the text is doubled and the whole is wrapped in quotes, so an
    // injected quote stays part of the literal.
    void quotedDoublesEveryQuote() {
        QCOMPARE(data::sql::quoted(QStringLiteral("O'Neil")), QStringLiteral("'O''Neil'"));
        QCOMPARE(data::sql::quoted(QStringLiteral("'; drop table x; --")),
                 QStringLiteral("'''; drop table x; --'"));
        // A null QString still yields an empty quoted literal rather than NULL.
        QCOMPARE(data::sql::quoted(QString()), QStringLiteral("''"));
    }

    // Prices are written with at most four decimals and no trailing zeros.
    void price_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 10.0 << "10";
        QTest::newRow("half") << 12.5 << "12.5";
        QTest::newRow("four decimals") << 0.33333 << "0.3333";
        // 0.3333 * 1.2 is 0.39996, which rounds to 0.4000 at four decimals and loses its zeros,
        // giving "0.4".
        QTest::newRow("shift 3 of a third") << 0.3333 * 1.2 << "0.4";
        // The fifth decimal is an exact half here: 0.00125 goes down to the even 2, while 0.00135
        // below goes up to the even 4.
        QTest::newRow("half to even down") << 0.00125 << "0.0012";
        QTest::newRow("half to even up") << 0.00135 << "0.0014";
        QTest::newRow("large") << 123456.78 << "123456.78";
        QTest::newRow("zero") << 0.0 << "0";
        // -0.00001 rounds to zero, and the expected text carries no minus sign.
        QTest::newRow("negative zero") << -0.00001 << "0";
    }
    void price() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(data::sql::price(value), text);
    }

    // How the program reads its own statement texts: which ":name" is a parameter (it becomes "?"), and
    // which one table a dataset's rows are written back to.
    void statementParser_data() {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QStringList>("parameters");
        QTest::addColumn<QString>("updateTable");
        // ":A" and ":a" are one name, stored in lower case and listed once in first-seen order,
        // yet each occurrence still becomes its own "?", so three marks come with two names.
        QTest::newRow("names without regard to case")
            << "select * from public.t where a=:A and b=:b and c=:a"
            << "select * from public.t where a=? and b=? and c=?" << QStringList{"a", "b"} << "public.t";
        // A "::" is a cast, not a parameter, whether it follows a parameter or a column.
        QTest::newRow(":: casts") << "select :d::date, x::text from t"
                                  << "select ?::date, x::text from t" << QStringList{"d"} << "t";
        QTest::newRow("quoted texts and names")
            << "select ':x', \"c:y\", 'it''s :z' from t where a=:a"
            << "select ':x', \"c:y\", 'it''s :z' from t where a=?" << QStringList{"a"} << "t";
        // In E'' strings a backslash escapes the quote, so the ":x" after \' is still inside the
        // literal; the prefix is recognised in either case.
        QTest::newRow("E'' strings") << "select E'\\':x' || e'a\\\\' || :y"
                                     << "select E'\\':x' || e'a\\\\' || ?" << QStringList{"y"} << "";
        QTest::newRow("line comments") << "select 1 -- :x\n, :y"
                                       << "select 1 -- :x\n, ?" << QStringList{"y"} << "";
        QTest::newRow("block comments, nested") << "select /* :x /* :y */ :z */ :w"
                                                << "select /* :x /* :y */ :z */ ?" << QStringList{"w"} << "";
        // Dollar-quoted bodies are skipped whole, so ":x" inside a do block is not a parameter.
        QTest::newRow("$$ blocks") << "do $$ begin perform :x; end $$; select :y"
                                   << "do $$ begin perform :x; end $$; select ?" << QStringList{"y"} << "";
        // A tagged block ends only at its own "$f$", so the lone "$" inside does not close it;
        // "$1" is left as written.
        QTest::newRow("tagged $ blocks") << "select $f$ :x $ $f$, $1, :y"
                                         << "select $f$ :x $ $f$, $1, ?" << QStringList{"y"} << "";
        // An update table is found only when the statement reads exactly one table; an alias with
        // or without "as" still counts as one.
        QTest::newRow("an alias") << "select * from accounts_dep.norm n where n.o_id = :o"
                                  << "select * from accounts_dep.norm n where n.o_id = ?" << QStringList{"o"}
                                  << "accounts_dep.norm";
        QTest::newRow("an alias with as")
            << "select * from public.t as x order by id"
            << "select * from public.t as x order by id" << QStringList{} << "public.t";
        // The "from" inside a parenthesised subquery in the column list is not taken as the
        // statement's table.
        QTest::newRow("a subquery in the columns")
            << "select (select max(x) from y) as m from public.t"
            << "select (select max(x) from y) as m from public.t" << QStringList{} << "public.t";
        // A join, a comma list of tables or an aliased join gives no single table, so the expected
        // update table is empty.
        QTest::newRow("a join") << "select * from a join b on a.id = b.id where a.x = :x"
                                << "select * from a join b on a.id = b.id where a.x = ?" << QStringList{"x"}
                                << "";
        QTest::newRow("a list of tables") << "select * from a, b where a.id = b.id"
                                          << "select * from a, b where a.id = b.id" << QStringList{} << "";
        QTest::newRow("an alias and a join")
            << "select * from a x left join b y on true"
            << "select * from a x left join b y on true" << QStringList{} << "";
    }
    void statementParser() {
        QFETCH(QString, statement);
        QFETCH(QString, sent);
        QFETCH(QStringList, parameters);
        QFETCH(QString, updateTable);
        // The same text is checked three ways: the text sent with "?" marks, the parameter names,
        // and the table rows are written back to.
        data::Statement s(statement);
        QCOMPARE(s.translate().text, sent);
        QCOMPARE(s.paramNames(), parameters);
        QCOMPARE(data::tableReadBy(statement), updateTable);
    }

    // Values take the places of the "?" marks as literals: quoted, so the server reads them as it reads
    // a value the driver binds; marks inside texts, names, comments and bodies are left alone.
    void valuesTakeTheMarks_data() {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("sent");
        // Every non-null value is sent as a quoted literal, numbers included, so the server
        // converts it as it would a bound value; only a null QVariant becomes a bare NULL.
        QTest::newRow("numbers and a null")
            << "insert into t values (?, ?, ?, ?)" << QVariantList{42, qlonglong(-7), 12.5, QVariant()}
            << "insert into t values ('42', '-7', '12.5', NULL)";
        // Doubles are written with enough digits to round-trip, so 0.1 + 0.2 shows its full binary
        // value rather than "0.3".
        QTest::newRow("a double in full")
            << "select ?" << QVariantList{0.1 + 0.2} << "select '0.30000000000000004'";
        // The "?" inside the text value is not taken as a mark, because the marks are found before
        // any value is put in, and a backslash passes through unchanged.
        QTest::newRow("texts") << "select ?, ?"
                               << QVariantList{QStringLiteral("Д'Артаньян ?"), QStringLiteral("a\\b")}
                               << "select 'Д''Артаньян ?', 'a\\b'";
        // Dates are ISO, and times always carry milliseconds.
        QTest::newRow("dates and times")
            << "select ?, ?, ?"
            << QVariantList{QDate(2021, 3, 5), QDateTime(QDate(2021, 3, 5), QTime(8, 30, 1, 250)),
                            QTime(23, 5)}
            << "select '2021-03-05', '2021-03-05 08:30:01.250', '23:05:00.000'";
        // A true boolean becomes '1', and bytes become a hex literal with a backslash-x prefix.
        QTest::newRow("a boolean and bytes")
            << "select ?, ?" << QVariantList{true, QByteArray("\x01\xff", 2)} << "select '1', '\\x01ff'";
        // Only the bare "?" before the line comment is replaced; marks inside texts, quoted names,
        // escaped strings, block comments, dollar bodies and the trailing comment stay.
        QTest::newRow("marks that are no marks")
            << "select '?', \"a?\", e'\\'?' /* ? */, $$?$$, ? -- ?\n"
            << QVariantList{1} << "select '?', \"a?\", e'\\'?' /* ? */, $$?$$, '1' -- ?\n";
    }
    void valuesTakeTheMarks() {
        QFETCH(QString, statement);
        QFETCH(QVariantList, values);
        QFETCH(QString, sent);
        QCOMPARE(data::withValues(statement, QVector<QVariant>(values.begin(), values.end())), sent);
    }
    // Both too few and too many values for two marks must raise DbError; the message is only
    // checked for a word it has to contain.
    void moreOrFewerValuesThanMarks() {
        for (const QVector<QVariant>& values : {QVector<QVariant>{1}, QVector<QVariant>{1, 2, 3}}) {
            try {
                data::withValues(QStringLiteral("select ?, ?"), values);
                QFAIL("no error raised");
            } catch (const data::DbError& e) {
                QVERIFY2(e.message().contains(QStringLiteral("меток")), qPrintable(e.message()));
            }
        }
    }

    // Dates shown to the user are day first with dots, unlike the ISO form sent to the server.
    void dateIsDayFirst() { QCOMPARE(data::sql::date(QDate(2021, 3, 5)), QStringLiteral("05.03.2021")); }

    // The expected string is built from its fixed pieces: the login part supplies port, user and
    // password, followed by a long list of driver options.
    void connectionStrings() {
        const QString login = QStringLiteral(";PORT=5432;UID=") + QLatin1String(piecework::kDatabaseUser) +
                              QStringLiteral(";PWD=") + QLatin1String(piecework::kDatabasePassword);
        const QString pieces3to6 =
            login +
            QStringLiteral(
                ";SSLmode=allow;ReadOnly=0;Protocol=7.4;FakeOidIndex=0;"
                "ShowOidColumn=0;"
                "RowVersioning=0;ShowSystemTables=0;Fetch=100;UnknownSizes=0;MaxVarcharSize=255;"
                "MaxLongVarcharSize=8190;Debug=0;CommLog=0;UseDeclareFetch=0;TextAsLongVarchar=1;"
                "UnknownsAsLongVarchar=0;BoolsAsChar=1;Parse=0;ExtraSysTablePrefixes=;LFConversion=1;"
                "UpdatableCursors=1;TrueIsMinus1=0;BI=0;ByteaAsLongVarBinary=1;UseServerSidePrepare=1;"
                "LowerCaseIdentifier=0;D6=-101;OptionalErrors=0;XaOpt=1");
        const QString builtIn =
            QStringLiteral("DRIVER={PostgreSQL UNICODE};DATABASE=venor_erp;SERVER=127.0.0.1") + pieces3to6;
        // With no arguments, one argument, or an empty second one, both the database and the
        // server fall back to the built-in ones; a database name alone is ignored.
        QCOMPARE(data::connectionStringFromArguments({}), builtIn);
        QCOMPARE(data::connectionStringFromArguments({QStringLiteral("db1")}), builtIn);
        QCOMPARE(data::connectionStringFromArguments({QStringLiteral("db1"), QString()}), builtIn);
        // A non-empty second argument switches to the given database and host together.
        QCOMPARE(data::connectionStringFromArguments({QStringLiteral("db1"), QStringLiteral("host1")}),
                 QStringLiteral("DRIVER={PostgreSQL UNICODE};DATABASE=db1;SERVER=host1") + pieces3to6);
        // Once a host is given, an empty first argument is kept as an empty database name rather
        // than replaced by the default.
        QCOMPARE(data::connectionStringFromArguments({QString(), QStringLiteral("host1")}),
                 QStringLiteral("DRIVER={PostgreSQL UNICODE};DATABASE=;SERVER=host1") + pieces3to6);
    }

    // Server texts are host or host:port; the port defaults to 5432 and must be a number in range.
    void serverAddresses_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("host") << "db.plant.local" << true << "db.plant.local" << 5432;
        QTest::newRow("host and port") << "10.0.0.5:6432" << true << "10.0.0.5" << 6432;
        // Blanks around the text are trimmed before it is split.
        QTest::newRow("blanks around") << " db:5433 " << true << "db" << 5433;
        // Without brackets, "::1" is a bare IPv6 host with the default port, not a host and port
        // split at the last colon.
        QTest::newRow("bare IPv6") << "::1" << true << "::1" << 5432;
        // Brackets mark an IPv6 host so that a port can follow it.
        QTest::newRow("IPv6 with port") << "[::1]:5433" << true << "::1" << 5433;
        QTest::newRow("empty") << "" << false << "" << 0;
        QTest::newRow("no host") << ":5432" << false << "" << 0;
        QTest::newRow("port not a number") << "db:x" << false << "" << 0;
        // 70000 is above the largest TCP port, 65535, so the address is rejected.
        QTest::newRow("port out of range") << "db:70000" << false << "" << 0;
    }

    void serverAddresses() {
        QFETCH(QString, server);
        QFETCH(bool, valid);
        const std::optional<data::ServerAddress> address = data::parseServer(server);
        QCOMPARE(address.has_value(), valid);
        if (!valid) return;
        QTEST(address->host, "host");
        QTEST(address->port, "port");
        // A valid address must also reach the connection string as separate SERVER and PORT
        // pieces, next to each other in that order.
        QVERIFY(data::connectionString(QStringLiteral("db"), server)
                    .contains(QStringLiteral(";SERVER=%1;PORT=%2;").arg(address->host).arg(address->port)));
    }

    // Filter expressions are tested against a single column "fio"; any other column reads as a
    // null QVariant.
    void filters_data() {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("matches");
        QTest::newRow("prefix") << "fio like 'Ив%'"
                                << "Иванов И.И." << true;
        // "like" matches regardless of letter case, Cyrillic included.
        QTest::newRow("prefix typed lower case") << "fio like 'ив%'"
                                                 << "Иванов И.И." << true;
        // Without a leading "%" the pattern is anchored at the start, so a match in the middle
        // does not count.
        QTest::newRow("prefix elsewhere") << "fio like 'ив%'"
                                          << "Сидоров Ив." << false;
        // With "%" on both sides the text may match anywhere, so "12" is found inside "КР-125".
        QTest::newRow("anywhere") << "fio like '%12%'"
                                  << "КР-125" << true;
        QTest::newRow("anywhere missing") << "fio like '%12%'"
                                          << "КР-135" << false;
        QTest::newRow("number equal") << "fio=0"
                                      << "0" << true;
        QTest::newRow("number differs") << "fio=0"
                                        << "1" << false;
        QTest::newRow("doubled quote") << "fio like 'O''N%'"
                                       << "O'Neil" << true;
        // An unpaired quote inside the pattern is taken as a literal character rather than ending
        // it.
        QTest::newRow("lone quote is data") << "fio like 'O'N%'"
                                            << "O'Neil" << true;
        // Regex characters in a pattern are matched literally, so "(.*" finds only those three
        // characters.
        QTest::newRow("regex characters are data") << "fio like '(.*%'"
                                                   << "(.*x" << true;
        QTest::newRow("regex characters do not match anything") << "fio like '.*%'"
                                                                << "abc" << false;
    }
    void filters() {
        QFETCH(QString, expression);
        QFETCH(QString, value);
        QFETCH(bool, matches);
        data::Filter f(expression);
        // The lambda supplies each column's value, so the filter is evaluated without any dataset.
        QCOMPARE(
            f.matches([&](const QString& column) { return column == "fio" ? QVariant(value) : QVariant(); }),
            matches);
    }

    // A typed search text is characters to find: "%", "_" and a backslash as well as quotes.
    void typedSearchText_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("anywhere");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("matches");
        // A typed "%" is a literal percent, so with the prefix builder it matches only values that
        // start with "%".
        QTest::newRow("percent alone") << "%" << false << "Иванов" << false;
        QTest::newRow("percent found") << "%" << false << "%-ная" << true;
        QTest::newRow("percent inside") << "50%" << true << "скидка 50% на всё" << true;
        // "50%" typed as search text needs a real percent sign, so "500" does not match.
        QTest::newRow("percent not a run") << "50%" << true << "500 штук" << false;
        QTest::newRow("underscore alone") << "_" << false << "A" << false;
        QTest::newRow("underscore found") << "_1" << false << "_1x" << true;
        // A typed "_" is a literal underscore, not any one character, so "АБ1" does not match
        // "А_1".
        QTest::newRow("underscore not one character") << "А_1" << true << "АБ1" << false;
        QTest::newRow("backslash") << "\\" << true << "a\\b" << true;
        // A typed backslash is itself a character to find, not an escape for what follows.
        QTest::newRow("backslash alone is no escape") << "\\" << true << "ab" << false;
        QTest::newRow("quote and percent") << "O'%" << false << "O'%Neil" << true;
    }
    void typedSearchText() {
        QFETCH(QString, typed);
        QFETCH(bool, anywhere);
        QFETCH(QString, value);
        QFETCH(bool, matches);
        // likePrefix and likeAnywhere return expression text, which Filter then parses, so
        // escaping must survive that round trip.
        const data::Filter f(anywhere ? data::Filter::likeAnywhere("fio", typed)
                                      : data::Filter::likePrefix("fio", typed));
        QCOMPARE(f.matches([&](const QString&) { return QVariant(value); }), matches);
    }

    void filterBuildersQuoteTheText() {
        // The builder doubles the quote and adds the trailing "%".
        QCOMPARE(data::Filter::likePrefix("fio", "O'N"), QStringLiteral("fio like 'O''N%'"));
        data::Filter f(data::Filter::likePrefix("fio", "O'N"));
        QVERIFY(f.matches([](const QString&) { return QVariant(QStringLiteral("O'Neil")); }));
        QVERIFY(!f.matches([](const QString&) { return QVariant(QStringLiteral("ON")); }));
    }

    void numberMasks_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("text");
        QTest::newRow("two decimals") << 2.0 << "#0.00"
                                      << "2.00";
        QTest::newRow("three decimals") << 0.5 << "#0.000"
                                        << "0.500";
        QTest::newRow("whole") << 1234.6 << "#0"
                               << "1235";
        // A "#" after the fixed decimals is an optional digit: shown when it is non-zero, dropped
        // otherwise.
        QTest::newRow("optional third shown") << 1.125 << "#0.00#"
                                              << "1.125";
        QTest::newRow("optional third dropped") << 1.1 << "#0.00#"
                                                << "1.10";
        // Money: digit groups of three, whatever the size, the sign kept outside them.
        QTest::newRow("money, nine digits") << 36673373.95 << "# ##0.00"
                                            << "36 673 373.95";
        QTest::newRow("money, a thousand") << 1000.0 << "# ##0.00"
                                           << "1 000.00";
        // 999.995 rounds to 1000.00, and the carry opens a new group of three.
        QTest::newRow("money, below a thousand") << 999.995 << "# ##0.00"
                                                 << "1 000.00";
        QTest::newRow("money, small") << 5.3 << "# ##0.00"
                                      << "5.30";
        // The minus sign goes in front of the first group, not inside it.
        QTest::newRow("money, negative") << -123456.0 << "# ##0.00"
                                         << "-123 456.00";
        QTest::newRow("money, three decimals") << 1234567.1234 << "# ##0.000"
                                               << "1 234 567.123";
        QTest::newRow("whole, grouped") << 1234567.0 << "# ##0"
                                        << "1 234 567";
    }
    void numberMasks() {
        QFETCH(double, value);
        QFETCH(QString, mask);
        QFETCH(QString, text);
        QCOMPARE(data::formatNumber(value, mask), text);
    }

    // What the journal will show as an entry's sum: the good pieces times the price as it is saved
    // (four decimals, halves to even), rounded to the kopeck with halves away from zero.
    void journalSums_data() {
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<qint64>("rejects");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("sum");
        // 0.1235 * 1.5 is 0.18525; at four decimals with halves to even the price is 0.1852, and
        // 1000 pieces give 185.20, where the unrounded price would give 185.25.
        QTest::newRow("the price rounded first") << qint64(1000) << qint64(0) << 0.1235 * 1.5 << 185.20;
        // Rejects come off the quantity first: (5 - 1) * 0.5 = 2.00.
        QTest::newRow("rejects taken off") << qint64(5) << qint64(1) << 0.5 << 2.0;
        QTest::newRow("a third of a kopeck") << qint64(1) << qint64(0) << 0.3333 << 0.33;
        // Half a kopeck, 0.005, rounds away from zero to 0.01, unlike the halves-to-even rounding
        // of the price.
        QTest::newRow("half a kopeck rounds up") << qint64(1) << qint64(0) << 0.005 << 0.01;
        QTest::newRow("all rejects") << qint64(3) << qint64(3) << 50.0 << 0.0;
        // 999999999 * 0.9999 is 999899999.0001, which rounds to a whole sum; the case checks that
        // nine digits of money keep their kopecks exact.
        QTest::newRow("nine digits of money") << qint64(999999999) << qint64(0) << 0.9999 << 999899999.0;
    }
    void journalSums() {
        QFETCH(qint64, quantity);
        QFETCH(qint64, rejects);
        QFETCH(double, price);
        QFETCH(double, sum);
        // The sum is compared as a double for exact equality, so the rounding must land on the
        // same binary value as the expected literal.
        QCOMPARE(domain::journalSum(quantity, rejects, price), sum);
    }
};

PIECEWORK_TEST_WITHOUT_SERVER(StatementTextTest)
#include "tst_statements.moc"
