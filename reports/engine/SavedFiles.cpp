/*
 * Picks where saved files go and what they are called: the documents folder or else the home
 * folder, a name made from free text, and the first of "name.ext", "name (2).ext", ... not yet
 * taken. freePath only looks whether a path exists. reserveFile creates the file, so the name is
 * held before anything is written into it.
 */
#include "reports/engine/SavedFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace report {

namespace {

QString numberedPath(const QString& folder, const QString& name, const QString& extension, int number) {
    // Number 1 gives the bare name; e.g. "Report", 3, "pdf" gives "Report (3).pdf".
    const QString numbered = number == 1 ? name : QStringLiteral("%1 (%2)").arg(name).arg(number);
    return QDir(folder).filePath(numbered + QLatin1Char('.') + extension);
}

// Names of one folder are tried up to this number before giving up.
constexpr int kMostNumbers = 10000;

} // namespace

QString documentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // An empty answer, or a path that is not a directory, falls back to the home folder.
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

QString fileNameOf(const QString& text) {
    QString name;
    name.reserve(text.size());
    for (const QChar c : text) {
        const bool forbidden =
            c.category() == QChar::Other_Control || QStringView(u"/\\:*?\"<>|").contains(c);
        name += forbidden ? QLatin1Char('_') : c;
    }
    name = name.trimmed();
    // A leading point would hide the file.
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    // A text made only of blanks and points, such as " .. ", ends empty here and gets the fixed
    // name.
    return name.isEmpty() ? QStringLiteral("Документ") : name;
}

QString freePath(const QString& folder, const QString& name, const QString& extension) {
    for (int number = 1; number < kMostNumbers; ++number) {
        const QString path = numberedPath(folder, name, extension, number);
        if (!QFileInfo::exists(path)) return path;
    }
    return numberedPath(folder, name, extension, kMostNumbers);
}

QString reserveFile(const QString& folder, const QString& name, const QString& extension) {
    for (int number = 1; number < kMostNumbers; ++number) {
        const QString path = numberedPath(folder, name, extension, number);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return path;
        // Any other failure, such as a folder that cannot be written, stops the search at once
        // instead of trying further numbers.
        if (!file.exists()) return QString(); // not taken, yet it cannot be made here
    }
    return QString();
}

} // namespace report
