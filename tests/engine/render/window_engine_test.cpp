// A whole engine starting in a window: its first scene loads while the
// graphics are made, yet wakes as if it loaded after them: to the window's
// play area as its screen, with a sound service whose sounds queue for the
// device still opening and play once it is open.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/app/engine.h"
#include "engine/app/window_frontend.h"
#include "engine/audio/audio.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"

namespace {

// Notes what it finds when it wakes, and asks for a sound then.
class WakeProbe : public engine::Component {
 public:
  static inline glm::ivec2 screen{0};
  static inline uint32_t voice = 0;
  void Awake() override {
    screen = GetScene().ScreenSize();
    voice = GetScene().HasAudio() ? GetScene().GetAudio().Play("beep") : 0;
  }
};

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      had_ = true;
      old_ = old;
    }
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

class WindowEngineTest : public testing::Test {
 protected:
  void SetUp() override {
    engine::Registry().Register<WakeProbe>("WakeProbe");
    root_ = engine::MakeTempFolder("stillstep-window-engine-");
    ASSERT_FALSE(root_.empty());
    Write("Scene/BuildList.json", R"(["Scene/Probe"])");
    Write("Scene/Probe.json", R"({"objects": [{"name": "Probe", "components": [{"type": "WakeProbe"}]}]})");
    Write("Sound/beep.json", R"({"layers": [{"wave": "sine", "freq": 1000, "duration": 0.05, "sustain": 1}]})");
    WakeProbe::screen = {0, 0};
    WakeProbe::voice = 0;
  }
  void TearDown() override { engine::RemoveFolder(root_); }
  void Write(const std::string& path, const std::string& text) {
    const std::filesystem::path file = std::filesystem::path(root_) / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  std::string root_;
};

TEST_F(WindowEngineTest, TheFirstSceneWakesToTheWindowAndItsSoundsPlay) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  engine::EngineSettings s;
  s.resourceDir = root_;
  s.dataDir = root_ + "/data";
  // Full screen, the play area is not the size the settings ask for: only
  // the window knows it.
  s.fullscreen = true;
  s.widestAspect = 0.75f;
  engine::Engine e(s);
  std::string error;
  ASSERT_TRUE(e.Init(&error)) << error;
  auto* window = dynamic_cast<engine::WindowFrontend*>(e.GetFrontend());
  ASSERT_NE(window, nullptr);
  EXPECT_NE(window->Area().size, glm::ivec2(s.app.Width(), s.app.Height()));
  EXPECT_EQ(WakeProbe::screen, window->Area().size);

  EXPECT_NE(WakeProbe::voice, 0u);
  e.GetAudio().SettleDevice();
  ASSERT_TRUE(e.GetAudio().HasDevice());
  const engine::AudioMixer& m = e.GetAudio().Mixer();
  // The dummy device pulls in real time.
  for (int i = 0; i < 400 && m.OnsetsLogged() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(m.OnsetsLogged(), 1u) << "the sound asked for while waking";
}

}  // namespace
