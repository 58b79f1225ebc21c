#include "LinkKeyFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "SecureBytes.h"

namespace vkflight {

void LinkKeys::wipe() {
  wipeBytes(command, sizeof command);
  wipeBytes(sensor, sizeof sensor);
}

namespace {
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool parseKey(const char* text, size_t len, uint8_t out[16]) {
  while (len > 0 && (text[len - 1] == ' ' || text[len - 1] == '\t' || text[len - 1] == '\r')) --len;
  if (len != 32) return false;
  for (size_t i = 0; i < 16; ++i) {
    int hi = hexValue(text[2 * i]);
    int lo = hexValue(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    out[i] = uint8_t(hi << 4 | lo);
  }
  return true;
}
}  // namespace

bool LinkKeyFile::load(const std::string& path, LinkKeys& keys, std::string& error) {
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) {
    error = "link key file \"" + path + "\" cannot be read: " + std::strerror(errno);
    return false;
  }
  bool haveCommand = false, haveSensor = false, bad = false;
  char line[256];
  int lineNo = 0;
  while (std::fgets(line, sizeof line, f)) {
    ++lineNo;
    size_t len = std::strcspn(line, "\n");
    line[len] = '\0';
    const char* p = line;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '\0' || *p == '\r' || *p == '#') continue;
    const char* eq = std::strchr(p, '=');
    uint8_t* target = nullptr;
    bool* have = nullptr;
    if (eq && size_t(eq - p) == 7 && std::strncmp(p, "command", 7) == 0) {
      target = keys.command;
      have = &haveCommand;
    } else if (eq && size_t(eq - p) == 6 && std::strncmp(p, "sensor", 6) == 0) {
      target = keys.sensor;
      have = &haveSensor;
    }
    if (!target || !parseKey(eq + 1, std::strlen(eq + 1), target)) {
      error = "link key file \"" + path + "\": line " + std::to_string(lineNo) +
              " is not command=<32 hex digits> or sensor=<32 hex digits>";
      bad = true;
      break;
    }
    *have = true;
  }
  wipeBytes(line, sizeof line);
  std::fclose(f);
  if (!bad && !(haveCommand && haveSensor)) {
    error = "link key file \"" + path + "\" lacks the " + (haveCommand ? "sensor" : "command") + " key";
    bad = true;
  }
  if (bad) keys.wipe();
  return !bad;
}

bool LinkKeyFile::write(const std::string& path, const LinkKeys& keys, std::string& error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) {
    error = "link key file \"" + path + "\" cannot be written: " + std::strerror(errno);
    return false;
  }
  char text[96];
  static const char* hex = "0123456789abcdef";
  size_t n = 0;
  auto put = [&](const char* name, const uint8_t* key) {
    for (const char* c = name; *c; ++c) text[n++] = *c;
    text[n++] = '=';
    for (int i = 0; i < 16; ++i) {
      text[n++] = hex[key[i] >> 4];
      text[n++] = hex[key[i] & 15];
    }
    text[n++] = '\n';
  };
  put("command", keys.command);
  put("sensor", keys.sensor);
  bool ok = ::write(fd, text, n) == ssize_t(n);
  wipeBytes(text, sizeof text);
  ::close(fd);
  if (!ok) error = "link key file \"" + path + "\" cannot be written";
  return ok;
}

bool LinkKeyFile::writeRandom(const std::string& path, std::string& error) {
  LinkKeys keys;
  if (!randomBytes(keys.command, 16) || !randomBytes(keys.sensor, 16)) {
    error = "no random bytes for the link keys";
    return false;
  }
  bool ok = write(path, keys, error);
  keys.wipe();
  return ok;
}

}  // namespace vkflight
