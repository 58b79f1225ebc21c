/*
 * Checks the detailed view's form as built: which named objects it has, how its panels stack, what
 * is visible in each edition and view mode, and which defaults, translations and pictures it
 * starts with. Each test constructs its own MainWindow and reaches into it by object name through
 * uitest::child, so renaming a widget breaks these tests at run time and not at compile time.
 * Expectations on the gimbal and tracker panels hang on uitest::kFullEdition, which lets the same
 * source serve both editions. Most tests never show the window, so visibility is judged by the
 * widgets' own hidden flag.
 */
#include "MainWindow.h"
#include "SeekBar.h"
#include "UiTestSupport.h"
#include "VkShellInstance.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QIntValidator>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <iterator>

namespace {

// One row of the table below: an object name and the class it must be or derive from.
struct Named
{
    const char* name;
    // Compared through QObject::inherits(), so a subclass of the listed class passes as well.
    const char* kind;
};

// Every object the detailed view's logic finds by name, with its kind.
const Named kObjects[] = {
    {"MainWindow", "QMainWindow"},
    {"centralWidget", "QWidget"},
    {"verticalLayout_4", "QVBoxLayout"},
    {"verticalLayout", "QVBoxLayout"},
    {"widget", "QWidget"},
    {"horizontalLayout_8", "QHBoxLayout"},
    {"btnLogo", "QPushButton"},
    {"lTitle", "QLabel"},
    {"pBtnMin", "QPushButton"},
    {"pBtnClose", "QPushButton"},
    {"widget_2", "QWidget"},
    {"verticalLayout_34", "QVBoxLayout"},
    {"horizontalLayout_69", "QHBoxLayout"},
    {"btnAutoOpen", "QPushButton"},
    {"proAutoOpen", "QProgressBar"},
    {"wRelease", "QWidget"},
    {"wDebug", "QWidget"},
    {"wReleaseGimbal", "QWidget"},
    {"wDebugGimbal", "QWidget"},
    {"wgtTrackerRelease", "QWidget"},
    {"wgtTrackerDebugUdp", "QWidget"},
    {"labLineTrackerPort", "QLabel"},
    {"wgtTrackerDebugPort", "QWidget"},
    {"label_54", "QLabel"},
    {"layoutXplaneOn", "QVBoxLayout"},
    {"widget_7", "QWidget"},
    {"widgetStatus", "QWidget"},
    {"widget_3", "QWidget"},
    // release look, FCS and gimbal
    {"widget_16", "QWidget"},
    {"label_4", "QLabel"},
    {"label_5", "QLabel"},
    {"imageUdpRate", "QLabel"},
    {"label_6", "QLabel"},
    {"widget_13", "QWidget"},
    {"label_7", "QLabel"},
    {"label_8", "QLabel"},
    {"imagePortRate", "QLabel"},
    {"label_11", "QLabel"},
    {"label_12", "QLabel"},
    {"widget_17", "QWidget"},
    {"label_26", "QLabel"},
    {"label_27", "QLabel"},
    {"imageGimbalUdpRate", "QLabel"},
    {"label_28", "QLabel"},
    {"widget_18", "QWidget"},
    {"label_29", "QLabel"},
    {"label_30", "QLabel"},
    {"imageGimbalPortRate", "QLabel"},
    {"label_31", "QLabel"},
    {"label_32", "QLabel"},
    // debug look, FCS
    {"label_15", "QLabel"},
    {"lUdpTag", "QLabel"},
    {"label_2", "QLabel"},
    {"teIp", "QTextEdit"},
    {"label", "QLabel"},
    {"teRemotePort", "QTextEdit"},
    {"teLocalPort", "QTextEdit"},
    {"label_3", "QLabel"},
    {"lUdpRate_2", "QLabel"},
    {"lUdpRate", "QLabel"},
    {"btnConnect", "QPushButton"},
    {"label_13", "QLabel"},
    {"label_17", "QLabel"},
    {"lPortTag", "QLabel"},
    {"btnFind", "QPushButton"},
    {"cbSerialPort", "QComboBox"},
    {"label_16", "QLabel"},
    {"cbBaud", "QComboBox"},
    {"lPortRate_2", "QLabel"},
    {"lPortRate", "QLabel"},
    {"btnOpen", "QPushButton"},
    {"label_14", "QLabel"},
    {"widget_10", "QWidget"},
    {"widget_11", "QWidget"},
    {"widget_12", "QWidget"},
    {"widget_4", "QWidget"},
    {"widget_5", "QWidget"},
    {"widget_14", "QWidget"},
    {"widget_15", "QWidget"},
    // debug look, gimbal
    {"label_33", "QLabel"},
    {"lUdpTag_2", "QLabel"},
    {"label_34", "QLabel"},
    {"teGimbalIp", "QTextEdit"},
    {"label_35", "QLabel"},
    {"teGimbalRemotePort", "QTextEdit"},
    {"teGimbalLocalPort", "QTextEdit"},
    {"label_36", "QLabel"},
    {"lGimbalUdpRate1", "QLabel"},
    {"lGimbalUdpRate", "QLabel"},
    {"btnGimbalConnect", "QPushButton"},
    {"label_37", "QLabel"},
    {"label_38", "QLabel"},
    {"lPortTag_2", "QLabel"},
    {"btnGimbalFind", "QPushButton"},
    {"cbGimbalSerialPort", "QComboBox"},
    {"label_39", "QLabel"},
    {"cbGimbalBaud", "QComboBox"},
    {"lGimbalPortRate1", "QLabel"},
    {"lGimbalPortRate", "QLabel"},
    {"btnGimbalOpen", "QPushButton"},
    {"label_41", "QLabel"},
    {"widget_20", "QWidget"},
    {"widget_21", "QWidget"},
    {"widget_22", "QWidget"},
    {"widget_23", "QWidget"},
    {"widget_27", "QWidget"},
    {"widget_25", "QWidget"},
    {"widget_26", "QWidget"},
    // tracker panels
    {"label_43", "QLabel"},
    {"label_45", "QLabel"},
    {"labXplaneTrackerState", "QLabel"},
    {"imgXplaneTrackerUdpRate", "QLabel"},
    {"labTrackerState", "QLabel"},
    {"imgTrackerPortRate", "QLabel"},
    {"label_44", "QLabel"},
    {"label_46", "QLabel"},
    {"label_48", "QLabel"},
    {"label_49", "QLabel"},
    {"label_50", "QLabel"},
    {"teXplaneTrackerIp", "QTextEdit"},
    {"teXplaneTrackerRemotePort", "QTextEdit"},
    {"teXplaneTrackerLocalPort", "QTextEdit"},
    {"label_51", "QLabel"},
    {"labXplaneTrackerUdpRate", "QLabel"},
    {"btnXplaneTrackerUdpOpen", "QPushButton"},
    {"label_47", "QLabel"},
    {"label_53", "QLabel"},
    {"btnTrackerPortSearch", "QPushButton"},
    {"cmbTrackerPorts", "QComboBox"},
    {"label_55", "QLabel"},
    {"cmbTrackerBaudRate", "QComboBox"},
    {"label_57", "QLabel"},
    {"labTrackerPortRate", "QLabel"},
    {"btnTracekrPortOpen", "QPushButton"},
    // simulator row, fault switches, footer
    {"horizontalLayout_4", "QHBoxLayout"},
    {"label_22", "QLabel"},
    {"label_21", "QLabel"},
    {"btnOpenXplane", "QPushButton"},
    {"label_20", "QLabel"},
    {"label_18", "QLabel"},
    {"label_9", "QLabel"},
    {"horizontalLayout_38", "QHBoxLayout"},
    {"label_19", "QLabel"},
    {"label_23", "QLabel"},
    {"verticalLayout_14", "QVBoxLayout"},
    {"verticalLayout_19", "QVBoxLayout"},
    {"label_25", "QLabel"},
    {"label_24", "QLabel"},
    {"verticalLayout_17", "QVBoxLayout"},
    {"verticalLayout_20", "QVBoxLayout"},
    {"lineEdit_2", "QLineEdit"},
    {"lineEdit", "QLineEdit"},
    {"lVersion", "QLabel"},
    {"label_10", "QLabel"},
};

using uitest::child;

// Asks isHidden() and not isVisible(), because a child of a window that has not been shown is
// never visible, whatever its own setting. A missing widget is recorded as a failure and reported
// as hidden, which lets the calling test go on without a null pointer.
bool hidden(const MainWindow& w, const char* name)
{
    QWidget* widget = child(w, name);
    EXPECT_NE(widget, nullptr) << name;
    return !widget || widget->isHidden();
}

TEST(DetailedViewForm, EveryNamedObjectExistsWithItsKind)
{
    MainWindow window;
    for (const Named& n : kObjects) {
        // The first row names the window itself, which a search among its children would not find.
        QObject* object = QLatin1String(n.name) == QLatin1String("MainWindow")
                              ? static_cast<QObject*>(&window)
                              : child<QObject>(window, n.name);
        // Fatal, since the next line dereferences the object; the first missing name ends the
        // test.
        ASSERT_NE(object, nullptr) << n.name;
        EXPECT_TRUE(object->inherits(n.kind)) << n.name << " is a " << object->metaObject()->className();
    }
}

// Walks the body layout item by item and compares names. Hidden panels keep their place in a
// layout, so the order covers release and debug panels of both looks at once.
TEST(DetailedViewForm, BodyPanelsStackInOrder)
{
    MainWindow window;
    auto* body = child<QVBoxLayout>(window, "verticalLayout_34");
    ASSERT_NE(body, nullptr);
    const char* order[] = {"horizontalLayout_69",
                           "wRelease",
                           "wDebug",
                           "wReleaseGimbal",
                           "wDebugGimbal",
                           "wgtTrackerRelease",
                           "wgtTrackerDebugUdp",
                           "labLineTrackerPort",
                           "wgtTrackerDebugPort",
                           "label_54",
                           "layoutXplaneOn",
                           "widget_7",
                           "widgetStatus",
                           "widget_3"};
    // Has to be fatal: with more items than names the loop would read past the end of the array.
    ASSERT_EQ(body->count(), int(std::size(order)));
    for (int i = 0; i < body->count(); ++i) {
        QLayoutItem* item = body->itemAt(i);
        // An entry is either a widget or a nested layout, such as horizontalLayout_69 and
        // layoutXplaneOn. The cast gives both branches a common type. A spacer is neither, so it
        // would end in the null assertion below.
        const QObject* object = item->widget() ? static_cast<QObject*>(item->widget()) : item->layout();
        ASSERT_NE(object, nullptr) << i;
        EXPECT_EQ(object->objectName(), QLatin1String(order[i])) << i;
    }
}

TEST(DetailedViewForm, WindowIsAFramelessFixedWidthConsole)
{
    MainWindow window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tolvo Console"));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    // Equal minimum and maximum fix the width at 680, while the height stays free to follow the
    // panels that are showing.
    EXPECT_EQ(window.minimumWidth(), 680);
    EXPECT_EQ(window.maximumWidth(), 680);
    EXPECT_EQ(window.maximumHeight(), 100000);
    EXPECT_FALSE(window.isVisible()) << "the simple view shows it";
}

// Covers the state straight after construction, before any setViewMode() call. In the full edition
// the gimbal and tracker panels of both looks are then unhidden together, although wDebug is
// already hidden; choosing a view mode sorts them out.
TEST(DetailedViewForm, InitialVisibilityFollowsTheEdition)
{
    // The run-time setting and the build's edition flag must agree, or the expectations below
    // would be measured against the wrong edition.
    ASSERT_EQ(bool(VkShellInstance::instance().gimbalSupport), uitest::kFullEdition);
    MainWindow window;
    EXPECT_TRUE(hidden(window, "wDebug"));
    EXPECT_TRUE(hidden(window, "btnAutoOpen"));
    EXPECT_TRUE(hidden(window, "proAutoOpen"));
    EXPECT_FALSE(hidden(window, "wRelease"));
    for (const char* name : {"wReleaseGimbal", "wDebugGimbal", "wgtTrackerRelease", "wgtTrackerDebugUdp",
                             "labLineTrackerPort", "wgtTrackerDebugPort", "label_54"})
        EXPECT_EQ(hidden(window, name), !uitest::kFullEdition) << name;
    for (const char* name : {"widget", "widget_2", "widget_7", "widgetStatus", "widget_3", "label_20"})
        EXPECT_FALSE(hidden(window, name)) << name;
}

// Goes from debug to release and then to an unknown mode on the same window, so it also catches
// panels left over from the previous look.
TEST(DetailedViewForm, ViewModesSwapReleaseAndDebugPanels)
{
    MainWindow window;
    // Selecting a mode also shows the window, which the constructor leaves hidden.
    window.setViewMode(1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isDebugMode());
    EXPECT_TRUE(hidden(window, "wRelease"));
    EXPECT_FALSE(hidden(window, "wDebug"));
    const bool full = uitest::kFullEdition;
    // These two release panels are hidden in debug mode in both editions, so no edition flag
    // enters here.
    EXPECT_TRUE(hidden(window, "wReleaseGimbal"));
    EXPECT_TRUE(hidden(window, "wgtTrackerRelease"));
    for (const char* name :
         {"wDebugGimbal", "wgtTrackerDebugPort", "wgtTrackerDebugUdp", "labLineTrackerPort", "label_54"})
        EXPECT_EQ(hidden(window, name), !full) << name;
    // Kept to compare with the release look, whose window has to come out lower.
    const int debugHeight = window.height();

    window.setViewMode(0);
    EXPECT_FALSE(window.isDebugMode());
    EXPECT_FALSE(hidden(window, "wRelease"));
    EXPECT_TRUE(hidden(window, "wDebug"));
    EXPECT_EQ(hidden(window, "wReleaseGimbal"), !full);
    EXPECT_EQ(hidden(window, "wgtTrackerRelease"), !full);
    // In release mode the debug panels are hidden whatever the edition.
    for (const char* name :
         {"wDebugGimbal", "wgtTrackerDebugPort", "wgtTrackerDebugUdp", "labLineTrackerPort"})
        EXPECT_TRUE(hidden(window, name)) << name;
    // Hiding panels alone would not shrink a top-level window, so this fails if the height is not
    // adjusted on the switch.
    EXPECT_LT(window.height(), debugHeight) << "the window fits its visible panels";
    EXPECT_EQ(window.width(), 680);

    // A number other than 0 or 1 must not turn the debug look on.
    window.setViewMode(5);
    EXPECT_FALSE(window.isDebugMode());
    EXPECT_TRUE(hidden(window, "wDebug"));
}

// Finds the switches by their position in the two columns, not by object name, so their order
// within each layout matters.
TEST(DetailedViewForm, FourDarkSwitchesSitInTheirColumns)
{
    MainWindow window;
    auto* left = child<QVBoxLayout>(window, "verticalLayout_19");
    auto* right = child<QVBoxLayout>(window, "verticalLayout_20");
    ASSERT_TRUE(left && right);
    const struct
    {
        QVBoxLayout* layout;
        int index;
        // Translation key of the left label. The odd spellings are part of the lookup, so they
        // have to stay the same as in the form and the translations.
        const char* off;
        // Translation key of the right label, the normal condition; the switches start out
        // checked.
        const char* on;
    } expected[] = {
        {left, 0, "LAB_ENGINE_SHUTDOWN", "LAB_ENGINE_NORMAL"},
        {left, 1, "LAB_RUDDRE_UNNORMAL", "LAB_RUDDER_NORMAL"},
        {right, 0, "LAB_GPS_SHUTDOWN", "LAB_GPS_NORMAL"},
        {right, 1, "LAB_MOTOR_SHUTDOWN", "LAB_MOTOR_NORMAL"},
    };
    EXPECT_EQ(left->count(), 2);
    EXPECT_EQ(right->count(), 2);
    // Two per column and four in total, so there is no further switch elsewhere in the window.
    EXPECT_EQ(window.findChildren<SeekBar*>().size(), 4);
    for (const auto& e : expected) {
        // The cast gives null for any other kind of widget, and the assertion stops before it is
        // used.
        auto* bar = qobject_cast<SeekBar*>(e.layout->itemAt(e.index)->widget());
        ASSERT_NE(bar, nullptr) << e.off;
        EXPECT_EQ(bar->size(), QSize(75, 30));
        EXPECT_FALSE(bar->usesLightPalette()) << "dark in both editions";
        EXPECT_TRUE(bar->isChecked());
        EXPECT_EQ(bar->leftLabel(), MainWindow::tr(e.off));
        EXPECT_EQ(bar->rightLabel(), MainWindow::tr(e.on));
        // tr() returns the key unchanged when it finds no translation, so the two comparisons
        // above would hold even with no translations loaded.
        EXPECT_NE(bar->leftLabel(), QLatin1String(e.off)) << "translated";
    }
}

// Checks the validator's limits first and then what really remains in the field after typing,
// which is what the rest of the program gets to read.
TEST(DetailedViewForm, MotorNumberAcceptsOneToHundred)
{
    MainWindow window;
    auto* edit = child<QLineEdit>(window, "lineEdit");
    ASSERT_NE(edit, nullptr);
    const auto* validator = qobject_cast<const QIntValidator*>(edit->validator());
    ASSERT_NE(validator, nullptr);
    EXPECT_EQ(validator->bottom(), 1);
    EXPECT_EQ(validator->top(), 100);
    // Mixes both limits, the values just outside them, letters and an ordinary number.
    for (const char* typed : {"1", "100", "0", "101", "abc", "42"}) {
        edit->clear();
        // Keys arrive one at a time and are judged one at a time, so a refused last digit can
        // leave the earlier ones standing: 101 may end up as 10, which is in range.
        QTest::keyClicks(edit, QLatin1String(typed));
        const int value = edit->text().toInt();
        // An empty field has to be allowed separately, because toInt() turns it into 0. A plain
        // QIntValidator rates 0 as intermediate and not as invalid, so its limits alone would not
        // keep a typed 0 out of the field.
        EXPECT_TRUE(edit->text().isEmpty() || (value >= 1 && value <= 100))
            << typed << " -> " << edit->text().toStdString();
    }
    // The loop would also be content with a field that refuses everything; this shows that a valid
    // number gets through.
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("42"));
    EXPECT_EQ(edit->text(), QStringLiteral("42"));
    EXPECT_EQ(edit->placeholderText(), MainWindow::tr("LabMotorNum"));
}

