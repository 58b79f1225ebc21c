/*
 * Passes the user's actions on to a MainWindow that it owns, and turns that window's notifications
 * into ring states and advice text. An auto-open runs from the ring's click through MainWindow to
 * progress reports and one result. Only after a successful result do link states control the ring
 * and the advice. The last link map and the set of lost serial links are kept, so the display can
 * be worked out again when either changes.
 */
#include "VkSimulationSimplyForm.h"
#include "ui_VkSimulationSimplyForm.h"

#include "MainWindow.h"
#include "VkRangeValidator.h"
#include "VkShellInstance.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>

Q_LOGGING_CATEGORY(lcSimplyView, "tolvo.ui.simply")

namespace {

constexpr int kAnimationMs = 300;
// Longer than the progress animation, so the reset to idle is not overwritten by it.
constexpr int kFailureResetMs = 350;
// Longest pause between two logo presses of one series.
constexpr qint64 kLogoSeriesGapMs = 300;
constexpr int kLogoSeriesPresses = 5;

// These three must match the numbers that VkCircleProgressForm::setState understands.
constexpr int kRingIdle = 0;
constexpr int kRingRunning = 1;
constexpr int kRingDone = 2;

// Keys of the link-state map that the advice is worded from: the UDP sides.
constexpr int kFlightUdp = 1;
constexpr int kGimbalUdp = 3;
constexpr int kTrackerUdp = 5;
// A link value of 0 is treated as no connection, and this value brings the advice about poor
// communication.
constexpr int kLinkWeak = 2;

const QString kShowTargetText = QStringLiteral("显示\n目标");
const QString kHideTargetText = QStringLiteral("隐藏\n目标");

const QString kWhiteLabel = QStringLiteral("QLabel {\n\tcolor: white;\n}");

// The arguments are style sheet colours, put in for the normal, hover and pressed backgrounds.
QString buttonStyle(const QString& normal, const QString& hover, const QString& pressed)
{
    return QStringLiteral("QPushButton{border-radius:3px;color:white;background-color:%1;}"
                          "QPushButton:hover{background-color:%2;}"
                          "QPushButton:pressed{background-color:%3;}")
        .arg(normal, hover, pressed);
}

const QString kMotorEditStyle =
    QStringLiteral("QLineEdit{border:1px solid white;border-radius:3px;padding:1px 2px 1px 2px;"
                   "background:transparent;color:white;}"
                   "QLineEdit:disabled{border:1px solid gray;color:gray;}");

}  // namespace

VkSimulationSimplyForm::VkSimulationSimplyForm(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::VkSimulationSimplyForm)
{
    clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
    ui->setupUi(this);

    ui->wgtState->hide();
    ui->labLine->hide();
    ui->labSetFlag->hide();
    ui->labStateSetting->hide();
    ui->labVersion->hide();
    ui->labVersion->setText(QStringLiteral("2.0.11"));

    // Read once, and before applyLook, which depends on it.
    gimbalSupport = VkShellInstance::instance().gimbalSupport;
    ui->btnShowTarget->setText(kShowTargetText);

    applyLook();
    bodyTop = 35;
    lastLogoPressMs = 0;

    // The ring's start-up click waits for the event loop, so this connection is in time to catch
    // it and begin the first auto-open.
    connect(ui->wgtProgress, &VkCircleProgressForm::centerClicked, this, &VkSimulationSimplyForm::onAutoOpen);

    ui->btnOpenXplane->setText(tr("BtnSoftware") + QLatin1Char('\n') + tr("BtnDynamics"));
    ui->btnDetail->setText(tr("BtnSimulation") + QLatin1Char('\n') + tr("BtnFault"));

    ui->fraStateSetting->hide();
    emit vkChangeFrame(0);

    setupFaultSwitches();
    // The validator belongs to this view and is deleted with it.
    ui->leMotorID->setValidator(new VkRangeValidator(1, 100, this));
    ui->leMotorID->setPlaceholderText(tr("LabMotorID"));

    ensureMainWindow();
}

