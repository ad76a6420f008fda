/*
 * Makes Russian the default locale and installs Qt's Russian translations. The translator is
 * static and outlives every window, and isEmpty stops a second call from loading it again.
 */
#include "ui/Locale.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ui {

void setRussianLocale() {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    static QTranslator qtTranslations;
    if (qtTranslations.isEmpty() &&
        qtTranslations.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslations);
}

} // namespace ui
