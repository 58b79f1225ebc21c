/*
 * Runs the console's main window, which opens, watches and closes three relays (flight, gimbal,
 * tracker), each with a serial and a UDP side. An array of Link records holds each relay's helper,
 * default endpoint, widgets and state flags, so one set of functions serves all three. Open
 * requests go out through the helper, and their results come back in portOpened and udpOpened,
 * which update the flags and widgets and start the display timer. A lost serial device is handed
 * to the reconnector, which reports it through onDeviceBack so that the link is opened again. The
 * window also sends fault switches over a control channel and starts the simulator program.
 */
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "ConnectHelper.h"
#include "SeekBar.h"
#include "SerialPortCatalogue.h"
#include "SerialReconnector.h"
#include "SimulatorInstall.h"
#include "VkMessageBox.h"
#include "VkRangeValidator.h"
#include "VkShellInstance.h"
#include "controlxplanehelper.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLayout>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QStringList>
#include <QTime>
#include <QTimer>

Q_LOGGING_CATEGORY(lcDetailedView, "tolvo.control.mainwindow")

namespace {

// Ordered by rate because initForm picks the defaults by their distance from the end; adding a
// rate at the end shifts both defaults.
const QStringList kBaudRates = {QStringLiteral("1200"),  QStringLiteral("2400"),   QStringLiteral("4800"),
                                QStringLiteral("9600"),  QStringLiteral("19200"),  QStringLiteral("38400"),
                                QStringLiteral("57600"), QStringLiteral("115200"), QStringLiteral("230400"),
                                QStringLiteral("256000")};

const QString kLoopback = QStringLiteral("127.0.0.1");
const QString kTargetPort = QStringLiteral("7680");

// Builds the style sheet for the normal, hover and pressed images of one button. The single arg()
// call replaces all three %1 marks, so "on" gives on-load-normal.png, on-load-hover.png and
// on-load-select.png.
QString buttonImages(const char* family)
{
    const QString f = QLatin1String(family);
    return QStringLiteral("QPushButton{border-image:url(:/image/resource/%1-load-normal.png)}"
                          "QPushButton:hover{border-image:url(:/image/resource/%1-load-hover.png)}"
                          "QPushButton:pressed{border-image:url(:/image/resource/%1-load-select.png)}")
        .arg(f);
}

// The image family is the reverse of the state: a closed port gets the "on" images and an open one
// the "off" images. The UDP pair below follows the same pattern.
const QString kPortClosedImages = buttonImages("on");
const QString kPortOpenImages = buttonImages("off");
const QString kUdpDisconnectedImages = buttonImages("connection");
const QString kUdpConnectedImages = buttonImages("disconnect");

}  // namespace

// One relay with its defaults, its widgets and what its open results recorded.
struct MainWindow::Link
{
    // Not owned by the record: the window deletes the helpers through its own pointers, and the
    // widgets belong to the form.
    ConnectHelper* helper = nullptr;
    // Key by which the auto-open and reconnection signals find their link, so it must differ
    // between the three records.
    int serialType = 0;
    // Member pointers, because each relay uses a different pair of open functions on the same
    // helper class.
    void (ConnectHelper::*openSerial)(const QString&, int) = nullptr;
    void (ConnectHelper::*openUdp)(const QString&, const QString&, const QString&) = nullptr;
    // Default endpoint. It fills the edits once at start-up and is used directly by the automatic
    // path, so what the user types never changes it.
    QString remoteHost;
    QString remotePort;
    QString localPort;
    QComboBox* ports = nullptr;
    QComboBox* bauds = nullptr;
    QPushButton* search = nullptr;
    QPushButton* open = nullptr;
    QTextEdit* hostEdit = nullptr;
    QTextEdit* localPortEdit = nullptr;
    QTextEdit* remotePortEdit = nullptr;
    QPushButton* connect = nullptr;
    // Set in portOpened after a successful open, not when the open is requested, so a request
    // still under way counts as closed.
    bool serialOpen = false;
    bool udpConnected = false;
    // The serial device went away and is looked for again; reopening: it
    // answered and its port is being opened by the reconnection.
    bool lost = false;
    // Set by onDeviceBack just before the open and taken back by portOpened, which uses it to tell
    // a reconnection from an open the user asked for.
    bool reopening = false;
};

