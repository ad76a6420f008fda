// Whose a journal entry, an extra-work record or a timesheet row is: the one rule by which the program
// meets workers wherever it reads them.
//
// A journal entry carries its worker in smena.w_id, an extra-work record in fatigue.id_p, a timesheet
// row in h_tabel.w_id whatever its writer had. That reference is either the id of a person
// (cmn_contractor.person) or his worker number (s_code, a text, read as a number only when it is made
// of 1 to 15 digits). The reference belongs to the person whose id it is; only when no person has that
// id does it belong to the person whose worker number it is, the one with the lowest id when several
// share the number. So every reference names one person or none, and an entry is listed, paid,
// charted and checked under that one person everywhere.
//
// The rule is one relation, written into every statement that meets workers: a reference (w_ref) and
// the person it names (w_person), one row for every reference that names someone. A statement joins
// it by reference to learn the person, or by person to learn his references; either way the server
// reads the persons once per statement.
#pragma once

#include <QString>

namespace domain {

// "({the relation}) {alias}", for a from list: columns w_ref (bigint) and w_person (the person's id).
QString workerReferences(const QString& alias);

// "{alias}.w_ref={reference}": the relation's row of the reference, whose w_person is the person it
// names.
QString referenceIn(const QString& alias, const QString& reference);

// "{alias}.w_ref={reference} and {person}={alias}.w_person": the reference names the person.
QString namesPerson(const QString& alias, const QString& reference, const QString& person);

// The id of the person one reference names (null: nobody), by the same rule asked of that one
// reference: his id looked up by key, the worker numbers read only when no person has it as an id.
// For a statement that meets a handful of references. The history's record of a write asks it through
// piecework.worker_named_by, a function of the program's schema (db/steps) that holds this text, with
// "reference" for the reference: the tests keep the two the same.
QString personNamedBy(const QString& reference);

// "exists (select 1 from {the relation} where w_ref={reference})": the reference names someone.
QString namesSomeone(const QString& reference);

} // namespace domain
