/*
 * Works the sliding two-state switch with synthetic mouse events and checks its signal, state,
 * size, slide and colours. A switch starts checked; an accepted click emits onSeekBarClick with
 * the coming state and starts the slide, and isChecked() follows only when the slide is over.
 * Tests that look at the result therefore click, wait until isAnimating() is false and then read
 * the state or grab the pixels. The slide advances with repaints, so the bar has to be on screen
 * before it is clicked.
 */
#include "SeekBar.h"
#include "UiTestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct SwitchFixture : ::testing::Test
{
    void SetUp() override
    {
        // Height comes before the texts, so the bar is 75 px wide from its built-in texts; the
        // two-character texts set first would give 30 + 2 * 15 = 60.
        bar.setHeight(30);
        bar.setTexts(QStringLiteral("故障"), QStringLiteral("正常"));
        bar.show();
        // A failure here keeps the test body from running at all.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    }

    // Press and release share one point, as the switch takes nothing else for a click.
    void click(QPoint at = QPoint(20, 15))
    {
        QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, at);
    }

    // Gives false if the bar is still sliding after 3000 ms, so callers have to check the result.
    bool waitForSlideEnd()
    {
        return QTest::qWaitFor([this] { return !bar.isAnimating(); }, 3000);
    }

    SeekBar bar;
};

TEST_F(SwitchFixture, PressAndReleaseOnePixelApartIsNoClick)
{
    QSignalSpy spy(&bar, &SeekBar::onSeekBarClick);
    // The first pair differs by one pixel in x and the second by one in y, so both coordinates are
    // covered.
    QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(20, 15));
    QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(21, 15));
    QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(20, 15));
    QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(20, 16));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(bar.isAnimating());
    EXPECT_TRUE(bar.isChecked());
}

TEST_F(SwitchFixture, OnlyTheLeftButtonClicks)
{
    QSignalSpy spy(&bar, &SeekBar::onSeekBarClick);
    // Both events hit the same point, which leaves the button as the only reason for the missing
    // signal.
    QTest::mousePress(&bar, Qt::RightButton, Qt::NoModifier, QPoint(20, 15));
    QTest::mouseRelease(&bar, Qt::RightButton, Qt::NoModifier, QPoint(20, 15));
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(SwitchFixture, ClickSlidesToTheOtherStateAndIgnoresClicksWhileSliding)
{
    QSignalSpy spy(&bar, &SeekBar::onSeekBarClick);
    click();
    ASSERT_EQ(spy.count(), 1);
    // The signal already carries the state being slid to, while isChecked() still reports the old
    // one.
    EXPECT_FALSE(spy.at(0).at(0).toBool());
    EXPECT_TRUE(bar.isAnimating());
    EXPECT_TRUE(bar.isChecked()) << "the state changes only when the slide ends";

    click();
    EXPECT_EQ(spy.count(), 1) << "a click during the slide is ignored";

    ASSERT_TRUE(waitForSlideEnd());
    EXPECT_FALSE(bar.isChecked());

    click();
    // Two signals and not three: the click made during the slide was dropped, not kept for later.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_TRUE(spy.at(1).at(0).toBool());
    ASSERT_TRUE(waitForSlideEnd());
    EXPECT_TRUE(bar.isChecked());
}

using CountingBar = uitest::PaintCounting<SeekBar>;

TEST(SeekBar, SlideAdvancesOneStepPerRepaintAndEndsAfterThirtyOne)
{
    CountingBar bar;
    bar.setHeight(30);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    // Lets repaints left over from showing the window pass before counting starts; they would push
    // the count above 31.
    QTest::qWait(20);
    // The first round slides from on to off and the second back, so both directions are counted.
    for (bool expectChecked : {false, true}) {
        bar.paints = 0;
        QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        ASSERT_TRUE(QTest::qWaitFor([&bar] { return !bar.isAnimating(); }, 3000));
        // 1.5 px per step over 45 px: steps 1..30 move the strip, the 31st ends the slide.
        EXPECT_EQ(bar.paints, 31);
        EXPECT_EQ(bar.isChecked(), expectChecked);
        QTest::qWait(50);
        EXPECT_EQ(bar.paints, 31) << "the timer stops with the slide";
    }
}

TEST(SeekBar, WidthComesFromTheTextsPresentAtSetHeight)
{
    SeekBar bar;
    bar.setHeight(30);
    EXPECT_EQ(bar.size(), QSize(75, 30)) << "30 + 3 characters of 15 px (\"Off\")";
    // Eight characters would need 30 + 8 * 15 = 150 px, but setTexts alone does not resize the
    // bar.
    bar.setTexts(QStringLiteral("SHUTDOWN"), QStringLiteral("NORMALLY"));
    EXPECT_EQ(bar.size(), QSize(75, 30));

    // With the texts set first, the longer one decides the width and each character takes half the
    // height: 20 + 5 * 10 = 70.
    SeekBar longer;
    longer.setTexts(QStringLiteral("abcde"), QStringLiteral("ab"));
    longer.setHeight(20);
    EXPECT_EQ(longer.size(), QSize(70, 20)) << "20 + 5 characters of 10 px";
}

TEST(SeekBar, PaletteFollowsTheEditionAndDarkOnRequest)
{
    SeekBar bar;
    EXPECT_EQ(bar.usesLightPalette(), uitest::kFullEdition);
    bar.setHeight(30);
    bar.setTexts(QStringLiteral("故障"), QStringLiteral("正常"));
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));

    // Switched on: the knob sits left and the on colour fills the right part.
    const QImage light = bar.grab().toImage();
    // x = 50 lies right of the knob, which rests in the first 30 px while the switch is on.
    const QColor expectedOn = uitest::kFullEdition ? QColor(226, 128, 29) : QColor(8, 141, 242);
    EXPECT_TRUE(uitest::near(light.pixelColor(50, 3), expectedOn))
        << light.pixelColor(50, 3).name().toStdString();
    const QColor corner = uitest::kFullEdition ? QColor(255, 255, 255) : QColor(41, 45, 49);
    EXPECT_TRUE(uitest::near(light.pixelColor(0, 0), corner)) << "outside the rounded outline";
    // The last pixel of a 75 x 30 bar, diagonally opposite the corner above.
    EXPECT_TRUE(uitest::near(light.pixelColor(74, 29), corner));

    bar.useDarkPalette();
    EXPECT_FALSE(bar.usesLightPalette());
}