// The order matters: the form's widgets and the helpers must exist before the Link records copy
// their pointers, and the records must be filled before initForm walks them. The reconnector comes
// last, since its callback reads the links.
MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
    , links(new Link[3])
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window);

    OpenListener* listener = this;
    flightLink = new ConnectHelper(listener);
    gimbalLink = new ConnectHelper(listener);
    controlChannel = new ControlXplaneHelper;
    controlChannel->open(kLoopback, controlPort);
    targetChannel = new ControlXplaneHelper;
    targetChannel->open(kLoopback, kTargetPort);
    trackerLink = new ConnectHelper(listener);

    // Filled by position, so these values must keep the order of the fields in Link: the remote
    // port comes before the local port here, while the open functions take the local port first.
    links[Flight] = Link{flightLink,
                         DeviceType::kFcs,
                         &ConnectHelper::openSerial,
                         &ConnectHelper::openUdp,
                         kLoopback,
                         QStringLiteral("56000"),
                         QStringLiteral("10000"),
                         ui->cbSerialPort,
                         ui->cbBaud,
                         ui->btnFind,
                         ui->btnOpen,
                         ui->teIp,
                         ui->teLocalPort,
                         ui->teRemotePort,
                         ui->btnConnect};
    links[Gimbal] = Link{gimbalLink,
                         DeviceType::kGimbalLine,
                         &ConnectHelper::openGimbalSerial,
                         &ConnectHelper::openGimbalUdp,
                         kLoopback,
                         QStringLiteral("7690"),
                         QStringLiteral("7870"),
                         ui->cbGimbalSerialPort,
                         ui->cbGimbalBaud,
                         ui->btnGimbalFind,
                         ui->btnGimbalOpen,
                         ui->teGimbalIp,
                         ui->teGimbalLocalPort,
                         ui->teGimbalRemotePort,
                         ui->btnGimbalConnect};
    // Shares the default remote port 7690 with the gimbal link and differs from it in the local
    // port, 7860 against 7870.
    links[Tracker] = Link{trackerLink,
                          DeviceType::kTracker,
                          &ConnectHelper::openTrackerSerial,
                          &ConnectHelper::openTrackerUdp,
                          kLoopback,
                          QStringLiteral("7690"),
                          QStringLiteral("7860"),
                          ui->cmbTrackerPorts,
                          ui->cmbTrackerBaudRate,
                          ui->btnTrackerPortSearch,
                          ui->btnTracekrPortOpen,
                          ui->teXplaneTrackerIp,
                          ui->teXplaneTrackerLocalPort,
                          ui->teXplaneTrackerRemotePort,
                          ui->btnXplaneTrackerUdpOpen};

    ui->lVersion->setText(tr("LabVersion") + versionSuffix);
    initForm();
    ui->btnAutoOpen->hide();
    ui->proAutoOpen->hide();

    // Must follow initForm, which hides the debug panels. Without gimbal support the gimbal and
    // tracker panels stay hidden from here on, because showDebugPanels then leaves them alone.
    gimbalSupport = VkShellInstance::instance().gimbalSupport;
    ui->wDebugGimbal->setVisible(gimbalSupport);
    ui->wReleaseGimbal->setVisible(gimbalSupport);
    ui->wgtTrackerDebugPort->setVisible(gimbalSupport);
    ui->wgtTrackerDebugUdp->setVisible(gimbalSupport);
    ui->wgtTrackerRelease->setVisible(gimbalSupport);
    ui->labLineTrackerPort->setVisible(gimbalSupport);
    ui->label_54->setVisible(gimbalSupport);

    initAutoOpen();

    reconnector = new SerialReconnector(&SystemSerialPortCatalogue::instance(), gimbalSupport, this);
    // Evaluated at each call, so the list reflects the ports held at that moment. A link counts as
    // busy as soon as its helper has a serial handler, even if serialOpen is not set yet.
    reconnector->setBusyPorts([this] {
        QStringList busy;
        for (int i = 0; i < 3; ++i)
            if (links[i].helper->serialHandler())
                busy.append(links[i].helper->portName());
        return busy;
    });
    connect(reconnector, &SerialReconnector::deviceFound, this, &MainWindow::onDeviceBack);
}

// The timer goes first, so that no time-out can reach updateDisplay once the helpers are gone. The
// records are freed after the helpers, which they merely point to. The reconnector is a child of
// the window and is deleted by the QObject base.
MainWindow::~MainWindow()
{
    if (displayTimer) {
        displayTimer->stop();
        delete displayTimer;
    }
    delete flightLink;
    delete gimbalLink;
    delete controlChannel;
    delete trackerLink;
    delete targetChannel;
    delete[] links;
    delete ui;
}

