/*
 * Drives the plug-in through the console's own Qt helper over loopback UDP and judges visibility
 * by whether new frames set the graphics state.
 */
#include <QCoreApplication>
#include <QString>

#include "TargetHostFixture.h"
#include "controlxplanehelper.h"

class TargetControlChannelTest : public TargetHostFixture
{
protected:
    // Steps frames until the target has been drawn (or not) for a while, or a second has passed.
    bool DrawnWithin(int ms)
    {
        // Only calls made after this point count, so drawing from earlier frames cannot satisfy
        // the check.
        const int before = host_->LastGraphicsState().calls;
        for (int waited = 0; waited < ms; waited += 20) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            host_->Step(1);
            if (host_->LastGraphicsState().calls > before)
                return true;
        }
        return false;
    }
};

TEST_F(TargetControlChannelTest, ConsoleShowTargetCommandShowsAndHidesTheTarget)
{
    // QCoreApplication keeps references to argc and argv, so both must outlive it.
    int argc = 1;
    char name[] = "target_control_channel_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    StartHost();
    ControlXplaneHelper channel;
    ASSERT_TRUE(channel.open("127.0.0.1", QString::number(thisPort_)));

    EXPECT_FALSE(DrawnWithin(200));
    channel.sendShowTarget(1);
    EXPECT_TRUE(DrawnWithin(1000));

    channel.sendShowTarget(0);
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        host_->Step(1);
    }
    // The ten frames let the hide command arrive; draining then discards older reports, so the
    // last check sees only those sent while hidden.
    gcs_.Drain(5);
    EXPECT_FALSE(DrawnWithin(300));
    // Reports go on while hidden.
    EXPECT_FALSE(gcs_.Drain(5).empty());
}
