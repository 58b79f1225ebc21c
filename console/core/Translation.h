#pragma once

#include <QLoggingCategory>
#include <QString>

class QTranslator;

Q_DECLARE_LOGGING_CATEGORY(lcStartup)

// Chooses, loads and installs the user-interface translation for the system
// locale from the working directory, falling back to English.
void installTranslation();

// The translation base name for a locale name such as "zh_CN".
QString translationBaseName(const QString& localeName);

// installTranslation() for a given locale name and directory ("" = the
// working directory). Returns the installed translator, or null when neither
// the chosen file nor the English one could be loaded.
QTranslator* installTranslation(const QString& localeName, const QString& directory);