// Expects filled Link records. It sets up the frameless window, writes the defaults into the
// widgets and puts the state labels into their unconnected look until the display timer first
// runs.
void MainWindow::initForm()
{
    // Replaces the flags set in the constructor. Without a system frame the window needs its own
    // close and minimise buttons, and the mouse handlers below to be moved.
    setWindowFlags(Qt::FramelessWindowHint);
    connect(ui->pBtnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->pBtnMin, &QPushButton::clicked, this, &QWidget::showMinimized);

    ui->wDebug->hide();
    ui->wDebugGimbal->hide();
    ui->wgtTrackerDebugPort->hide();
    ui->wgtTrackerDebugUdp->hide();
    ui->labLineTrackerPort->hide();
    fitToContents();
    setWindowTitle(QStringLiteral("Tolvo Console"));

    for (int i = 0; i < 3; ++i) {
        Link& link = links[i];
        link.hostEdit->setPlainText(link.remoteHost);
        link.localPortEdit->setPlainText(link.localPort);
        link.remotePortEdit->setPlainText(link.remotePort);
        link.bauds->addItems(kBaudRates);
        // With ten rates in the list, flight starts at index 8 (230400) and the other two links at
        // index 7 (115200).
        link.bauds->setCurrentIndex(kBaudRates.size() - (i == Flight ? 2 : 3));
        searchPorts(link);
    }

    for (QLabel* state : {ui->imageUdpRate, ui->imagePortRate, ui->imageGimbalUdpRate,
                          ui->imageGimbalPortRate, ui->imgXplaneTrackerUdpRate, ui->imgTrackerPortRate}) {
        state->setText(tr("StatusUnConnect"));
        state->setStyleSheet(QStringLiteral("color:rgb(89, 87, 87)"));
    }

    createFaultSwitches();
}

// Builds the four fault switches from a table, so a new switch needs a row, a member pointer and a
// slot. Each bar is stored in its member through the field pointer, and adding it to the layout
// gives it a parent widget that will delete it.
void MainWindow::createFaultSwitches()
{
    struct Switch
    {
        SeekBar** field;
        const char* name;
        QString off;
        QString on;
        void (MainWindow::*slot)(bool);
        QVBoxLayout* layout;
    };
    const Switch switches[] = {
        {&sbEngine, "sbEngine", tr("LAB_ENGINE_SHUTDOWN"), tr("LAB_ENGINE_NORMAL"),
         &MainWindow::onSeekbarEngineclicked, ui->verticalLayout_19},
        {&sbRudder, "sbRudder", tr("LAB_RUDDRE_UNNORMAL"), tr("LAB_RUDDER_NORMAL"),
         &MainWindow::onSeekbarRudderclicked, ui->verticalLayout_19},
        {&sbGps, "sbGps", tr("LAB_GPS_SHUTDOWN"), tr("LAB_GPS_NORMAL"), &MainWindow::onSeekbarGpsclicked,
         ui->verticalLayout_20},
        {&sbMotor, "sbMotor", tr("LAB_MOTOR_SHUTDOWN"), tr("LAB_MOTOR_NORMAL"),
         &MainWindow::onSeekbarMotorclicked, ui->verticalLayout_20},
    };
    for (const Switch& s : switches) {
        auto* bar = new SeekBar;
        bar->setObjectName(QLatin1String(s.name));
        bar->setHeight(30);
        bar->useDarkPalette();
        bar->setTexts(s.off, s.on);
        connect(bar, &SeekBar::onSeekBarClick, this, s.slot);
        s.layout->addWidget(bar);
        *s.field = bar;
    }
    // Range for the motor number that onSeekbarMotorclicked reads from this edit.
    ui->lineEdit->setValidator(new VkRangeValidator(1, 100, this));
}

// Swaps the release and debug panels. The flag stored here also decides what updateDisplay writes:
// raw counts in debug mode, state words otherwise.
void MainWindow::showDebugPanels(bool debug)
{
    debugMode = debug;
    ui->wRelease->setVisible(!debug);
    ui->wDebug->setVisible(debug);
    if (gimbalSupport) {
        ui->wReleaseGimbal->setVisible(!debug);
        ui->wgtTrackerRelease->setVisible(!debug);
        ui->wDebugGimbal->setVisible(debug);
        ui->wgtTrackerDebugPort->setVisible(debug);
        ui->wgtTrackerDebugUdp->setVisible(debug);
        ui->labLineTrackerPort->setVisible(debug);
    }
}

void MainWindow::fitToContents()
{
    // Panels shown or hidden while the window is hidden leave stale size hints
    // cached in the widgets' layout items and in the enclosing layouts (no
    // layout request runs for a window never shown); drop them all, then measure.
    const auto widgets = findChildren<QWidget*>();
    // Must come before adjustSize, which would otherwise compute the window's size from the cached
    // hints.
    for (QWidget* w : widgets)
        w->updateGeometry();
    const auto layouts = findChildren<QLayout*>();
    for (QLayout* l : layouts)
        l->invalidate();
    adjustSize();
}

