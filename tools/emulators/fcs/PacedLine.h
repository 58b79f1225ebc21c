#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "SerialLine.h"

// The send-at-a-rate, read-in-between loop of the emulators that speak first.
namespace PacedLine {

// Why a run cannot start, in error; true when it can.
bool canStart(bool running, const SerialLine& line, double rateHz, std::string& error);

// Until stop is set: send(seconds since the start) once a period, reading up
// to readSize bytes at a time in between and handing them to receive. A run
// that falls behind sends once and waits a full period rather than bursting;
// reads wait at most 20 ms so that stop is seen soon.
void run(SerialLine& line, double rateHz, const std::atomic<bool>& stop, size_t readSize,
         const std::function<void(double elapsed)>& send,
         const std::function<void(const uint8_t* data, int n)>& receive);

}  // namespace PacedLine
