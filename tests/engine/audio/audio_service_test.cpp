// The audio service: offline frames in step with the game clock, the
// capture file, onsets in the frame asked for, start times, broken content,
// switches and ducking, a device that will not open and one still opening,
// nothing mixed while nothing hears it and a listener that joins late,
// preloads one a frame.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/scene/resources.h"
#include "engine/testing/harness.h"
#include "signal.h"

namespace {

using namespace audio_test;

// One frame at 60 per second is 800 samples per channel at 48000 Hz, the unit behind the sample
// positions below.
constexpr float kFrame = 1.0f / 60.0f;

// Sets an environment variable for a scope, then puts it back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (old) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (had_) {
      setenv(name_.c_str(), old_.c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }

 private:
  std::string name_, old_;
  bool had_ = false;
};

// A resources folder of our own with a few sounds and a track.
class AudioServiceTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = engine::MakeTempFolder("stillstep-audio-");
    ASSERT_FALSE(root_.empty());
    Write("Sound/beep.json", R"({"layers": [{"wave": "sine", "freq": 1000, "duration": 0.05, "sustain": 1}]})");
    Write("Sound/broken.json", R"({"layers": [{"wave": "sine", "freq": 1000}]})");
    Write("Sound/garbled.json", R"({"layers": [)");
    Write("Music/tune.json", R"({"bpm": 120, "gain": 1, "channels": [{"wave": "sine", "gain": 1, "sustain": 1,
        "gate": 1, "pattern": "A4 -"}]})");
    resources_ = std::make_unique<engine::Resources>(root_);
    audio_ = std::make_unique<engine::Audio>(*resources_);
  }
  // The service was built on resources_, so it goes first. The log sink may still hold a pointer
  // to log_, which dies with the fixture, so it is cleared before the next test can log anything.
  void TearDown() override {
    audio_.reset();
    engine::SetLogSink(nullptr, nullptr);
    engine::RemoveFolder(root_);
  }
  // The path needs exactly one folder, as in "Sound/beep.json": the part before the first slash is
  // created under the root, and the file is then written into it.
  void Write(const std::string& path, const std::string& text) {
    const std::string dir = root_ + "/" + path.substr(0, path.find('/'));
    std::string mk = "mkdir -p " + dir;
    ASSERT_EQ(std::system(mk.c_str()), 0);
    std::ofstream(root_ + "/" + path) << text;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) audio_->EndFrame(kFrame);
  }
  // A lambda without captures can be passed as a plain function pointer, so the list of lines
  // travels through the user pointer instead.
  void CaptureLog() {
    engine::SetLogSink([](engine::LogLevel, const std::string& line, void* user) {
      static_cast<std::vector<std::string>*>(user)->push_back(line);
    }, &log_);
  }

  std::string root_;
  std::unique_ptr<engine::Resources> resources_;
  std::unique_ptr<engine::Audio> audio_;
  std::vector<std::string> log_;
};

TEST_F(AudioServiceTest, RendersExactlyTheFramesTimeInStep) {
  engine::AudioSettings s;
  s.mix = true;  // nothing records: mixed only because it is asked for
  ASSERT_TRUE(audio_->Open(s, nullptr));
  EXPECT_TRUE(audio_->Offline());
  Frames(60);
  EXPECT_EQ(audio_->RenderedFrames(), 48000);
  // Uneven frame times never drift: the clock decides.
  for (float dt : {0.013f, 0.021f, 0.0333f, 0.05f}) audio_->EndFrame(dt);
  EXPECT_EQ(audio_->RenderedFrames(), std::llround((1.0 + 0.013 + 0.021 + 0.0333 + 0.05) * 48000));
}

