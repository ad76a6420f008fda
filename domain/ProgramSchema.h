// The program's own schema (piecework): the closed months and the change history, created and upgraded
// from the versioned steps kept in db/steps (built into the program). Each step records its version in
// piecework.schema_steps; a step applied once is never applied again.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace data {
class Connection;
}

namespace domain {

struct SchemaStep {
    int version = 0;
    QString name; // the file's name, "001_program_schema.sql"
    QString text;
};

// The steps, in the order of their versions.
const QList<SchemaStep>& schemaSteps();

// What bringing the schema up to date did.
struct SchemaUpgrade {
    QList<int> applied; // the versions applied now
    // The steps the connection's role may not apply (it may not create the schema or grant): an
    // administrator runs these statements, in this order. Empty when the schema is up to date.
    QList<SchemaStep> missing;
    bool upToDate() const { return missing.isEmpty(); }
    // What the program says, once, when steps are missing: which statements to run, and how.
    QString adviceForAdministrator() const;
};

// Applies every step the database lacks, each in a transaction of its own, one workstation at a time
// (two starting at once do not both apply a step). A step the role may not apply stops the upgrade:
// it and those after it are listed as missing. Any other failure is raised (data::DbError).
SchemaUpgrade upgradeProgramSchema(data::Connection& connection);

// The versions the database has applied (none when the schema does not exist).
QList<int> appliedSchemaSteps(data::Connection& connection);

} // namespace domain
