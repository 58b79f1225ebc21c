/*
 * Runs the command-line host as a child process and judges it by exit status and printed text.
 * Simhost() builds the shell command, merges standard error into the captured output and waits for
 * the process to end. The tests search that output for fragments instead of comparing it whole, so
 * additional lines do not break them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct Outcome
{
    int status;
    std::string out;
};

// The arguments reach the shell unescaped, so a path that may hold spaces needs its own quotes. A
// status of -1 means that the pipe could not be opened or the process did not exit normally, for
// example when a signal ended it.
Outcome Simhost(const std::string& arguments)
{
    Outcome run{-1, ""};
    FILE* pipe = popen(("'" SIMHOST_PATH "' " + arguments + " 2>&1").c_str(), "r");
    if (!pipe)
        return run;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe))
        run.out += buffer;
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(SimHostCliTest, HelpDescribesTheOptions)
{
    const Outcome run = Simhost("--help");
    EXPECT_EQ(run.status, 0);
    for (const char* option :
         {"--folder", "--plugin", "--frames", "--version", "--aircraft", "--png", "--realtime", "--lenient"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

TEST(SimHostCliTest, HoversAtTheHoverSpeedAndRunsAPlugin)
{
    const Outcome hover = Simhost(
        "--no-render --place 0,10,0 --rotors hover --seconds 2 --print sim/flightmodel/position/local_y");
    EXPECT_EQ(hover.status, 0);
    EXPECT_NE(hover.out.find("t=2.000 sim/flightmodel/position/local_y=10\n"), std::string::npos)
        << hover.out;

    // The probe asks to be called every frame, so 4 frames give loop_calls=4. PROBE READY appears
    // from its second window draw on.
    const Outcome probe =
        Simhost("--lenient --plugin '" ROLE_PROBE_PATH "' --frames 4 --version 860 --print probe/loop_calls "
                "--print probe/sim_version");
    EXPECT_EQ(probe.status, 0) << probe.out;
    EXPECT_NE(probe.out.find("\"Tolvo Role Probe\" started"), std::string::npos) << probe.out;
    EXPECT_NE(probe.out.find("probe/loop_calls=4 probe/sim_version=860"), std::string::npos) << probe.out;
    EXPECT_NE(probe.out.find("window text: PROBE READY"), std::string::npos) << probe.out;
}

TEST(SimHostCliTest, BadInputIsRefusedClearly)
{
    // Status 2 goes with a malformed command line, 1 with a well-formed one whose plug-in file
    // does not exist.
    const struct
    {
        const char* arguments;
        int status;
        const char* message;
    } cases[] = {
        {"--bogus", 2, "unknown option --bogus"},
        {"--frames", 2, "--frames needs a value"},
        {"--screen 12", 2, "bad --screen"},
        {"--plugin /nonexistent/x.xpl", 1, "no plug-in file /nonexistent/x.xpl"},
        {"--frame-time 0", 2, "--frame-time must be positive"},
        {"--frames ten", 2, "bad --frames ten"},
        {"--set sim/aircraft/engine/acf_num_engines=x", 2, "bad --set"},
    };
    for (const auto& c : cases) {
        const Outcome run = Simhost(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << c.arguments << ": " << run.out;
    }
}

}  // namespace