TEST_F(AudioServiceTest, EachSoundStartsInTheBlockOfItsFrame) {
  ASSERT_TRUE(audio_->Open({}, nullptr));
  audio_->StartRecording();
  Frames(3);
  // Sounds are asked for in frames 3, 5 and 7, before the frame is rendered, so their onsets are
  // samples 2400, 4000 and 5600. Playing after the render would move each one 800 samples later.
  for (int frame = 3; frame < 9; ++frame) {
    if (frame % 2 == 1) {
      EXPECT_NE(audio_->Play("beep"), 0u);
    }
    Frames(1);
  }
  engine::PlayParams later;
  // Nine frames have passed, so this is about 0.15 + 0.5 = 0.65 s, near sample 31200. The 40
  // frames that follow carry the recording to sample 39200, well past it.
  later.at = audio_->Now() + 0.5;
  audio_->Play("beep", later);
  const double laterAt = later.at;
  Frames(40);
  const std::vector<engine::Audio::Onset> onsets = audio_->TakeOnsets();
  ASSERT_EQ(onsets.size(), 4u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(onsets[k].name, "beep");
    EXPECT_EQ(onsets[k].frame, (3 + 2 * k) * 800) << "sound " << k;
  }
  EXPECT_EQ(onsets[3].frame, std::llround(laterAt * 48000));
  // And the recording hears them there: silence, then the tone.
  const std::vector<float> left = Channel(audio_->TakeRecording(), 0);
  ASSERT_EQ(left.size(), 49u * 800u);
  EXPECT_EQ(Rms(left, 0, 3 * 800), 0.0);
  EXPECT_GT(Rms(left, 3 * 800, 4 * 800), 0.05);
}

TEST_F(AudioServiceTest, BrokenSoundsAreReportedOnceAndPlayNothing) {
  ASSERT_TRUE(audio_->Open({}, nullptr));
  CaptureLog();
  // Three kinds of failure: a layer without its duration, JSON that is cut short, and a file that
  // does not exist.
  const struct { const char* name; const char* says; } cases[] = {
      {"broken", "Sound/broken: layers[0].duration: missing"},
      {"garbled", "Sound/garbled"},
      {"absent", "Sound/absent"},
  };
  for (const auto& c : cases) {
    log_.clear();
    EXPECT_EQ(audio_->Play(c.name), 0u);
    EXPECT_FALSE(audio_->Preload(c.name));
    // A third request for the same name: the sound must still be refused, but the log is checked
    // for one mention across all three.
    EXPECT_EQ(audio_->Play(c.name), 0u);
    size_t mentions = 0;
    for (const std::string& line : log_) mentions += line.find(c.says) != std::string::npos ? 1 : 0;
    EXPECT_EQ(mentions, 1u) << c.name;
  }
  EXPECT_TRUE(audio_->Preload("beep"));
  EXPECT_FALSE(audio_->PlayMusic("nothing"));
  EXPECT_EQ(audio_->MusicName(), "");
}

TEST_F(AudioServiceTest, SwitchesAndDuckingSilenceTheirBuses) {
  ASSERT_TRUE(audio_->Open({}, nullptr));
  audio_->StartRecording();
  ASSERT_TRUE(audio_->PlayMusic("tune"));
  Frames(30);
  audio_->SetDucked(true);
  Frames(30);
  audio_->SetDucked(false);
  audio_->SetMusicOn(false);
  Frames(60);
  std::vector<float> left = Channel(audio_->TakeRecording(), 0);
  // Each 30-frame stretch is 24000 samples, and only its second half is measured, so the gain has
  // settled: full level up to 24000, ducked up to 48000. The music is switched off at 48000 and
  // its silence is measured over the last 12000 samples.
  const double full = Rms(left, 12000, 24000);
  const double ducked = Rms(left, 36000, 48000);
  EXPECT_GT(full, 0.1);
  EXPECT_NEAR(ducked / full, 0.2, 0.02);
  EXPECT_EQ(Rms(left, 84000, 96000), 0.0);  // off: true silence, after a glide

  // With effects off, a sound is refused with id 0, not played silently. Turning them on again
  // must make the same call succeed.
  audio_->SetEffectsOn(false);
  EXPECT_EQ(audio_->Play("beep"), 0u);
  audio_->SetEffectsOn(true);
  audio_->SetMusicOn(true);
  EXPECT_NE(audio_->Play("beep"), 0u);
}