VkSimulationSimplyForm::~VkSimulationSimplyForm()
{
    // The detailed view lives as long as this view; deleting it here closes
    // its links before the process ends instead of leaving that to exit.
    delete mainWindow;
    // Comes after mainWindow, whose signals are connected to slots that use ui.
    delete ui;
}

// The function must not be empty: every press on the logo calls it.
void VkSimulationSimplyForm::setClock(std::function<qint64()> now)
{
    clock = std::move(now);
}

// The gimbal edition has a white body, orange accents and the target button; the other has a dark
// body, blue accents and no target button.
void VkSimulationSimplyForm::applyLook()
{
    QString labelStyle;
    if (gimbalSupport) {
        bodyColor = Qt::white;
        ui->btnShowTarget->show();
        ui->wgtTitle->setStyleSheet(QStringLiteral("QWidget{background-color: rgb(226,128,29);}"));
        const QString style =
            buttonStyle(QStringLiteral("rgb(226,128,29)"), QStringLiteral("rgb(226,140,29)"),
                        QStringLiteral("rgb(210,140,29)"));
        ui->btnOpenXplane->setStyleSheet(style);
        ui->btnDetail->setStyleSheet(style);
        labelStyle = QStringLiteral("QLabel {color :rgb(226,128,29)}");
    } else {
        bodyColor = QColor(41, 44, 49);
        ui->btnShowTarget->hide();
        ui->wgtTitle->setStyleSheet(QStringLiteral("QWidget{background-color: rgb(8,141,242);}"));
        const QString style =
            buttonStyle(QStringLiteral("rgb(8,141,242)"), QStringLiteral("rgb(0, 170, 255)"),
                        QStringLiteral("rgb(85, 170, 255)"));
        ui->btnOpenXplane->setStyleSheet(style);
        ui->btnDetail->setStyleSheet(style);
        labelStyle = QStringLiteral("QLabel {color :rgb(255,255,255)}");
    }
    for (QLabel* label : {ui->labFaultReport, ui->labStateSetting, ui->labVersion, ui->labEngine,
                          ui->labRudder, ui->labGps, ui->labMotor})
        label->setStyleSheet(labelStyle);
    ui->leMotorID->setStyleSheet(kMotorEditStyle);
}

void VkSimulationSimplyForm::setupFaultSwitches()
{
    // One row per switch. The off text goes to the left half of the strip and the on text to the
    // right half.
    struct Switch
    {
        SeekBar* bar;
        QString off;
        QString on;
        void (VkSimulationSimplyForm::*slot)(bool);
    };
    const Switch switches[] = {
        {ui->sbEngine, tr("LAB_ENGINE_SHUTDOWN"), tr("LAB_ENGINE_NORMAL"),
         &VkSimulationSimplyForm::onSeekbarEngineclicked},
        {ui->sbRudder, tr("LAB_RUDDRE_UNNORMAL"), tr("LAB_RUDDER_NORMAL"),
         &VkSimulationSimplyForm::onSeekbarRudderclicked},
        {ui->sbGps, tr("LAB_GPS_SHUTDOWN"), tr("LAB_GPS_NORMAL"),
         &VkSimulationSimplyForm::onSeekbarGpsclicked},
        {ui->sbMotor, tr("LAB_MOTOR_SHUTDOWN"), tr("LAB_MOTOR_NORMAL"),
         &VkSimulationSimplyForm::onSeekbarMotorclicked},
    };
    for (const Switch& s : switches) {
        // The height fixes the width from the default texts, before the real ones.
        s.bar->setHeight(30);
        // The size stays as setHeight left it, 75 x 30 with the default texts, so these texts have
        // 45 pixels beside the knob. They must be set before the first paint, which draws them
        // into the strip.
        s.bar->setTexts(s.off, s.on);
        connect(s.bar, &SeekBar::onSeekBarClick, this, s.slot);
    }
}