TEST(DetailedViewForm, DefaultsStatusWordsAndButtonImages)
{
    MainWindow window;
    // The first three rows agree with the ConsoleProgram test, which listens on port 56000 and
    // expects datagrams from port 10000. Gimbal and tracker share the remote port 7690 but have
    // different local ports, 7870 and 7860.
    const struct
    {
        const char* name;
        const char* text;
    } edits[] = {{"teIp", "127.0.0.1"},
                 {"teRemotePort", "56000"},
                 {"teLocalPort", "10000"},
                 {"teGimbalIp", "127.0.0.1"},
                 {"teGimbalRemotePort", "7690"},
                 {"teGimbalLocalPort", "7870"},
                 {"teXplaneTrackerIp", "127.0.0.1"},
                 {"teXplaneTrackerRemotePort", "7690"},
                 {"teXplaneTrackerLocalPort", "7860"}};
    for (const auto& e : edits)
        EXPECT_EQ(child<QTextEdit>(window, e.name)->toPlainText(), QLatin1String(e.text)) << e.name;
    // The flight line starts at 230400 baud, the gimbal and tracker lines at 115200.
    EXPECT_EQ(child<QComboBox>(window, "cbBaud")->currentText(), QStringLiteral("230400"));
    EXPECT_EQ(child<QComboBox>(window, "cbGimbalBaud")->currentText(), QStringLiteral("115200"));
    EXPECT_EQ(child<QComboBox>(window, "cmbTrackerBaudRate")->currentText(), QStringLiteral("115200"));
    EXPECT_EQ(child<QComboBox>(window, "cbBaud")->count(), 10);

    for (const char* name : {"imageUdpRate", "imagePortRate", "imageGimbalUdpRate", "imageGimbalPortRate",
                             "imgXplaneTrackerUdpRate", "imgTrackerPortRate"}) {
        EXPECT_EQ(child<QLabel>(window, name)->text(), MainWindow::tr("StatusUnConnect")) << name;
        // The stylesheet is compared as text, so even a change of spacing in the form shows up
        // here.
        EXPECT_EQ(child<QLabel>(window, name)->styleSheet(), QStringLiteral("color:rgb(89, 87, 87)")) << name;
    }
    const struct
    {
        const char* name;
        const char* image;
    } buttons[] = {{"btnOpen", "on-load-normal.png"},
                   {"btnGimbalOpen", "on-load-normal.png"},
                   {"btnTracekrPortOpen", "on-load-normal.png"},
                   {"btnOpenXplane", "on-load-normal.png"},
                   {"btnConnect", "connection-load-normal.png"},
                   {"btnGimbalConnect", "connection-load-normal.png"},
                   {"btnXplaneTrackerUdpOpen", "connection-load-normal.png"},
                   {"btnFind", "search-load-normal.png"},
                   {"btnGimbalFind", "search-load-normal.png"},
                   {"btnTrackerPortSearch", "search-load-normal.png"},
                   {"btnLogo", "back.png"},
                   {"pBtnMin", "minimize-load-normal.png"},
                   {"pBtnClose", "exit-load-normal.png"}};
    for (const auto& b : buttons) {
        const QString style = child(window, b.name)->styleSheet();
        // Looks only for the resource path within the stylesheet, leaving the rest of the styling
        // free to change.
        EXPECT_TRUE(style.contains(QStringLiteral(":/image/resource/") + QLatin1String(b.image))) << b.name;
    }
    // This button must have no separate pressed style.
    EXPECT_FALSE(child(window, "btnOpenXplane")->styleSheet().contains(QStringLiteral(":pressed")));
}

