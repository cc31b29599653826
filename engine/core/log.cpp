#include "engine/core/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

LogLevel g_level = LogLevel::Info;
FILE* g_file = nullptr;
bool g_fileFailed = false;
LogSink g_sink = nullptr;
void* g_sinkUser = nullptr;
// Lines come from helper threads too (a scene loading beside the graphics):
// one at a time, whole.
std::mutex g_lock;

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warn: return "warn";
    case LogLevel::Error: return "error";
  }
  return "?";
}

}  // namespace

void SetLogLevel(LogLevel level) { g_level = level; }

bool SetLogFile(const std::string& path) {
  if (g_file) {
    std::fclose(g_file);
    g_file = nullptr;
  }
  // The flag describes the current file only: it clears here on every call, even one that just
  // stops logging.
  g_fileFailed = false;
  if (path.empty()) return true;
  g_file = std::fopen(path.c_str(), "a");
  if (!g_file) {
    LOG_ERROR("cannot open log file '%s'", path.c_str());
    return false;
  }
  // A first line proves the file takes writes (a full disk fails here, not silently later).
  if (std::fputs("[info] log opened\n", g_file) < 0 || std::fflush(g_file) != 0) {
    std::fclose(g_file);
    // Cleared before the error is logged, because Log would otherwise write to the closed handle.
    g_file = nullptr;
    LOG_ERROR("cannot write log file '%s'", path.c_str());
    return false;
  }
  return true;
}

bool LogFileFailed() { return g_fileFailed; }

void SetLogSink(LogSink sink, void* user) {
  g_sink = sink;
  g_sinkUser = user;
}

void Log(LogLevel level, const char* format, ...) {
  if (level < g_level && !g_sink) return;
  char buffer[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  const std::lock_guard<std::mutex> hold(g_lock);
  if (g_sink) g_sink(level, buffer, g_sinkUser);
  if (level < g_level) return;
  std::fprintf(stderr, "[%s] %s\n", LevelName(level), buffer);
  if (g_file) {
    // A full disk shows only here; say so once on stderr and stop writing.
    if (std::fprintf(g_file, "[%s] %s\n", LevelName(level), buffer) < 0 || std::fflush(g_file) != 0) {
      std::fprintf(stderr, "[error] cannot write the log file; it stops here\n");
      std::fclose(g_file);
      g_file = nullptr;
      g_fileFailed = true;
    }
  }
}

}  // namespace engine