// Mode 1 shows the debug panels and mode 0 the release panels. Another value keeps the current
// panels, but the window is still refitted and shown.
void MainWindow::setViewMode(int mode)
{
    if (mode == 1)
        showDebugPanels(true);
    else if (mode == 0)
        showDebugPanels(false);
    fitToContents();
    show();
}

// Both signal and slot are overloaded, so qOverload has to name the signature: the three-argument
// form asks for one port to be opened, while the single tdu4 form carries the result.
void MainWindow::initAutoOpen()
{
    connect(&autoOpener, qOverload<tdu4>(&AutoOpenSerialPort::openSerialPort), this,
            qOverload<tdu4>(&MainWindow::onOpenSerialPort));
    connect(&autoOpener, qOverload<int, QString, int>(&AutoOpenSerialPort::openSerialPort), this,
            qOverload<int, QString, int>(&MainWindow::onOpenSerialPort));
    connect(&autoOpener, &AutoOpenSerialPort::autoOpenProgress, this, &MainWindow::notifyAutoOpenProgress);
}

// Maps the helper given to a callback back to its record. Returns null for a null or unknown
// helper, which the callbacks treat as nothing to do.
MainWindow::Link* MainWindow::linkOf(ConnectHelper* connector)
{
    for (int i = 0; i < 3; ++i)
        if (connector && links[i].helper == connector)
            return &links[i];
    return nullptr;
}

bool MainWindow::isSerialOpen(LinkIndex link) const
{
    return links[link].serialOpen;
}

bool MainWindow::isUdpConnected(LinkIndex link) const
{
    return links[link].udpConnected;
}

ConnectHelper* MainWindow::connector(LinkIndex link) const
{
    return links[link].helper;
}

// Returns the states of the last updateDisplay run, not fresh ones. Even keys are serial sides,
// odd keys UDP sides, and key / 2 is the link.
QMap<int, int> MainWindow::linkStates() const
{
    QMap<int, int> map;
    for (int key = 0; key < 6; ++key)
        map.insert(key, linkState[key]);
    return map;
}

bool MainWindow::isDisplayTimerRunning() const
{
    return displayTimer && displayTimer->isActive();
}

bool MainWindow::isSerialLost(LinkIndex link) const
{
    return links[link].lost;
}

void MainWindow::searchPorts(Link& link)
{
    // The system's ports, plus emulated devices named in TOLVO_EXTRA_SERIAL_PORTS.
    link.ports->clear();
    for (const SerialPortEntry& port : SystemSerialPortCatalogue::instance().availablePorts())
        link.ports->addItem(port.portName);
}

// Calls the open function chosen for this relay. Nothing is returned, so callers must not mark the
// link as open; that is left to portOpened.
void MainWindow::openSerialOf(Link& link, const QString& portName, int baudRate)
{
    (link.helper->*link.openSerial)(portName, baudRate);
}

void MainWindow::openUdpOf(Link& link, const QString& host, const QString& localPort,
                           const QString& remotePort)
{
    (link.helper->*link.openUdp)(host, localPort, remotePort);
}

// Changes the flag and the widgets but does not close the port. toggleSerial therefore disconnects
// right after it, while serialLost uses it for a device that is already gone.
void MainWindow::showSerialClosed(Link& link)
{
    link.serialOpen = false;
    link.open->setStyleSheet(kPortClosedImages);
    link.ports->setEnabled(true);
    link.bauds->setEnabled(true);
    link.search->setEnabled(true);
}

// One button for both directions. serialOpen decides, and when it is false the port is opened with
// the port and baud rate chosen in the lists.
void MainWindow::toggleSerial(Link& link)
{
    // The operator takes over from the reconnection.
    stopLookingFor(link);
    if (link.serialOpen) {
        showSerialClosed(link);
        link.helper->disconnectSerial();
        return;
    }
    openSerialOf(link, link.ports->currentText(), link.bauds->currentText().toInt(nullptr, 10));
}

// The UDP counterpart of toggleSerial. Closing unlocks the three edits, which udpOpened locks
// again on success, so the endpoint cannot be edited while it is in use.
void MainWindow::toggleUdp(Link& link)
{
    if (link.udpConnected) {
        link.udpConnected = false;
        link.connect->setStyleSheet(kUdpDisconnectedImages);
        link.hostEdit->setEnabled(true);
        link.localPortEdit->setEnabled(true);
        link.remotePortEdit->setEnabled(true);
        link.helper->disconnectUdp();
        return;
    }
    openUdpOf(link, link.hostEdit->toPlainText(), link.localPortEdit->toPlainText(),
              link.remotePortEdit->toPlainText());
}

