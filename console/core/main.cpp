#include "CaptureSettings.h"
#include "LogFile.h"
#include "QuitOnSignal.h"
#include "RelayHandlers.h"
#include "Translation.h"
#include "VkSimulationSimplyWindow.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    // The toolkit's own poll loop instead of the glib one, on every thread:
    // each link thread wakes once per event and does less around it.
    if (qEnvironmentVariableIsEmpty("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
    QApplication app(argc, argv);
    installLogFile();
    // The edition's icon, which a Windows build carries as the executable's resource.
    QApplication::setWindowIcon(QIcon(QStringLiteral(TOLVO_APP_ICON)));
    registerRelayHandlers();
    installTranslation();
    quitOnTerminationSignals(app);
    CaptureSettings::startIfAsked(QCoreApplication::arguments());
    VkSimulationSimplyWindow window;
    window.show();
    const int result = app.exec();
    Capture::stop();
    return result;
}
