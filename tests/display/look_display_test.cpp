// The moments a player must see, drawn in a real window on the virtual
// display with fixed 1/60 s frames and checked by pixel: combo words each in
// their own place, and the catch visible above the game-over card. The
// screenshots of title, words, catch, result and shop are kept as artefacts
// in artefacts/look/ under the test's working folder (their paths printed).
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/game_registry.h"
#include "director/game_main.h"
#include "engine/app/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "services/fade_manager.h"

namespace game {
namespace {

namespace fs = std::filesystem;

struct Rgb {
  int r = -1, g = -1, b = -1;
};

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  Rgb At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
  bool Is(int x, int y, Rgb c, int tolerance) const {
    const Rgb p = At(x, y);
    return std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance && std::abs(p.b - c.b) <= tolerance;
  }
  // Pixels of colour c in rows [y0, y1).
  int CountRows(Rgb c, int y0, int y1, int tolerance = 3) const {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
      for (int x = 0; x < width; ++x) n += Is(x, y, c, tolerance);
    }
    return n;
  }
  // The rows holding at least `least` pixels of colour c: first and last, or -1.
  std::pair<int, int> RowSpan(Rgb c, int least = 3, int tolerance = 3) const {
    int first = -1, last = -1;
    for (int y = 0; y < height; ++y) {
      int n = 0;
      for (int x = 0; x < width; ++x) n += Is(x, y, c, tolerance);
      if (n >= least) {
        if (first < 0) first = y;
        last = y;
      }
    }
    return {first, last};
  }
  // Runs of consecutive rows (from y0 to y1) with at least `least` pixels
  // that `is` accepts: first and last row of each run, top down.
  std::vector<std::pair<int, int>> Bands(const std::function<bool(Rgb)>& is, int y0, int y1, int least = 6) const {
    std::vector<std::pair<int, int>> bands;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
      int n = 0;
      for (int x = 0; x < width; ++x) n += is(At(x, y));
      if (n < least) continue;
      if (!bands.empty() && bands.back().second == y - 1) bands.back().second = y;
      else bands.push_back({y, y});
    }
    return bands;
  }
};

Picture ReadPng(const std::string& path) {
  Picture p;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 3);
  if (!data) return {};
  p.rgb.assign(data, data + static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 3);
  stbi_image_free(data);
  return p;
}

class WindowRun {
 public:
  WindowRun(AutoplayMode autoplay, int stage) : dataDir_(engine::MakeTempFolder("stillstep-look-")) {
    RegisterGameComponents();
    FadeManager::ResetClassState();
    engine::EngineSettings s;
    s.seed = 1;
    s.dataDir = dataDir_;
    s.width = 540;
    s.height = 960;
    engine_ = std::make_unique<engine::Engine>(s);
    engine_->AddInputFeeder([this](engine::Engine& e) {
      for (auto& event : pending_) event(e.GetInput());
      pending_.clear();
    });
    GameSettings g;
    g.autoplay = autoplay;
    g.network = NetworkMode::Online;
    g.stage = stage;
    AttachGame(*engine_, g);
    ok_ = engine_->Init(&error_);
  }
  ~WindowRun() {
    engine_.reset();
    engine::RemoveFolder(dataDir_);
  }
  bool Ok() const { return ok_; }
  const std::string& Error() const { return error_; }
  engine::Scene& Scene() { return engine_->GetScene(); }
  engine::Input& Input() { return engine_->GetInput(); }
  GameMain& Director() { return *Scene().Find("GameCb")->GetComponent<GameMain>(); }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine_->Step(1.0f / 60.0f);
  }
  bool StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      Step();
      if (done()) return true;
    }
    return false;
  }
  bool StepUntilStatus(GAME_STATUS s, int maxFrames) {
    return StepUntil([&] { return Director().status == s; }, maxFrames);
  }
  // A tap on the named button where it shows.
  bool Tap(const char* name) {
    glm::vec2 c;
    if (!engine::ButtonClickable(Scene(), name) || !engine::FindButtonCenter(Scene(), name, c)) return false;
    pending_.push_back([c](engine::Input& in) {
      in.SetPointerPosition(c);
      in.SetPointer(engine::PointerSource::Script, true);
      in.SetPointer(engine::PointerSource::Script, false);
    });
    return true;
  }
  void Hold(bool down) {
    pending_.push_back([down](engine::Input& in) {
      in.SetPointerPosition({270.0f, 400.0f});
      in.SetPointer(engine::PointerSource::Script, down);
    });
  }
  std::string Capture(const std::string& name) {
    const fs::path folder = fs::absolute("artefacts/look");
    fs::create_directories(folder);
    const std::string path = (folder / (name + ".png")).string();
    fs::remove(path);
    engine_->RequestScreenshot(path);
    Step();
    std::printf("artefact: %s\n", path.c_str());
    return path;
  }

 private:
  std::string dataDir_;
  std::unique_ptr<engine::Engine> engine_;
  std::vector<std::function<void(engine::Input&)>> pending_;
  bool ok_ = false;
  std::string error_;
};

