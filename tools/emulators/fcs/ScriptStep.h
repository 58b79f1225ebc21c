#pragma once
#include <istream>
#include <string>

// The frame of a scripted step's text, "T ACTION ...": the emulators parse
// what lies between.
namespace ScriptStep {

// Reads the time (seconds, not negative) and the action's name.
bool readHead(std::istream& in, const std::string& text, double& at, std::string& action, std::string& error);
// True when nothing is left after the action's values.
bool atEnd(std::istream& in, const std::string& text, std::string& error);

}  // namespace ScriptStep
