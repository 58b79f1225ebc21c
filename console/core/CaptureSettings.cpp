/*
 * Decides whether a capture starts, and with which folder and size limit. startIfAsked fills one
 * Options object from the saved settings, then from the command line, so a folder given there
 * replaces the saved one while a saved size limit still applies.
 */
#include "CaptureSettings.h"

#include <QSettings>

namespace CaptureSettings {

namespace {

const QString kOption = QStringLiteral("--record");

}  // namespace

bool fromArguments(const QStringList& arguments, Capture::Options* options)
{
    // Entry 0 is the program name. The first --record found settles the result; later ones are not
    // looked at.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        QString directory;
        if (a == kOption) {
            if (i + 1 >= arguments.size() || arguments[i + 1].startsWith(QLatin1String("--"))) {
                qCWarning(lcCapture) << "--record needs a folder; not recording";
                return false;
            }
            directory = arguments[i + 1];
        } else if (a.startsWith(kOption + QLatin1Char('='))) {
            // "--record" has 8 characters, so "--record=out" is cut at 9, giving "out".
            directory = a.mid(kOption.size() + 1);
        } else {
            continue;
        }
        if (directory.isEmpty()) {
            qCWarning(lcCapture) << "--record needs a folder; not recording";
            return false;
        }
        options->directory = directory;
        return true;
    }
    return false;
}

bool fromSettings(Capture::Options* options)
{
    QSettings settings(QStringLiteral("Tolvo"), QStringLiteral("TolvoConsole"));
    if (!settings.value(QStringLiteral("capture/record"), false).toBool())
        return false;
    const QString directory = settings.value(QStringLiteral("capture/directory")).toString();
    if (directory.isEmpty()) {
        qCWarning(lcCapture) << "capture/record is on but capture/directory is empty; not recording";
        return false;
    }
    options->directory = directory;
    const int megabytes = settings.value(QStringLiteral("capture/maxFileMegabytes"), 0).toInt();
    // Zero, negative or non-numeric values keep the default limit. Widening to qint64 comes before
    // multiplying, since 4096 megabytes already exceeds a 32-bit int.
    if (megabytes > 0)
        options->maxFileBytes = qint64(megabytes) * 1024 * 1024;
    return true;
}

void startIfAsked(const QStringList& arguments)
{
    Capture::Options options;
    // Runs ahead of the condition because || would skip the settings, and their size limit,
    // whenever the arguments succeed.
    const bool fromSettingsOn = fromSettings(&options);
    if (fromArguments(arguments, &options) || fromSettingsOn)
        Capture::start(options);
}

}  // namespace CaptureSettings
