/*
 * Drives the progress ring and the column of state dots through their public calls and real mouse
 * events, then checks text, signals, stylesheets and grabbed pixels. The ring is running (1), idle
 * (0) or done (2), and a press on its centre takes it from idle back to running. It also emits one
 * centerClicked by itself shortly after construction, so tests that look at clicks, paints or
 * pixels first call prepare() to let that pass. Painting happens in the event loop, which is why
 * short waits follow the changes.
 */
#include "UiTestSupport.h"
#include "VkCircleProgressForm.h"
#include "VkStateCircleForm.h"

#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using CountingRing = uitest::PaintCounting<VkCircleProgressForm>;

// A ring of the given size, shown, with its start-up click already past.
void prepare(VkCircleProgressForm& ring, int side)
{
    // The ring is born with minimum and maximum both 140x140, so without lifting them resize()
    // would be clamped to that size.
    ring.setMinimumSize(0, 0);
    ring.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    ring.resize(side, side);
    ring.show();
    // A failed assertion here returns from this helper only; the calling test carries on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ring));
    // Outlasts the 50 ms start-up click, so a spy attached afterwards counts just the test's own
    // presses.
    QTest::qWait(80);
}

// A pixel in the middle of the ring band at three o'clock.
QColor bandAtThree(VkCircleProgressForm& ring)
{
    const QImage image = ring.grab().toImage();
    // For a 170 pixel ring with a 20 pixel band this is x = 169 - 10 = 159, y = 85.
    return image.pixelColor(ring.width() - 1 - ring.currentRingWidth() / 2, ring.height() / 2);
}

TEST(VkCircleProgressForm, StartsRunningAndClicksItselfAfterFiftyMilliseconds)
{
    VkCircleProgressForm ring;
    QSignalSpy spy(&ring, &VkCircleProgressForm::centerClicked);
    EXPECT_EQ(ring.currentState(), 1);
    EXPECT_EQ(ring.currentText(), QStringLiteral("0%"));
    EXPECT_EQ(ring.size(), QSize(140, 140));
    EXPECT_EQ(ring.objectName(), QStringLiteral("VkCircleProgressForm"));
    EXPECT_EQ(ring.minimumSize(), QSize(140, 140));
    EXPECT_EQ(ring.maximumSize(), QSize(140, 140));
    EXPECT_EQ(ring.windowTitle(), VkCircleProgressForm::tr("Form"));
    // The start-up click needs a running event loop, so nothing can have arrived before the wait
    // below.
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(spy.wait(1000));
    EXPECT_EQ(spy.count(), 1);
    QTest::qWait(100);
    EXPECT_EQ(spy.count(), 1) << "one start-up click only";
}

TEST(VkCircleProgressForm, RingWidthIsASixthCappedAtTwenty)
{
    // Integer division by six, then the cap: 170 gives 28 and is cut to 20, 140 gives 23 and is
    // cut to 20, 100 gives 16 and 60 gives 10.
    const struct
    {
        int side;
        int width;
    } cases[] = {{170, 20}, {100, 16}, {140, 20}, {60, 10}};
    for (const auto& c : cases) {
        VkCircleProgressForm ring;
        prepare(ring, c.side);
        EXPECT_EQ(ring.currentRingWidth(), c.width) << c.side;
        // QRect built from two points includes both corners. For side 100 and band 16 it runs from
        // 16 to 83, 68 pixels wide.
        EXPECT_EQ(ring.currentInnerRect(),
                  QRect(QPoint(c.width, c.width), QPoint(c.side - 1 - c.width, c.side - 1 - c.width)));
    }
}

TEST(VkCircleProgressForm, RepaintsOnlyWhenThePercentageTextChanges)
{
    CountingRing ring;
    prepare(ring, 170);
    // Showing the ring has already painted it, so counting starts afresh here.
    ring.paints = 0;

    ring.setProgressValue(0.501f);
    QTest::qWait(30);
    EXPECT_EQ(ring.paints, 1);
    EXPECT_EQ(ring.currentText(), QStringLiteral("50%"));

    // The text stays at 50%, so no paint is due, yet the exact value must still be stored.
    ring.setProgressValue(0.503f);
    QTest::qWait(30);
    EXPECT_EQ(ring.paints, 1);
    EXPECT_FLOAT_EQ(ring.progressValue(), 0.503f);

    // As a float 0.51 lies slightly below 0.51, and the text must still come out as 51%, not 50%.
    ring.setProgressValue(0.51f);
    QTest::qWait(30);
    EXPECT_EQ(ring.paints, 2);
    EXPECT_EQ(ring.currentText(), QStringLiteral("51%"));
}

TEST(VkCircleProgressForm, ProgressIsAPropertyForAnimations)
{
    VkCircleProgressForm ring;
    // setProperty() returns true only for a property declared in the meta-object; a name unknown
    // to it would become a dynamic property and return false.
    EXPECT_TRUE(ring.setProperty("progressValue", 0.25f));
    EXPECT_FLOAT_EQ(ring.property("progressValue").toFloat(), 0.25f);
    EXPECT_EQ(ring.currentText(), QStringLiteral("25%"));
}

TEST(VkCircleProgressForm, SectorCoversTheSweptPartOfTheRingOnly)
{
    VkCircleProgressForm ring;
    prepare(ring, 170);
    ring.setProgressValue(0.2f);  // 72 degrees: not yet at three o'clock
    QTest::qWait(30);
    EXPECT_TRUE(uitest::near(bandAtThree(ring), QColor(228, 228, 228)));
    // Half the range is 180 degrees from twelve o'clock, well past the 90 degrees where the pixel
    // is sampled.
    ring.setProgressValue(0.5f);
    QTest::qWait(30);
    EXPECT_TRUE(uitest::near(bandAtThree(ring), uitest::accent())) << bandAtThree(ring).name().toStdString();
}

