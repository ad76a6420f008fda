// A private database per test: a fresh copy of a template on the test server (the schema alone, or
// the schema with a fixture's plant data), reached by the program through its own connection string
// and driver. Fixture data is written and read back over libpq, in process.
//
// The test server is PIECEWORK_TEST_SERVER (host:port), by default the private server of
// scripts/pg.sh. Every database the tests make is named pwtest_… and carries a marker table
// (kMarkerTable) from its first statement on; the tests drop no database without it.
#pragma once

#include "data/Settings.h"

#include <QString>
#include <QStringList>

namespace testing {

// The server the tests, their fixtures and the benchmarks work on, as host:port.
QString testServer();

// The table inside every database the tests made, which proves that they made it.
inline constexpr char kMarkerTable[] = "public.piecework_scratch";

// Plant data a fixture starts from. A plant is built once into a template database and cloned for
// every test; the test executables build their registered plants' templates with --templates (a
// CTest set-up step, so parallel test processes never race to build them).
struct Plant {
    const char* name; // for the template's name and messages
    const char* sql;
};

// Registers a plant for the executable's --templates run: a static object in the fixture's file.
struct PlantRegistration {
    explicit PlantRegistration(const Plant& plant);
};

// Builds the templates of the schema and of every registered plant that are not built yet.
void buildTemplates();

class TestDb {
public:
    // Creates a fresh database from the schema's template, or from the plant's.
    explicit TestDb(const Plant* plant = nullptr);
    ~TestDb();
    TestDb(const TestDb&) = delete;
    TestDb& operator=(const TestDb&) = delete;

    const QString& name() const { return name_; }
    // The program's positional arguments for this database: {name, testServer()}.
    QStringList arguments() const;
    // The settings of a program started with those arguments and no settings files.
    data::SiteSettings settings() const;
    QString connectionString() const;
    // Runs SQL (one or more statements); throws std::runtime_error with the server's message on error.
    void exec(const QString& sql) const;
    // Runs a query and returns each row, its columns joined by '|' (as psql -At shows them; null as
    // an empty text).
    QStringList values(const QString& sql) const;
    QString value(const QString& sql) const;

    // The server as the program meets it when the network or the server fails: every session of the
    // database is ended (the program's connection is dropped), and while connections are not allowed
    // no new one is accepted.
    void endSessions() const;
    void allowConnections(bool allowed) const;

private:
    QString name_;
};

} // namespace testing
