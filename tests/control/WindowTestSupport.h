/*
 * Lets tests work the link panels through the same widgets an operator uses. A table gives the
 * object names for each link, LinkWidgets looks them up in a window, and click() presses the
 * buttons found. The window has to exist before the lookup and outlive the pointers.
 */
#pragma once
// The detailed view's widgets of one link, found by object name as the form names them.

#include "ConnectHelper.h"
#include "MainWindow.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace controltest {

// The build must define the macro as a number; without it this line does not compile.
constexpr bool kFullEdition = TOLVO_TEST_FULL_EDITION != 0;

struct LinkNames
{
    MainWindow::LinkIndex index;
    const char* label;
    const char* ports;
    const char* bauds;
    const char* search;
    const char* open;
    const char* host;
    const char* localPort;
    const char* remotePort;
    const char* connect;
};

// Tests index this table by link, so its order has to follow the LinkIndex values. The strings
// must match the form's object names letter for letter, "btnTracekrPortOpen" included.
const LinkNames kLinkNames[] = {
    {MainWindow::Flight, "flight", "cbSerialPort", "cbBaud", "btnFind", "btnOpen", "teIp", "teLocalPort",
     "teRemotePort", "btnConnect"},
    {MainWindow::Gimbal, "gimbal", "cbGimbalSerialPort", "cbGimbalBaud", "btnGimbalFind", "btnGimbalOpen",
     "teGimbalIp", "teGimbalLocalPort", "teGimbalRemotePort", "btnGimbalConnect"},
    {MainWindow::Tracker, "tracker", "cmbTrackerPorts", "cmbTrackerBaudRate", "btnTrackerPortSearch",
     "btnTracekrPortOpen", "teXplaneTrackerIp", "teXplaneTrackerLocalPort", "teXplaneTrackerRemotePort",
     "btnXplaneTrackerUdpOpen"},
};

// The links whose panels the edition shows.
inline int linkCount()
{
    return kFullEdition ? 3 : 1;
}

struct LinkWidgets
{
    QComboBox* ports;
    QComboBox* bauds;
    QPushButton* search;
    QPushButton* open;
    QTextEdit* host;
    QTextEdit* localPort;
    QTextEdit* remotePort;
    QPushButton* connect;

    // findChild() gives null for a name or type that does not match, which valid() reports. The
    // pointers are not owned.
    LinkWidgets(const MainWindow& w, const LinkNames& n)
        : ports(w.findChild<QComboBox*>(QLatin1String(n.ports)))
        , bauds(w.findChild<QComboBox*>(QLatin1String(n.bauds)))
        , search(w.findChild<QPushButton*>(QLatin1String(n.search)))
        , open(w.findChild<QPushButton*>(QLatin1String(n.open)))
        , host(w.findChild<QTextEdit*>(QLatin1String(n.host)))
        , localPort(w.findChild<QTextEdit*>(QLatin1String(n.localPort)))
        , remotePort(w.findChild<QTextEdit*>(QLatin1String(n.remotePort)))
        , connect(w.findChild<QPushButton*>(QLatin1String(n.connect)))
    {
    }
    bool valid() const
    {
        return ports && bauds && search && open && host && localPort && remotePort && connect;
    }
    bool serialSelectable() const { return ports->isEnabled() && bauds->isEnabled() && search->isEnabled(); }
    bool udpEditable() const
    {
        return host->isEnabled() && localPort->isEnabled() && remotePort->isEnabled();
    }
};

// Sends a real press and release, so a disabled button does not react.
inline void click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton);
}

// The three rules of a button image family ("on", "off", "connection", "disconnect").
inline QString imagesOf(const char* family)
{
    // arg() fills in every %1: "on" gives on-load-normal, on-load-hover and on-load-select. Tests
    // compare the whole string, so the spelling must equal the window's style sheet exactly.
    return QStringLiteral("QPushButton{border-image:url(:/image/resource/%1-load-normal.png)}"
                          "QPushButton:hover{border-image:url(:/image/resource/%1-load-hover.png)}"
                          "QPushButton:pressed{border-image:url(:/image/resource/%1-load-select.png)}")
        .arg(QLatin1String(family));
}

}  // namespace controltest
