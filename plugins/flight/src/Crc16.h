#pragma once
#include <cstddef>
#include <cstdint>

namespace vkflight {
// CRC-16/MODBUS (reflected 0xA001, initial 0xFFFF), bit by bit.
inline uint16_t crc16Modbus(const uint8_t* data, size_t count) {
  uint16_t v = 0xFFFF;
  for (size_t i = 0; i < count; ++i) {
    v ^= data[i];
    for (int b = 0; b < 8; ++b) v = (v & 1) ? uint16_t((v >> 1) ^ 0xA001) : uint16_t(v >> 1);
  }
  return v;
}
}  // namespace vkflight
