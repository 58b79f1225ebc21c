/*
 * Builds a fresh MainWindow in each test and compares its widgets and layouts with expected
 * values. Sizes, fonts, styles, texts and pictures come from kLooks, where one letter picks a set
 * of style rules from fragments; spacings and margins come from kBoxes. The order of items is
 * checked by turning a layout into a list of strings with items, after finding it by name or, for
 * unnamed ones, through layoutHolding. Widgets are looked up by object name, so renaming one in
 * the window means changing its entries here too. The last test installs each translation before
 * it builds its window.
 */
#include "MainWindow.h"
#include "UiTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QProgressBar>
#include <QSpacerItem>
#include <QTranslator>
#include <QVariant>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Readable sizes in failure messages.
inline void PrintTo(const QSize& size, std::ostream* out)
{
    *out << size.width() << "x" << size.height();
}

// Sizes, fonts, styles, texts and pictures of every widget of the detailed view,
// and the layouts they sit in.
namespace {

using uitest::child;

// The largest width or height Qt allows and the value a QWidget has when no maximum was set. In
// the tables it marks one open dimension, as in {kMax, 25}: any width, but at most 25 high.
constexpr int kMax = QWIDGETSIZE_MAX;
// A QWidget with no explicit minimum reports 0x0 from minimumSize, so a row with kNoMin fails as
// soon as somebody gives that widget a minimum.
const QSize kNoMin(0, 0);
const QSize kNoMax(kMax, kMax);

const char* const kWhite = "color:rgb(255, 255, 255)";
// Rows use this with '=', so the widget's whole style sheet must equal it character for character,
// including the spaces and the final semicolon.
const char* const kFf = "background-color:rgb(ff, ff, ff);";
const char* const kGrey = "color:rgb(89, 87, 87)";  // state words before any link opens

// Shared styles, by the rules each must carry.
const std::vector<const char*>& fragments(char style)
{
    // Each entry is searched for on its own in the style sheet, so the rules may come in any order
    // and further ones may stand between them. The text inside one entry must match exactly,
    // spaces included. The lists are static because the function returns references to them; they
    // are built once and stay valid until the program ends.
    static const std::vector<const char*> field = {"border:1px solid rgb(255, 255, 255)",
                                                   "border-radius:3px",
                                                   "padding:1px 2px 1px 2px",
                                                   "background:#00000000",
                                                   "color:rgb(255, 255, 255)",
                                                   ":disabled{border:1px solid gray;color:gray;}"};
    // Neighbouring string literals without a comma form one entry, so the first two lines are a
    // single rule with the padding "1px 2px 1px 2px". A comma added or lost there changes what is
    // searched for. The QAbstractItemView entry stops before its closing brace, which lets a combo
    // box add declarations to that block, as cmbTrackerBaudRate may do with its selection colours.
    static const std::vector<const char*> combo = {
        "QComboBox{border:1px solid white;border-radius:3px;padding:1px 2px 1px "
        "2px;background:#00ffffff;color:white;}",
        "QComboBox:disabled{border:1px solid gray;background:transparent;color:gray;}",
        "QComboBox:hover{border:1px solid #ffffbf;background:white;color:black;}",
        "subcontrol-position:top right;width:25px;border-left-width:1px;border-left-color:lightgray;"
        "border-left-style:solid;border-top-right-radius:3px;border-bottom-right-radius:3px;background:#"
        "FFFFff;",
        "QComboBox QAbstractItemView{background:white;",
        "QComboBox::down-arrow{image:url(:/image/resource/arrow_down_hover.png);}",
        "QComboBox::down-arrow:disabled{image:url(:/image/resource/arrow_down_disable.png);}",
        "QComboBox::down-arrow:hover{image:url(:/image/resource/arrow_down.png);}",
        "QComboBox::down-arrow:on{top:1px;left:1px;}"};
    // The three button sets differ only in the picture prefix: search-load, on-load and
    // connection-load. Each needs a normal, a hover and a pressed picture. btnOpenXplane has no
    // pressed rule in its expected sheet, so its row uses '=' with its own text instead of the 'O'
    // set.
    static const std::vector<const char*> search = {
        "QPushButton{border-image:url(:/image/resource/search-load-normal.png)}",
        "QPushButton:hover{border-image:url(:/image/resource/search-load-hover.png)}",
        "QPushButton:pressed{border-image:url(:/image/resource/search-load-select.png)}"};
    static const std::vector<const char*> on = {
        "QPushButton{border-image:url(:/image/resource/on-load-normal.png)}",
        "QPushButton:hover{border-image:url(:/image/resource/on-load-hover.png)}",
        "QPushButton:pressed{border-image:url(:/image/resource/on-load-select.png)}"};
    static const std::vector<const char*> connect = {
        "QPushButton{border-image:url(:/image/resource/connection-load-normal.png)}",
        "QPushButton:hover{border-image:url(:/image/resource/connection-load-hover.png)}",
        "QPushButton:pressed{border-image:url(:/image/resource/connection-load-select.png)}"};
    static const std::vector<const char*> white = {kWhite};
    // Returned for '-', '=' and '?', which the caller handles itself or leaves alone, so that its
    // loop over the rules runs zero times.
    static const std::vector<const char*> none;
    // A new style letter needs a case here. Without one it falls to the default and its rows pass
    // with no style check at all.
    switch (style) {
    case 'F':
        return field;
    case 'C':
        return combo;
    case 'S':
        return search;
    case 'O':
        return on;
    case 'X':
        return connect;
    case 'W':
        return white;
    default:
        return none;
    }
}

// One expected widget. The rows are aggregate initialised, so the values must follow the order of
// the fields, and a new field belongs at the end with a default, as exact has, to keep the
// existing rows valid. Several fields have a value that means "not checked" or "must be absent",
// and the two are easy to confuse: a nullptr text skips the check, while a nullptr picture demands
// that there is no pixmap.
struct Look
{
    const char* name;
    // The limits set on the widget itself, not the size it gets from its layout. An equal width in
    // min and max fixes that dimension: {94, 0} with {94, 25} is exactly 94 wide and at most 25
    // high.
    QSize min;
    QSize max;
    // A value above 0 also demands the font family named in the test, not only the point size.
    int points;           // 0: the font is not set
    char style;           // shared style (see fragments), '-' none, '=' exactly `exact`, '?' not checked here
    // The key goes through MainWindow::tr, which returns the key itself when no translation is
    // found. This lets plain texts such as "0" or "TextLabel" share the column with real keys such
    // as "LabRate".
    const char* text;     // translation key; "" no text; nullptr not checked
    const char* picture;  // "point" or "divider" pixmap, nullptr none
    // Needed when style is '=' and left out otherwise. It is compared with the full style sheet,
    // so even an extra space makes the row fail.
    const char* exact = nullptr;
};

// clang-format off
const Look kLooks[] = {
    // title bar
    {"centralWidget", kNoMin, {680, 100000}, 0, '-', nullptr, nullptr},
    {"widget", {0, 48}, {680, 48}, 0, '=', nullptr, nullptr, "background-color: rgb(8, 141, 242);"},
    {"btnLogo", {34, 30}, kNoMax, 0, '=', "", nullptr, "QPushButton{border-image:url(:/image/resource/back.png);}"},
    {"lTitle", kNoMin, kNoMax, 14, 'W', "LabTitle", nullptr},
    {"pBtnMin", {20, 20}, {20, 20}, 0, '=', "", nullptr,
     "QPushButton{border-image:url(:/image/resource/minimize-load-normal.png)}"
     "QPushButton:hover{border-image:url(:/image/resource/minimize-load-hover.png)}"
     "QPushButton:pressed{border-image:url(:/image/resource/minimize-load-select.png)}"},
    {"pBtnClose", {20, 20}, {20, 20}, 0, '=', "", nullptr,
     "QPushButton{border-image:url(:/image/resource/exit-load-normal.png)}"
     "QPushButton:hover{border-image:url(:/image/resource/exit-load-hover.png)}"
     "QPushButton:pressed{border-image:url(:/image/resource/exit-load-select.png)}"},
    {"widget_2", {680, 0}, {680, 100000}, 0, '=', nullptr, nullptr, "background-color:rgb(41, 45, 49);"},
    {"widget_7", kNoMin, {kMax, 25}, 0, '-', nullptr, nullptr},
    {"widgetStatus", {0, 100}, kNoMax, 0, '-', nullptr, nullptr},
    {"widget_3", kNoMin, {kMax, 14}, 0, '-', nullptr, nullptr},
    // release look, FCS then gimbal
    {"widget_16", {307, 0}, kNoMax, 0, '-', nullptr, nullptr},
    {"widget_17", {307, 0}, kNoMax, 0, '-', nullptr, nullptr},
    {"label_4", kNoMin, kNoMax, 0, '-', "", "point"},
    {"label_26", kNoMin, kNoMax, 0, '-', "", "point"},
    {"label_5", {0, 25}, kNoMax, 14, 'W', "LabUdpTag", nullptr},
    {"label_27", {0, 25}, kNoMax, 14, 'W', "LabGimbalUdpTag", nullptr},
    {"imageUdpRate", {0, 70}, kNoMax, 26, '=', nullptr, nullptr, kGrey},
    {"imageGimbalUdpRate", {0, 70}, kNoMax, 26, '=', nullptr, nullptr, kGrey},
    {"label_6", {10000, 0}, {kMax, 0}, 0, '-', "", nullptr},
    {"label_28", {10000, 0}, {kMax, 0}, 0, '-', "", nullptr},
    {"widget_13", {307, 0}, kNoMax, 0, '=', nullptr, nullptr, kFf},
    {"widget_18", {307, 0}, kNoMax, 0, '=', nullptr, nullptr, kFf},
    {"label_7", kNoMin, kNoMax, 0, '-', "", "point"},
    {"label_29", kNoMin, kNoMax, 0, '-', "", "point"},
    {"label_8", kNoMin, kNoMax, 14, 'W', "LabPortTag", nullptr},
    {"label_30", kNoMin, kNoMax, 14, 'W', "LabGimbalPortTag", nullptr},
    {"imagePortRate", {0, 70}, kNoMax, 26, '=', nullptr, nullptr, kGrey},
    {"imageGimbalPortRate", {0, 70}, kNoMax, 26, '=', nullptr, nullptr, kGrey},
    {"label_11", {10000, 0}, {kMax, 0}, 0, '-', "TextLabel", nullptr},
    {"label_31", {10000, 0}, {kMax, 0}, 0, '-', "TextLabel", nullptr},
    {"label_12", kNoMin, kNoMax, 0, '-', "", "divider"},
    {"label_32", kNoMin, kNoMax, 0, '-', "", "divider"},
    // debug look, FCS then gimbal; the UDP heading sets its row's height of 25
    {"label_15", kNoMin, kNoMax, 0, '-', "", "point"},
    {"label_33", kNoMin, kNoMax, 0, '-', "", "point"},
    {"lUdpTag", {0, 25}, kNoMax, 14, 'W', "LabUdpTag", nullptr},
    {"lUdpTag_2", {0, 25}, kNoMax, 14, 'W', "LabGimbalUdpTag", nullptr},
    {"label_2", kNoMin, kNoMax, 11, 'W', "LabRemoteIp", nullptr},
    {"label_34", kNoMin, kNoMax, 11, 'W', "LabRemoteIp", nullptr},
    {"teIp", kNoMin, {94, 25}, 10, 'F', nullptr, nullptr},
    {"teGimbalIp", kNoMin, {94, 25}, 10, 'F', nullptr, nullptr},
    {"label", kNoMin, kNoMax, 11, 'W', "LabRemotePort", nullptr},
    {"label_35", kNoMin, kNoMax, 11, 'W', "LabRemotePort", nullptr},
    {"teRemotePort", {94, 0}, {94, 25}, 10, 'F', nullptr, nullptr},
    {"teGimbalRemotePort", {94, 0}, {94, 25}, 10, 'F', nullptr, nullptr},
    {"teLocalPort", {94, 0}, {94, 25}, 10, 'F', nullptr, nullptr},
    {"teGimbalLocalPort", {94, 0}, {94, 25}, 10, 'F', nullptr, nullptr},
    {"label_3", kNoMin, kNoMax, 11, 'W', "LabLocolPort", nullptr},
    {"label_36", kNoMin, kNoMax, 11, 'W', "LabLocolPort", nullptr},
    {"lUdpRate_2", kNoMin, {kMax, 30}, 11, 'W', "LabRate", nullptr},
    {"lGimbalUdpRate1", kNoMin, {kMax, 30}, 11, 'W', "LabRate", nullptr},
    {"lUdpRate", kNoMin, kNoMax, 24, 'W', "0", nullptr},
    {"lGimbalUdpRate", kNoMin, kNoMax, 24, 'W', "0", nullptr},
    {"btnConnect", {48, 48}, {48, 48}, 0, 'X', "", nullptr},
    {"btnGimbalConnect", {48, 48}, {48, 48}, 0, 'X', "", nullptr},
    {"label_13", kNoMin, kNoMax, 0, '-', "", "divider"},
    {"label_37", kNoMin, kNoMax, 0, '-', "", "divider"},
    {"label_17", kNoMin, kNoMax, 0, '-', "", "point"},
    {"label_38", kNoMin, kNoMax, 0, '-', "", "point"},
    {"lPortTag", {0, 25}, {kMax, 25}, 14, 'W', "LabPortTag", nullptr},
    {"lPortTag_2", {0, 25}, {kMax, 25}, 14, 'W', "LabGimbalPortTag", nullptr},
    {"btnFind", {37, 25}, {37, 25}, 12, 'S', "", nullptr},
    {"btnGimbalFind", {37, 25}, {37, 25}, 12, 'S', "", nullptr},
    {"cbSerialPort", {0, 20}, kNoMax, 10, 'C', nullptr, nullptr},
    {"cbGimbalSerialPort", {0, 20}, kNoMax, 10, 'C', nullptr, nullptr},
    {"label_16", kNoMin, kNoMax, 11, 'W', "LabBaudRate", nullptr},
    {"label_39", kNoMin, kNoMax, 11, 'W', "LabBaudRate", nullptr},
    {"cbBaud", kNoMin, kNoMax, 10, 'C', nullptr, nullptr},
    {"cbGimbalBaud", kNoMin, kNoMax, 10, 'C', nullptr, nullptr},
    {"lPortRate_2", kNoMin, {kMax, 30}, 11, 'W', "LabRate", nullptr},
    {"lGimbalPortRate1", kNoMin, {kMax, 30}, 11, 'W', "LabRate", nullptr},
    {"lPortRate", kNoMin, kNoMax, 24, 'W', "0", nullptr},
    {"lGimbalPortRate", kNoMin, kNoMax, 24, 'W', "0", nullptr},
    {"btnOpen", {48, 48}, {48, 48}, 0, 'O', "", nullptr},
    {"btnGimbalOpen", {48, 48}, {48, 48}, 0, 'O', "", nullptr},
    {"label_14", kNoMin, kNoMax, 0, '-', "", "divider"},
    {"label_41", kNoMin, kNoMax, 0, '-', "", "divider"},
    {"widget_10", {170, 0}, {170, kMax}, 0, '-', nullptr, nullptr},
    {"widget_11", {170, 0}, {170, kMax}, 0, '-', nullptr, nullptr},
    {"widget_12", {170, 0}, {170, kMax}, 0, '-', nullptr, nullptr},
    {"widget_20", {170, 0}, {170, kMax}, 0, '-', nullptr, nullptr},
    {"widget_21", {170, 0}, {170, kMax}, 0, '-', nullptr, nullptr},
    {"widget_22", {170, 0}, {170, kMax}, 0, '-', nullptr, nullptr},
    {"widget_4", {251, 48}, {251, kMax}, 0, '-', nullptr, nullptr},
    {"widget_23", {251, 48}, {251, kMax}, 0, '-', nullptr, nullptr},
    {"widget_5", {251, 48}, {251, kMax}, 0, '-', nullptr, nullptr},
    {"widget_27", {251, 48}, {251, kMax}, 0, '-', nullptr, nullptr},
    {"widget_14", {170, 0}, {170, 45}, 0, '=', nullptr, nullptr, kFf},
    {"widget_15", {170, 0}, {170, 45}, 0, '=', nullptr, nullptr, kFf},
    {"widget_25", {170, 0}, {170, 45}, 0, '=', nullptr, nullptr, kFf},
    {"widget_26", {170, 0}, {170, 45}, 0, '=', nullptr, nullptr, kFf},
    // tracker panels; the UDP and port headings set their rows' height of 25
    {"label_43", kNoMin, kNoMax, 0, '-', "", "point"},
    {"label_45", kNoMin, kNoMax, 0, '-', "", "point"},
    {"labXplaneTrackerState", {292, 25}, kNoMax, 14, 'W', "LabXplaneTrackerState", nullptr},
    {"imgXplaneTrackerUdpRate", {0, 70}, kNoMax, 26, '=', nullptr, nullptr, kGrey},
    {"labTrackerState", {292, 25}, kNoMax, 14, 'W', "LabTrackerState", nullptr},
    {"imgTrackerPortRate", {0, 70}, kNoMax, 26, '=', nullptr, nullptr, kGrey},
    {"label_44", kNoMin, kNoMax, 0, '-', "", "point"},
    {"label_46", {0, 25}, kNoMax, 14, 'W', "LabXplaneTrackerUdpTag", nullptr},
    {"label_48", kNoMin, {67, 45}, 11, 'W', "LabRemoteIp", nullptr},
    {"label_49", kNoMin, {67, 45}, 11, 'W', "LabRemotePort", nullptr},
    {"label_50", kNoMin, {67, 45}, 11, 'W', "LabLocolPort", nullptr},
    {"teXplaneTrackerIp", {94, 0}, {94, 25}, 10, 'F', nullptr, nullptr},
    {"teXplaneTrackerRemotePort", {94, 0}, {94, 25}, 10, 'F', nullptr, nullptr},
    {"teXplaneTrackerLocalPort", {94, 0}, {94, 25}, 10, 'F', nullptr, nullptr},
    {"label_51", kNoMin, {kMax, 30}, 11, 'W', "LabRate", nullptr},
    {"labXplaneTrackerUdpRate", kNoMin, kNoMax, 24, 'W', "0", nullptr},
    {"btnXplaneTrackerUdpOpen", {48, 48}, {48, 48}, 0, 'X', "", nullptr},
    {"labLineTrackerPort", kNoMin, kNoMax, 0, '-', "", "divider"},
    {"wgtTrackerDebugPort", kNoMin, kNoMax, 0, '=', nullptr, nullptr, kFf},
    {"label_47", kNoMin, kNoMax, 0, 'W', "", "point"},
    {"label_53", {0, 25}, {kMax, 25}, 14, 'W', "LabTrackerPortTag", nullptr},
    {"btnTrackerPortSearch", {37, 25}, {37, 25}, 0, 'S', "", nullptr},
    {"cmbTrackerPorts", {107, 20}, kNoMax, 10, 'C', nullptr, nullptr},
    {"label_55", kNoMin, kNoMax, 11, 'W', "LabBaudRate", nullptr},
    {"cmbTrackerBaudRate", {107, 0}, kNoMax, 10, 'C', nullptr, nullptr},
    {"label_57", kNoMin, {kMax, 30}, 11, 'W', "LabRate", nullptr},
    {"labTrackerPortRate", kNoMin, kNoMax, 24, 'W', "0", nullptr},
    {"btnTracekrPortOpen", {48, 48}, {48, 48}, 0, 'O', "", nullptr},
    {"label_54", kNoMin, kNoMax, 0, '-', "", "divider"},
    // simulator row, fault switches, footer
    {"label_22", kNoMin, kNoMax, 0, '-', "", "point"},
    {"label_21", {150, 0}, kNoMax, 14, 'W', "XPlane", nullptr},
    {"btnOpenXplane", {48, 48}, {48, 48}, 0, '=', "", nullptr,
     "QPushButton{border-image:url(:/image/resource/on-load-normal.png)}"
     "QPushButton:hover{border-image:url(:/image/resource/on-load-hover.png)}"},
    {"label_20", kNoMin, kNoMax, 0, '-', "", "divider"},
    {"label_18", kNoMin, kNoMax, 0, '-', "", "point"},
    {"label_9", kNoMin, kNoMax, 14, 'W', "LabStateSetting", nullptr},
    {"label_19", kNoMin, kNoMax, 11, 'W', "LabControlEngine", nullptr},
    {"label_23", kNoMin, kNoMax, 11, 'W', "LabControlSurface", nullptr},
    {"label_25", kNoMin, kNoMax, 11, 'W', "LabControlGps", nullptr},
    {"label_24", kNoMin, kNoMax, 11, 'W', "LabControlMotor", nullptr},
    {"lineEdit_2", kNoMin, {50, kMax}, 0, '?', nullptr, nullptr},
    {"lineEdit", kNoMin, {80, kMax}, 11, 'F', nullptr, nullptr},
    {"lVersion", kNoMin, kNoMax, 9, 'W', "LabVersion", nullptr},
    {"label_10", kNoMin, kNoMax, 8, 'W', "LabCopyRight", nullptr},
};
// clang-format on

QImage resourceImage(const char* picture)
{
    // For "point" this loads :/image/resource/point.png. The fixed pixel format matters because
    // two QImages in different formats do not compare equal, even when they show the same picture.
    // The pixmap taken from the label is converted to the same format before the comparison.
    return QImage(QStringLiteral(":/image/resource/%1.png").arg(QLatin1String(picture)))
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Walks kLooks row by row on one window. A wrong value is reported and the walk goes on, so one
// run shows all the differences, but a widget that is not found ends the test because the later
// lines need the pointer.
TEST(DetailedViewLook, EveryWidgetHasItsSizeFontStyleTextAndPicture)
{
    MainWindow window;
    for (const Look& look : kLooks) {
        // Adds the widget's name to each failure inside this loop pass, since the checks below
        // print only the values.
        SCOPED_TRACE(look.name);
        auto* w = child<QWidget>(window, look.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->minimumSize(), look.min);
        EXPECT_EQ(w->maximumSize(), look.max);
        if (look.points) {
            EXPECT_EQ(w->font().family(), QStringLiteral("微软雅黑"));
            EXPECT_EQ(w->font().pointSize(), look.points);
        } else {
            // font() also returns what a widget inherits, so it can't show whether a font was set
            // here. The attribute can: it is on only when the widget was given a font of its own.
            EXPECT_FALSE(w->testAttribute(Qt::WA_SetFont)) << "no font of its own";
        }
        // Applies to rows without a font of their own as well, so a bold font inherited from a
        // parent would be caught here.
        EXPECT_EQ(w->font().weight(), QFont::Normal);

        const QString style = w->styleSheet();
        if (look.style == '=') {
            EXPECT_EQ(style, QLatin1String(look.exact));
        } else if (look.style == '-') {
            EXPECT_TRUE(style.isEmpty()) << style.toStdString();
        }
        // Does the work for the lettered sets. For a 'W' row it looks for one rule, for a 'C' row
        // for nine, and each missing rule is reported separately together with the sheet that
        // lacks it.
        for (const char* rule : fragments(look.style))
            EXPECT_TRUE(style.contains(QLatin1String(rule))) << rule << " in " << style.toStdString();

        if (look.text) {
            // Reading the property by name lets labels, buttons and other widgets with a text
            // share this line. A widget without such a property would give an empty string, which
            // is why rows for combo boxes and plain containers hold nullptr and skip it.
            const QString text = w->property("text").toString();
            // An empty key expects an empty string without asking tr for it. The key "LabRate"
            // expects whatever tr returns for it at this moment, so the check works in the
            // language that is active.
            EXPECT_EQ(text, *look.text ? MainWindow::tr(look.text) : QString());
        }
        auto* label = qobject_cast<QLabel*>(w);
        // Only a QLabel can have a pixmap here. Other widgets get a null one, which passes the
        // isNull check below as long as their row names no picture.
        const QPixmap pixmap = label ? label->pixmap(Qt::ReturnByValue) : QPixmap();
        if (look.picture)
            EXPECT_EQ(pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                      resourceImage(look.picture));
        else
            EXPECT_TRUE(pixmap.isNull());
    }
}

// Covers properties that only a few widgets have and that would not justify a column in kLooks,
// along with btnAutoOpen and proAutoOpen, which have no row there.
TEST(DetailedViewLook, FlagsAlignmentAndDirectionsOfSingleWidgets)
{
    MainWindow window;
    auto label = [&window](const char* name) { return child<QLabel>(window, name); };
    EXPECT_TRUE(child<QAbstractButton>(window, "pBtnClose")->property("flat").toBool());
    EXPECT_FALSE(child<QAbstractButton>(window, "pBtnMin")->property("flat").toBool());
    EXPECT_FALSE(label("lUdpTag")->wordWrap());
    EXPECT_FALSE(label("lUdpTag_2")->wordWrap());
    EXPECT_EQ(label("label_9")->textFormat(), Qt::RichText);
    // The masks reduce the value to its horizontal and vertical alignment bits, so no other flag
    // can affect the comparison.
    EXPECT_EQ(label("label_10")->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask),
              Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(label("lUdpRate_2")->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(label("lGimbalUdpRate1")->frameShape(), QFrame::NoFrame);
    // In a right-to-left widget a horizontal layout is mirrored and its first item stands at the
    // right edge. Children inherit the direction from their parent, so the other rows are checked
    // for left-to-right as well: setting the direction on a common parent instead of on these two
    // rows would fail.
    for (const char* row : {"widget_12", "widget_22"})
        EXPECT_EQ(child<QWidget>(window, row)->layoutDirection(), Qt::RightToLeft) << row;
    for (const char* row : {"widget_10", "widget_11", "widget_20", "widget_21"})
        EXPECT_EQ(child<QWidget>(window, row)->layoutDirection(), Qt::LeftToRight) << row;

    // The tracker's combo box has the shared 'C' rules plus its own selection colours. The check
    // on cbBaud makes sure those colours were not moved into the style of the FCS combo box.
    const QString tracker = child<QWidget>(window, "cmbTrackerBaudRate")->styleSheet();
    EXPECT_TRUE(tracker.contains(QStringLiteral("selection-color:rgb(0, 170, 255)")));
    EXPECT_TRUE(tracker.contains(QStringLiteral("selection-background-color:white")));
    EXPECT_FALSE(child<QWidget>(window, "cbBaud")->styleSheet().contains(QStringLiteral("selection")));

    auto* autoOpen = child<QAbstractButton>(window, "btnAutoOpen");
    EXPECT_EQ(autoOpen->text(), MainWindow::tr("自动连接"));
    for (const char* rule :
         {"background-color:rgb(0, 170, 255)", "color:rgb(255, 255, 255)", "border-radius:5px",
          "min-width:80px", "min-height:25px", ":pressed{background-color:rgb(85, 170, 255);}",
          ":hover{background-color:rgb(0, 147, 221);}", ":disabled{color:gray;}"})
        EXPECT_TRUE(autoOpen->styleSheet().contains(QLatin1String(rule))) << rule;
    auto* progress = child<QProgressBar>(window, "proAutoOpen");
    EXPECT_EQ(progress->minimum(), 0);
    EXPECT_EQ(progress->maximum(), 100);
    // A QProgressBar that was never given a value reports -1, so this passes only if the window
    // sets 0 itself.
    EXPECT_EQ(progress->value(), 0);
    EXPECT_FALSE(progress->isTextVisible());
    for (const char* rule : {"border:2px solid grey", "border-radius:5px", "max-height:10px",
                             "::chunk{background-color:rgb(0, 170, 255);width:10px;margin:0.5px;}"})
        EXPECT_TRUE(progress->styleSheet().contains(QLatin1String(rule))) << rule;

    // Completes the '?' row of lineEdit_2 in kLooks, which checks its size but not its style. The
    // border keeps its 1 px of width while it can't be seen.
    const QString spacer = child<QWidget>(window, "lineEdit_2")->styleSheet();
    EXPECT_TRUE(spacer.contains(QStringLiteral("border:1px solid transparent"))) << spacer.toStdString();
}

// Expected spacing and margins of one named layout, compared by LayoutSpacingAndMargins.
struct Box
{
    const char* name;
    int spacing;
    // In the order left, top, right, bottom. {0, 0, 12, 0} therefore leaves 12 px on the right
    // side only.
    QMargins margins;
};

// Names are those of the layouts, not of the widgets that own them. A layout without an object
// name can't be listed here; the test below reaches such layouts through a panel or through a
// widget they hold.
const Box kBoxes[] = {
    {"verticalLayout_4", 6, {0, 0, 0, 0}},        {"verticalLayout", 0, {0, 0, 0, 0}},
    {"horizontalLayout_8", 6, {11, 0, 11, 0}},    {"verticalLayout_34", 6, {30, 11, 30, 11}},
    {"layoutXplaneOn", 6, {0, 0, 0, 0}},          {"horizontalLayout_4", 6, {0, 8, 0, 8}},
    {"horizontalLayout_38", 6, {15, 11, 11, 11}}, {"verticalLayout_14", 12, {0, 0, 12, 0}},
    {"verticalLayout_17", 12, {0, 0, 12, 0}},     {"verticalLayout_19", 12, {0, 0, 0, 0}},
    {"verticalLayout_20", 12, {0, 0, 0, 0}},
};

TEST(DetailedViewLook, LayoutSpacingAndMargins)
{
    MainWindow window;
    for (const Box& box : kBoxes) {
        auto* layout = child<QLayout>(window, box.name);
        ASSERT_NE(layout, nullptr) << box.name;
        EXPECT_EQ(layout->spacing(), box.spacing) << box.name;
        EXPECT_EQ(layout->contentsMargins(), box.margins) << box.name;
    }
    // These layouts are reached through the panel that owns them. A default QMargins is 0 on all
    // four sides, so their contents must start right at the panel's edge.
    for (const char* panel : {"wRelease", "wReleaseGimbal", "wgtTrackerDebugUdp"})
        EXPECT_EQ(child<QWidget>(window, panel)->layout()->contentsMargins(), QMargins()) << panel;
    // The state words sit in rows with 12 px above and below.
    for (const char* word : {"imageUdpRate", "imagePortRate", "imageGimbalUdpRate", "imageGimbalPortRate"}) {
        QWidget* w = child<QWidget>(window, word);
        QLayout* row = nullptr;
        // The rows are searched for by content, not by name. indexOf looks only at a layout's
        // direct items and gives -1 when the widget is not among them, so an outer layout that
        // holds the row does not match. A widget sits in one layout at a time, so running the loop
        // to its end can't replace a correct match.
        for (QLayout* l : window.findChildren<QLayout*>())
            if (l->indexOf(w) >= 0)
                row = l;
        ASSERT_NE(row, nullptr) << word;
        EXPECT_EQ(row->contentsMargins().top(), 12) << word;
        EXPECT_EQ(row->contentsMargins().bottom(), 12) << word;
    }
}

// What a box layout holds, in order: object names, or "gap WxH" for a spacer.
QStringList items(const QLayout* layout)
{
    // Lists direct items only: a nested layout appears as one entry and is not opened.
    // layoutXplaneOn gives "horizontalLayout_4", "label_20", and the contents of
    // horizontalLayout_4 need a call of their own. A nested layout without a name is listed as
    // "layout". The layout passed in must not be null.
    QStringList out;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget())
            out << item->widget()->objectName();
        else if (item->layout())
            out << (item->layout()->objectName().isEmpty() ? QStringLiteral("layout")
                                                           : item->layout()->objectName());
        else if (QSpacerItem* gap = item->spacerItem())
            out << QStringLiteral("gap %1x%2").arg(gap->sizeHint().width()).arg(gap->sizeHint().height());
    }
    return out;
}

QLayout* layoutHolding(const MainWindow& window, const char* name)
{
    // Returns the layout that directly holds the named widget, or nullptr when the widget or such
    // a layout is not found. The test on w comes before indexOf because a null pointer could match
    // an item that has no widget, such as a spacer, and so return an unrelated layout.
    QWidget* w = child<QWidget>(window, name);
    for (QLayout* l : window.findChildren<QLayout*>())
        if (w && l->indexOf(w) >= 0)
            return l;
    return nullptr;
}

// Compares whole lists, so an added, missing or swapped item fails. The stretch factors and the
// itemAt call below use positions, and these are only meaningful for the orders checked just
// before them.
TEST(DetailedViewLook, RowsHoldTheirItemsInOrder)
{
    MainWindow window;
    auto named = [&window](const char* name) { return child<QLayout>(window, name); };

    EXPECT_EQ(items(named("horizontalLayout_8")), QStringList({"btnLogo", "gap 40x20", "lTitle", "gap 40x20",
                                                               "pBtnMin", "gap 5x20", "pBtnClose"}));
    // Position 5 is the "gap 5x20" between pBtnMin and pBtnClose, counting from 0. With the
    // Maximum policy it may shrink but not grow past 5 px, so it can't push the two buttons apart
    // when the row has space left over.
    QSpacerItem* narrow = named("horizontalLayout_8")->itemAt(5)->spacerItem();
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(narrow->sizePolicy().horizontalPolicy(), QSizePolicy::Maximum);
    EXPECT_EQ(narrow->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);

    EXPECT_EQ(items(named("horizontalLayout_69")), QStringList({"btnAutoOpen", "proAutoOpen"}));
    EXPECT_EQ(items(named("layoutXplaneOn")), QStringList({"horizontalLayout_4", "label_20"}));
    EXPECT_EQ(items(named("horizontalLayout_4")),
              QStringList({"label_22", "label_21", "btnOpenXplane", "gap 40x20"}));
    auto* simRow = qobject_cast<QBoxLayout*>(named("horizontalLayout_4"));
    ASSERT_NE(simRow, nullptr);
    // The stretches belong to label_22, label_21, btnOpenXplane and the gap. The gap takes 3 of 6
    // shares, half of the row, before limits such as the button's fixed width of 48 are applied.
    EXPECT_EQ(QList<int>({simRow->stretch(0), simRow->stretch(1), simRow->stretch(2), simRow->stretch(3)}),
              QList<int>({1, 1, 1, 3}));

    const QStringList faultRow = items(named("horizontalLayout_38"));
    // An ASSERT, since at(6) below needs seven entries. The entry at position 5 is not compared,
    // so the item there may change as long as there is exactly one.
    ASSERT_EQ(faultRow.size(), 7) << faultRow.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(faultRow.mid(0, 5), QStringList({"verticalLayout_14", "verticalLayout_19", "gap 40x20",
                                               "verticalLayout_17", "verticalLayout_20"}));
    EXPECT_EQ(faultRow.at(6), QStringLiteral("gap 40x20"));
    EXPECT_EQ(items(named("verticalLayout_14")), QStringList({"label_19", "label_23"}));
    EXPECT_EQ(items(named("verticalLayout_17")), QStringList({"label_25", "label_24"}));
    EXPECT_EQ(items(named("verticalLayout_19")), QStringList({"sbEngine", "sbRudder"}));
    EXPECT_EQ(items(named("verticalLayout_20")), QStringList({"sbGps", "sbMotor"}));
    // This layout is found through one of its widgets. lineEdit_2 must stand first, which makes
    // the invisible field take its place ahead of lineEdit.
    EXPECT_EQ(items(layoutHolding(window, "lineEdit")), QStringList({"lineEdit_2", "lineEdit"}));

    for (const char* release : {"wRelease", "wReleaseGimbal"}) {
        const QStringList pair = items(child<QWidget>(window, release)->layout());
        // The first entry is not compared, only its presence; the second must be the divider label
        // of that panel. The size is asserted first because at(1) needs it.
        ASSERT_EQ(pair.size(), 2) << release;
        EXPECT_EQ(pair.at(1), QLatin1String(release) == QLatin1String("wRelease") ? "label_12" : "label_32");
    }
    EXPECT_EQ(items(layoutHolding(window, "widget_16")), QStringList({"widget_16", "widget_13"}));
    EXPECT_EQ(items(layoutHolding(window, "widget_17")), QStringList({"widget_17", "widget_18"}));
    for (const char* cards : {"widget_16", "widget_17"}) {
        auto* row = qobject_cast<QBoxLayout*>(layoutHolding(window, cards));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->stretch(0), row->stretch(1)) << "equal stretch";
        // Layout items have a stretch of 0 by default, so two items that were never given one
        // would pass the equality check above. This line makes sure the factors were really set.
        EXPECT_GT(row->stretch(0), 0);
    }
    auto* trackerColumns = qobject_cast<QBoxLayout*>(child<QWidget>(window, "wgtTrackerRelease")->layout());
    ASSERT_NE(trackerColumns, nullptr);
    EXPECT_EQ(trackerColumns->count(), 2);
    EXPECT_EQ(trackerColumns->stretch(0), trackerColumns->stretch(1));
    EXPECT_GT(trackerColumns->stretch(0), 0);