void MainWindow::on_btnFind_clicked()
{
    searchPorts(links[Flight]);
}
void MainWindow::on_btnGimbalFind_clicked()
{
    searchPorts(links[Gimbal]);
}
void MainWindow::on_btnTrackerPortSearch_clicked()
{
    searchPorts(links[Tracker]);
}
void MainWindow::on_btnOpen_clicked()
{
    toggleSerial(links[Flight]);
}
void MainWindow::on_btnGimbalOpen_clicked()
{
    toggleSerial(links[Gimbal]);
}
void MainWindow::on_btnTracekrPortOpen_clicked()
{
    toggleSerial(links[Tracker]);
}
void MainWindow::on_btnConnect_clicked()
{
    toggleUdp(links[Flight]);
}
void MainWindow::on_btnGimbalConnect_clicked()
{
    toggleUdp(links[Gimbal]);
}
void MainWindow::on_btnXplaneTrackerUdpOpen_clicked()
{
    toggleUdp(links[Tracker]);
}

// Handles three outcomes: a failed reconnection goes back to watching, a failed open by the user
// or auto-detection shows a box, and a success locks the widgets and marks the link as open.
void MainWindow::portOpened(ConnectHelper* connector, bool ok)
{
    Link* link = linkOf(connector);
    if (!link)
        return;
    // Copied and cleared first, so that every path below leaves the flag false and the next open
    // is not taken for a reconnection.
    const bool reopened = link->reopening;
    link->reopening = false;
    if (!ok && reopened) {
        // Gone again before its port opened: keep looking, without a box.
        qCWarning(lcDetailedView) << "the" << nameOf(*link) << "device's port did not open; looking again";
        link->helper->disconnectSerial();
        // The lost flag stays set here, so onDeviceBack will accept the next report, and no second
        // loss is announced.
        reconnector->watch(link->serialType, link->helper->baudRate());
        return;
    }
    if (!ok) {
        // Closed before the box: its event loop may bring a new open of this
        // link, which must outlive the box.
        link->helper->disconnectSerial();
        showWarningBox(this, QStringLiteral("错误"), QStringLiteral("打开串口失败"));
        return;
    }
    // Auto-detection opens ports the list may not hold yet.
    const QString name = link->helper->portName();
    // setCurrentText selects an existing entry in a list that is not editable, so a missing port
    // name has to be added first.
    if (link->ports->findText(name) < 0)
        link->ports->addItem(name);
    link->ports->setCurrentText(name);
    link->ports->setEnabled(false);
    link->bauds->setEnabled(false);
    link->search->setEnabled(false);
    link->bauds->setCurrentText(QString::number(link->helper->baudRate()));
    link->serialOpen = true;
    link->open->setStyleSheet(kPortOpenImages);
    if (reopened) {
        qCInfo(lcDetailedView).noquote() << QStringLiteral("the %1 device is back on %2 at %3: link reopened")
                                                .arg(QLatin1String(nameOf(*link)), name)
                                                .arg(link->helper->baudRate());
        link->ports->setToolTip(tr("TipReconnected").arg(name, QTime::currentTime().toString()));
        // Ends the search and announces the end of the loss. It comes after serialOpen is set, so
        // receivers of the signal already see the link as open.
        stopLookingFor(*link);
    }
    startDisplayTimer();
}

// A failure disconnects before showing the box, as in portOpened, because the box runs its own
// event loop in which this link may be opened again. Success locks the edits and starts the
// display.
void MainWindow::udpOpened(ConnectHelper* connector, bool ok)
{
    Link* link = linkOf(connector);
    if (!link)
        return;
    if (!ok) {
        link->helper->disconnectUdp();
        showWarningBox(this, QStringLiteral("错误"), QStringLiteral("Udp连接失败"));
        return;
    }
    link->hostEdit->setEnabled(false);
    link->localPortEdit->setEnabled(false);
    link->remotePortEdit->setEnabled(false);
    link->udpConnected = true;
    link->connect->setStyleSheet(kUdpConnectedImages);
    startDisplayTimer();
}

