#pragma once

#include <QColor>

// Accent colours of the two editions: orange for the full edition (gimbal line
// and tracker board present), blue for the flight-only edition.
namespace VkAccent {

inline QColor fullEdition()
{
    return QColor(226, 128, 29);
}
inline QColor flightEdition()
{
    return QColor(8, 141, 242);
}
inline QColor forEdition(bool gimbalSupport)
{
    return gimbalSupport ? fullEdition() : flightEdition();
}

}  // namespace VkAccent
