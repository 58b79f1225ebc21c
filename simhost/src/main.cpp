// simhost: runs the plug-ins of a simulator folder (or named ones) frame by frame.
#include "HostCommandLine.h"

int main(int argc, char** argv)
{
    return HostCommandLine::Run(argc, argv);
}
