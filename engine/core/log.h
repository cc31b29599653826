// Log: the one log facility of the engine and the game.
//
// Writes leveled lines to stderr and, once SetLogFile is called, to a file as
// well. It does not buffer across frames, rotate files or format structured
// data. Messages are printf-style; each call writes one whole line.
#pragma once

#include <string>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3 };

// Lines below this level are dropped. Default Info.
void SetLogLevel(LogLevel level);
// Also append every line to this file (created if missing). Empty path stops it.
// Returns false, and logs why, when the file cannot be opened.
bool SetLogFile(const std::string& path);
// True once a write to the log file failed (full disk): the file was closed.
bool LogFileFailed();
// Writes one line: "[level] message". Lines from several threads come out
// whole, one at a time (the setters above and below are for the main thread
// while nothing else logs).
void Log(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A test hook: every line written is also handed to this function (null stops it).
using LogSink = void (*)(LogLevel level, const std::string& line, void* user);
void SetLogSink(LogSink sink, void* user);

}  // namespace engine

#define LOG_DEBUG(...) ::engine::Log(::engine::LogLevel::Debug, __VA_ARGS__)
#define LOG_INFO(...) ::engine::Log(::engine::LogLevel::Info, __VA_ARGS__)
#define LOG_WARN(...) ::engine::Log(::engine::LogLevel::Warn, __VA_ARGS__)
#define LOG_ERROR(...) ::engine::Log(::engine::LogLevel::Error, __VA_ARGS__)
