/*
 * Finds the folder and file name a saved document goes under. A text is turned into a usable name,
 * then numbered "name (2)", "name (3)" and so on until a path is free. freePath only checks that a
 * path does not exist. reserveFile claims a path by creating the file, so a later call moves on to
 * the next number. After saving, announceSaved tells the user where the file went and offers to
 * open its folder, through an opener that setFolderOpener can replace.
 */
#include "engine/SavedFiles.h"

#include "ui/Messages.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace report {

namespace {

// Number 1 keeps the bare name. For example, "Отчёт", "pdf" and 3 give "Отчёт (3).pdf" inside the
// folder.
QString numberedPath(const QString& folder, const QString& name, const QString& extension, int number) {
    const QString numbered = number == 1 ? name : QStringLiteral("%1 (%2)").arg(name).arg(number);
    return QDir(folder).filePath(numbered + QLatin1Char('.') + extension);
}

// Names of one folder are tried up to this number before giving up.
constexpr int kMostNumbers = 10000;

// Empty until setFolderOpener installs one; while it is empty, announceSaved opens folders through
// QDesktopServices.
FolderOpener folderOpener;

bool openWithDesktop(const QString& folder) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

} // namespace

// Falls back to the home folder when the documents location is unknown or cannot be created.
QString documentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && (QFileInfo(documents).isDir() || QDir().mkpath(documents))) return documents;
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
    return name.isEmpty() ? QStringLiteral("Документ") : name;
}

// Once every number below the limit is taken, it returns the path numbered with the limit whether
// or not it exists.
QString freePath(const QString& folder, const QString& name, const QString& extension) {
    for (int number = 1; number < kMostNumbers; ++number) {
        const QString path = numberedPath(folder, name, extension, number);
        if (!QFileInfo::exists(path)) return path;
    }
    return numberedPath(folder, name, extension, kMostNumbers);
}

// NewOnly makes the open fail when the file already exists, so only a newly created file is
// returned. An empty string means no file could be made.
QString reserveFile(const QString& folder, const QString& name, const QString& extension) {
    for (int number = 1; number < kMostNumbers; ++number) {
        const QString path = numberedPath(folder, name, extension, number);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return path;
        if (!file.exists()) return QString(); // not taken, yet it cannot be made here
    }
    return QString();
}

void announceSaved(const QString& saved, const QString& path) {
    const QFileInfo file(path);
    const QString folder = QDir::toNativeSeparators(file.absolutePath());
    ui::Message message{ui::MessageKind::Information,
                        QStringLiteral("%1 в файл «%2»\nв папке %3").arg(saved, file.fileName(), folder),
                        QStringLiteral("Сохранено")};
    message.action = QStringLiteral("Открыть папку");
    const bool open = ui::show(message);
    // The folder is opened only when ui::show returns true, and a failed opening is reported as a
    // warning.
    if (open && !(folderOpener ? folderOpener : openWithDesktop)(file.absolutePath()))
        ui::warning(QStringLiteral("Не удалось открыть папку %1.").arg(folder), QStringLiteral("Сохранено"));
}

// Returns the opener being replaced, so a caller can put it back later.
FolderOpener setFolderOpener(FolderOpener opener) {
    FolderOpener previous = std::move(folderOpener);
    folderOpener = std::move(opener);
    return previous;
}

} // namespace report
