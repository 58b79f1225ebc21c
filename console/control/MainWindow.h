#pragma once

#include <QMainWindow>
#include <QString>

class SeekBar;

namespace Ui {
class MainWindow;
}

// The detailed view: every link set up by hand and watched with live rates.
// This class builds the form, its looks and its initial visibility.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // 1 shows the debug panels, 0 the release panels; then fits and shows the window.
    void setViewMode(int mode);
    bool isDebugMode() const { return debugMode; }

signals:
    void notifyBack();

public slots:
    void onSeekbarEngineclicked(bool isOpen);
    void onSeekbarRudderclicked(bool isOpen);
    void onSeekbarGpsclicked(bool isOpen);
    void onSeekbarMotorclicked(bool isOpen);

private slots:
    void on_btnLogo_clicked();

private:
    void initForm();
    void createFaultSwitches();
    void showDebugPanels(bool debug);
    void fitToContents();

    QString versionSuffix;
    Ui::MainWindow *ui;
    bool debugMode = false;
    bool gimbalSupport = false;
    SeekBar *sbEngine = nullptr;
    SeekBar *sbRudder = nullptr;
    SeekBar *sbGps = nullptr;
    SeekBar *sbMotor = nullptr;
};
