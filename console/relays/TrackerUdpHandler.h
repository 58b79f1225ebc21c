#pragma once

#include "wire/TrackerBoard.h"
#include "udphandler.h"

#include <cstdint>
#include <mutex>

class QTimer;

// UDP side of the tracker link: turns the gimbal plug-in's 14-byte tracker
// commands into the board's 48-byte release and lock frames, sent on the next
// tick of a 50 ms timer, and every tenth tick sends the board a status frame
// with the date and time, the aircraft's position and the gimbal's angles from
// the shared run state. Datagrams are not relayed as they are.
class TrackerUdpHandler : public UdpHandler
{
    Q_OBJECT

public:
    static constexpr int kSendPeriodMs = 50;
    static constexpr int kStatusEveryTicks = 10;

    // What the next tick sends.
    enum CommandState { NothingToSend = 0, SendReleaseAndLock = 1, ReleaseAndLockSent = 2, SendRelease = 4 };

    // sendPeriodMs other than kSendPeriodMs is for tests that drive the ticks.
    explicit TrackerUdpHandler(int sendPeriodMs = kSendPeriodMs);
    ~TrackerUdpHandler() override;

    // Each received datagram, on the handler's thread.
    void onFrame(bool valid, uchar* data, int length) override;

protected slots:
    // Starts the send timer, then binds as the plain handler does.
    void run() override;

protected:
    void closed() override;

private slots:
    void onSendTimeout();

private:
    struct BoardTime
    {
        uint16_t year = 0;
        uint8_t month = 0;
        uint8_t day = 0;
        uint8_t hour = 0;
        uint8_t minute = 0;
        uint8_t second = 0;
    };

    void resetLockFrame();
    void fillStatusFrame();
    void stopTimer();

    const int sendPeriodMs;
    // Guards the pointer: the timer goes at the end of one run of the thread
    // and comes with the next, and Qt's own thread hand-over is not visible
    // to the thread checker.
    std::mutex timerMutex;
    QTimer* sendTimer = nullptr;
    int commandState = NothingToSend;
    int tickCount = 0;
    BoardTime boardTime;

    uchar releaseFrame[TrackerBoardWire::kBoardFrameSize] = {};
    uchar lockFrame[TrackerBoardWire::kBoardFrameSize] = {};
    uchar statusFrame[TrackerBoardWire::kBoardFrameSize] = {};
};
