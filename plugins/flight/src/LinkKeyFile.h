#pragma once
#include <cstdint>
#include <string>

namespace vkflight {

// The two link keys, kept in a file of their own in the simulator folder:
//   command=<32 hex digits>
//   sensor=<32 hex digits>
// Blank lines and lines starting with '#' are skipped. The keys never appear in
// an error text.
struct LinkKeys {
  uint8_t command[16] = {};
  uint8_t sensor[16] = {};
  void wipe();
};

class LinkKeyFile {
public:
  static constexpr const char* kFileName = "VaskelLink.key";

  // Reads both keys; on failure returns false and sets error to one line that
  // names the file and the reason.
  static bool load(const std::string& path, LinkKeys& keys, std::string& error);
  // Writes a file with two fresh random keys (mode 0600). Used by tests and the demo.
  static bool writeRandom(const std::string& path, std::string& error);
  static bool write(const std::string& path, const LinkKeys& keys, std::string& error);
};

}  // namespace vkflight
