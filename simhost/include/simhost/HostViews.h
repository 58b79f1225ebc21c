#pragma once
#include <string>

// Plain records of what the host drew and holds: the host core keeps them,
// SimHost hands out copies.
namespace simhost {

// The simulator's view the user has picked: the forward view from the
// aircraft, or free view 1 (outside, without panels; joystick command button 44).
enum class SimView { Forward, Outside };

struct CameraView
{
    bool controlled = false;
    SimView view = SimView::Forward;
    float x = 0, y = 0, z = 0, pitch = 0, heading = 0, roll = 0, zoom = 1;
};

struct TextLine
{
    int x = 0, y = 0;
    float rgb[3] = {0, 0, 0};
    std::string text;
};

struct BoxView
{
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct WindowView
{
    int left = 0, top = 0, right = 0, bottom = 0;
    bool visible = false;
};

struct PluginView
{
    std::string path, name, signature, description;
    bool started = false;
};

struct GraphicsStateView
{
    int fog = 0, textureUnits = 0, lighting = 0, alphaTesting = 0, alphaBlending = 0, depthTesting = 0,
        depthWriting = 0, calls = 0;
};

}  // namespace simhost
