/*
 * Loads Qt's catalogue and the program's through one helper; only the second result reaches the
 * caller.
 */
#include "windows/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace velmora {

namespace {

bool install(const QLocale &locale, const QString &name, const QString &folder)
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    // Tries each of the locale's languages in turn (ja_JP, then ja, …).
    if (!translator->load(locale, name, QStringLiteral("_"), folder)) {
        // Not installed, so freed now instead of staying with the application object.
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace

bool installTranslations(const QLocale &locale)
{
    install(locale, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Installed last, so searched first: Qt asks the newest translator before older ones.
    return install(locale, QStringLiteral("velmora"), QStringLiteral(":/translations"));
}

} // namespace velmora