TEST_F(AudioServiceTest, CaptureFileHoldsWhatWasRendered) {
  const std::string wav = root_ + "/capture.wav";
  engine::AudioSettings s;
  s.capturePath = wav;
  s.device = true;  // a capture renders offline even in a window
  ASSERT_TRUE(audio_->Open(s, nullptr));
  EXPECT_FALSE(audio_->HasDevice());
  audio_->Play("beep");
  Frames(30);
  audio_.reset();  // closes the file
  std::ifstream in(wav, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A 58-byte header, then 30 frames of 800 samples with 8 bytes each, for two channels of 4-byte
  // floats: 192000 bytes of data, 192058 in all.
  ASSERT_EQ(bytes.size(), 58u + 30u * 800u * 8u);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(bytes.substr(50, 4), "data");
  uint32_t dataBytes = 0;
  // The size field follows the "data" tag at byte 50. It is copied out because a pointer into the
  // string need not be aligned for a 32-bit read.
  std::memcpy(&dataBytes, bytes.data() + 54, 4);
  EXPECT_EQ(dataBytes, 30u * 800u * 8u);
  float first[4];
  // Skips the first stereo sample, 8 bytes, because a sine starts at zero and would look like
  // silence.
  std::memcpy(first, bytes.data() + 58 + 8, sizeof first);
  EXPECT_NE(first[0], 0.0f);  // the beep from the first frame on

  engine::Audio other(*resources_);
  std::string error;
  // The folders in this path do not exist, so the file cannot be created and Open must fail,
  // naming the file.
  s.capturePath = root_ + "/no/such/folder/x.wav";
  EXPECT_FALSE(other.Open(s, &error));
  EXPECT_NE(error.find("x.wav"), std::string::npos);
}

TEST_F(AudioServiceTest, NoDeviceIsOneLineAndSilentPlay) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  CaptureLog();
  engine::AudioSettings s;
  s.device = true;
  EXPECT_TRUE(audio_->Open(s, nullptr));
  audio_->SettleDevice();
  EXPECT_FALSE(audio_->HasDevice());
  EXPECT_TRUE(audio_->Silent());
  EXPECT_NE(audio_->Play("beep"), 0u);
  Frames(10);
  EXPECT_EQ(audio_->RenderedFrames(), 0);  // nothing hears it: nothing is mixed
  // A recording still hears what plays from then on.
  audio_->StartRecording();
  audio_->Play("beep");
  Frames(3);
  EXPECT_GT(Peak(audio_->TakeRecording()), 0.1);
  size_t lines = 0;
  for (const std::string& line : log_) lines += line.find("audio") != std::string::npos ? 1 : 0;
  EXPECT_EQ(lines, 1u);
  if (old) {
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  } else {
    unsetenv("SDL_AUDIODRIVER");
  }
}

// Heard or not, the service takes the same requests; unheard, it mixes
// nothing, and a listener that joins hears what one there from the start
// hears of what plays from then on, at the gains set before it came.
TEST_F(AudioServiceTest, UnheardNothingIsMixedAndALateListenerHearsTheSame) {
  engine::AudioSettings always;
  always.mix = true;
  engine::Audio unheard(*resources_);
  ASSERT_TRUE(audio_->Open(always, nullptr));
  ASSERT_TRUE(unheard.Open({}, nullptr));
  EXPECT_FALSE(audio_->Silent());
  EXPECT_TRUE(unheard.Silent());
  for (engine::Audio* a : {audio_.get(), &unheard}) {
    EXPECT_NE(a->Play("beep"), 0u);
    a->SetDucked(true);
    for (int i = 0; i < 60; ++i) a->EndFrame(kFrame);
  }
  EXPECT_EQ(audio_->RenderedFrames(), 48000);
  EXPECT_EQ(unheard.RenderedFrames(), 0);
  std::vector<float> heard[2];
  int k = 0;
  for (engine::Audio* a : {audio_.get(), &unheard}) {
    a->StartRecording();
    engine::PlayParams p;
    p.pan = 0.5f;
    EXPECT_NE(a->Play("beep", p), 0u);
    for (int i = 0; i < 10; ++i) a->EndFrame(kFrame);
    heard[k++] = a->TakeRecording();
  }
  ASSERT_EQ(heard[0].size(), 2u * 8000u);
  EXPECT_GT(Peak(heard[0]), 0.1);
  EXPECT_LT(Peak(heard[0]), 0.3);  // ducked
  // The same to within the last glide of the gain heard from the start.
  ASSERT_EQ(heard[1].size(), heard[0].size());
  double worst = 0.0;
  for (size_t i = 0; i < heard[0].size(); ++i) worst = std::max(worst, std::fabs(double(heard[1][i]) - heard[0][i]));
  EXPECT_LT(worst, 1e-5);
  // Recording over, it is unheard again.
  EXPECT_TRUE(unheard.Silent());
}

