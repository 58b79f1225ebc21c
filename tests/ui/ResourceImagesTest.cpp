/*
 * Loads every picture named in a table from the Qt resources and checks its size and a few of its
 * pixels. The table's ground value selects the pixel checks, so a new picture needs only a new row
 * as long as one of the existing grounds fits it.
 */
#include <QImage>

#include <gtest/gtest.h>

// The compiled-in images: each at its size, with a white mark on its ground.
namespace {

// Clear expects a transparent top left corner, Blue a blue pixel near the top edge, and Rule blue
// at both ends and in the middle of the centre row. Rule pictures are not searched for white.
enum class Ground { Clear, Blue, Rule };

struct Picture
{
    const char* name;
    int width;
    int height;
    Ground ground;
};

const Picture kPictures[] = {
    {"logo.png", 34, 32, Ground::Clear},
    {"minimize-load-normal.png", 30, 30, Ground::Clear},
    {"minimize-load-hover.png", 30, 30, Ground::Clear},
    {"minimize-load-select.png", 30, 30, Ground::Clear},
    {"exit-load-normal.png", 30, 30, Ground::Clear},
    {"exit-load-hover.png", 30, 30, Ground::Clear},
    {"exit-load-select.png", 30, 30, Ground::Clear},
    {"divider_little.png", 410, 3, Ground::Rule},
    {"divider.png", 605, 5, Ground::Rule},
    {"point.png", 9, 9, Ground::Clear},
    {"back.png", 28, 34, Ground::Clear},
    {"search-load-normal.png", 36, 24, Ground::Blue},
    {"search-load-hover.png", 36, 24, Ground::Blue},
    {"search-load-select.png", 36, 24, Ground::Blue},
    {"arrow_down.png", 28, 24, Ground::Blue},
    {"arrow_down_hover.png", 28, 24, Ground::Blue},
    {"arrow_down_disable.png", 28, 24, Ground::Blue},
    {"on-load-normal.png", 42, 42, Ground::Blue},
    {"on-load-hover.png", 42, 42, Ground::Blue},
    {"on-load-select.png", 42, 42, Ground::Blue},
    {"off-load-normal.png", 42, 42, Ground::Blue},
    {"off-load-hover.png", 42, 42, Ground::Blue},
    {"off-load-select.png", 42, 42, Ground::Blue},
    {"connection-load-normal.png", 42, 42, Ground::Blue},
    {"connection-load-hover.png", 42, 42, Ground::Blue},
    {"connection-load-select.png", 42, 42, Ground::Blue},
    {"disconnect-load-normal.png", 42, 42, Ground::Blue},
    {"disconnect-load-hover.png", 42, 42, Ground::Blue},
    {"disconnect-load-select.png", 42, 42, Ground::Blue},
};

// Green is not looked at. For example (0, 160, 234) passes with blue 234 above red, while white
// fails because the difference is 0.
bool isBlue(const QColor& c)
{
    return c.alpha() == 255 && c.blue() >= 150 && c.blue() - c.red() >= 60;
}

// One opaque pixel with all three channels above 240 is enough, and the scan stops there. An image
// without pixels gives false.
bool hasWhite(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 255 && c.red() > 240 && c.green() > 240 && c.blue() > 240)
                return true;
        }
    return false;
}

TEST(ResourceImages, EachHasItsSizeAndLook)
{
    for (const Picture& p : kPictures) {
        // Adds the picture's name to each failure in this round, as the checks below don't mention
        // it.
        SCOPED_TRACE(p.name);
        const QImage image(QStringLiteral(":/image/resource/") + QLatin1String(p.name));
        // A missing picture ends the whole test, so the rows after it are not examined; going on
        // would read pixels from a null image.
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(p.width, p.height));
        switch (p.ground) {
        case Ground::Clear:
            EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "transparent ground";
            EXPECT_TRUE(hasWhite(image)) << "white mark";
            break;
        case Ground::Blue:
            // For a 36 x 24 picture this is pixel (18, 1).
            EXPECT_TRUE(isBlue(image.pixelColor(p.width / 2, 1)))
                << image.pixelColor(p.width / 2, 1).name().toStdString();
            EXPECT_TRUE(hasWhite(image)) << "white mark";
            break;
        case Ground::Rule:
            // Halving rounds down to the centre row: row 1 for the 3 px picture and row 2 for the
            // 5 px one.
            EXPECT_TRUE(isBlue(image.pixelColor(p.width / 2, p.height / 2)));
            EXPECT_TRUE(isBlue(image.pixelColor(0, p.height / 2)) &&
                        isBlue(image.pixelColor(p.width - 1, p.height / 2)))
                << "the rule spans the width";
            break;
        }
    }
}

}  // namespace
