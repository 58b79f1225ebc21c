/*
 * Checks what the plugin draws by comparing pixels. StartScene keeps a picture of the scene
 * without the target, then each Frame call renders once more and returns the rectangle of pixels
 * that changed. Expected edges come from projecting points of the target through the host's own
 * camera, so they follow the view and window size. A target shows only after it has been sent a
 * show message, and messages sent between two pictures take effect in the next frame.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "TargetHostFixture.h"

using namespace TargetWire;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
// The target's point: local (0, 10, 0), i.e. the reference point 10 m up.
constexpr double kPointY = 10.0;
// The host's own view is 1.5 m above the aircraft: eye level with the square's centre, 40 m south.
constexpr double kEyeDistance = 40.0;

// Bounds are inclusive, so columns 10 to 19 are 10 wide with centre 14.5. The starting values are
// inside out so that the first changed pixel sets all four. With no changed pixel the width and
// height are negative, and count tells that case apart.
struct Box
{
    int left = kWidth, top = kHeight, right = -1, bottom = -1, count = 0;
    double Width() const { return right - left + 1; }
    double Height() const { return bottom - top + 1; }
    double CentreX() const { return (left + right) / 2.0; }
    double CentreY() const { return (top + bottom) / 2.0; }
};

}  // namespace

class TargetRenderTest : public TargetHostFixture
{
protected:
    // Must come before placing or showing anything, since the picture kept here is what later
    // frames are compared with.
    void StartScene(int dispMode, int dispSize)
    {
        StartHost(dispMode, dispSize, 0.02, kWidth, kHeight);
        // The aircraft stands at height 9.5, which puts the eye 1.5 m above it at 11, level with a
        // target centre 1 m above the point at 10.
        host_->PlaceAircraft(0, kPointY + 1.0 - 1.5, kEyeDistance, 0, 0, 0);
        host_->Step(2);
        empty_ = host_->FramePixels(&w_, &h_);
        ASSERT_EQ(kWidth, w_);
        ASSERT_EQ(kHeight, h_);
    }

    // Only sends the message; the target is moved when the next frame is stepped. The heading
    // travels in tenths of a degree, so 45 becomes 450.
    void PlaceAt(double heading)
    {
        PositionMessage m;
        m.latitude = int32_t(kLat0 * 1e7);
        m.longitude = int32_t(kLon0 * 1e7);
        m.elevation = int32_t(kPointY * 1000);
        m.heading = int16_t(heading * 10);
        Send(EncodePlacement(m));
    }

    // Renders one frame, keeps it as a PNG and returns where it differs from the empty scene.
    Box Frame(const std::string& name)
    {
        host_->Step(1);
        std::filesystem::create_directories(SCREENSHOT_DIR);
        EXPECT_TRUE(host_->SaveFramePng(std::string(SCREENSHOT_DIR) + "/" + name + ".png"));
        frame_ = host_->FramePixels(&w_, &h_);
        Box b;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                if (Differs(x, y)) {
                    b.left = std::min(b.left, x), b.right = std::max(b.right, x);
                    b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
                    ++b.count;
                }
        return b;
    }

    // Uses the largest difference among red, green and blue and leaves out the fourth byte. A
    // channel going from 100 to 113 counts as changed, one going to 112 does not, so slight
    // shading noise is ignored.
    bool Differs(int x, int y) const
    {
        const size_t i = 4 * (size_t(y) * size_t(w_) + size_t(x));
        int d = 0;
        for (int c = 0; c < 3; ++c)
            d = std::max(d, std::abs(int(frame_[i + c]) - int(empty_[i + c])));
        return d > 12;
    }

    // Points into the latest frame, so it must be read before the next Frame call replaces those
    // pixels.
    const uint8_t* Pixel(int x, int y) const { return &frame_[4 * (size_t(y) * size_t(w_) + size_t(x))]; }

    // Pixel of a point given relative to the target's point, in the target's own turned frame.
    void Project(double heading, double along, double up, double* px, double* py) const
    {
        const double t = (90.0 - heading) * M_PI / 180;
        const double x = along * std::cos(t), z = -along * std::sin(t);
        ASSERT_TRUE(host_->ProjectToPixel(x, kPointY + 1.0 + up, z, px, py));
    }

    int w_ = 0, h_ = 0;
    std::vector<uint8_t> empty_, frame_;
};

TEST_F(TargetRenderTest, UprightSquareStandsOneMetreUpAndTurnsWithTheHeading)
{
    StartScene(1, 10);
    PlaceAt(90);
    EXPECT_EQ(0, Frame("square_hidden").count);
    Send(EncodeShow(1));

    // Heading 90: the square faces the camera, 10 m by 10 m.
    const Box full = Frame("square_heading90");
    double cx, cy, lx, ly, rx, ry, tx, ty, bx, by;
    Project(90, 0, 0, &cx, &cy);
    Project(90, -5, 0, &lx, &ly);
    Project(90, 5, 0, &rx, &ry);
    Project(90, 0, 5, &tx, &ty);
    Project(90, 0, -5, &bx, &by);
    EXPECT_NEAR(cx, full.CentreX(), 1.5);
    EXPECT_NEAR(cy, full.CentreY(), 1.5);
    EXPECT_NEAR(rx - lx, full.Width(), 2.5);
    EXPECT_NEAR(by - ty, full.Height(), 2.5);
    EXPECT_NEAR(full.Width(), full.Height(), 2.5);
    // The picture's top edge (blue bar) is at the top: the texture is not upside down.
    const uint8_t* top = Pixel(int(full.CentreX()), full.top + 2);
    const uint8_t* bottom = Pixel(int(full.CentreX()), full.bottom - 2);
    EXPECT_GT(int(top[2]), int(top[0]) + 30)
        << "top " << int(top[0]) << "," << int(top[1]) << "," << int(top[2]);
    EXPECT_LT(int(bottom[2]), int(bottom[0]) + 10);

    // Heading 45: turned by 45 degrees; the drawn outline is that of the turned corners.
    PlaceAt(45);
    const Box turned = Frame("square_heading45");
    // The nearer side looks taller than the farther one, so the outline is taken from all four
    // projected corners.
    double minX = kWidth, maxX = 0, minY = kHeight, maxY = 0;
    for (double along : {-5.0, 5.0})
        for (double up : {-5.0, 5.0}) {
            double px, py;
            Project(45, along, up, &px, &py);
            minX = std::min(minX, px), maxX = std::max(maxX, px);
            minY = std::min(minY, py), maxY = std::max(maxY, py);
        }
    EXPECT_NEAR(minX, turned.left, 1.5);
    // The projection gives the outer edge, while right is the last pixel inside it; adding one
    // makes the two comparable.
    EXPECT_NEAR(maxX, turned.right + 1, 1.5);
    EXPECT_NEAR(minY, turned.top, 1.5);
    EXPECT_NEAR(maxY, turned.bottom + 1, 1.5);
    // A quarter-circle's half turn narrows the square to about cos 45 = 0.71 of its width.
    EXPECT_LT(turned.Width(), 0.8 * full.Width());

    // Heading 0: edge on.
    PlaceAt(0);
    const Box edge = Frame("square_heading0");
    EXPECT_LE(edge.Width(), 3.0);
}

TEST_F(TargetRenderTest, FlatSquareLiesOneMetreAboveThePoint)
{
    StartScene(2, 10);
    PlaceAt(90);
    Send(EncodeShow(1));
    // Seen exactly edge on from eye level: at most a line at the square's height.
    const Box flat = Frame("flat_square");
    double cx, cy;
    Project(90, 0, 0, &cx, &cy);
    // A square seen exactly from the side may cover no pixel at all. The empty box has negative
    // height and passes here, which is why the position is checked only when something was drawn.
    EXPECT_LE(flat.Height(), 3.0);
    if (flat.count > 0) {
        EXPECT_NEAR(cy, flat.CentreY(), 2.0);
    }
}

TEST_F(TargetRenderTest, ModelIsDrawnCentredOneMetreUpAndTurned)
{
    StartScene(3, 10);
    PlaceAt(90);
    Send(EncodeShow(1));
    // Heading 90: side view, 8 m long.
    const Box side = Frame("model_heading90");
    // Makes sure there is a real shape to measure before its edges are compared.
    ASSERT_GT(side.count, 200);
    double cx, cy, lx, ly, rx, ry;
    Project(90, 0, 0, &cx, &cy);
    // The model is 8 m long although the size passed above is 10, so its ends are 4 m from the
    // centre.
    Project(90, -4, 0, &lx, &ly);
    Project(90, 4, 0, &rx, &ry);
    EXPECT_NEAR(cx, side.CentreX(), 2.0);
    EXPECT_NEAR(cy, side.CentreY(), 2.0);
    EXPECT_NEAR(rx - lx, side.Width(), 3.0);
    // Greenish, as the model's colours are.
    int green = 0;
    for (int y = side.top; y <= side.bottom; ++y)
        for (int x = side.left; x <= side.right; ++x)
            if (Differs(x, y) && Pixel(x, y)[1] >= Pixel(x, y)[0] && Pixel(x, y)[1] >= Pixel(x, y)[2])
                ++green;
    EXPECT_GT(green, side.count / 2);

    // Heading 0: seen from behind, about half as wide (4.2 of 7.9 model units).
    PlaceAt(0);
    const Box rear = Frame("model_heading0");
    EXPECT_NEAR(side.Width() * 4.2 / 7.9, rear.Width(), 4.0);
    EXPECT_NEAR(cx, rear.CentreX(), 2.0);
}

TEST_F(TargetRenderTest, DispModeZeroDrawsNothingButStillReports)
{
    StartScene(0, 10);
    PlaceAt(90);
    Send(EncodeShow(1));
    // Throws away earlier reports so that only those from the counted frames remain.
    gcs_.Drain(5);
    EXPECT_EQ(0, Frame("mode0_shown").count);
    const auto reports = Step(30);
    // Three frames have run by now, so the next 30 end at frame 33 and include reports at 10, 20
    // and 30.
    EXPECT_EQ(3u, reports.size());
    EXPECT_EQ(0, Frame("mode0_shown_later").count);
}

TEST_F(TargetRenderTest, MissingModelOrMaterialLeavesTheTargetUndrawnWithOneLine)
{
    for (const char* lost : {"Tank0.obj", "Tank0.mtl"}) {
        SCOPED_TRACE(lost);
        // Removed before the host starts, so the plugin never finds the file. A lost material file
        // must keep the model from being drawn just as a lost model does.
        std::filesystem::remove(dir_ / "Data" / lost);
        testing::internal::CaptureStderr();
        StartScene(3, 10);
        PlaceAt(90);
        Send(EncodeShow(1));
        gcs_.Drain(5);
        const Box none = Frame(std::string("model_missing_") + lost);
        const auto reports = Step(20);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(0, none.count);
        EXPECT_EQ(2u, reports.size());
        EXPECT_NE(std::string::npos, err.find(lost)) << err;
        // More than twenty frames have run, so a single line end shows that the message is not
        // repeated for each frame.
        EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')) << err;
        host_.reset();
        // Puts the file back so that the next round lacks only its own.
        std::filesystem::copy_file(std::string(TARGET_DATA_DIR) + "/" + lost, dir_ / "Data" / lost);
    }
}

TEST_F(TargetRenderTest, MissingTextureDrawsThePlainSquare)
{
    std::filesystem::remove(dir_ / "Data" / "rodeda.bmp");
    testing::internal::CaptureStderr();
    StartScene(1, 10);
    PlaceAt(90);
    Send(EncodeShow(1));
    const Box plain = Frame("square_untextured");
    // Unlike a missing model, a missing texture is passed over in silence and the square is still
    // drawn at full size.
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    double lx, ly, rx, ry;
    Project(90, -5, 0, &lx, &ly);
    Project(90, 5, 0, &rx, &ry);
    EXPECT_NEAR(rx - lx, plain.Width(), 2.5);
    // One colour throughout: no roundel.
    const uint8_t* centre = Pixel(int(plain.CentreX()), int(plain.CentreY()));
    // Three pixels in from the corner, clear of the blended edge. With the texture, the centre
    // would show the roundel's red and differ from it.
    const uint8_t* corner = Pixel(plain.left + 3, plain.top + 3);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(int(centre[c]), int(corner[c]), 3);
}
