// WavWriter: writes interleaved stereo float samples to a WAV file.
//
// 32-bit IEEE float, 48 kHz, two channels. The header's sizes are written
// again at every Flush and at close, so a file cut short by a crash still
// holds the sound written up to the last flush. RAII: the file closes with
// the writer.
//
// Not here: reading, other formats, resampling.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace engine {

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Creates (truncates) the file. False with `error` set if it cannot.
  bool Open(const std::string& path, std::string* error);
  bool IsOpen() const { return file_ != nullptr; }
  // Appends `frames` stereo frames. False once a write failed.
  bool Write(const float* interleaved, int frames);
  // Rewrites the header's sizes and flushes to disk.
  void Flush();
  void Close();
  int64_t Frames() const { return frames_; }

 private:
  void WriteHeader();
  std::FILE* file_ = nullptr;
  int64_t frames_ = 0;
  bool failed_ = false;
};

}  // namespace engine