const Rgb kWindowPaper{255, 250, 237};  // the result card's face (1, 0.98, 0.93)

// The words' own colours: level 0, 1 and 2 (hue 0.9, 0.7875, 0.675).
const Rgb kGreat{13, 0, 255};
// GOOD's pink and NICE's purple, also dimmed over sky or road: red and blue
// well above green (the road's pink stripes have too little blue, its blue
// ones too little red, the swinging ball no blue).
bool PinkOrPurple(Rgb c) { return c.r > c.g + 80 && c.b > c.g + 60; }

TEST(LookDisplay, TitleShopAndThreeQuickWordsEachInTheirOwnPlace) {
  WindowRun run(AutoplayMode::Off, 0);
  ASSERT_TRUE(run.Ok()) << run.Error();
  ASSERT_TRUE(run.StepUntil([&] { return !FadeManager::isFadeIn && run.Director().status == GAME_STATUS::IS_TITLE; },
                            120));
  run.Step(20);
  run.Capture("title");
  ASSERT_TRUE(run.Tap("Button_Settings"));
  run.Step(2);
  run.Capture("settings");
  ASSERT_TRUE(run.Tap("Button_Settings"));
  run.Step(2);
  ASSERT_TRUE(run.Tap("Button_Skin"));
  ASSERT_TRUE(run.StepUntilStatus(GAME_STATUS::IS_SKIN_SELECT, 60));
  run.Step(60);
  run.Capture("shop");
  // A purchase: coins fly from the balance to the button while the figure jumps.
  ASSERT_TRUE(run.Tap("Button_SkinNext"));
  run.Step(40);
  ASSERT_TRUE(run.Tap("Button_SkinPurchase"));
  run.Step(14);
  const Picture bought = ReadPng(run.Capture("shop_purchase"));
  const Rgb kCoin{255, 204, 38};
  // Below the status bar and above the panel: only flying coins have the coin's gold there.
  int gold = 0;
  for (int y = 110; y < 560; ++y) {
    for (int x = 0; x < bought.width; ++x) gold += bought.Is(x, y, kCoin, 12);
  }
  std::printf("flying coin pixels: %d\n", gold);
  EXPECT_GT(gold, 300);
  run.Step(60);
  ASSERT_TRUE(run.Tap("Button_Back"));
  ASSERT_TRUE(run.StepUntilStatus(GAME_STATUS::IS_TITLE, 120));
  run.Step(30);
  ASSERT_TRUE(run.Tap("Button_Start"));
  ASSERT_TRUE(run.StepUntilStatus(GAME_STATUS::IS_GAME_MAIN, 1500));
  // Three near passes in a quarter of a second: GOOD, NICE, GREAT!.
  for (int i = 0; i < 3; ++i) {
    run.Director().SubStartEvaluationText();
    run.Step(8);
  }
  run.Step(4);
  const Picture p = ReadPng(run.Capture("words"));
  ASSERT_EQ(p.width, 540);
  // The newest word at full strength; the two before it, dimmed, in their own
  // bands above it, with clear rows between all three.
  const auto great = p.RowSpan(kGreat);
  ASSERT_GE(great.first, 0) << "GREAT! is not drawn in its own colour";
  const auto older = p.Bands(PinkOrPurple, 90, great.second + 1);
  for (const auto& b : older) std::printf("pink or purple rows %d-%d\n", b.first, b.second);
  std::printf("GREAT! rows %d-%d\n", great.first, great.second);
  ASSERT_EQ(older.size(), 2u) << "GOOD and NICE, each in a band of its own";
  EXPECT_LT(older[1].second + 4, great.first) << "NICE ends above GREAT!";
  EXPECT_LT(older[0].second + 4, older[1].first) << "GOOD ends above NICE";
}

