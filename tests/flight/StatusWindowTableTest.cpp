// The status window: its colour through idle, data and blink draws in both
// modes, and what the plug-in draws in simhost.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <simhost/SimHost.h>

#include "CommandFrames.h"
#include "LinkKeyFile.h"
#include "StatusDisplay.h"
#include "TempFolder.h"
#include "UdpPeer.h"

using namespace vkflight;

namespace {
struct Rgb
{
    float r, g, b;
};
// The tests compare these with exact equality, so the literals must match the display's own values
// to the last bit.
const Rgb kWhite{1.0f, 1.0f, 1.0f};
const Rgb kIdleDesign{0.8f, 0.3f, 0.3f};
const Rgb kData{0.5625f, 0.8828f, 0.7305f};
const Rgb kDataBlink{0.56f, 0.88f, 0.73f};
const Rgb kDataDesign{0.9f, 0.7f, 0.7f};
// Differs from kDataDesign in green and blue alone, and by just 0.01, so a check of red would miss
// the blink.
const Rgb kDataDesignBlink{0.9f, 0.71f, 0.71f};
}  // namespace

TEST(StatusWindowTable, ColourThroughIdleDataAndBlinkDraws)
{
    // A stretch of draws of one kind that should all show one colour.
    struct Segment
    {
        const char* what;
        int draws;
        bool newBlock;  // a command block arrived before each of these draws
        Rgb colour;     // at every draw of the segment
    };
    // One display's life in one mode. The segments build on each other, so moving or resizing one
    // shifts the idle and blink counts of those after it.
    struct Run
    {
        bool designMode;
        std::vector<Segment> segments;
    } runs[] = {
        {false,
         {{"first 10 idle draws keep the start colour", 10, false, kWhite},
          {"idle draws 11-13", 3, false, kWhite},
          {"data draws 1-9", 9, true, kData},
          {"data draw 10 blinks", 1, true, kDataBlink},
          {"data draws 11-19", 9, true, kDataBlink},
          {"data draw 20 blinks back", 1, true, kData},
          {"10 idle draws keep the data colour", 10, false, kData},
          {"idle draw 11 and on", 2, false, kWhite},
          {"data draw 21", 1, true, kData},
          {"idle draws 1-10 counted afresh", 10, false, kData},
          {"data draws 22-29", 8, true, kData},
          {"data draw 30 blinks", 1, true, kDataBlink}}},
        {true,
         {{"first 10 idle draws keep the start colour", 10, false, kWhite},
          {"idle draw 11 and on", 2, false, kIdleDesign},
          {"data draws 1-9", 9, true, kDataDesign},
          {"data draw 10 blinks", 1, true, kDataDesignBlink},
          {"data draws 11-19", 9, true, kDataDesignBlink},
          {"data draw 20 blinks back", 1, true, kDataDesign},
          {"10 idle draws keep the data colour", 10, false, kDataDesign},
          {"idle draw 11", 1, false, kIdleDesign}}},
    };
    for (const Run& run : runs) {
        StatusDisplay display;
        // Runs on through the whole run without a reset. The blink follows it: the colour swaps at
        // 10, swaps back at 20 and swaps again at 30, and idle draws in between do not disturb
        // that.
        uint64_t count = 0;
        for (const Segment& s : run.segments) {
            for (int i = 0; i < s.draws; ++i) {
                // Counted before the draw, so the display sees a new number. An unchanged number
                // is what makes a draw idle.
                if (s.newBlock)
                    ++count;
                const StatusDisplay::Colour c = display.update(count, run.designMode);
                EXPECT_EQ(c.r, s.colour.r)
                    << s.what << " (design " << run.designMode << ", draw " << i << ")";
                EXPECT_EQ(c.g, s.colour.g)
                    << s.what << " (design " << run.designMode << ", draw " << i << ")";
                EXPECT_EQ(c.b, s.colour.b)
                    << s.what << " (design " << run.designMode << ", draw " << i << ")";
            }
        }
    }
}

