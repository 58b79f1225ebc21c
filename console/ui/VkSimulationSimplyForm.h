#pragma once

#include "DeviceTypes.h"

#include <QColor>
#include <QLoggingCategory>
#include <QMap>
#include <QString>
#include <QWidget>

#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lcSimplyView)

namespace Ui {
class VkSimulationSimplyForm;
}

class MainWindow;

// The simple view: title strip, auto-open ring, advice text, the three large
// buttons and the fold-out fault panel. It owns the detailed view and does
// everything by calling it; what it shows comes from the detailed view's signals.
class VkSimulationSimplyForm : public QWidget
{
    Q_OBJECT
public:
    explicit VkSimulationSimplyForm(QWidget* parent = nullptr);
    ~VkSimulationSimplyForm() override;

    MainWindow* detailedView() const { return mainWindow; }
    bool isAutoOpenSucceeded() const { return autoOpenSucceeded; }
    bool isTargetShown() const { return targetShown; }
    QColor currentBodyColor() const { return bodyColor; }

    // Milliseconds since the epoch for the logo's quick-press series; tests set their own.
    void setClock(std::function<qint64()> now);

    // The failure text for an auto-open result: empty when every required device was found.
    QString autoOpenFailureText(tdu4 openState) const;

signals:
    void vkMinimum();
    void vkClose();
    void vkChangeFrame(int flag);
    void logoClicked();
    void vkShow();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private slots:
    void on_btnMin_clicked();
    void on_btnClose_clicked();
    void on_btnOpenXplane_clicked();
    void on_btnDetail_clicked();
    void on_btnShowTarget_clicked();
    void onAutoOpen();
    void onNotifyAutoOpenProgress(float progress, int duration);
    void onNotifyAutoOpenResult(tdu4 openState);
    void onNotifyLinkState(QMap<int, int> stateMap);
    void onNotifyBack();
    void onNotifyNoAviliableSerialPort();
    // A link's serial device was lost (and is looked for) or is back.
    void onNotifySerialLost(int link, bool lost);
    void onSeekbarEngineclicked(bool open);
    void onSeekbarRudderclicked(bool open);
    void onSeekbarGpsclicked(bool open);
    void onSeekbarMotorclicked(bool open);

private:
    void applyLook();
    void setupFaultSwitches();
    void ensureMainWindow();
    void animateProgressTo(float value, bool finishAsDone);

    Ui::VkSimulationSimplyForm* ui;
    MainWindow* mainWindow = nullptr;
    QColor bodyColor;
    int bodyTop = 35;
    qint64 lastLogoPressMs = 0;
    int logoPressCount = 0;
    bool gimbalSupport = false;
    bool targetShown = false;
    tdu4 autoOpenState = 0;
    bool autoOpenSucceeded = false;
    // Links whose serial device is lost, one bit per link; the last link
    // states, so that advice follows a loss at once.
    int lostLinks = 0;
    QMap<int, int> lastStates;
    std::function<qint64()> clock;
};
