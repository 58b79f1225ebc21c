// Where the recording setting comes from: the console's command line.
#include "CaptureSettings.h"

#include <gtest/gtest.h>

namespace {

// Runs a table of argument lists through CaptureSettings::fromArguments and checks its on/off
// answer and, when on, the folder it put in the options. The folder may be the next argument or
// follow an equals sign; a missing or empty folder, another option in its place, or a longer
// option name leaves recording off.
TEST(CaptureSettings, RecordTakesAFolder)
{
    struct Case
    {
        QStringList arguments;
        bool on;
        QString folder;
    };
    const Case cases[] = {
        {{"TolvoConsole"}, false, QString()},
        {{"TolvoConsole", "--record", "/tmp/run"}, true, "/tmp/run"},
        {{"TolvoConsole", "--record=/tmp/other"}, true, "/tmp/other"},
        {{"TolvoConsole", "-style", "fusion", "--record", "rel/dir"}, true, "rel/dir"},
        {{"TolvoConsole", "--record"}, false, QString()},
        {{"TolvoConsole", "--record", "--flight"}, false, QString()},
        {{"TolvoConsole", "--record="}, false, QString()},
        {{"TolvoConsole", "--recording", "/tmp/x"}, false, QString()},
    };
    for (const Case& c : cases) {
        Capture::Options o;
        EXPECT_EQ(CaptureSettings::fromArguments(c.arguments, &o), c.on)
            << c.arguments.join(' ').toStdString();
        // The folder is compared only when recording is on, so the off cases promise nothing about
        // o.directory.
        if (c.on)
            EXPECT_EQ(o.directory, c.folder);
    }
}

}  // namespace
