#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace simhost {

struct CameraPose
{
    float x = 0, y = 0, z = 0;               // local metres
    float pitch = 0, heading = 0, roll = 0;  // degrees
    float zoom = 1;
};

// A software GL 1.x context without a display (OffscreenContext), current on the
// calling thread, in which the host draws each frame and the plug-ins' draw
// callbacks run. One context per process, reused by every host.
class OffscreenRenderer
{
public:
    // Horizontal field of view at zoom 1, degrees, until SetFieldOfView.
    static constexpr double kBaseFieldOfView = 60.0;
    // Horizontal field of view at zoom 1 from the next frame on (the
    // simulator's field_of_view_deg); values outside (0, 180) are ignored.
    void SetFieldOfView(double degrees);
    double FieldOfView() const { return m_fieldOfView; }
    // Reversed depth (near 1, far 0, GREATER passes), as X-Plane 12's 3-D scene.
    void SetReverseDepth(bool on) { m_reverseDepth = on; }

    static OffscreenRenderer& Instance();

    // Creates or resizes the context and makes it current. False without GL.
    bool Prepare(int width, int height);
    bool Ready() const { return m_context != nullptr; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Clears, sets the camera's projection and view in local coordinates and the sun light.
    void Begin3d(const CameraPose& camera);
    void DrawGround();
    // Screen pixels, origin bottom left; no depth, lighting or texturing.
    void Begin2d();
    void DrawTranslucentBox(int left, int top, int right, int bottom);
    void DrawText(const float* rgb, int x, int y, const char* text);
    void ApplyGraphicsState(int fog, int textureUnits, int lighting, int alphaTesting, int alphaBlending,
                            int depthTesting, int depthWriting);

    // Pixels of the last frame, RGBA, top row first.
    std::vector<uint8_t> ReadPixels();
    bool SavePng(const std::string& path);

    // Pixel (origin top left) where a local point appears with this camera; false behind it.
    bool Project(const CameraPose& camera, double x, double y, double z, double* px, double* py) const;

private:
    OffscreenRenderer() = default;
    double HalfWidthAtUnitDepth(float zoom) const;

    void* m_context = nullptr;
    double m_fieldOfView = kBaseFieldOfView;
    bool m_reverseDepth = false;
    std::vector<uint8_t> m_buffer;
    int m_width = 0, m_height = 0;
};

}  // namespace simhost