TEST(LookDisplay, TheResultCardsX5ButtonReadsAsLive) {
  WindowRun run(AutoplayMode::Careful, 0);
  ASSERT_TRUE(run.Ok()) << run.Error();
  ASSERT_TRUE(run.StepUntilStatus(GAME_STATUS::IS_GAME_CLEAR, 3000));
  run.Step(80);  // revealed; the player (the autoplayer) has not gone on yet
  const Picture result = ReadPng(run.Capture("result"));
  // The x5 button reads as live: a strong, saturated face, not a greyed one.
  int vivid = 0;
  for (int y = result.height / 2; y < result.height; ++y) {
    for (int x = 0; x < result.width; ++x) {
      const Rgb c = result.At(x, y);
      const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
      vivid += hi > 200 && hi - lo > 150 && !(c.g > 150 && c.r < 120);  // not the green NEXT
    }
  }
  std::printf("vivid x5 pixels: %d\n", vivid);
  EXPECT_GT(vivid, 8000);
  // Its coin is gold, as coins are everywhere else: a white coin on the
  // button read as switched off.
  engine::ScreenRect icon;
  ASSERT_TRUE(engine::ElementScreenRect(*run.Scene().FindPath("Canvas_Result/Buttons/Button_Ads/Icon"),
                                        run.Scene().ScreenSize(), icon));
  const Rgb kCoinGold{255, 204, 38};
  int gold = 0, all = 0;
  for (int y = static_cast<int>(icon.min.y); y < static_cast<int>(icon.max.y); ++y) {
    for (int x = static_cast<int>(icon.min.x); x < static_cast<int>(icon.max.x); ++x) {
      gold += result.Is(x, y, kCoinGold, 12);
      ++all;
    }
  }
  std::printf("gold in the x5 coin: %d of %d pixels\n", gold, all);
  EXPECT_GT(gold * 10, all * 3);
}

TEST(LookDisplay, TheCatchShowsAboveTheCard) {
  WindowRun run(AutoplayMode::Off, 2);
  ASSERT_TRUE(run.Ok()) << run.Error();
  ASSERT_TRUE(run.StepUntil([&] { return !FadeManager::isFadeIn && run.Director().status == GAME_STATUS::IS_TITLE; },
                            120));
  run.Step(20);
  ASSERT_TRUE(run.Tap("Button_Start"));
  ASSERT_TRUE(run.StepUntilStatus(GAME_STATUS::IS_GAME_MAIN, 1500));
  run.Step(2);
  run.Hold(true);  // the newcomer holds on stage 2 until caught
  ASSERT_TRUE(run.StepUntilStatus(GAME_STATUS::IS_GAME_OVER, 9000));
  run.Hold(false);
  // The spin attack comes 2 s after the catch and throws the runner.
  run.Step(150);
  const Picture catchShot = ReadPng(run.Capture("catch"));
  const int upper = catchShot.CountRows(kWindowPaper, 0, catchShot.height / 2);
  const int lower = catchShot.CountRows(kWindowPaper, catchShot.height / 2, catchShot.height);
  std::printf("card face: %d pixels in the upper half, %d in the lower\n", upper, lower);
  EXPECT_LT(upper, 50) << "the card keeps to the lower half during the throw";
  EXPECT_GT(lower, 20000) << "the card is there, below";
  // The overlay is light: above the card the scene keeps its colours (the
  // full overlay would pull every pixel of sky and road below 380).
  int bright = 0;
  for (int y = 70; y < catchShot.height / 2; y += 2) {
    for (int x = 0; x < catchShot.width; x += 2) {
      const Rgb c = catchShot.At(x, y);
      bright += c.r + c.g + c.b > 380 && !catchShot.Is(x, y, kWindowPaper, 6);
    }
  }
  std::printf("bright scene pixels above the card: %d\n", bright);
  EXPECT_GT(bright, 540 * 410 / 4 / 10) << "the scene above the card is not darkened";
  run.Step(150);  // the throw has landed: the card takes its place
  const Picture over = ReadPng(run.Capture("game_over"));
  EXPECT_GT(over.CountRows(kWindowPaper, 0, over.height / 2), 20000);
}

}  // namespace
}  // namespace game