TEST(DetailedViewForm, NoKeyIsLeftUntranslatedAndPicturesLoad)
{
    MainWindow window;
    // Anchored at the start and case-sensitive, so a translated text that happens to begin with
    // one of these prefixes, such as "Status", would fail as well. XPlane counts only as the whole
    // text; longer texts that begin with it pass. TextLabel is what Qt Designer puts into a new
    // label.
    const QRegularExpression rawKey(QStringLiteral("^(Lab|Btn|Msg|LAB_|Status|TextLabel|XPlane$)"));
    // Goes through all labels by type, so newly added ones are covered without touching this test.
    for (QLabel* label : window.findChildren<QLabel*>())
        EXPECT_FALSE(rawKey.match(label->text()).hasMatch()) << label->objectName().toStdString();
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
        EXPECT_FALSE(rawKey.match(button->text()).hasMatch()) << button->objectName().toStdString();

    // Pictures come from the compiled-in resources at their drawn sizes.
    const struct
    {
        const char* name;
        QSize size;
    } pictures[] = {{"label_12", {605, 5}},
                    {"label_54", {605, 5}},
                    {"label_4", {9, 9}},
                    {"label_47", {9, 9}},
                    {"label_18", {9, 9}}};
    for (const auto& p : pictures)
        EXPECT_EQ(child<QLabel>(window, p.name)->pixmap(Qt::ReturnByValue).size(), p.size) << p.name;
}

// The view itself only emits notifyBack. The click is delivered synchronously and the spy records
// it at once, so no wait is needed before counting.
TEST(DetailedViewForm, BackButtonAsksForTheSimpleView)
{
    MainWindow window;
    QSignalSpy spy(&window, &MainWindow::notifyBack);
    QTest::mouseClick(child(window, "btnLogo"), Qt::LeftButton);
    EXPECT_EQ(spy.count(), 1);
}

}  // namespace
