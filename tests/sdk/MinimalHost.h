#pragma once
// A host of the tests' own, not simhost: it exports a handful of the
// simulator's published functions from this executable, written from the
// published signatures and sharing no declaration with the plug-ins, and
// records what the plug-ins do with them.
#include <string>
#include <vector>

extern "C" {
typedef float (*HostFlightLoop)(float sinceLastCall, float sinceLastFlightLoop, int counter, void* refcon);
typedef int (*HostDrawCallback)(int phase, int isBefore, void* refcon);
typedef void (*HostWindowDraw)(void* window, void* refcon);
typedef void (*HostWindowKey)(void* window, char key, int flags, char virtualKey, void* refcon,
                              int losingFocus);
typedef int (*HostWindowMouse)(void* window, int x, int y, int mouseStatus, void* refcon);
}

struct MinimalHost
{
    struct Loop
    {
        HostFlightLoop fn;
        float interval;
        void* refcon;
    };
    struct Draw
    {
        HostDrawCallback fn;
        int phase, before;
        void* refcon;
    };
    struct Window
    {
        HostWindowDraw draw;
        HostWindowKey key;
        HostWindowMouse mouse;
        void* refcon;
        bool alive;
    };
    struct Text
    {
        std::string text;
        bool wrapNull;
        int font;
    };

    int simulatorVersion = 11000;
    std::string aircraftFolder;  // ends in '/'
    float elapsed = 0;
    std::vector<std::string> lookups;  // every name passed to the data-reference look-up
    int versionQueries = 0;
    std::vector<Loop> loops;
    int loopsRemoved = 0;
    std::vector<Draw> draws;
    int drawsRemoved = 0;
    std::vector<Window> windows;
    std::vector<Text> texts;

    static MinimalHost& Instance();
    void Reset() { *this = MinimalHost(); }
};