// May run again for a link that is already lost: the widgets and the watch are renewed, but the
// signal is sent once per loss.
void MainWindow::serialLost(ConnectHelper* connector)
{
    Link* link = linkOf(connector);
    if (!link)
        return;
    // Shown as closed, as after the open button, so the user can open the port again once it is back;
    // meanwhile the device is looked for once a second.
    qCWarning(lcDetailedView) << "serial device of the" << nameOf(*link)
                              << "link lost; shown closed, looking for it again once a second";
    showSerialClosed(*link);
    link->reopening = false;
    if (!link->lost) {
        link->lost = true;
        // The distance from the start of the array is the link's index, for example 2 for the
        // tracker. It works because every Link reference points into this array.
        emit notifySerialLost(int(link - links), true);
    }
    reconnector->watch(link->serialType, link->helper->baudRate());
    // Shows the search at once instead of at the next timer run. Debug mode is skipped because
    // updateDisplay leaves the words alone there.
    if (!debugMode)
        showSearching(*link);
}

// The names must keep the order of the link indexes, since the position in the array selects the
// name.
const char* MainWindow::nameOf(const Link& link) const
{
    static const char* const names[] = {"flight", "gimbal", "tracker"};
    return names[&link - links];
}

// Ends the search for a device, whoever asked for it. The signal is sent just for a link marked as
// lost, so each report of a loss is matched by one report of its end, and a call for a healthy
// link stays silent.
void MainWindow::stopLookingFor(Link& link)
{
    reconnector->forget(link.serialType);
    link.reopening = false;
    if (link.lost) {
        link.lost = false;
        emit notifySerialLost(int(&link - links), false);
    }
}

// Drops a report that has come too late: the search may have been ended by the user, or the link
// may be open or hold a serial handler already. Opening then would disturb the port in use.
void MainWindow::onDeviceBack(int serialType, QString portName, int baudRate)
{
    Link* link = nullptr;
    for (int i = 0; i < 3; ++i)
        if (links[i].serialType == serialType)
            link = &links[i];
    if (!link || !link->lost || link->serialOpen || link->helper->serialHandler())
        return;
    qCInfo(lcDetailedView) << "the" << nameOf(*link) << "device answers on" << portName
                           << "- reopening its link";
    // Set before the open call, because portOpened reads it to choose between resuming the search
    // quietly and showing a box.
    link->reopening = true;
    openSerialOf(*link, portName, baudRate);
}

// Writes to the serial label of the link, picked by its index, so the array must follow the order
// of the links.
void MainWindow::showSearching(Link& link)
{
    QLabel* const words[3] = {ui->imagePortRate, ui->imageGimbalPortRate, ui->imgTrackerPortRate};
    QLabel* label = words[&link - links];
    label->setText(tr("StatusSearching"));
    label->setStyleSheet(QStringLiteral("color:rgb(230, 0, 18)"));
}

// Called after each successful open, but just the first call creates the timer. It is not stopped
// when links close, so the labels can fall back to unconnected.
void MainWindow::startDisplayTimer()
{
    if (displayTimer)
        return;
    displayTimer = new QTimer(this);
    connect(displayTimer, &QTimer::timeout, this, &MainWindow::updateDisplay);
    displayTimer->start(kDisplayIntervalMs);
}

// Closes all three links and ends their searches before the detection starts. Ports still held
// could not be probed, and a flag left true would make onOpenSerialPort close the link instead of
// opening it.
void MainWindow::onAutoOpen()
{
    ui->btnAutoOpen->setEnabled(false);
    for (int i = 0; i < 3; ++i) {
        Link& link = links[i];
        stopLookingFor(link);
        link.helper->disconnectSerial();
        // The UDP handler closes but stays with the link for the next open.
        emit link.helper->closeUdp();
        link.serialOpen = false;
        link.udpConnected = false;
    }
    // A result of 1 is handled as no device found. The button is enabled again before the box,
    // which blocks until it is answered.
    if (autoOpener.start() == 1) {
        emit notifyNoAviliableSerialPort();
        ui->btnAutoOpen->setEnabled(true);
        showWarningBox(this, tr("警告"),
                       tr("未检测到可用设备，请确保设备已上电，且已连接至电脑，然后尝试重新连接"));
    }
}

void MainWindow::on_btnAutoOpen_clicked()
{
    onAutoOpen();
}

// Opens or closes each side by its flag. After onAutoOpen both flags are false, so the serial port
// found is opened and then the default UDP endpoint. A side whose flag is true is disconnected
// instead. An unknown serial type is ignored.
void MainWindow::onOpenSerialPort(int serialType, QString portname, int baudRate)
{
    qCDebug(lcDetailedView) << "serialType: " << serialType << "portname: " << portname
                            << "baudRate: " << baudRate;
    Link* link = nullptr;
    for (int i = 0; i < 3; ++i)
        if (links[i].serialType == serialType)
            link = &links[i];
    if (!link)
        return;
    if (link->serialOpen) {
        link->serialOpen = false;
        link->helper->disconnectSerial();
    } else {
        openSerialOf(*link, portname, baudRate);
    }
    if (link->udpConnected) {
        link->udpConnected = false;
        link->helper->disconnectUdp();
        return;
    }
    // The automatic path always uses the default endpoint, not the edits.
    openUdpOf(*link, kLoopback, link->localPort, link->remotePort);
}

