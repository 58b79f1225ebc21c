#pragma once

// The simhost program's options (see --help): builds a SimHost from them,
// runs the frames and prints what was asked for. Returns the exit code.
class HostCommandLine
{
public:
    static int Run(int argc, char** argv);
};
