// Particle simulation (no drawing), then particles on screen.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/render/particle_emitter.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "render_fixture.h"

namespace {

using engine::ParticleEmitter;

class ParticleTest : public ::testing::Test {
 protected:
  // Takes the fields through Load. Call it before the first Step, because that step fires the
  // burst. A refused field fails the test with its first error, but the emitter is still returned.
  ParticleEmitter& AddEmitter(const nlohmann::json& fieldsJson) {
    engine::Object& o = harness_.GetScene().CreateObject("Emitter");
    auto& e = o.AddComponent<ParticleEmitter>();
    engine::Fields fields(fieldsJson, "ParticleEmitter");
    e.Load(fields);
    EXPECT_TRUE(fields.Ok()) << (fields.Errors().empty() ? "" : fields.Errors()[0]);
    return e;
  }
  // The options need a field changed before the harness is built, so a lambda called on the spot
  // fills them in.
  engine::Harness harness_{[] {
    engine::Harness::Options o;
    o.loadScene = false;
    return o;
  }()};
};

TEST_F(ParticleTest, BurstFallsUnderGravityAndDies) {
  ParticleEmitter& e = AddEmitter({{"burst", 20}, {"speed", 0.0}, {"gravity", -10.0}, {"lifetime", 1.0}});
  e.GetObject().SetLocalPosition({0.0f, 5.0f, 0.0f});
  harness_.Step();  // starts: the burst
  ASSERT_EQ(e.ParticleCount(), 20);
  // Half a second of fall: y = 5 - 10 * t² / 2 (within the integration error).
  harness_.Step(29);
  // Gravity alone takes off 10 * 0.25 / 2 = 1.25, so y should be near 3.75; with no start speed x
  // stays put.
  for (const engine::Particle& p : e.Particles()) {
    EXPECT_NEAR(p.position.y, 5.0f - 0.5f * 10.0f * 0.25f, 0.1f);
    EXPECT_NEAR(p.position.x, 0.0f, 1e-4f);
  }
  // 1 + 29 + 31 = 61 frames, one more than the 60 in a one-second lifetime.
  harness_.Step(31);
  EXPECT_EQ(e.ParticleCount(), 0);
}

TEST_F(ParticleTest, StreamRateDurationAndCap) {
  struct Case {
    const char* name;
    nlohmann::json fields;
    int frames;
    int expect;
  };
  // Counts are burst plus rate times time, up to the cap: 5 + 10 * 0.5 = 10 for burst then stream.
  // The 5 s lifetime outlasts the longest run (120 frames, 2 s), so no particle dies and the count
  // is what was emitted.
  const Case cases[] = {
      {"20 per second for one second", {{"rate", 20.0}, {"lifetime", 5.0}}, 60, 20},
      {"the stream stops after its duration", {{"rate", 20.0}, {"duration", 0.5}, {"lifetime", 5.0}}, 120, 10},
      {"burst then stream", {{"burst", 5}, {"rate", 10.0}, {"lifetime", 5.0}}, 30, 10},
      {"capped at maxParticles", {{"burst", 50}, {"rate", 100.0}, {"maxParticles", 30}, {"lifetime", 5.0}}, 60, 30},
      {"not playing on start", {{"burst", 5}, {"rate", 10.0}, {"playOnStart", false}}, 60, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParticleEmitter& e = AddEmitter(c.fields);
    harness_.Step(c.frames + 1);  // the first frame only starts it
    EXPECT_NEAR(e.ParticleCount(), c.expect, 1);
    // Leaves the next case alone with its own emitter; e is not used after this.
    harness_.GetScene().Remove(e.GetObject());
  }
}

TEST_F(ParticleTest, ColourAndSizeOverLife) {
  ParticleEmitter& e = AddEmitter({{"burst", 1},
                                   {"lifetime", 2.0},
                                   {"colors", {{1.0, 0.0, 0.0, 1.0}}},
                                   {"endColor", {0.0, 0.0, 1.0, 1.0}},
                                   {"fadeOut", 0.5},
                                   {"size", {0.2, 1.0}}});
  harness_.Step();
  ASSERT_EQ(e.ParticleCount(), 1);
  engine::Particle p = e.Particles()[0];
  p.age = 0.5f;  // a quarter of its life
  EXPECT_NEAR(e.ColorOf(p).r, 0.75f, 1e-4f);
  EXPECT_NEAR(e.ColorOf(p).b, 0.25f, 1e-4f);
  EXPECT_NEAR(e.ColorOf(p).a, 1.0f, 1e-4f);
  // A quarter of the way from 0.2 to 1.0: 0.2 + 0.25 * 0.8 = 0.4.
  EXPECT_NEAR(e.SizeOf(p), 0.4f, 1e-4f);
  p.age = 1.5f;  // halfway through the fade
  // fadeOut is a share of the life, not seconds: 0.5 of 2 s starts the fade at 1.0 s, so 1.5 s is
  // half of it.
  EXPECT_NEAR(e.ColorOf(p).a, 0.5f, 1e-4f);
}

TEST_F(ParticleTest, BadFieldsAreRefused) {
  struct Case {
    nlohmann::json fields;
    const char* field;
  };
  const Case cases[] = {
      {{{"mesh", "blob"}}, "mesh"},
      {{{"colors", {{1.0, 0.0}}}}, "colors"},
      {{{"colors", nlohmann::json::array()}}, "colors"},
      {{{"lifetime", {0.0, 1.0}}}, "lifetime"},
      {{{"rate", -1.0}}, "rate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields.dump());
    ParticleEmitter e;
    engine::Fields fields(c.fields, "ParticleEmitter");
    e.Load(fields);
    // Fatal, because the next line reads the first error.
    ASSERT_FALSE(fields.Ok());
    EXPECT_NE(fields.Errors()[0].find(c.field), std::string::npos) << fields.Errors()[0];
  }
}

class ParticleDrawTest : public render_test::RenderTest {};

TEST_F(ParticleDrawTest, BurstDrawsAsOneInstancedBatchAndGoes) {
  ASSERT_TRUE(Open());
  AddCamera({0.0f, 0.0f, -5.0f}, render_test::Rgb(0, 0, 0));
  engine::Object& o = GetScene().CreateObject("Confetti");
  auto& e = o.AddComponent<ParticleEmitter>();
  // Set before Render, whose first frame fires the burst. Without speed or gravity the particles
  // stay around the origin, 5 units ahead of the camera; unlit and unfaded they keep a pure green
  // that a tolerance of 2 can match.
  e.burst = 40;
  e.speed = {0.0f, 0.0f};
  e.radius = 1.0f;
  e.gravity = glm::vec3(0.0f);
  e.size = {0.5f, 0.5f};
  e.spin = {90.0f, 180.0f};
  e.colors = {render_test::Rgb(0, 255, 0)};
  e.unlit = true;
  e.fadeOut = 0.0f;
  e.lifetime = {0.5f, 0.5f};
  const render_test::Image image = Render();
  EXPECT_EQ(e.ParticleCount(), 40);
  EXPECT_EQ(Frontend().Stats().drawCalls, 1);
  EXPECT_EQ(Frontend().Stats().instances, 40);
  EXPECT_GT(image.Count({0, 255, 0}, 2), 500);
  // Gone after their half second.
  const render_test::Image later = Render(31);
  EXPECT_EQ(e.ParticleCount(), 0);
  EXPECT_EQ(later.CountNot({0, 0, 0}), 0);
}

}  // namespace