// Creates and connects the window on the first call only; later calls return early, so no signal
// is connected twice. The window has no parent and is deleted in the destructor.
void VkSimulationSimplyForm::ensureMainWindow()
{
    if (mainWindow)
        return;
    mainWindow = new MainWindow;
    connect(mainWindow, &MainWindow::notifyAutoOpenProgress, this,
            &VkSimulationSimplyForm::onNotifyAutoOpenProgress);
    connect(mainWindow, &MainWindow::notifyAutoOpenResult, this,
            &VkSimulationSimplyForm::onNotifyAutoOpenResult);
    connect(mainWindow, &MainWindow::notifyLinkState, this, &VkSimulationSimplyForm::onNotifyLinkState);
    connect(mainWindow, &MainWindow::notifyBack, this, &VkSimulationSimplyForm::onNotifyBack);
    connect(mainWindow, &MainWindow::notifyNoAviliableSerialPort, this,
            &VkSimulationSimplyForm::onNotifyNoAviliableSerialPort);
    connect(mainWindow, &MainWindow::notifySerialLost, this, &VkSimulationSimplyForm::onNotifySerialLost);
}

void VkSimulationSimplyForm::on_btnMin_clicked()
{
    emit vkMinimum();
}

void VkSimulationSimplyForm::on_btnClose_clicked()
{
    emit vkClose();
}

void VkSimulationSimplyForm::on_btnOpenXplane_clicked()
{
    if (mainWindow)
        mainWindow->startSimulator();
}

void VkSimulationSimplyForm::on_btnDetail_clicked()
{
    // The panel's own visibility is the toggle state; the frame number sent below is 1 when it
    // opens and 0 when it closes.
    const bool show = !ui->fraStateSetting->isVisible();
    ui->fraStateSetting->setVisible(show);
    ui->labVersion->setVisible(show);
    emit vkChangeFrame(show ? 1 : 0);
}

void VkSimulationSimplyForm::on_btnShowTarget_clicked()
{
    targetShown = !targetShown;
    if (mainWindow)
        mainWindow->setTargetVisible(targetShown);
    ui->btnShowTarget->setText(targetShown ? kHideTargetText : kShowTargetText);
}

void VkSimulationSimplyForm::onAutoOpen()
{
    // Guarantees the pointer used on the next line.
    ensureMainWindow();
    mainWindow->onAutoOpen();
}