TEST(VkCircleProgressForm, DoneShowsHundredPercentWithoutSector)
{
    VkCircleProgressForm ring;
    prepare(ring, 170);
    ring.setProgressValue(0.9f);
    // Entering the done state resets the progress to 0, so the 100% comes from the state and not
    // from the value, and the band turns plain grey again.
    ring.setState(2);
    QTest::qWait(30);
    EXPECT_EQ(ring.currentText(), QStringLiteral("100%"));
    EXPECT_FLOAT_EQ(ring.progressValue(), 0.0f);
    EXPECT_TRUE(uitest::near(bandAtThree(ring), QColor(228, 228, 228)));
}

TEST(VkCircleProgressForm, IdleShowsTheTranslatedButtonOnTheAccentDisk)
{
    VkCircleProgressForm ring;
    prepare(ring, 170);
    ring.setState(0);
    QTest::qWait(30);
    EXPECT_EQ(ring.currentText(), VkCircleProgressForm::tr("BtnAutoOpen"));
    // tr() hands back the key itself when no translation is found, so the check above would pass
    // without one; this one would not.
    EXPECT_NE(ring.currentText(), QStringLiteral("BtnAutoOpen"));
    const QImage image = ring.grab().toImage();
    // The inner disk spans x = 20 to 149 at this size, so x = 30 is ten pixels inside it and clear
    // of the centred text.
    EXPECT_TRUE(uitest::near(image.pixelColor(30, 85), uitest::accent())) << "inner disk near its left edge";

    ring.setState(7);
    EXPECT_EQ(ring.currentState(), 7);
    EXPECT_EQ(ring.currentText(), VkCircleProgressForm::tr("BtnAutoOpen")) << "unknown states keep the look";
}

TEST(VkCircleProgressForm, OnlyAPressInsideTheInnerDiskWhileIdleClicks)
{
    VkCircleProgressForm ring;
    prepare(ring, 170);
    QSignalSpy spy(&ring, &VkCircleProgressForm::centerClicked);

    QTest::mousePress(&ring, Qt::LeftButton, Qt::NoModifier, QPoint(85, 85));
    EXPECT_EQ(spy.count(), 0) << "running: the centre is not a button";

    ring.setState(0);
    // With a band of 20, x = 5 and y = 12 both fall outside the inner rectangle that starts at 20.
    QTest::mousePress(&ring, Qt::LeftButton, Qt::NoModifier, QPoint(5, 85));
    QTest::mousePress(&ring, Qt::LeftButton, Qt::NoModifier, QPoint(85, 12));
    EXPECT_EQ(spy.count(), 0) << "the outer band is not a button";
    EXPECT_EQ(ring.currentState(), 0);

    QTest::mousePress(&ring, Qt::RightButton, Qt::NoModifier, QPoint(85, 85));
    EXPECT_EQ(spy.count(), 1) << "any button inside the inner disk";
    EXPECT_EQ(ring.currentState(), 1);
    EXPECT_EQ(ring.currentText(), QStringLiteral("0%"));

    // The previous press has already set the ring running, so the same spot no longer reacts.
    QTest::mousePress(&ring, Qt::LeftButton, Qt::NoModifier, QPoint(85, 85));
    EXPECT_EQ(spy.count(), 1);
}

TEST(VkStateCircleForm, SixGreyDotsRestyledByState)
{
    VkStateCircleForm dots;
    EXPECT_EQ(dots.objectName(), QStringLiteral("VkStateCircleForm"));
    // The size follows from the layout: six dots of 20, five gaps of 9 and margins of 3 make 171
    // high, and 20 plus two margins makes 26 wide.
    EXPECT_EQ(dots.size(), QSize(26, 171));
    EXPECT_EQ(dots.windowTitle(), VkStateCircleForm::tr("Form"));
    const QLayout* column = dots.layout();
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->objectName(), QStringLiteral("verticalLayout"));
    EXPECT_EQ(column->spacing(), 9);
    EXPECT_EQ(column->contentsMargins(), QMargins(3, 3, 3, 3));
    QLabel* labels[6];
    for (int i = 0; i < 6; ++i) {
        labels[i] = dots.findChild<QLabel*>(QStringLiteral("lab%1").arg(i));
        ASSERT_NE(labels[i], nullptr) << i;
        EXPECT_EQ(labels[i]->size(), QSize(20, 20));
        EXPECT_EQ(
            labels[i]->styleSheet(),
            QStringLiteral("QLabel{\n\tbackground-color: rgb(217, 217, 217);\n\tborder-radius:10px;\n}"));
        EXPECT_TRUE(labels[i]->text().isEmpty());
        EXPECT_EQ(column->itemAt(i)->widget(), labels[i]);
    }
    dots.setState(0, 0);
    dots.setState(1, 1);
    dots.setState(2, 2);
    EXPECT_EQ(labels[0]->styleSheet(),
              QStringLiteral("QLabel{background-color: gray; border-radius: 10px;}"));
    EXPECT_EQ(labels[1]->styleSheet(),
              QStringLiteral("QLabel{background-color: rgb(8,141,242); border-radius: 10px;}"));
    EXPECT_EQ(labels[2]->styleSheet(),
              QStringLiteral("QLabel{background-color: rgb(255,98,98); border-radius: 10px;}"));

    const QString before = labels[3]->styleSheet();
    // State 3 is unknown, and 6 and -1 are no valid dot numbers; such calls must be ignored rather
    // than restyle a dot or index outside the six.
    dots.setState(3, 3);
    dots.setState(6, 1);
    dots.setState(-1, 1);
    EXPECT_EQ(labels[3]->styleSheet(), before);
}

}  // namespace