// A track and its rate asked for while nothing hears them play for the
// listener that comes, from the track's start, at that rate at once.
TEST_F(AudioServiceTest, ALateListenerHearsTheMusicAskedForBefore) {
  ASSERT_TRUE(audio_->Open({}, nullptr));
  ASSERT_TRUE(audio_->PlayMusic("tune"));
  audio_->SetMusicRate(0.5f);
  Frames(30);
  EXPECT_EQ(audio_->RenderedFrames(), 0);
  audio_->StartRecording();
  Frames(30);
  const std::vector<float> left = Channel(audio_->TakeRecording(), 0);
  EXPECT_GT(Rms(left, 0, left.size()), 0.1);
  // 120 bpm, four steps a beat: 8 steps a second, half of it for half a second.
  EXPECT_NEAR(audio_->Mixer().MusicSteps(), 2.0, 0.01);
}

// Preloads queued for later render one a frame, only while something could
// hear them: a broken file shows in the log when its turn comes.
TEST_F(AudioServiceTest, LaterPreloadsRenderOneAFrameWhenHeard) {
  CaptureLog();
  const struct {
    bool heard;
    int frames;
    std::vector<std::string> logged;
  } cases[] = {
      {true, 0, {}},
      {true, 1, {"Sound/broken"}},
      {true, 2, {"Sound/broken", "Sound/garbled"}},
      {false, 10, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.heard ? "heard" : "unheard") << ", " << c.frames << " frames");
    engine::Audio audio(*resources_);
    engine::AudioSettings s;
    s.mix = c.heard;
    ASSERT_TRUE(audio.Open(s, nullptr));
    log_.clear();
    audio.PreloadLater("broken");
    audio.PreloadLater("garbled");
    audio.PreloadLater("broken");  // once is enough
    for (int i = 0; i < c.frames; ++i) audio.EndFrame(kFrame);
    std::vector<std::string> logged;
    for (const std::string& line : log_) {
      for (const char* name : {"Sound/broken", "Sound/garbled"}) {
        if (line.find(name) != std::string::npos) logged.push_back(name);
      }
    }
    EXPECT_EQ(logged, c.logged);
  }
}

// The device opens on a helper thread; what is asked for meanwhile waits in
// the mixer's queue and sounds once it is open.
TEST_F(AudioServiceTest, SoundsAskedForWhileTheDeviceOpensPlayOnceItIs) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  engine::AudioSettings s;
  s.device = true;
  ASSERT_TRUE(audio_->Open(s, nullptr));
  EXPECT_FALSE(audio_->Offline());
  EXPECT_NE(audio_->Play("beep"), 0u);
  ASSERT_TRUE(audio_->PlayMusic("tune"));
  audio_->SettleDevice();
  ASSERT_TRUE(audio_->HasDevice());
  const engine::AudioMixer& m = audio_->Mixer();
  // The dummy device pulls in real time.
  for (int i = 0; i < 400 && (m.OnsetsLogged() == 0 || m.MusicSteps() <= 0.0); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(m.OnsetsLogged(), 1u);
  EXPECT_GT(m.MusicSteps(), 0.0);
  EXPECT_EQ(m.Dropped(), 0);
}

}  // namespace