// Moves the ring from its present value to the new one in 300 ms. The animation has no parent and
// deletes itself when it stops.
void VkSimulationSimplyForm::animateProgressTo(float value, bool finishAsDone)
{
    auto* animation = new QPropertyAnimation(ui->wgtProgress, "progressValue");
    animation->setDuration(kAnimationMs);
    animation->setStartValue(ui->wgtProgress->progressValue());
    animation->setEndValue(value);
    if (finishAsDone) {
        VkCircleProgressForm* ring = ui->wgtProgress;
        // Done is set only after the last animated value, because each value overwrites the
        // caption, and setState(2) clears progress. With the ring as context, the call is dropped
        // if the ring is gone.
        connect(animation, &QAbstractAnimation::finished, ring, [ring] { ring->setState(kRingDone); });
    }
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void VkSimulationSimplyForm::onNotifyAutoOpenProgress(float progress, int duration)
{
    // Each step takes kAnimationMs, whatever duration is reported.
    Q_UNUSED(duration);
    animateProgressTo(progress, false);
}

QString VkSimulationSimplyForm::autoOpenFailureText(tdu4 openState) const
{
    // The whole value must match, so a missing device and an unexpected extra one both count as
    // failure. Success gives an empty text, which clears the advice.
    if (openState == VkShellInstance::instance().requiredDevices)
        return QString();
    return tr("LabEquipmentDisconnect") + QLatin1Char('\n') + tr("LabRestartEquipmentAndReopen");
}

void VkSimulationSimplyForm::onNotifyAutoOpenResult(tdu4 openState)
{
    autoOpenState = openState;
    if (openState == VkShellInstance::instance().requiredDevices) {
        // From here on onNotifyLinkState may change the ring and the advice.
        autoOpenSucceeded = true;
        animateProgressTo(1.0f, true);
    } else {
        VkCircleProgressForm* ring = ui->wgtProgress;
        QTimer::singleShot(kFailureResetMs, ring, [ring] {
            // The order matters: setProgressValue writes "0%" as the caption, and the idle state
            // then puts the button text back.
            ring->setProgressValue(0.0f);
            ring->setState(kRingIdle);
        });
        autoOpenSucceeded = false;
    }
    ui->labFaultReport->setText(autoOpenFailureText(openState));
    qCDebug(lcSimplyView).noquote() << QStringLiteral("auto-open result %1 %2; advice: %3")
                                           .arg(openState)
                                           .arg(autoOpenSucceeded ? QStringLiteral("complete")
                                                                  : QStringLiteral("incomplete"))
                                           .arg(ui->labFaultReport->text().replace(QLatin1Char('\n'),
                                                                                   QLatin1Char(' ')));
}

void VkSimulationSimplyForm::onNotifyLinkState(QMap<int, int> stateMap)
{
    const VkShellInstance& shell = VkShellInstance::instance();
    qCDebug(lcSimplyView).noquote() << QStringLiteral(
                                           "link states: %1 %2 %3 %4 %5 %6; gimbal pitch %7 yaw %8")
                                           .arg(stateMap.value(0))
                                           .arg(stateMap.value(1))
                                           .arg(stateMap.value(2))
                                           .arg(stateMap.value(3))
                                           .arg(stateMap.value(4))
                                           .arg(stateMap.value(5))
                                           .arg(double(shell.gimbalAngle1), 0, 'f', 1)
                                           .arg(double(shell.gimbalAngle2), 0, 'f', 1);
    // Stored before the early return, so onNotifySerialLost can use the newest map even if
    // auto-open has not succeeded yet.
    lastStates = stateMap;
    if (!autoOpenSucceeded)
        return;
    // A key that is not in the map counts as 0, no connection.
    const int fcs = stateMap.value(kFlightUdp, 0);
    const int gimbal = stateMap.value(kGimbalUdp, 0);
    const int tracker = stateMap.value(kTrackerUdp, 0);
    const QString disconnected = tr("LabCommunicationDiscnnect") + QLatin1Char('\n');
    VkCircleProgressForm* ring = ui->wgtProgress;
    QString text;
    int ringState = kRingDone;

    if (!gimbalSupport) {
        // Without gimbal support one live link is enough: the ring then shows a full 100 % and no
        // advice. Only when all three are 0 does it return to idle.
        if (fcs == 0 && gimbal == 0 && tracker == 0) {
            text = disconnected + tr("LabOpenDynamicSoftButton");
            ringState = kRingIdle;
        } else {
            ringState = kRingRunning;
        }
    } else if (fcs == 0 && gimbal == 0 && tracker == 0) {
        text = disconnected + tr("LabOpenDynamicSoftButton");
        ringState = kRingIdle;
    } else if (fcs != 0 && gimbal == 0) {
        // The flight link is up but the gimbal link is not, for example 1 and 0.
        text = disconnected + tr("LabClickF8InDynamicSoft");
        ringState = kRingIdle;
    } else if (fcs == 0 && gimbal != 0) {
        // The reverse case: the gimbal link answers and the flight link does not.
        text = disconnected + tr("LabClickReopenButton");
        ringState = kRingIdle;
    } else if (fcs == kLinkWeak && gimbal != 0) {
        // Both links are up but the flight one is weak, for example 2 and 1. The ring stays at
        // done, because only the advice changes.
        text = tr("LabCommunicationUnsmooth") + QLatin1Char('\n') + tr("LabReduceSimulationEffects");
    }
    // A device that went away comes first; the ring offers the full auto-open meanwhile.
    if (lostLinks) {
        // Replaces whatever the link states suggested above.
        text = tr("LabEquipmentLost") + QLatin1Char('\n') + tr("LabReconnectEquipment");
        ringState = kRingIdle;
    }

    ui->labFaultReport->setText(text);
    ring->setState(ringState);
    // Must follow setState, which clears progress and shows "0%" for the running state; this fills
    // the ring and shows "100%".
    if (ringState == kRingRunning)
        ring->setProgressValue(1.0f);
    qCDebug(lcSimplyView).noquote() << QStringLiteral("ring %1; advice: %2")
                                           .arg(ringState)
                                           .arg(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
}

void VkSimulationSimplyForm::onNotifyBack()
{
    // Hides the detailed view before asking for this one to be shown; the window and its
    // connections stay alive.
    if (mainWindow)
        mainWindow->hide();
    emit vkShow();
}

// lostLinks holds one bit per link number, so several losses are tracked separately. With links 1
// and 3 lost it is 2 + 8 = 10; when 3 returns it is 2, and the reconnect advice stays.
void VkSimulationSimplyForm::onNotifySerialLost(int link, bool lost)
{
    const int bit = 1 << link;
    const int before = lostLinks;
    lostLinks = lost ? lostLinks | bit : lostLinks & ~bit;
    // Repeated reports of the same condition change no bit and cause no update. A real change
    // reworks the advice from the last known map.
    if (lostLinks != before)
        onNotifyLinkState(lastStates);
}

void VkSimulationSimplyForm::onNotifyNoAviliableSerialPort()
{
    // Progress first, since it overwrites the caption that the idle state sets.
    ui->wgtProgress->setProgressValue(0.0f);
    ui->wgtProgress->setState(kRingIdle);
}

// open is the state the switch is sliding to, not the one isChecked() still reports.
void VkSimulationSimplyForm::onSeekbarEngineclicked(bool open)
{
    if (mainWindow)
        mainWindow->onSeekbarEngineclicked(open);
}

void VkSimulationSimplyForm::onSeekbarRudderclicked(bool open)
{
    if (mainWindow)
        mainWindow->onSeekbarRudderclicked(open);
}

void VkSimulationSimplyForm::onSeekbarGpsclicked(bool open)
{
    if (mainWindow)
        mainWindow->onSeekbarGpsclicked(open);
}

// The motor number is read at the moment of the click, so editing the field later sends nothing by
// itself. An empty field gives 0.
void VkSimulationSimplyForm::onSeekbarMotorclicked(bool open)
{
    if (mainWindow)
        mainWindow->onSeekbarMotorClicked(open, ui->leMotorID->text().toInt(nullptr, 10));
}

void VkSimulationSimplyForm::mousePressEvent(QMouseEvent* event)
{
    if (ui->labLogo->geometry().contains(event->localPos().toPoint())) {
        const qint64 now = clock();
        // A gap of exactly 300 ms continues the series, a longer one starts again at 1. Presses at
        // 0, 200, 400, 600 and 800 ms reach the count of five at 800.
        if (now - lastLogoPressMs > kLogoSeriesGapMs)
            logoPressCount = 1;
        else
            ++logoPressCount;
        lastLogoPressMs = now;
        // Not reset after firing: a further quick press fires again.
        if (logoPressCount >= kLogoSeriesPresses) {
            emit logoClicked();
            if (mainWindow)
                mainWindow->setViewMode(1);
        }
    }
    // The base class ignores the press, so it goes on to the parent widget.
    QWidget::mousePressEvent(event);
}

void VkSimulationSimplyForm::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(bodyColor);
    // Fills only below bodyTop and leaves the top 35 rows unpainted here.
    painter.drawRect(QRect(QPoint(0, bodyTop), QPoint(width() - 1, height() - 1)));
}
