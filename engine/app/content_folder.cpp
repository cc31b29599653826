/*
 * Finds the content folder by testing places relative to the running program, in order of
 * preference.
 */
#include "engine/app/content_folder.h"

#include <filesystem>
#include <system_error>

#include <SDL.h>

namespace engine {

std::string ProgramFolder() {
  // SDL reads /proc/self/exe on Linux and the bundle or module path elsewhere.
  char* base = SDL_GetBasePath();
  if (!base) return {};
  std::string folder = base;
  SDL_free(base);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::vector<std::string> ContentCandidates(const std::string& programFolder, const std::string& name) {
  std::vector<std::string> candidates;
  if (programFolder.empty()) return candidates;
  const std::filesystem::path folder(programFolder);
  candidates.push_back((folder / "resources").lexically_normal().string());
  // "/usr/bin" with the name "game" gives "/usr/share/game". Only the text is normalised; the disk
  // is not read.
  if (!name.empty()) candidates.push_back((folder / ".." / "share" / name).lexically_normal().string());
  return candidates;
}

std::string FirstFolder(const std::vector<std::string>& candidates) {
  for (const std::string& c : candidates) {
    std::error_code ec;
    // With an error code, a missing or unreadable path counts as no folder instead of throwing.
    if (std::filesystem::is_directory(c, ec)) return c;
  }
  return {};
}

}  // namespace engine
