#pragma once

#include "FlightDecoder.h"

#include <string>

namespace CapturePlot {

// The standard flight plot, six panels: altitude; attitude; body rates;
// commands; gimbal angles; packets per second of every link side. Drawn with
// Qt Charts off-screen (a QApplication must exist) and saved as PNG.
bool writePlot(const CaptureDecode::Decoded& decoded, const std::string& title, const std::string& path,
               int width, int height, std::string& error);

}  // namespace CapturePlot