    EXPECT_EQ(items(child<QWidget>(window, "widget_3")->layout()), QStringList({"lVersion", "label_10"}));
}

// Each widget of the debug looks sits in the row or group the Part names.
TEST(DetailedViewLook, FieldsSitInTheirRows)
{
    // Checks which container each widget belongs to, while the order inside the rows is left to
    // RowsHoldTheirItemsInOrder.
    MainWindow window;
    const struct
    {
        const char* child;
        const char* container;
    } placed[] = {
        {"label_2", "widget_10"},
        {"teIp", "widget_10"},
        {"label", "widget_11"},
        {"teRemotePort", "widget_11"},
        {"teLocalPort", "widget_12"},
        {"label_3", "widget_12"},
        {"label_34", "widget_20"},
        {"teGimbalIp", "widget_20"},
        {"label_35", "widget_21"},
        {"teGimbalRemotePort", "widget_21"},
        {"teGimbalLocalPort", "widget_22"},
        {"label_36", "widget_22"},
        {"lUdpRate_2", "widget_4"},
        {"lUdpRate", "widget_4"},
        {"lGimbalUdpRate1", "widget_23"},
        {"lGimbalUdpRate", "widget_23"},
        {"lPortRate_2", "widget_5"},
        {"lPortRate", "widget_5"},
        {"lGimbalPortRate1", "widget_27"},
        {"lGimbalPortRate", "widget_27"},
        {"btnFind", "widget_14"},
        {"cbSerialPort", "widget_14"},
        {"label_16", "widget_15"},
        {"cbBaud", "widget_15"},
        {"btnGimbalFind", "widget_25"},
        {"cbGimbalSerialPort", "widget_25"},
        {"label_39", "widget_26"},
        {"cbGimbalBaud", "widget_26"},
        {"label_4", "widget_16"},
        {"imageUdpRate", "widget_16"},
        {"label_7", "widget_13"},
        {"imagePortRate", "widget_13"},
        {"label_26", "widget_17"},
        {"imageGimbalPortRate", "widget_18"},
        {"label_43", "wgtTrackerRelease"},
        {"imgTrackerPortRate", "wgtTrackerRelease"},
        {"teXplaneTrackerIp", "wgtTrackerDebugUdp"},
        {"btnXplaneTrackerUdpOpen", "wgtTrackerDebugUdp"},
        {"cmbTrackerBaudRate", "wgtTrackerDebugPort"},
        {"btnTracekrPortOpen", "wgtTrackerDebugPort"},
        {"label_18", "widget_7"},
        {"label_9", "widget_7"},
        {"lineEdit", "widgetStatus"},
    };
    for (const auto& p : placed) {
        QWidget* w = child<QWidget>(window, p.child);
        ASSERT_NE(w, nullptr) << p.child;
        // isAncestorOf accepts any depth, so a widget may be wrapped in a further container
        // without breaking this. Nested layouts don't count as levels: a widget placed in one
        // still has the widget that owns the outermost layout as its parent.
        EXPECT_TRUE(w->parentWidget() && child<QWidget>(window, p.container)->isAncestorOf(w))
            << p.child << " not in " << p.container;
    }
    // The release and debug looks of the FCS links are separate panels.
    EXPECT_TRUE(child<QWidget>(window, "wRelease")->isAncestorOf(child<QWidget>(window, "label_12")));
    EXPECT_TRUE(child<QWidget>(window, "wDebug")->isAncestorOf(child<QWidget>(window, "label_14")));
    EXPECT_TRUE(child<QWidget>(window, "wDebugGimbal")->isAncestorOf(child<QWidget>(window, "label_41")));
}

