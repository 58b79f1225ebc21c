// The detailed window's own frame: the exit confirmation and dragging by the title bar.
#include "ControlTestSupport.h"
#include "WindowTestSupport.h"

#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace controltest;

namespace {

TEST(WindowFrame, ClosingAsksAndNoKeepsTheWindow)
{
    MainWindow window;
    window.setViewMode(0);
    {
        ModalAnswerer answers(QMessageBox::No);
        EXPECT_FALSE(window.close());
        ASSERT_EQ(answers.all.size(), 1);
        EXPECT_EQ(answers.seen.title, MainWindow::tr("LabConfirm"));
        EXPECT_EQ(answers.seen.text, MainWindow::tr("MsgQuesExit") + QLatin1Char('?'));
        EXPECT_TRUE(window.isVisible());
    }
    {
        // The box's default is No: Enter alone keeps the window too.
        ModalAnswerer answers;
        EXPECT_FALSE(window.close());
        EXPECT_TRUE(window.isVisible());
    }
    ModalAnswerer answers(QMessageBox::Yes);
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
}

// A mouse event at a screen position, as the pointer reports it; its
// window-local position follows wherever the window is at the time.
void send(QWidget& w, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, w.mapFromGlobal(global), global, button, held, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

TEST(WindowFrame, DraggedByTheTitleBarOnly)
{
    MainWindow window;
    window.setViewMode(0);
    window.move(100, 100);
    const QWidget* titleBar = window.findChild<QWidget*>(QStringLiteral("widget"));
    ASSERT_NE(titleBar, nullptr);
    const int barHeight = titleBar->height();
    const struct
    {
        const char* name;
        QPoint press;
        Qt::MouseButton button;
        bool drags;
    } rows[] = {
        {"inside the title bar", {200, 20}, Qt::LeftButton, true},
        {"title bar, right button", {200, 20}, Qt::RightButton, false},
        {"top edge (y 3)", {200, 3}, Qt::LeftButton, false},
        {"left edge (x 3)", {3, 20}, Qt::LeftButton, false},
        {"right edge", {window.width() - 3, 20}, Qt::LeftButton, false},
        {"below the title bar", {200, barHeight + 5}, Qt::LeftButton, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const QPoint start = window.pos();
        const QPoint at = window.mapToGlobal(r.press);
        send(window, QEvent::MouseButtonPress, at, r.button, r.button);
        send(window, QEvent::MouseMove, at + QPoint(30, 40), Qt::NoButton, r.button);
        send(window, QEvent::MouseMove, at + QPoint(35, 45), Qt::NoButton, r.button);
        send(window, QEvent::MouseButtonRelease, at + QPoint(35, 45), r.button, Qt::NoButton);
        EXPECT_EQ(window.pos() - start, r.drags ? QPoint(35, 45) : QPoint(0, 0));
        // After the release, moving does nothing.
        const QPoint released = window.pos();
        send(window, QEvent::MouseMove, window.mapToGlobal(QPoint(300, 30)), Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(window.pos(), released);
    }
}

}  // namespace
