#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "SeekBar.h"
#include "VkRangeValidator.h"
#include "VkShellInstance.h"

#include <QLayout>
#include <QLoggingCategory>
#include <QStringList>

Q_LOGGING_CATEGORY(lcDetailedView, "tolvo.control.mainwindow")

namespace {

const QStringList kBaudRates = {QStringLiteral("1200"),  QStringLiteral("2400"),   QStringLiteral("4800"),
                                QStringLiteral("9600"),  QStringLiteral("19200"),  QStringLiteral("38400"),
                                QStringLiteral("57600"), QStringLiteral("115200"), QStringLiteral("230400"),
                                QStringLiteral("256000")};

const QString kLoopback = QStringLiteral("127.0.0.1");

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent), ui(new Ui::MainWindow)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window);
    ui->lVersion->setText(tr("LabVersion") + versionSuffix);
    initForm();
    ui->btnAutoOpen->hide();
    ui->proAutoOpen->hide();

    gimbalSupport = VkShellInstance::instance().gimbalSupport;
    ui->wDebugGimbal->setVisible(gimbalSupport);
    ui->wReleaseGimbal->setVisible(gimbalSupport);
    ui->wgtTrackerDebugPort->setVisible(gimbalSupport);
    ui->wgtTrackerDebugUdp->setVisible(gimbalSupport);
    ui->wgtTrackerRelease->setVisible(gimbalSupport);
    ui->labLineTrackerPort->setVisible(gimbalSupport);
    ui->label_54->setVisible(gimbalSupport);
}

MainWindow::~MainWindow()
{
    delete ui;
}

void MainWindow::initForm()
{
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

    ui->teIp->setPlainText(kLoopback);
    ui->teLocalPort->setPlainText(QStringLiteral("10000"));
    ui->teRemotePort->setPlainText(QStringLiteral("56000"));
    ui->teGimbalIp->setPlainText(kLoopback);
    ui->teGimbalLocalPort->setPlainText(QStringLiteral("7870"));
    ui->teGimbalRemotePort->setPlainText(QStringLiteral("7690"));
    ui->teXplaneTrackerIp->setPlainText(kLoopback);
    ui->teXplaneTrackerLocalPort->setPlainText(QStringLiteral("7860"));
    ui->teXplaneTrackerRemotePort->setPlainText(QStringLiteral("7690"));

    ui->cbBaud->addItems(kBaudRates);
    ui->cbBaud->setCurrentIndex(kBaudRates.size() - 2);
    ui->cbGimbalBaud->addItems(kBaudRates);
    ui->cbGimbalBaud->setCurrentIndex(kBaudRates.size() - 3);
    ui->cmbTrackerBaudRate->addItems(kBaudRates);
    ui->cmbTrackerBaudRate->setCurrentIndex(kBaudRates.size() - 3);

    for (QLabel *state : {ui->imageUdpRate, ui->imagePortRate, ui->imageGimbalUdpRate, ui->imageGimbalPortRate,
                          ui->imgXplaneTrackerUdpRate, ui->imgTrackerPortRate}) {
        state->setText(tr("StatusUnConnect"));
        state->setStyleSheet(QStringLiteral("color:rgb(89, 87, 87)"));
    }

    createFaultSwitches();
}

void MainWindow::createFaultSwitches()
{
    struct Switch
    {
        SeekBar **field;
        const char *name;
        QString off;
        QString on;
        void (MainWindow::*slot)(bool);
        QVBoxLayout *layout;
    };
    const Switch switches[] = {
        {&sbEngine, "sbEngine", tr("LAB_ENGINE_SHUTDOWN"), tr("LAB_ENGINE_NORMAL"),
         &MainWindow::onSeekbarEngineclicked, ui->verticalLayout_19},
        {&sbRudder, "sbRudder", tr("LAB_RUDDRE_UNNORMAL"), tr("LAB_RUDDER_NORMAL"),
         &MainWindow::onSeekbarRudderclicked, ui->verticalLayout_19},
        {&sbGps, "sbGps", tr("LAB_GPS_SHUTDOWN"), tr("LAB_GPS_NORMAL"), &MainWindow::onSeekbarGpsclicked,
         ui->verticalLayout_20},
        {&sbMotor, "sbMotor", tr("LAB_MOTOR_SHUTDOWN"), tr("LAB_MOTOR_NORMAL"), &MainWindow::onSeekbarMotorclicked,
         ui->verticalLayout_20},
    };
    for (const Switch &s : switches) {
        auto *bar = new SeekBar;
        bar->setObjectName(QLatin1String(s.name));
        bar->setHeight(30);
        bar->useDarkPalette();
        bar->setTexts(s.off, s.on);
        connect(bar, &SeekBar::onSeekBarClick, this, s.slot);
        s.layout->addWidget(bar);
        *s.field = bar;
    }
    ui->lineEdit->setValidator(new VkRangeValidator(1, 100, this));
}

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
    const auto widgets = findChildren<QWidget *>();
    for (QWidget *w : widgets)
        w->updateGeometry();
    const auto layouts = findChildren<QLayout *>();
    for (QLayout *l : layouts)
        l->invalidate();
    adjustSize();
}

void MainWindow::setViewMode(int mode)
{
    if (mode == 1)
        showDebugPanels(true);
    else if (mode == 0)
        showDebugPanels(false);
    fitToContents();
    show();
}

void MainWindow::on_btnLogo_clicked()
{
    emit notifyBack();
}

void MainWindow::onSeekbarEngineclicked(bool isOpen)
{
    qCDebug(lcDetailedView) << "engine:" << isOpen;
}

void MainWindow::onSeekbarRudderclicked(bool isOpen)
{
    qCDebug(lcDetailedView) << "rudder:" << isOpen;
}

void MainWindow::onSeekbarGpsclicked(bool isOpen)
{
    qCDebug(lcDetailedView) << "gps:" << isOpen;
}

void MainWindow::onSeekbarMotorclicked(bool isOpen)
{
    qCDebug(lcDetailedView) << "motor" << ui->lineEdit->text().toInt() << ":" << isOpen;
}
