/*
 * Maps a locale name to a translation file, loads it and installs it in the application, trying
 * English if that load fails. The application object must exist first, because it owns the
 * translator.
 */
#include "Translation.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

Q_LOGGING_CATEGORY(lcStartup, "tolvo.core.startup")

namespace {

const char kEnglish[] = "simulation-en_US";

}  // namespace

QString translationBaseName(const QString& localeName)
{
    // Tested before the prefix, which zh_CN also matches. Other names starting with lower-case
    // "zh", such as zh_HK, get zh_TW; de_DE gets English.
    if (localeName.compare(QLatin1String("zh_CN"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("simulation-zh_CN");
    if (localeName.startsWith(QLatin1String("zh")))
        return QStringLiteral("simulation-zh_TW");
    return QString::fromLatin1(kEnglish);
}

QTranslator* installTranslation(const QString& localeName, const QString& directory)
{
    qCDebug(lcStartup) << "locale" << localeName;
    // Lives as long as the application; the forms look every text up through it.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(translationBaseName(localeName), directory)) {
        QCoreApplication::installTranslator(translator);
        qCDebug(lcStartup) << "qm load success";
        return translator;
    }
    if (translator->load(QString::fromLatin1(kEnglish), directory)) {
        QCoreApplication::installTranslator(translator);
        qCDebug(lcStartup) << "qm load en success";
        return translator;
    }
    // Without this the unused translator would stay a child of the application until exit.
    delete translator;
    return nullptr;
}

void installTranslation()
{
    installTranslation(QLocale::system().name(), QString());
}
