/*
 * Collects the file in a local string and moves it to the caller only once it is complete, so a
 * failure leaves `out` untouched. The limit is applied twice: to the size from stat, which refuses
 * a large regular file unopened, and to the bytes actually read.
 */
#include "engine/core/read_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <sys/stat.h>

namespace engine {

bool ReadFile(const std::string& path, size_t maxBytes, std::string& out, std::string* why) {
  auto fail = [why](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return fail(std::strerror(errno));
  if (S_ISDIR(info.st_mode)) return fail("is a folder, not a file");
  // Exactly maxBytes is still accepted, here and in the loop.
  if (S_ISREG(info.st_mode) && static_cast<unsigned long long>(info.st_size) > maxBytes) {
    return fail("is larger than " + std::to_string(maxBytes) + " bytes");
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) return fail(std::strerror(errno));
  std::string data;
  char buffer[65536];
  // Read in chunks up to one byte past the limit: pipes and devices have no size.
  for (;;) {
    const size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
    if (n > 0) {
      if (data.size() + n > maxBytes) return fail("is larger than " + std::to_string(maxBytes) + " bytes");
      data.append(buffer, n);
    }
    // A short read means end of file or an error, and only ferror tells which.
    if (n < sizeof buffer) {
      if (std::ferror(file.get())) return fail(std::string("cannot be read: ") + std::strerror(errno));
      break;
    }
  }
  out = std::move(data);
  return true;
}

}  // namespace engine
