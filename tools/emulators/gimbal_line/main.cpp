// tolvo_gimbal_line_emulator: the FCS's gimbal line, for tests and the demo.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "GimbalLineEmulator.h"
#include "GpsTime.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

void usage(std::FILE* to) {
  std::fprintf(to,
               "usage: tolvo_gimbal_line_emulator (--port DEVICE | --pty-link PATH) [options]\n"
               "Speaks as the FCS's gimbal line: sends navigation and gimbal command frames at a set rate\n"
               "and prints the gimbal feedback it decodes once a second.\n"
               "  --port DEVICE        open an existing serial device\n"
               "  --pty-link PATH      create a pseudo-terminal and link its far end at PATH\n"
               "  --rate HZ            frames per second (default 50)\n"
               "  --lat DEG --lon DEG --alt M   aircraft position in the navigation items (default 0)\n"
               "  --time 'Y-M-D h:m:s' navigation date and time (default: the system clock, UTC)\n"
               "  --rates PITCH YAW    rate words at start (+-10000 = +-30 deg/s, default 0 0)\n"
               "  --step 'T ACTION'    a scripted step at T seconds; may be repeated. ACTION is one of\n"
               "                         rates PITCH YAW | zoom up|down | mode SUB [V1 V2] |\n"
               "                         position LAT LON ALT\n"
               "                       (mode 3 V1 V2 locks at a position, 3 0 0 at the centre, 18 releases)\n"
               "  --script FILE        steps from a file, one a line ('#' starts a comment)\n"
               "  --duration S         stop after S seconds (default: until interrupted)\n"
               "  --quiet              print only the final totals\n"
               "  --help               this text\n");
}

bool parseTime(const char* text, uint32_t& packed) {
  GpsTime t;
  if (std::sscanf(text, "%d-%d-%d %d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second) != 6 ||
      t.year < 2010 || t.year > 2073 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 ||
      t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59)
    return false;
  packed = t.pack();
  return true;
}

bool number(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end != text && *end == '\0';
}
}  // namespace

int main(int argc, char** argv) {
  GimbalLineEmulator::Options options;
  std::string port, ptyLink;
  double duration = 0;
  bool quiet = false;
  auto fail = [](const std::string& why) {
    std::fprintf(stderr, "tolvo_gimbal_line_emulator: %s\n", why.c_str());
    std::exit(2);
  };
  auto addStep = [&](const std::string& text) {
    GimbalLineEmulator::Step step;
    std::string error;
    if (!GimbalLineEmulator::parseStep(text, step, error)) fail(error);
    options.script.push_back(step);
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) fail(a + " needs a value");
      return argv[++i];
    };
    auto numberValue = [&](double lo, double hi) {
      double v = 0;
      const char* text = value();
      if (!number(text, v) || v < lo || v > hi) fail(a + ": '" + text + "' is not a number in range");
      return v;
    };
    if (a == "--help" || a == "-h") {
      usage(stdout);
      return 0;
    } else if (a == "--port") port = value();
    else if (a == "--pty-link") ptyLink = value();
    else if (a == "--rate") options.rateHz = numberValue(0.1, 1000);
    else if (a == "--lat") options.navigation.latitude = numberValue(-90, 90);
    else if (a == "--lon") options.navigation.longitude = numberValue(-180, 180);
    else if (a == "--alt") options.navigation.altitude = numberValue(-2e6, 2e6);
    else if (a == "--time") {
      const char* text = value();
      if (!parseTime(text, options.navigation.time)) fail(std::string("--time: '") + text + "' is not Y-M-D h:m:s (2010..2073)");
    } else if (a == "--rates") {
      options.pitchRate = int16_t(numberValue(-32767, 32767));
      options.yawRate = int16_t(numberValue(-32767, 32767));
    } else if (a == "--step") addStep(value());
    else if (a == "--script") {
      const char* path = value();
      std::ifstream in(path);
      if (!in) fail(std::string("cannot read ") + path);
      std::string line;
      while (std::getline(in, line)) {
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        addStep(line);
      }
    } else if (a == "--duration") duration = numberValue(0, 1e9);
    else if (a == "--quiet") quiet = true;
    else {
      usage(stderr);
      return 2;
    }
  }
  if (port.empty() == ptyLink.empty()) {
    usage(stderr);
    return 2;
  }
  std::stable_sort(options.script.begin(), options.script.end(),
                   [](const GimbalLineEmulator::Step& x, const GimbalLineEmulator::Step& y) { return x.at < y.at; });
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);

  SerialLine line;
  std::string error;
  if (!(port.empty() ? line.openPty(ptyLink, error) : line.openDevice(port, error))) {
    std::fprintf(stderr, "tolvo_gimbal_line_emulator: %s\n", error.c_str());
    return 1;
  }
  if (!ptyLink.empty()) std::printf("gimbal line at %s (%s)\n", ptyLink.c_str(), line.slaveName().c_str());
  GimbalLineEmulator emulator;
  if (!emulator.start(line, options, error)) {
    std::fprintf(stderr, "tolvo_gimbal_line_emulator: %s\n", error.c_str());
    return 1;
  }
  std::fflush(stdout);
  const auto started = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); };
  double lastPrint = 0;
  while (!g_stop && (duration <= 0 || elapsed() < duration)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (elapsed() - lastPrint < 1.0) continue;
    lastPrint += 1.0;
    const uint64_t commands = emulator.takeCommandCount(), feedback = emulator.takeFeedbackCount();
    if (quiet) continue;
    GimbalLineEmulator::Feedback f;
    if (!emulator.latest(f)) {
      std::printf("commands %llu/s, feedback %llu/s, none decoded yet\n", (unsigned long long)commands,
                  (unsigned long long)feedback);
    } else {
      std::printf("commands %llu/s, feedback %llu/s | tracking %s (0x%02X) | pitch %.1f yaw %.1f deg | "
                  "rates x %.2f y %.2f z %.2f deg/s\n",
                  (unsigned long long)commands, (unsigned long long)feedback, f.tracking ? "yes" : "no", f.status,
                  f.pitch, f.yaw, f.rateX, f.rateY, f.rateZ);
    }
    std::fflush(stdout);
  }
  emulator.stop();
  const GimbalLineEmulator::Stats st = emulator.stats();
  std::printf("sent %llu command and %llu navigation frames, %llu mode items; received %llu feedback frames "
              "(%llu rejected, %llu other)\n",
              (unsigned long long)st.commandsSent, (unsigned long long)st.navigationSent,
              (unsigned long long)st.modeItemsSent, (unsigned long long)st.feedbackGood,
              (unsigned long long)st.feedbackBad, (unsigned long long)st.otherFrames);
  return 0;
}
