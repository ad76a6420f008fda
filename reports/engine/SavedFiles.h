// Where the program saves what the user keeps (reports as PDF, workbooks) and under which names:
// the user's documents folder, a name that says what the file holds, " (2)", " (3)", ... rather than
// overwriting an earlier file.
#pragma once

#include <QString>

namespace report {

// The desktop's documents folder; the home folder when that folder does not exist.
QString documentsFolder();

// A file name saying what the text says: characters no file name may hold (/ \ : * ? " < > | and
// control characters) become "_", blanks at either end are dropped; "Документ" for an empty text.
QString fileNameOf(const QString& text);

// The path of "<name>.<extension>" in the folder, or of "<name> (2).<extension>",
// "<name> (3).<extension>", ... when that name is taken.
QString freePath(const QString& folder, const QString& name, const QString& extension);

// Creates an empty file at the first free path (as freePath) and returns its path, so that no other
// program or workstation can take the name meanwhile; an empty text when none can be created.
QString reserveFile(const QString& folder, const QString& name, const QString& extension);

} // namespace report
