// Closing the console: either visible window asks first, and a Yes really
// ends the application's event loop.
#include "SimpleViewSupport.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using uitest::child;

// Escape and CloseBox dismiss the question without pressing a button; the cases below expect both
// to count as No.
enum class Answer { Yes, No, Escape, CloseBox };

// Runs while the question is open and must dismiss it, because the click that raised it returns
// only afterwards.
void answer(QWidget* modal, Answer a)
{
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    switch (a) {
    case Answer::Yes:
        box->button(QMessageBox::Yes)->click();
        break;
    case Answer::No:
        box->button(QMessageBox::No)->click();
        break;
    case Answer::Escape:
        QTest::keyClick(box, Qt::Key_Escape);
        break;
    case Answer::CloseBox:
        box->close();
        break;
    }
}

struct CloseCase
{
    // Becomes the suffix of the test's name, so it has to be unique and made of letters and
    // digits.
    const char* name;
    bool fromDetailedView;
    Answer answer;
    // Whether the answer is expected to hide the window and end the event loop.
    bool ends;
};

class Closing : public ::testing::TestWithParam<CloseCase>
{};

TEST_P(Closing, AsksAndOnlyYesEndsTheEventLoop)
{
    const CloseCase& c = GetParam();
    uitest::StartedConsole console;
    ASSERT_TRUE(console.detectionOver);
    if (c.fromDetailedView) {
        const QPoint logo = child<QLabel>(*console.form, "labLogo")->geometry().center();
        // Five presses on the logo swap the simple view for the detailed one, as the two
        // assertions confirm.
        for (int i = 0; i < 5; ++i)
            QTest::mousePress(console.form, Qt::LeftButton, Qt::NoModifier, logo);
        ASSERT_TRUE(console.detailed->isVisible());
        ASSERT_FALSE(console.window->isVisible());
    }
    QWidget* shown = c.fromDetailedView ? static_cast<QWidget*>(console.detailed) : console.window.get();
    auto* closeButton = c.fromDetailedView ? child<QPushButton>(*console.detailed, "pBtnClose")
                                           : child<QPushButton>(*console.form, "btnClose");

    QString question;
    bool stillVisibleAfterAnswer = false;
    bool loopRanOn = false;
    // Deferred so that the click happens inside exec(); a quit() issued before the loop runs would
    // have no effect.
    QTimer::singleShot(0, closeButton, [&] {
        // Must be armed before the click, which blocks until the question is answered.
        uitest::whenModalShown([&](QWidget* box) {
            question = static_cast<QMessageBox*>(box)->text();
            answer(box, c.answer);
        });
        QTest::mouseClick(closeButton, Qt::LeftButton);
        // Back here once the question is answered.
        stillVisibleAfterAnswer = shown->isVisible();
        // After a Yes the loop ends before these 100 ms are up and the flag stays false. After any
        // other answer the timer fires, proves the loop is still alive and ends it so that exec()
        // returns.
        QTimer::singleShot(100, console.form, [&] {
            loopRanOn = true;
            QApplication::quit();
        });
    });
    EXPECT_EQ(QApplication::exec(), 0);
    // Each window translates the key in its own context, so the expected text depends on which one
    // was closed.
    EXPECT_EQ(question,
              QStringLiteral("%1?").arg(c.fromDetailedView ? MainWindow::tr("MsgQuesExit")
                                                           : VkSimulationSimplyWindow::tr("MsgQuesExit")));
    EXPECT_EQ(stillVisibleAfterAnswer, !c.ends) << c.name;
    EXPECT_EQ(loopRanOn, !c.ends) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Answers, Closing,
                         ::testing::Values(CloseCase{"SimpleViewYes", false, Answer::Yes, true},
                                           CloseCase{"SimpleViewNo", false, Answer::No, false},
                                           CloseCase{"SimpleViewEscape", false, Answer::Escape, false},
                                           CloseCase{"SimpleViewCloseBox", false, Answer::CloseBox, false},
                                           CloseCase{"DetailedViewYes", true, Answer::Yes, true},
                                           CloseCase{"DetailedViewNo", true, Answer::No, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
