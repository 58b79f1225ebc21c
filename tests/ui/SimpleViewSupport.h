#pragma once

#include "MainWindow.h"
#include "UiTestSupport.h"
#include "VkCircleProgressForm.h"
#include "VkSimulationSimplyForm.h"
#include "VkSimulationSimplyWindow.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace uitest {

// Answers the detailed view's "no device found" warning as soon as it shows
// and leaves every other modal dialog alone.
class NoDeviceNoticeDismisser
{
public:
    NoDeviceNoticeDismisser()
    {
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box && box->isVisible() && box->text() == noDeviceText()) {
                ++dismissed;
                box->accept();
            }
        });
        poll.start();
    }
    static QString noDeviceText()
    {
        return MainWindow::tr("未检测到可用设备，请确保设备已上电，且已连接至电脑，然后尝试重新连接");
    }
    int dismissed = 0;

private:
    QTimer poll;
};

// The console's main window as main() builds it, with the start-up
// auto-detection (50 ms after construction) already over. Without serial
// candidates that detection ends at once with the "no device" notice.
struct StartedConsole
{
    StartedConsole()
        : window(new VkSimulationSimplyWindow)
        , form(window->simpleView())
        , detailed(form->detailedView())
        , noPort(detailed, &MainWindow::notifyNoAviliableSerialPort)
        , result(detailed, &MainWindow::notifyAutoOpenResult)
    {
        sizeAtConstruction = window->size();
        window->show();
        detectionOver = QTest::qWaitFor([this] { return noPort.count() + result.count() > 0; }, 15000);
        ring = child<VkCircleProgressForm>(*form, "wgtProgress");
        advice = child<QLabel>(*form, "labFaultReport");
    }

    NoDeviceNoticeDismisser dismisser;
    std::unique_ptr<VkSimulationSimplyWindow> window;
    VkSimulationSimplyForm* form;
    MainWindow* detailed;
    QSignalSpy noPort;
    QSignalSpy result;
    QSize sizeAtConstruction;
    bool detectionOver = false;
    VkCircleProgressForm* ring = nullptr;
    QLabel* advice = nullptr;
};

// <build>/screenshots/<edition>-<what>.png
inline QString screenshotPath(const QString& what)
{
    const QString dir = QStringLiteral(TOLVO_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + QLatin1String(kFullEdition ? "full" : "flight") + QLatin1Char('-') +
           what + QStringLiteral(".png");
}

inline bool saveScreenshot(QWidget& widget, const QString& what)
{
    return widget.grab().toImage().save(screenshotPath(what));
}

}  // namespace uitest
