// tolvo_tracker_board_emulator: the video tracker board, for tests and the demo.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "TrackerBoardEmulator.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

void usage(std::FILE* to) {
  std::fprintf(to,
               "usage: tolvo_tracker_board_emulator (--port DEVICE | --pty-link PATH) [options]\n"
               "Speaks as the video tracker board: sends 8-byte status frames, idle or locked on a picture\n"
               "position, and prints the 48-byte release, lock and status frames it receives once a second.\n"
               "  --port DEVICE      open an existing serial device\n"
               "  --pty-link PATH    create a pseudo-terminal and link its far end at PATH\n"
               "  --rate HZ          status frames per second (default 50)\n"
               "  --lock X Y         start locked at picture position X Y (pixels, y downwards)\n"
               "  --no-obey          ignore the lock and release frames (by default a lock frame locks\n"
               "                     at its position and a release frame releases)\n"
               "  --step 'T ACTION'  a scripted change at T seconds; may be repeated. ACTION is\n"
               "                     lock X Y | idle\n"
               "  --script FILE      steps from a file, one a line ('#' starts a comment)\n"
               "  --duration S       stop after S seconds (default: until interrupted)\n"
               "  --quiet            print only the final totals\n"
               "  --help             this text\n");
}

bool number(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end != text && *end == '\0';
}
}  // namespace

int main(int argc, char** argv) {
  TrackerBoardEmulator::Options options;
  std::string port, ptyLink;
  double duration = 0;
  bool quiet = false;
  auto fail = [](const std::string& why) {
    std::fprintf(stderr, "tolvo_tracker_board_emulator: %s\n", why.c_str());
    std::exit(2);
  };
  auto addStep = [&](const std::string& text) {
    TrackerBoardEmulator::Step step;
    std::string error;
    if (!TrackerBoardEmulator::parseStep(text, step, error)) fail(error);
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
    else if (a == "--lock") {
      options.locked = true;
      options.x = int16_t(numberValue(-32767, 32767));
      options.y = int16_t(numberValue(-32767, 32767));
    } else if (a == "--no-obey") options.obey = false;
    else if (a == "--step") addStep(value());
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
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);

  SerialLine line;
  std::string error;
  if (!(port.empty() ? line.openPty(ptyLink, error) : line.openDevice(port, error))) {
    std::fprintf(stderr, "tolvo_tracker_board_emulator: %s\n", error.c_str());
    return 1;
  }
  if (!ptyLink.empty()) std::printf("tracker board at %s (%s)\n", ptyLink.c_str(), line.slaveName().c_str());
  TrackerBoardEmulator emulator;
  if (!emulator.start(line, options, error)) {
    std::fprintf(stderr, "tolvo_tracker_board_emulator: %s\n", error.c_str());
    return 1;
  }
  std::fflush(stdout);
  const auto started = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); };
  double lastPrint = 0;
  TrackerBoardEmulator::Stats before;
  while (!g_stop && (duration <= 0 || elapsed() < duration)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (elapsed() - lastPrint < 1.0) continue;
    lastPrint += 1.0;
    const TrackerBoardEmulator::Stats now = emulator.stats();
    if (!quiet) {
      int16_t x = 0, y = 0;
      const bool locked = emulator.locked(&x, &y);
      std::printf("sent %llu/s %s", (unsigned long long)(now.statusSent - before.statusSent),
                  locked ? "LOCK" : "IDLE");
      if (locked) std::printf(" at %d %d", x, y);
      std::printf(" | received release %llu lock %llu default-lock %llu status %llu bad %llu",
                  (unsigned long long)(now.releaseFrames - before.releaseFrames),
                  (unsigned long long)(now.lockFrames - before.lockFrames),
                  (unsigned long long)(now.defaultLockFrames - before.defaultLockFrames),
                  (unsigned long long)(now.statusFrames - before.statusFrames),
                  (unsigned long long)(now.badFrames - before.badFrames));
      TrackerBoardEmulator::BoardStatus s;
      if (emulator.latestStatus(s))
        std::printf(" | %04d-%02d-%02d %02d:%02d:%02d lat %.7f lon %.7f alt %.1f yaw %.1f pitch %.1f", s.year,
                    s.month, s.day, s.hour, s.minute, s.second, s.latitude, s.longitude, s.altitude, s.yaw, s.pitch);
      std::printf("\n");
      std::fflush(stdout);
    }
    before = now;
  }
  emulator.stop();
  const TrackerBoardEmulator::Stats st = emulator.stats();
  std::printf("sent %llu status frames; received %llu release, %llu lock, %llu default-lock and %llu status frames "
              "(%llu bad, %llu bytes skipped)\n",
              (unsigned long long)st.statusSent, (unsigned long long)st.releaseFrames,
              (unsigned long long)st.lockFrames, (unsigned long long)st.defaultLockFrames,
              (unsigned long long)st.statusFrames, (unsigned long long)st.badFrames,
              (unsigned long long)st.skippedBytes);
  return 0;
}
