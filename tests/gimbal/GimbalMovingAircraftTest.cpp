// VK_Gimbal in simhost under an aircraft that is pitched, banked and
// turning, with body rates: the camera's line of sight, the body-rate
// compensation and the line-of-sight rates of the gimbal status, each checked
// against values worked out here with rotation matrices of the test's own.
// Zoom x1 throughout, so the rate law's field-of-view factor is 1 whatever
// the simulator's field of view.
#include <cmath>

#include "GimbalHostFixture.h"

using namespace GimbalRecords;

namespace {

constexpr double kDeg = M_PI / 180.0;

struct V
{
    double x = 0, y = 0, z = 0;
};

struct M
{
    double m[3][3];
    V operator*(const V& v) const
    {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    M operator*(const M& b) const
    {
        M r{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i][j] = m[i][0] * b.m[0][j] + m[i][1] * b.m[1][j] + m[i][2] * b.m[2][j];
        return r;
    }
    M T() const
    {
        M r{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i][j] = m[j][i];
        return r;
    }
};

M Rx(double deg)
{
    const double c = std::cos(deg * kDeg), s = std::sin(deg * kDeg);
    return {{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
}
M Ry(double deg)
{
    const double c = std::cos(deg * kDeg), s = std::sin(deg * kDeg);
    return {{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
}
M Rz(double deg)
{
    const double c = std::cos(deg * kDeg), s = std::sin(deg * kDeg);
    return {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}

// Body (x forward, y right, z down) to north-east-down, heading-pitch-roll.
M Attitude(double pitch, double roll, double heading)
{
    return Rz(heading) * Ry(pitch) * Rx(roll);
}

// Camera (x along the line of sight) to body: yaw about body z, then pitch.
M Gimbal(double pitch, double yaw)
{
    return Rz(yaw) * Ry(pitch);
}

double Dot(const V& a, const V& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Angle between two unit vectors, degrees.
double Apart(const V& a, const V& b)
{
    return std::acos(std::max(-1.0, std::min(1.0, Dot(a, b)))) / kDeg;
}

// The gimbal's angles from a status (the words drop the fraction: the middle of the tenth).
struct Pose
{
    double pitch, yaw;
};
Pose PoseOf(const StatusWords& w)
{
    return {(w.pitchTenths + (w.pitchTenths < 0 ? -0.5 : 0.5)) / 10.0, (w.yawTenths + 0.5) / 10.0};
}

double YawDifference(double to, double from)
{
    double d = to - from;
    while (d > 180)
        d -= 360;
    while (d < -180)
        d += 360;
    return d;
}

class GimbalMovingAircraft : public GimbalHostFixture
{
protected:
    static constexpr double kX = 10, kY = 100, kZ = -20;

    // A fresh host and plug-in, the camera taken.
    void Start()
    {
        host_.reset();
        WriteConfig(false, false);
        StartHost();
        Fly(0, 0, 0, 0, 0, 0);
        TakeCamera();
        Step(2);
    }

    // Places the aircraft with an attitude and body rates (degrees, degrees per second).
    void Fly(double pitch, double roll, double heading, double p, double q, double r)
    {
        host_->PlaceAircraft(kX, kY, kZ, pitch, roll, heading);
        host_->Set("sim/flightmodel/position/P", p);
        host_->Set("sim/flightmodel/position/Q", q);
        host_->Set("sim/flightmodel/position/R", r);
    }

    // The camera's axes in north-east-down as the plug-in placed them.
    M CameraAxes() const
    {
        const simhost::CameraView c = host_->Camera();
        return Attitude(c.pitch, c.roll, c.heading);
    }

    // Moves the gimbal at the rate words for frames frames, then holds it
    // (enable byte 0: nothing moves); returns the pose it holds.
    Pose PoseGimbal(int16_t a, int16_t b, int frames)
    {
        SendCommand(a, b, 10);
        Step(frames);
        SendCommand(0, 0, 10, 0, 0x00);
        return PoseOf(StepLast(2));
    }
};

// The camera looks along the gimbal's axis carried by the aircraft's
// attitude, 1.5 m ahead of the aircraft, at every attitude.
TEST_F(GimbalMovingAircraft, LineOfSightFollowsTheAttitude)
{
    Start();
    struct Gimbal2
    {
        int16_t a, b;
        int frames;
    };
    // At the upper stop looking ahead; then down and to the right.
    const Gimbal2 poses[] = {{10000, 0, 150}, {-18000, 8000, 100}};
    struct Aircraft
    {
        const char* what;
        double pitch, roll, heading;
    };
    const Aircraft attitudes[] = {
        {"banked 90 heading east (a signed permutation)", 0, 90, 90},
        {"heading west", 0, 0, 270},
        {"pitched up 20, heading 300", 20, 0, 300},
        {"pitched down 15, banked left 35, heading 135", -15, -35, 135},
    };
    for (const Gimbal2& g : poses) {
        Fly(0, 0, 0, 0, 0, 0);
        // Relative to the body the gimbal stays where it was put.
        const Pose pose = PoseGimbal(g.a, g.b, g.frames);
        for (const Aircraft& a : attitudes) {
            SCOPED_TRACE(a.what);
            Fly(a.pitch, a.roll, a.heading, 0, 0, 0);
            const StatusWords w = StepLast(1);
            EXPECT_NEAR(PoseOf(w).pitch, pose.pitch, 0.06);
            EXPECT_NEAR(std::fabs(YawDifference(PoseOf(w).yaw, pose.yaw)), 0, 0.06);
            const M want = Attitude(a.pitch, a.roll, a.heading) * Gimbal(pose.pitch, pose.yaw);
            const M got = CameraAxes();
            // Line of sight and the picture's right, within the status words' tenth of a degree.
            EXPECT_LT(Apart(got * V{1, 0, 0}, want * V{1, 0, 0}), 0.12);
            EXPECT_LT(Apart(got * V{0, 1, 0}, want * V{0, 1, 0}), 0.12);
            const V ahead = Attitude(a.pitch, a.roll, a.heading) * V{1.5, 0, 0};
            const simhost::CameraView c = host_->Camera();
            EXPECT_NEAR(c.x, kX + ahead.y, 1e-3);
            EXPECT_NEAR(c.y, kY - ahead.z, 1e-3);
            EXPECT_NEAR(c.z, kZ - ahead.x, 1e-3);
        }
    }
}

// A gimbal held still: its line-of-sight rates are the body rates seen in the
// camera frame, (yaw then pitch rotation) transposed times (P, Q, R).
TEST_F(GimbalMovingAircraft, StatusRatesAreTheBodyRatesInTheCameraFrame)
{
    Start();
    const V body{4, -7, 11};
    struct Row
    {
        const char* what;
        int16_t a, b;
        int frames;
        double tolerance;  // degrees per second: the words' hundredth and the pose's tenth of a degree
    };
    const Row rows[] = {
        {"ahead at the upper stop (45, exactly)", 10000, 0, 150, 0.04},
        {"down and to the right", -15000, 9000, 100, 0.04},
        {"at the lower stop (-100, exactly), yawed", -10000, 5000, 300, 0.04},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Fly(0, 0, 0, 0, 0, 0);
        const Pose pose = PoseGimbal(row.a, row.b, row.frames);
        // Pitched, banked and turning; the attitude does not enter the rates.
        Fly(12, -25, 200, body.x, body.y, body.z);
        const auto status = Step(5);
        ASSERT_EQ(status.size(), 5u);
        const StatusWords w = status.back();
        EXPECT_NEAR(PoseOf(w).pitch, pose.pitch, 0.06);
        const V want = Gimbal(pose.pitch, pose.yaw).T() * body;
        EXPECT_NEAR(w.rateX / 100.0, want.x, row.tolerance);
        EXPECT_NEAR(w.rateY / 100.0, want.y, row.tolerance);
        EXPECT_NEAR(w.rateZ / 100.0, want.z, row.tolerance);
    }
}

// With a zero command the gimbal turns against the aircraft's rotation, so
// the line of sight holds still in the world while the aircraft turns,
// pitches or rolls under it: the joints settle at the body rates seen in the
// camera frame, reversed, and only the roll about the line of sight is left
// in the status rates.
TEST_F(GimbalMovingAircraft, BodyRatesAreCompensated)
{
    struct Case
    {
        const char* what;
        int16_t b;       // yaw word that points the camera first (frames below)
        int frames;      // 30 deg/s x frames x 0.02 s
        double p, q, r;  // body rates
        double pitch0, roll0, heading0;
    };
    const Case cases[] = {
        {"a level turn to the right, camera ahead", 0, 0, 0, 0, 10, 0, 0, 90},
        {"pitching up, camera ahead", 0, 0, 0, 6, 0, 0, 0, 0},
        {"rolling right, banked 20, camera to the right", 10000, 150, 5, 0, 0, 0, 20, 45},
        {"turning while pitched and banked, camera ahead", 0, 0, 0, 0, -8, 10, -30, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        if (c.frames > 0) {
            SendCommand(0, c.b, 10);
            Step(c.frames);
        }
        SendCommand(0, 0, 10);
        Step(50);
        const double dt = kFrame;
        double pitch = c.pitch0, roll = c.roll0, heading = c.heading0;
        std::vector<StatusWords> status;
        std::vector<V> los;
        for (int frame = 0; frame < 150; ++frame) {
            // The aircraft's attitude moves with its body rates (small angles
            // between frames: the rates about the body axes).
            const M next = Attitude(pitch, roll, heading) * Rz(c.r * dt) * Ry(c.q * dt) * Rx(c.p * dt);
            pitch = -std::asin(next.m[2][0]) / kDeg;
            roll = std::atan2(next.m[2][1], next.m[2][2]) / kDeg;
            heading = std::atan2(next.m[1][0], next.m[0][0]) / kDeg;
            Fly(pitch, roll, heading, c.p, c.q, c.r);
            const auto s = Step(1);
            ASSERT_EQ(s.size(), 1u);
            status.push_back(s[0]);
            los.push_back(CameraAxes() * V{1, 0, 0});
        }
        // Settled from frame 50: two seconds to the end. Unchecked, the line
        // of sight would turn with the aircraft (10 to 20 degrees).
        const size_t from = 50, to = 149;
        const double seconds = (to - from) * dt;
        EXPECT_LT(Apart(los[from], los[to]), 0.25);

        const Pose a = PoseOf(status[from]), b = PoseOf(status[to]);
        const Pose mid{(a.pitch + b.pitch) / 2, a.yaw + YawDifference(b.yaw, a.yaw) / 2};
        const V body{c.p, c.q, c.r};
        const V v = Gimbal(mid.pitch, mid.yaw).T() * body;  // body rates in the camera frame
        // Pitch joint against the rate about the camera's y axis; yaw joint
        // against the rate about the body's z axis.
        EXPECT_NEAR((b.pitch - a.pitch) / seconds, -v.y, 0.15);
        EXPECT_NEAR(YawDifference(b.yaw, a.yaw) / seconds, -c.r, 0.15);
        for (size_t i = from; i <= to; i += 33) {
            const Pose at = PoseOf(status[i]);
            const V left = Gimbal(at.pitch, at.yaw).T() * body;
            EXPECT_NEAR(status[i].rateX / 100.0, left.x - std::sin(at.pitch * kDeg) * -c.r, 0.1) << i;
            EXPECT_NEAR(status[i].rateY / 100.0, 0.0, 0.1) << i;
            EXPECT_NEAR(status[i].rateZ / 100.0, left.z + std::cos(at.pitch * kDeg) * -c.r, 0.1) << i;
        }
    }
}

}  // namespace