void MainWindow::onOpenSerialPort(tdu4 openState)
{
    emit notifyAutoOpenResult(openState);
}

// Grades a count against the threshold of its link; the keys from TrackerSerial up use the
// tracker's. The strong limit is tested first, so weak means at least 1 but below the limit, and 0
// means no link.
int MainWindow::linkStateOf(int key, int count)
{
    const int strong = key >= TrackerSerial ? kTrackerStrongCount : kFcsStrongCount;
    if (count >= strong)
        return LinkStrong;
    return count > 0 ? LinkWeak : LinkNone;
}

// Runs at each timer time-out. It collects the six counts, grades and publishes them in both
// modes, and then writes either the numbers or the words.
void MainWindow::updateDisplay()
{
    int counts[6];
    counts[FlightSerial] = flightLink->serialFrameCount();
    counts[FlightUdp] = flightLink->udpDatagramCount();
    counts[GimbalSerial] = gimbalLink->serialFrameCount();
    counts[GimbalUdp] = gimbalLink->udpDatagramCount();
    counts[TrackerUdp] = trackerLink->udpDatagramCount();
    counts[TrackerSerial] = trackerLink->serialFrameCount();

    QMap<int, int> map;
    for (int key = 0; key < 6; ++key) {
        linkState[key] = linkStateOf(key, counts[key]);
        map.insert(key, linkState[key]);
    }
    emit notifyLinkState(map);

    // Both label arrays are indexed by the same key as the counts: serial then UDP for flight,
    // gimbal and tracker. Changing the order of the keys means changing both arrays.
    QLabel* const numbers[6] = {ui->lPortRate,      ui->lUdpRate,           ui->lGimbalPortRate,
                                ui->lGimbalUdpRate, ui->labTrackerPortRate, ui->labXplaneTrackerUdpRate};
    QLabel* const words[6] = {ui->imagePortRate,      ui->imageUdpRate,       ui->imageGimbalPortRate,
                              ui->imageGimbalUdpRate, ui->imgTrackerPortRate, ui->imgXplaneTrackerUdpRate};
    for (int key = 0; key < 6; ++key) {
        if (debugMode) {
            numbers[key]->setText(QString::number(counts[key]));
            continue;
        }
        // The search notice takes precedence over the graded state of a lost serial side. Key 4 is
        // even and 4 / 2 = 2, so it checks the tracker; key 3 is the gimbal's UDP side and is
        // graded as usual.
        if (key % 2 == 0 && links[key / 2].lost) {
            showSearching(links[key / 2]);
            continue;
        }
        switch (linkState[key]) {
        case LinkStrong:
            words[key]->setText(tr("StatusStrong"));
            words[key]->setStyleSheet(QStringLiteral("color:rgb(0, 154, 62)"));
            break;
        case LinkWeak:
            words[key]->setText(tr("StatusWeak"));
            words[key]->setStyleSheet(QStringLiteral("color:rgb(230, 0, 18)"));
            break;
        default:
            words[key]->setText(tr("StatusUnConnect"));
            words[key]->setStyleSheet(QStringLiteral("color:rgb(89, 87, 87)"));
            break;
        }
    }
}

void MainWindow::on_btnLogo_clicked()
{
    emit notifyBack();
}

// Every close request passes through here, including the window's own close button, which calls
// close(). Any answer but Yes ignores the event and keeps the window open.
void MainWindow::closeEvent(QCloseEvent* event)
{
    const int answer = askQuestionBox(this, tr("LabConfirm"), QStringLiteral("%1?").arg(tr("MsgQuesExit")),
                                      QMessageBox::No, tr("BtnExit"), tr("BtnCancel"));
    if (answer == QMessageBox::Yes)
        event->accept();
    else
        event->ignore();
}

// A drag starts with the left button inside the title widget's area, less a few pixels at the
// edges. In a window 800 wide, x must be from 4 to 796, and y at least 4.
void MainWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->globalPos() - frameGeometry().topLeft();
        const QRect titleBar(0, 0, ui->widget->width(), ui->widget->height());
        const QPoint local = event->pos();
        if (titleBar.contains(p) && local.x() >= 4 && local.x() < width() - 3 && local.y() > 3)
            dragging = true;
    }
    // Recorded in screen coordinates, which do not shift when the window itself moves during the
    // drag.
    lastDragPosition = event->globalPos();
    QMainWindow::mousePressEvent(event);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging) {
        // Moves by the step since the last event: from (500, 300) to (512, 295) the window goes 12
        // right and 5 up. The position is then stored again, or the same step would be added
        // twice.
        move(pos() + (event->globalPos() - lastDragPosition));
        lastDragPosition = event->globalPos();
    }
    QMainWindow::mouseMoveEvent(event);
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragging = false;
    QMainWindow::mouseReleaseEvent(event);
}

