/*
 * Brings windows and widgets into chosen states, grabs each as an image and writes it as a PNG.
 * All pictures pass through one of the helpers below, which fails the test if the image is null,
 * nearly uniform or can't be written. Nothing is compared with a reference picture, so a wrong but
 * colourful rendering passes. The state has to be settled before the grab, which is why the tests
 * wait for exposure, for slides to end or for a short pause first.
 */
#include "MainWindow.h"
#include "SeekBar.h"
#include "UiTestSupport.h"
#include "VkCircleProgressForm.h"
#include "VkMessageBox.h"
#include "VkStateCircleForm.h"

#include <QDir>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

// Saves renderings of the console's look into the build folder for review:
// <build>/screenshots/<edition>-<what>.png
namespace {

// Creates the folder on each call, which does no harm if it exists. The edition prefix keeps two
// builds that share a folder from overwriting each other: "ring-state2-done" becomes
// full-ring-state2-done.png or flight-ring-state2-done.png.
QString outputPath(const QString& what)
{
    const QString dir = QStringLiteral(TOLVO_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + QLatin1String(uitest::kFullEdition ? "full" : "flight") +
           QLatin1Char('-') + what + QStringLiteral(".png");
}

// Saves the rendering and checks that it is more than one flat colour.
void save(QWidget& widget, const QString& what)
{
    const QImage image = widget.grab().toImage();
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_FALSE(image.isNull()) << what.toStdString();
    QSet<QRgb> colours;
    // Samples every third pixel both ways and stops at the third colour, so a normal picture is
    // settled quickly. Exactly two colours still count as blank.
    for (int y = 0; y < image.height() && colours.size() < 3; y += 3)
        for (int x = 0; x < image.width() && colours.size() < 3; x += 3)
            colours.insert(image.pixel(x, y));
    EXPECT_GE(colours.size(), 3) << what.toStdString() << " looks blank";
    EXPECT_TRUE(image.save(outputPath(what))) << outputPath(what).toStdString();
}

TEST(Screenshots, DetailedViewReleaseAndDebug)
{
    MainWindow window;
    window.setViewMode(0);
    // There is no show() here: setViewMode has to bring the window up, or this wait runs out and
    // ends the test.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    save(window, QStringLiteral("detailed-release"));

    window.setViewMode(1);
    QTest::qWait(50);
    save(window, QStringLiteral("detailed-debug"));
}

// The other two languages, to see that their texts fit the same layout.
TEST(Screenshots, DetailedViewInTheOtherLanguages)
{
    for (const char* language : {"en_US", "zh_TW"}) {
        QTranslator translator;
        ASSERT_TRUE(uitest::loadTranslation(translator, language));
        QApplication::installTranslator(&translator);
        {
            // Built after the translator is installed so that its texts are looked up in that
            // language. The inner scope destroys window and ring before the translator is removed.
            MainWindow window;
            window.setViewMode(1);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            QTest::qWait(50);
            save(window, QStringLiteral("detailed-debug-") + QLatin1String(language));
            VkCircleProgressForm ring;
            ring.setState(0);
            ring.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&ring));
            save(ring, QStringLiteral("ring-state0-idle-") + QLatin1String(language));
        }
        QApplication::removeTranslator(&translator);
    }
}

TEST(Screenshots, SwitchesInEveryState)
{
    QWidget sheet;
    sheet.setStyleSheet(QStringLiteral("background-color:rgb(128, 128, 128);"));
    auto* row = new QHBoxLayout(&sheet);
    // looks[i] describes bars[i]; the click loop below depends on both keeping the same order.
    const struct
    {
        bool dark;
        bool off;
    } looks[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    QList<SeekBar*> bars;
    for (const auto& look : looks) {
        // The layout makes the sheet the bar's parent, so the sheet deletes it.
        auto* bar = new SeekBar;
        bar->setHeight(30);
        if (look.dark)
            bar->useDarkPalette();
        bar->setTexts(MainWindow::tr("LAB_ENGINE_SHUTDOWN"), MainWindow::tr("LAB_ENGINE_NORMAL"));
        row->addWidget(bar);
        bars.append(bar);
    }
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    // A bar starts switched on, so a single click is what turns the marked ones off.
    for (int i = 0; i < bars.size(); ++i)
        if (looks[i].off)
            QTest::mouseClick(bars[i], Qt::LeftButton, Qt::NoModifier, QPoint(20, 15));
    // A grab during a slide would catch a knob half way, so every bar has to be at rest first.
    ASSERT_TRUE(QTest::qWaitFor(
        [&bars] {
            for (SeekBar* b : bars)
                if (b->isAnimating())
                    return false;
            return true;
        },
        3000));
    save(sheet, QStringLiteral("seekbar-light-on-light-off-dark-on-dark-off"));
}

TEST(Screenshots, ProgressRingInEveryState)
{
    const struct
    {
        int state;
        float progress;
        const char* what;
    } looks[] = {{0, 0.0f, "ring-state0-idle"},
                 {1, 0.0f, "ring-state1-start"},
                 {1, 0.37f, "ring-state1-37"},
                 {1, 0.85f, "ring-state1-85"},
                 {2, 0.0f, "ring-state2-done"}};
    for (const auto& look : looks) {
        VkCircleProgressForm ring;
        ring.setMinimumSize(150, 150);
        ring.setMaximumSize(150, 150);
        ring.setState(look.state);
        // Entries with progress 0 show what setState alone leaves behind, without a call to the
        // progress setter.
        if (look.progress > 0)
            ring.setProgressValue(look.progress);
        ring.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ring));
        save(ring, QLatin1String(look.what));
    }
}

TEST(Screenshots, StateDots)
{
    VkStateCircleForm dots;
    dots.setStyleSheet(QStringLiteral("VkStateCircleForm{background-color:white;}"));
    // Dots 1 to 4 are set here. The picture's name lists them between two left at their default
    // and pairs state 0 with grey, 1 with blue and 2 with red.
    dots.setState(1, 0);
    dots.setState(2, 1);
    dots.setState(3, 2);
    dots.setState(4, 1);
    dots.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dots));
    save(dots, QStringLiteral("dots-default-grey-blue-red-blue-default"));
}

TEST(Screenshots, MessageBoxes)
{
    // Runs while askQuestionBox below is still waiting for its answer, so the grab sees the live
    // box. The Escape key at the end closes it; without that the call would not return.
    uitest::whenModalShown([](QWidget* box) {
        QTest::qWait(50);
        save(*box, QStringLiteral("box-question"));
        QTest::keyClick(box, Qt::Key_Escape);
    });
    askQuestionBox(nullptr, MainWindow::tr("LabConfirm"),
                   QStringLiteral("%1?").arg(MainWindow::tr("MsgQuesExit")), QMessageBox::No,
                   MainWindow::tr("BtnExit"), MainWindow::tr("BtnCancel"));

    uitest::whenModalShown([](QWidget* box) {
        QTest::qWait(50);
        save(*box, QStringLiteral("box-warning"));
        QTest::keyClick(box, Qt::Key_Escape);
    });
    showWarningBox(nullptr, QStringLiteral("错误"), QStringLiteral("打开串口失败"));
}

}  // namespace
