/*
 * Draws frames with fixed-function GL into a memory buffer and hands them out as pixels or PNG.
 * Prepare must succeed first, since it makes the context and sizes the buffer; Begin3d then clears
 * and sets the camera, and Begin2d switches to pixel coordinates for boxes and text. ReadPixels
 * and SavePng take the picture from that same buffer. Project repeats Begin3d's camera arithmetic
 * on the CPU, so a change to one must be made in the other.
 */
#include "OffscreenRenderer.h"

#include "OffscreenContext.h"

#include <GL/gl.h>
#include <cmath>
#include <cstring>

#define STB_EASY_FONT_IMPLEMENTATION
#include <stb/stb_easy_font.h>
#include <stb/stb_image_write.h>

namespace simhost {
namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kNear = 0.5;
constexpr double kFar = 30000.0;

void Toggle(GLenum cap, int on)
{
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
}
}  // namespace

OffscreenRenderer& OffscreenRenderer::Instance()
{
    static OffscreenRenderer renderer;
    return renderer;
}

void OffscreenRenderer::SetFieldOfView(double degrees)
{
    // At 0 the picture would have no width and at 180 the tangent has no bound, so such values
    // leave the old angle in place.
    if (degrees > 0.0 && degrees < 180.0)
        m_fieldOfView = degrees;
}

// Half the visible width one metre ahead: 60 degrees at zoom 1 gives tan(30) = 0.577, and zoom 2
// halves that to 0.289. A zoom of zero or less counts as 1.
double OffscreenRenderer::HalfWidthAtUnitDepth(float zoom) const
{
    const double z = zoom > 0.0f ? zoom : 1.0;
    return std::tan(m_fieldOfView * 0.5 * kPi / 180.0) / z;
}

bool OffscreenRenderer::Prepare(int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    if (!m_context) {
        m_context = OffscreenContext::Create();
        if (!m_context)
            return false;
    }
    if (width != m_width || height != m_height) {
        m_buffer.assign(static_cast<size_t>(width) * height * 4, 0);
        m_width = width;
        m_height = height;
    }
    // Bound again on every call, because assign may have moved the buffer and a context is current
    // per thread.
    return OffscreenContext::MakeCurrent(m_context, m_buffer.data(), width, height);
}

void OffscreenRenderer::Begin3d(const CameraPose& camera)
{
    glViewport(0, 0, m_width, m_height);
    glClearColor(0.55f, 0.70f, 0.90f, 1.0f);
    // Begin2d leaves depth writes off, and glClear skips the depth buffer while they are off.
    glDepthMask(GL_TRUE);
    // Reversed depth: near maps to 1 and far to 0, the buffer clears to the
    // far value and nearer fragments pass with GREATER. Drawing that assumes
    // the conventional LESS test against a buffer cleared to 1 then fails.
    glClearDepth(m_reverseDepth ? 0.0 : 1.0);
    glDepthRange(m_reverseDepth ? 1.0 : 0.0, m_reverseDepth ? 0.0 : 1.0);
    glDepthFunc(m_reverseDepth ? GL_GREATER : GL_LESS);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Scaled from unit depth to the near plane, where glFrustum takes its bounds: 800 by 600 at 60
    // degrees gives 0.289 by 0.217.
    const double halfWidth = HalfWidthAtUnitDepth(camera.zoom) * kNear;
    const double halfHeight = halfWidth * m_height / m_width;
    glFrustum(-halfWidth, halfWidth, -halfHeight, halfHeight, kNear, kFar);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // GL applies the last call first: a point is moved relative to the camera, then turned by
    // heading, pitch and roll.
    glRotatef(camera.roll, 0, 0, 1);
    glRotatef(-camera.pitch, 1, 0, 0);
    glRotatef(camera.heading, 0, 1, 0);
    glTranslatef(-camera.x, -camera.y, -camera.z);

    // The sun: directional, from above and a little south-east.
    const GLfloat sun[4] = {0.3f, 1.0f, 0.2f, 0.0f};
    const GLfloat white[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    const GLfloat ambient[4] = {0.3f, 0.3f, 0.3f, 1.0f};
    // GL transforms the position by the current modelview matrix, so setting it after the camera
    // keeps the sun fixed in the world.
    glLightfv(GL_LIGHT0, GL_POSITION, sun);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glEnable(GL_LIGHT0);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_NORMALIZE);
    // Lighting stays off here; the sun takes effect once a later state turns it on.
    ApplyGraphicsState(0, 0, 0, 0, 0, 1, 1);
}

void OffscreenRenderer::DrawGround()
{
    const float extent = 20000.0f;
    glNormal3f(0, 1, 0);
    glColor3f(0.42f, 0.50f, 0.36f);
    glBegin(GL_QUADS);
    glVertex3f(-extent, 0, -extent);
    glVertex3f(-extent, 0, extent);
    glVertex3f(extent, 0, extent);
    glVertex3f(extent, 0, -extent);
    glEnd();
    // A 100 m grid gives the picture motion cues.
    glColor3f(0.36f, 0.43f, 0.31f);
    glBegin(GL_LINES);
    // Multiples of 100 are exact in float, so the loop reaches 2000 and draws 41 lines each way, 2
    // cm above the ground so that the two do not compete in depth.
    for (float v = -2000.0f; v <= 2000.0f; v += 100.0f) {
        glVertex3f(v, 0.02f, -2000.0f);
        glVertex3f(v, 0.02f, 2000.0f);
        glVertex3f(-2000.0f, 0.02f, v);
        glVertex3f(2000.0f, 0.02f, v);
    }
    glEnd();
}