void MainWindow::onSeekbarEngineclicked(bool isOpen)
{
    qCDebug(lcDetailedView) << "engine:" << isOpen;
    controlChannel->sendEngine(isOpen);
}

void MainWindow::onSeekbarRudderclicked(bool isOpen)
{
    qCDebug(lcDetailedView) << "rudder:" << isOpen;
    controlChannel->sendRudder(isOpen);
}

void MainWindow::onSeekbarGpsclicked(bool isOpen)
{
    qCDebug(lcDetailedView) << "gps:" << isOpen;
    controlChannel->sendGps(isOpen);
}

// The motor number is read from the edit at the moment of the click; text that is not a number
// reads as 0.
void MainWindow::onSeekbarMotorclicked(bool isOpen)
{
    qCDebug(lcDetailedView) << "motor" << ui->lineEdit->text().toInt() << ":" << isOpen;
    controlChannel->sendMotor(isOpen, ui->lineEdit->text().toInt());
}

// Differs from the slot above by the capital C. The number has to be written to the edit first,
// because that slot takes it from there.
void MainWindow::onSeekbarMotorClicked(bool isOpen, int motorID)
{
    ui->lineEdit->setText(QString::number(motorID));
    onSeekbarMotorclicked(isOpen);
}

void MainWindow::setTargetVisible(bool visible)
{
    if (targetChannel)
        targetChannel->sendShowTarget(visible ? 1 : 0);
}

// Kept beside the executable, so the file is found whatever the current directory is.
QString MainWindow::simulatorPathFile()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') +
           QLatin1String(SimulatorInstall::kPathFileName);
}

QString MainWindow::readTextFile(const QString& path)
{
    return SimulatorInstall::readTextFile(path);
}

void MainWindow::writeTextFile(const QString& path, const QString& text)
{
    SimulatorInstall::writeTextFile(path, text);
}

bool MainWindow::installPlugins(const QString& simulatorDir)
{
    return SimulatorInstall::installPlugins(simulatorDir);
}

bool MainWindow::copyDirectory(const QString& source, const QString& destination, bool overwrite)
{
    return SimulatorInstall::copyDirectory(source, destination, overwrite);
}

void MainWindow::on_btnOpenXplane_clicked()
{
    startSimulator();
}

// Tries the saved path first. If none is saved or the program does not start, the user may choose
// another, which is saved and gets the plug-ins installed. The new program is not started here;
// that takes another call.
void MainWindow::startSimulator()
{
    const QString path = readTextFile(simulatorPathFile());
    qCDebug(lcDetailedView) << path;
    if (!path.isEmpty()) {
        qCDebug(lcDetailedView) << "start simulator:" << path;
        // The path is a program run as it stands, without a shell.
        if (QProcess::startDetached(path, QStringList(), SimulatorInstall::workingDirectoryOf(path)))
            return;
    }
    if (QMessageBox::warning(nullptr, tr("MsgNoexeOpenFailTitle"), tr("MsgNoexeOpenFailedContent"),
                             QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    const QString chosen = chooseSimulatorPath();
    if (chosen.isEmpty())
        return;
    writeTextFile(simulatorPathFile(), chosen);
    // The plug-ins go to the folder of the chosen program: for /opt/sim/run that is /opt/sim.
    installPlugins(QFileInfo(chosen).absolutePath());
}

// Returns an empty string when the dialog is cancelled, which startSimulator takes as a reason to
// leave the saved path as it is.
QString MainWindow::chooseSimulatorPath()
{
    QFileDialog dialog(this, tr("MsgSelectXplanePath"), QStringLiteral("."));
    dialog.setObjectName(QStringLiteral("simulatorPathDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
#ifdef Q_OS_WIN
    dialog.setNameFilter(QStringLiteral("Exe Files(*.exe)"));
#else
    // Any executable program stands for the simulator here.
    dialog.setNameFilter(QStringLiteral("Executable Files(*)"));
    // AllDirs lists folders whatever the name filter says, so the user can still browse, while
    // files are limited to executable ones.
    dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::Executable | QDir::NoDotAndDotDot);
#endif
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}