// Every text of the debug look fits its row in all three languages: no widget
// reaches outside the widget it sits in.
TEST(DetailedViewLook, DebugLookFitsInEveryLanguage)
{
    // Text width depends on the language, so a row that fits in one can overflow in another. Each
    // pass installs one translator and removes it again, so no language reaches the next pass.
    for (const char* language : {"zh_CN", "zh_TW", "en_US"}) {
        SCOPED_TRACE(language);
        QTranslator translator;
        ASSERT_TRUE(uitest::loadTranslation(translator, language));
        // Must come before the window is built, so that texts set in its constructor are already
        // looked up in this language.
        QApplication::installTranslator(&translator);
        {
            // The inner block destroys the window before the translator is removed. Otherwise the
            // removal would send a language change to a window that is still alive.
            MainWindow window;
            window.setViewMode(1);
            // Lets events that are already posted, layout requests among them, be handled before
            // the positions are read.
            QApplication::processEvents();
            QWidget* body = child<QWidget>(window, "widget_2");
            for (QWidget* w : body->findChildren<QWidget*>()) {
                // The test does not call show, so isVisible can't be relied on; isVisibleTo tells
                // whether a widget would appear if the window were shown, which leaves out the
                // panels hidden in this view mode. Widgets with a height of 0 take no space and
                // are skipped. The last condition makes sure that the parent used below exists.
                if (!w->isVisibleTo(&window) || w->height() == 0 ||
                    qobject_cast<QWidget*>(w->parent()) == nullptr)
                    continue;
                // geometry and the parent's rect use the same coordinates, and touching the edge
                // counts as inside. In a row 170 wide, a field 94 wide fits at x = 76, since 76 +
                // 94 = 170, but fails at x = 77.
                EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry()))
                    << w->objectName().toStdString() << " outside "
                    << w->parentWidget()->objectName().toStdString();
            }
        }
        QApplication::removeTranslator(&translator);
    }
}

}  // namespace
