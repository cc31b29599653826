// The save file: any bytes on disk as the store's file. Opening never crashes
// and never loses the bytes: a file that is not a usable store is moved aside
// whole, and the store that opens can be read and written.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/store/store.h"

namespace {

std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::SetLogLevel(engine::LogLevel::Error);
    return true;
  }();
  (void)quiet;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("stillstep-fuzz-store-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "progress.db";
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  {
    std::string error;
    std::unique_ptr<engine::Store> store = engine::Store::Open(file.string(), &error);
    if (store) {
      (void)store->GetInt("STAGE", 1);
      (void)store->HasKey("COIN");
      (void)store->SetInt("FUZZ", 7);
      if (!store->MovedAside().empty() && Slurp(store->MovedAside()) != bytes) std::abort();
    }
  }
  std::filesystem::remove_all(dir);
  return 0;
}