// Expected colours of one palette: background shows outside the rounded outline, and off or on
// fills the part the knob leaves free.
struct Palette
{
    QColor background, off, knob, on;
};

// Both states of a switch in the edition's own palette and in the dark one.
TEST(SeekBar, BothStatesShowTheirPaletteColours)
{
    const Palette light{QColor(255, 255, 255), QColor(190, 190, 190), QColor(245, 245, 245),
                        QColor(226, 128, 29)};
    const Palette dark{QColor(41, 45, 49), QColor(102, 102, 102), QColor(255, 255, 255), QColor(8, 141, 242)};
    for (bool makeDark : {false, true}) {
        SCOPED_TRACE(makeDark ? "dark" : "edition default");
        // Outside the full edition the default palette is the dark one, so both rounds expect the
        // same colours there.
        const Palette& expected = (makeDark || !uitest::kFullEdition) ? dark : light;
        SeekBar bar;
        bar.setHeight(30);
        if (makeDark)
            bar.useDarkPalette();
        bar.setTexts(QStringLiteral("故障"), QStringLiteral("正常"));
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
        const QImage on = bar.grab().toImage();
        EXPECT_TRUE(uitest::near(on.pixelColor(50, 3), expected.on))
            << on.pixelColor(50, 3).name().toStdString();
        EXPECT_TRUE(uitest::near(on.pixelColor(15, 15), expected.knob)) << "knob on the left";
        EXPECT_TRUE(uitest::near(on.pixelColor(0, 0), expected.background)) << "corner outside the outline";

        QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(20, 15));
        ASSERT_TRUE(QTest::qWaitFor([&bar] { return !bar.isAnimating(); }, 3000));
        // The knob now covers x = 45 to 74, so its probe moves from x = 15 to x = 60 and the probe
        // for the fill from x = 50 to x = 20.
        const QImage off = bar.grab().toImage();
        EXPECT_TRUE(uitest::near(off.pixelColor(20, 3), expected.off))
            << off.pixelColor(20, 3).name().toStdString();
        EXPECT_TRUE(uitest::near(off.pixelColor(60, 15), expected.knob)) << "knob on the right";
        EXPECT_TRUE(uitest::near(off.pixelColor(0, 29), expected.background));
    }
}

}  // namespace
