// Where the program saves what the user keeps (reports as PDF, workbooks, charts) and under which
// names: the user's documents folder, a name that says what the file holds, " (2)", " (3)", ...
// rather than overwriting an earlier file; and, once a file is saved, where it went.
#pragma once

#include <QString>
#include <functional>

namespace report {

// The desktop's documents folder, made when it does not exist yet; the home folder only where it
// cannot be made.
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

// Says where a saved file went, its name and its folder, with "Открыть папку" to open the folder in
// the desktop's file manager. `saved` begins the sentence: "Отчёт сохранён", "Книга сохранена".
void announceSaved(const QString& saved, const QString& path);

// Opens a folder in the desktop's file manager; false when nothing can. Tests replace the opener (an
// empty function restores the desktop's); returns the previous one.
using FolderOpener = std::function<bool(const QString& folder)>;
FolderOpener setFolderOpener(FolderOpener opener);

} // namespace report
