/*
 * Checks the start and end of a scripted step; both functions work on one stream, so the caller
 * reads the action's values between the two calls.
 */
#include "ScriptStep.h"

namespace ScriptStep {

bool readHead(std::istream& in, const std::string& text, double& at, std::string& action, std::string& error)
{
    // "2.5 hold 3" gives 2.5 and "hold", leaving " 3" in the stream.
    if (!(in >> at >> action) || at < 0) {
        error = "a step starts with a time in seconds and an action: " + text;
        return false;
    }
    return true;
}

bool atEnd(std::istream& in, const std::string& text, std::string& error)
{
    std::string rest;
    if (in >> rest) {
        error = "unexpected '" + rest + "' in step: " + text;
        return false;
    }
    return true;
}

}  // namespace ScriptStep
