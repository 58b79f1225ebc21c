// The status window: its colour through idle, data and blink draws in both
// modes, and what the plug-in draws in simhost.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StatusDisplay.h"

using namespace vkflight;

namespace {
struct Rgb {
  float r, g, b;
};
const Rgb kWhite{1.0f, 1.0f, 1.0f};
const Rgb kIdleDesign{0.8f, 0.3f, 0.3f};
const Rgb kData{0.5625f, 0.8828f, 0.7305f};
const Rgb kDataBlink{0.56f, 0.88f, 0.73f};
const Rgb kDataDesign{0.9f, 0.7f, 0.7f};
const Rgb kDataDesignBlink{0.9f, 0.71f, 0.71f};
}  // namespace

TEST(StatusWindowTable, ColourThroughIdleDataAndBlinkDraws) {
  struct Segment {
    const char* what;
    int draws;
    bool newBlock;  // a command block arrived before each of these draws
    Rgb colour;     // at every draw of the segment
  };
  struct Run {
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
    uint64_t count = 0;
    for (const Segment& s : run.segments) {
      for (int i = 0; i < s.draws; ++i) {
        if (s.newBlock) ++count;
        const StatusDisplay::Colour c = display.update(count, run.designMode);
        EXPECT_EQ(c.r, s.colour.r) << s.what << " (design " << run.designMode << ", draw " << i << ")";
        EXPECT_EQ(c.g, s.colour.g) << s.what << " (design " << run.designMode << ", draw " << i << ")";
        EXPECT_EQ(c.b, s.colour.b) << s.what << " (design " << run.designMode << ", draw " << i << ")";
      }
    }
  }
}
