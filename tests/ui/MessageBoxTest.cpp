/*
 * Drives the modal question and warning boxes with real key presses and clicks, then checks the
 * returned button and the box's look. A call that opens a box returns only once the box has
 * closed, so each test first hands uitest::whenModalShown a callback that inspects and answers the
 * box, and only then makes the call. What the callback reads goes into locals, which are judged
 * after the box has gone.
 */
#include "UiTestSupport.h"
#include "VkMessageBox.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QMessageBox* asBox(QWidget* w)
{
    return qobject_cast<QMessageBox*>(w);
}

// Sets up the answer before opening the box; the other way round, the call would wait with nobody
// to answer it.
int ask(std::function<void(QMessageBox*)> answer, int defaultButton = QMessageBox::No)
{
    uitest::whenModalShown([answer](QWidget* w) { answer(asBox(w)); });
    return askQuestionBox(nullptr, QStringLiteral("确认"), QStringLiteral("确定要退出吗?"), defaultButton,
                          QStringLiteral("退出"), QStringLiteral("取消"));
}

TEST(AskQuestionBox, AnswersByButtonKeyAndCloseBox)
{
    // Escape and the close button run with default Yes but expect No, and the click on Yes runs
    // with default No, so none of them can pass by simply getting the default button back.
    const struct
    {
        const char* what;
        int defaultButton;
        std::function<void(QMessageBox*)> answer;
        int expected;
    } cases[] = {
        {"Enter with default No", QMessageBox::No, [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Enter); },
         QMessageBox::No},
        {"Return with default No", QMessageBox::No,
         [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Return); }, QMessageBox::No},
        {"Enter with default Yes", QMessageBox::Yes,
         [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Enter); }, QMessageBox::Yes},
        {"Escape", QMessageBox::Yes, [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Escape); },
         QMessageBox::No},
        {"close button", QMessageBox::Yes, [](QMessageBox* b) { b->close(); }, QMessageBox::No},
        {"Yes clicked", QMessageBox::No, [](QMessageBox* b) { b->button(QMessageBox::Yes)->click(); },
         QMessageBox::Yes},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ask(c.answer, c.defaultButton), c.expected) << c.what;
}

TEST(AskQuestionBox, IsAStyledTopLevelQuestionWithTheGivenTitles)
{
    QWidget parent;
    QString yes, no, title, text, style;
    bool topLevel = false;
    Qt::WindowFlags flags;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Capturing by reference holds here because the locals outlive the call that shows the box.
    uitest::whenModalShown([&](QWidget* w) {
        QMessageBox* b = asBox(w);
        yes = b->button(QMessageBox::Yes)->text();
        no = b->button(QMessageBox::No)->text();
        title = b->windowTitle();
        text = b->text();
        style = b->styleSheet();
        // A parent is passed in below, yet the box has to come out without one.
        topLevel = b->parentWidget() == nullptr;
        flags = b->windowFlags();
        icon = b->icon();
        b->button(QMessageBox::No)->click();
    });
    askQuestionBox(&parent, QStringLiteral("确认"), QStringLiteral("确定要退出吗?"), QMessageBox::No,
                   QStringLiteral("退出"), QStringLiteral("取消"));
    EXPECT_EQ(yes, QStringLiteral("退出"));
    EXPECT_EQ(no, QStringLiteral("取消"));
    EXPECT_EQ(title, QStringLiteral("确认"));
    EXPECT_EQ(text, QStringLiteral("确定要退出吗?"));
    EXPECT_EQ(style, messageBoxStyleSheet());
    EXPECT_TRUE(topLevel);
    EXPECT_TRUE(flags.testFlag(Qt::Dialog));
    EXPECT_TRUE(flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));
    EXPECT_EQ(icon, QMessageBox::Question);
}

TEST(ShowWarningBox, HasOneButtonTitledWithTheOkTranslation)
{
    // No box can have -1 buttons, so a callback that never ran fails the count below.
    int buttons = -1;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString style;
    uitest::whenModalShown([&](QWidget* w) {
        QMessageBox* b = asBox(w);
        buttons = b->buttons().size();
        // value(0) gives null for an empty list, so a box without buttons leaves an empty caption
        // instead of a crash.
        caption = b->buttons().value(0) ? b->buttons().value(0)->text() : QString();
        icon = b->icon();
        style = b->styleSheet();
        QTest::keyClick(b, Qt::Key_Enter);
    });
    const int result = showWarningBox(nullptr, QStringLiteral("错误"), QStringLiteral("打开串口失败"));
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(caption, QObject::tr("BtnOk"));
    // tr() returns its key when no translation is found, so the check above would also pass with
    // the raw key on the button; this one pins the real text.
    EXPECT_EQ(caption, QStringLiteral("确定"));
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(result, QMessageBox::Ok);
    EXPECT_TRUE(style.contains(QStringLiteral("QPushButton:pressed{background-color:#00A0EA")));
}

}  // namespace
