#pragma once

#include "AutoOpenSerialPort.h"
#include "DeviceTypes.h"
#include "OpenListener.h"

#include <QMainWindow>
#include <QMap>
#include <QPoint>
#include <QString>

class ConnectHelper;
class ControlXplaneHelper;
class QCloseEvent;
class QComboBox;
class QLabel;
class QMouseEvent;
class QPushButton;
class QTextEdit;
class QTimer;
class SeekBar;
class SerialReconnector;

namespace Ui {
class MainWindow;
}

// The detailed view and the owner of every link of the console: the flight,
// gimbal and tracker relays, the fault and target control channels, serial
// auto-detection and the once-a-second link-state display. The simple view
// creates it hidden, calls its public slots and listens to its signals.
class MainWindow : public QMainWindow, public OpenListener
{
    Q_OBJECT

public:
    // Link-state values published in notifyLinkState.
    enum LinkState { LinkNone = 0, LinkStrong = 1, LinkWeak = 2 };

    // Keys of the link-state map.
    enum LinkKey {
        FlightSerial = 0,
        FlightUdp = 1,
        GimbalSerial = 2,
        GimbalUdp = 3,
        TrackerSerial = 4,
        TrackerUdp = 5,
    };

    // Counts per second at which a side reads strong.
    static constexpr int kFcsStrongCount = 40;
    static constexpr int kTrackerStrongCount = 6;
    static constexpr int kDisplayIntervalMs = 1000;

    // The three links, in the order of the link table.
    enum LinkIndex { Flight = 0, Gimbal = 1, Tracker = 2 };

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // 1 shows the debug panels, 0 the release panels; then fits and shows the window.
    void setViewMode(int mode);
    bool isDebugMode() const { return debugMode; }

    void portOpened(ConnectHelper* connector, bool ok) override;
    void udpOpened(ConnectHelper* connector, bool ok) override;
    // The link's serial device went away; the link has already closed that side.
    void serialLost(ConnectHelper* connector) override;

    // What the open-result callbacks recorded for a link.
    bool isSerialOpen(LinkIndex link) const;
    bool isUdpConnected(LinkIndex link) const;
    ConnectHelper* connector(LinkIndex link) const;
    // The states of the last display tick, keyed as in notifyLinkState.
    QMap<int, int> linkStates() const;
    bool isDisplayTimerRunning() const;
    // The link's serial device was lost and is being looked for.
    bool isSerialLost(LinkIndex link) const;

    // Simulator start and installation.
    static QString simulatorPathFile();
    // The whole file as GBK text; empty when it cannot be read.
    static QString readTextFile(const QString& path);
    // Replaces the file's content with the text in GBK; nothing when it cannot be opened.
    static void writeTextFile(const QString& path, const QString& text);
    // Installs from "xplaneplug-ins/" of the working directory into the
    // simulator folder; false when either folder is missing.
    bool installPlugins(const QString& simulatorDir);
    // True when every entry was copied.
    static bool copyDirectory(const QString& source, const QString& destination, bool overwrite);
    // The classifier of one count: keys 0..3 against 40, 4 and 5 against 6.
    static int linkStateOf(int key, int count);

signals:
    void notifyAutoOpenProgress(float progress, int aniDuration);
    void notifyAutoOpenResult(tdu4 openState);
    void notifyLinkState(QMap<int, int> stateMap);
    void notifyBack();
    void notifyNoAviliableSerialPort();
    // A link's serial device went away (lost true) and is looked for once a
    // second, or is back or no longer looked for (false). link: LinkIndex.
    void notifySerialLost(int link, bool lost);

public slots:
    void onAutoOpen();
    void onSeekbarEngineclicked(bool isOpen);
    void onSeekbarRudderclicked(bool isOpen);
    void onSeekbarGpsclicked(bool isOpen);
    void onSeekbarMotorclicked(bool isOpen);
    // Sets the motor number field to motorID, then sends as onSeekbarMotorclicked.
    void onSeekbarMotorClicked(bool isOpen, int motorID);
    void setTargetVisible(bool visible);
    // Starts the simulator from the saved path, or asks for it and installs.
    void startSimulator();

protected:
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private slots:
    void on_btnFind_clicked();
    void on_btnOpen_clicked();
    void on_btnConnect_clicked();
    void on_btnLogo_clicked();
    void on_btnGimbalFind_clicked();
    void on_btnGimbalOpen_clicked();
    void on_btnGimbalConnect_clicked();
    void on_btnTrackerPortSearch_clicked();
    void on_btnTracekrPortOpen_clicked();
    void on_btnXplaneTrackerUdpOpen_clicked();
    void on_btnAutoOpen_clicked();
    void on_btnOpenXplane_clicked();
    void initAutoOpen();
    void onOpenSerialPort(tdu4 openState);
    void onOpenSerialPort(int serialType, QString portname, int baudRate);
    void updateDisplay();
    void onDeviceBack(int serialType, QString portName, int baudRate);

private:
    struct Link;

    void initForm();
    void createFaultSwitches();
    void showDebugPanels(bool debug);
    void fitToContents();
    Link* linkOf(ConnectHelper* connector);
    void searchPorts(Link& link);
    void toggleSerial(Link& link);
    void showSerialClosed(Link& link);
    void toggleUdp(Link& link);
    void openSerialOf(Link& link, const QString& portName, int baudRate);
    void openUdpOf(Link& link, const QString& host, const QString& localPort, const QString& remotePort);
    void startDisplayTimer();
    QString chooseSimulatorPath();
    const char* nameOf(const Link& link) const;
    void stopLookingFor(Link& link);
    void showSearching(Link& link);

    QString versionSuffix;
    QString controlPort = QStringLiteral("65200");
    Ui::MainWindow* ui;
    ControlXplaneHelper* controlChannel = nullptr;
    QTimer* displayTimer = nullptr;
    bool dragging = false;
    QPoint lastDragPosition;
    bool debugMode = false;
    ConnectHelper* flightLink = nullptr;
    bool gimbalSupport = false;
    ConnectHelper* gimbalLink = nullptr;
    ConnectHelper* trackerLink = nullptr;
    AutoOpenSerialPort autoOpener;
    int linkState[6] = {};
    ControlXplaneHelper* targetChannel = nullptr;

    Link* links = nullptr;  // flight, gimbal, tracker: flags, defaults and widgets
    SeekBar* sbEngine = nullptr;
    SeekBar* sbRudder = nullptr;
    SeekBar* sbGps = nullptr;
    SeekBar* sbMotor = nullptr;
    SerialReconnector* reconnector = nullptr;
};