// Loads the plug-in into a host with its own folder, aircraft and keys, checks the window while
// idle, then sends one encrypted command over UDP and waits for the colour to change.
TEST(StatusWindowTable, DrawnInTheSimulator)
{
    struct Case
    {
        const char* what;
        int width, height;
        const char* config;  // VaskelSimu.cfg after the destination lines
        std::string text;
        Rgb idle, data;
    } cases[] = {
        {"1600 x 900, loaded multirotor", 1600, 900, "IsDesignMode=0\n",
         "Vaskel SimuShell [1.6.0] [??][Aft:MR] FCS link [100.0 fps]", kWhite, kData},
        {"1280 x 1024, design mode type 2", 1280, 1024, "IsDesignMode=73\nType=2\n",
         "Vaskel SimuShell [1.6.0] [MR][Aft:MR] FCS link [100.0 fps]", kIdleDesign, kDataDesign},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the host, so it is destroyed after it. The folder also goes when an
        // assertion leaves the test early.
        TempFolder temp("vkflight-window");
        ASSERT_TRUE(temp.created());
        const std::string folder = temp.path(), aircraft = folder + "/Aircraft";
        ::mkdir(aircraft.c_str(), 0755);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the host starts.
        std::ofstream(aircraft + "/VaskelType.txt") << "2\n";
        // Port 0 lets the system choose a free port, which is then written to the configuration.
        UdpPeer console(0);
        ASSERT_TRUE(console.Bound());
        std::ofstream(folder + "/VaskelSimu.cfg") << "FcsIP=127.0.0.1\nFcsPort=" << console.Port() << "\n"
                                                  << c.config;
        std::string error;
        LinkKeys keys;
        // The key file is written and then read back, so the test encrypts with the same keys the
        // plug-in finds in the folder.
        ASSERT_TRUE(LinkKeyFile::writeRandom(folder + "/" + LinkKeyFile::kFileName, error)) << error;
        ASSERT_TRUE(LinkKeyFile::load(folder + "/" + LinkKeyFile::kFileName, keys, error)) << error;

        simhost::SimHost host;
        host.SetSimulatorFolder(folder);
        host.SetAircraftFolder(aircraft);
        host.SetScreenSize(c.width, c.height);
        host.SetRendering(false);
        // 0.01 s a frame is what gives the 100.0 fps in the expected text.
        host.SetFrameTime(0.01);
        host.AddPlugin(VK_FLIGHT_PLUGIN);
        ASSERT_TRUE(host.Start()) << host.LastError();

        // Created 520 wide; every draw sets it to 560 wide over the same box.
        const int mid = c.width / 2;
        // No step has run yet, so this is the window as created. At 1600 x 900 it spans 540 to
        // 1060, and after drawing 520 to 1080.
        ASSERT_EQ(host.Windows().size(), 1u);
        simhost::WindowView w = host.Windows()[0];
        EXPECT_EQ((std::vector<int>{w.left, w.top, w.right, w.bottom}),
                  (std::vector<int>{mid - 260, c.height - 20, mid + 260, c.height - 50}));
        EXPECT_TRUE(w.visible);
        // The design mode idle colour appears from the eleventh idle draw, so fewer steps would
        // still show white.
        host.Step(12);  // more than 10 idle draws
        w = host.Windows()[0];
        EXPECT_EQ((std::vector<int>{w.left, w.top, w.right, w.bottom}),
                  (std::vector<int>{mid - 280, c.height - 20, mid + 280, c.height - 50}));
        const std::vector<simhost::BoxView> boxes = host.TranslucentBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ((std::vector<int>{boxes[0].left, boxes[0].top, boxes[0].right, boxes[0].bottom}),
                  (std::vector<int>{mid - 280, c.height - 20, mid + 280, c.height - 50}));
        std::vector<simhost::TextLine> lines = host.WindowTexts();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, c.text);
        // Centred on 6 pixels a character.
        EXPECT_EQ(lines[0].x, mid - int(c.text.size()) * 3);
        EXPECT_EQ(lines[0].y, c.height - 40);
        EXPECT_EQ((std::vector<float>(lines[0].rgb, lines[0].rgb + 3)),
                  (std::vector<float>{c.idle.r, c.idle.g, c.idle.b}));

        // A command block turns the text to the data colour at the next draw.
        Aes128 aes(keys.command);
        console.SendTo(56000, commandFrame(aes, CommandBlock(2).motor(1, 1500)));
        // The datagram arrives independently of the steps, so this polls for about two seconds at
        // most. It must look after every single step, because the text returns to the idle colour
        // after more than ten idle draws. Red works as the signal since it differs between idle
        // and data in both cases. If time runs out, the check below fails.
        for (int i = 0; i < 2000 && host.WindowTexts()[0].rgb[0] == c.idle.r; ++i) {
            usleep(1000);
            host.Step(1);
        }
        lines = host.WindowTexts();
        EXPECT_EQ((std::vector<float>(lines[0].rgb, lines[0].rgb + 3)),
                  (std::vector<float>{c.data.r, c.data.g, c.data.b}));
        // Ends this plug-in before the next case starts its own host.
        host.Stop();
    }
}