void OffscreenRenderer::Begin2d()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, m_width, 0, m_height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    ApplyGraphicsState(0, 0, 0, 0, 1, 0, 0);
}

void OffscreenRenderer::DrawTranslucentBox(int left, int top, int right, int bottom)
{
    // Sets blending itself rather than relying on Begin2d, and leaves it on. Black at 0.55 keeps
    // 45 percent of what lies beneath.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.0f, 0.0f, 0.55f);
    glBegin(GL_QUADS);
    glVertex2i(left, bottom);
    glVertex2i(right, bottom);
    glVertex2i(right, top);
    glVertex2i(left, top);
    glEnd();
}

void OffscreenRenderer::DrawText(const float* rgb, int x, int y, const char* text)
{
    // Room for 1024 quads of four 16-byte vertices; the font drops what does not fit.
    static char vertices[64 * 1024];
    std::string copy(text);
    unsigned char colour[4] = {255, 255, 255, 255};
    const int quads = stb_easy_font_print(0, 0, &copy[0], colour, vertices, sizeof vertices);
    glColor3f(rgb[0], rgb[1], rgb[2]);
    glBegin(GL_QUADS);
    for (int i = 0; i < quads * 4; ++i) {
        // A vertex is three position floats and four colour bytes; only x and y are used, as the
        // colour comes from rgb.
        const float* v = reinterpret_cast<const float*>(vertices + i * 16);
        // The font lays out downwards from its top line; y here is the baseline.
        glVertex2f(x + v[0], y + 7.0f - v[1]);
    }
    glEnd();
}

void OffscreenRenderer::ApplyGraphicsState(int fog, int textureUnits, int lighting, int alphaTesting,
                                           int alphaBlending, int depthTesting, int depthWriting)
{
    Toggle(GL_FOG, fog);
    Toggle(GL_TEXTURE_2D, textureUnits > 0);
    Toggle(GL_LIGHTING, lighting);
    Toggle(GL_ALPHA_TEST, alphaTesting);
    Toggle(GL_BLEND, alphaBlending);
    if (alphaBlending)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Toggle(GL_DEPTH_TEST, depthTesting);
    glDepthMask(depthWriting ? GL_TRUE : GL_FALSE);
}

std::vector<uint8_t> OffscreenRenderer::ReadPixels()
{
    std::vector<uint8_t> pixels;
    if (!m_context)
        return pixels;
    // GL may still hold queued drawing, so the buffer is complete only after this.
    glFinish();
    pixels.resize(m_buffer.size());
    const size_t row = static_cast<size_t>(m_width) * 4;
    // The buffer holds the bottom row first.
    for (int y = 0; y < m_height; ++y)
        std::memcpy(&pixels[y * row], &m_buffer[(m_height - 1 - y) * row], row);
    return pixels;
}

bool OffscreenRenderer::SavePng(const std::string& path)
{
    const std::vector<uint8_t> pixels = ReadPixels();
    if (pixels.empty())
        return false;
    return stbi_write_png(path.c_str(), m_width, m_height, 4, pixels.data(), m_width * 4) != 0;
}

bool OffscreenRenderer::Project(const CameraPose& camera, double x, double y, double z, double* px,
                                double* py) const
{
    if (m_width <= 0 || m_height <= 0)
        return false;
    const double d = kPi / 180.0;
    // The view transform of Begin3d: Rz(roll) Rx(-pitch) Ry(heading) T(-camera).
    double v[3] = {x - camera.x, y - camera.y, z - camera.z};
    const double h = camera.heading * d, p = -camera.pitch * d, r = camera.roll * d;
    double a[3] = {std::cos(h) * v[0] + std::sin(h) * v[2], v[1], -std::sin(h) * v[0] + std::cos(h) * v[2]};
    double b[3] = {a[0], std::cos(p) * a[1] - std::sin(p) * a[2], std::sin(p) * a[1] + std::cos(p) * a[2]};
    double c[3] = {std::cos(r) * b[0] - std::sin(r) * b[1], std::sin(r) * b[0] + std::cos(r) * b[1], b[2]};
    // The camera looks along negative z. Rejecting points less than 0.5 m ahead also keeps the
    // divisions below away from zero. A point beyond the picture's edges still succeeds, with a
    // pixel outside it.
    if (c[2] >= -kNear)
        return false;
    const double halfWidth = HalfWidthAtUnitDepth(camera.zoom);
    const double halfHeight = halfWidth * m_height / m_width;
    const double ndcX = c[0] / (-c[2] * halfWidth);
    const double ndcY = c[1] / (-c[2] * halfHeight);
    // An ndcX of 0.5 in a width of 800 lands at 600; y is turned over because the result counts
    // from the top.
    if (px)
        *px = (ndcX + 1.0) * 0.5 * m_width;
    if (py)
        *py = (1.0 - ndcY) * 0.5 * m_height;
    return true;
}

}  // namespace simhost
