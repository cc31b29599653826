/*
 * Streams samples to disk behind a header whose sizes are known only later. Opening writes a
 * header for zero frames, which reserves its 58 bytes; samples are then appended after it, and
 * flushing or closing rewrites it from the running frame count. A failed write is remembered until
 * the next open.
 */
#include "engine/audio/wav_writer.h"

#include <cerrno>
#include <cstring>

#include "engine/audio/synth.h"

namespace engine {

namespace {

// Shifting puts the low byte first, as RIFF requires, whatever the host's byte order.
void Put32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void Put16(unsigned char* p, uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

}  // namespace

WavWriter::~WavWriter() { Close(); }

bool WavWriter::Open(const std::string& path, std::string* error) {
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  frames_ = 0;
  failed_ = false;
  WriteHeader();
  return true;
}

void WavWriter::WriteHeader() {
  // RIFF, an 18-byte fmt chunk (IEEE float), a fact chunk, then data.
  unsigned char h[58] = {};
  // One frame is two 4-byte floats, so 8 bytes.
  const uint32_t dataBytes = static_cast<uint32_t>(frames_ * 8);
  std::memcpy(h, "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 58 - 8 = 50, plus the samples.
  Put32(h + 4, 50 + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 18);
  Put16(h + 20, 3);  // IEEE float
  Put16(h + 22, 2);
  Put32(h + 24, kAudioRate);
  Put32(h + 28, kAudioRate * 8);
  Put16(h + 32, 8);
  Put16(h + 34, 32);
  Put16(h + 36, 0);
  std::memcpy(h + 38, "fact", 4);
  Put32(h + 42, 4);
  Put32(h + 46, static_cast<uint32_t>(frames_));
  std::memcpy(h + 50, "data", 4);
  Put32(h + 54, dataBytes);
  std::fseek(file_, 0, SEEK_SET);
  if (std::fwrite(h, 1, sizeof h, file_) != sizeof h) failed_ = true;
  // Back to the end, or the next samples would overwrite those already written.
  std::fseek(file_, 0, SEEK_END);
}

bool WavWriter::Write(const float* interleaved, int frames) {
  if (!file_ || failed_) return false;
  const size_t n = static_cast<size_t>(frames) * 2;
  if (std::fwrite(interleaved, sizeof(float), n, file_) != n) failed_ = true;
  frames_ += frames;
  return !failed_;
}

void WavWriter::Flush() {
  if (!file_) return;
  WriteHeader();
  std::fflush(file_);
}

void WavWriter::Close() {
  // Makes a second call harmless, such as the destructor's after an explicit close.
  if (!file_) return;
  WriteHeader();
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace engine
