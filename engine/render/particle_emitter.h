// ParticleEmitter: bursts and streams of small coloured quads or meshes.
//
// Each particle is born at the emitter (within `radius`), flies off inside a
// cone of half-angle `spread` around `direction` (the emitter's local axes)
// at a speed picked in `speed`, falls with `gravity` (world units/s²), slows
// with `drag` (per second), spins about a random axis at a rate picked in
// `spin` (degrees/s), grows or shrinks from size.x to size.y and changes
// from its colour (one picked from `colors`) towards `endColor`, fading out
// over the last `fadeOut` fraction of its life. Particles live in world
// space unless `worldSpace` is false (then they ride with the emitter).
// Simulated on frame time in Update; drawn instanced by the renderer with
// the other meshes of their shape, casting no shadows. A hidden emitter
// neither simulates nor draws; its particles wait where they are.
//
// Playing: with playOnStart the emitter starts on its first frame: it emits
// `burst` particles at once and then `rate` per second for `duration`
// seconds (0: until Stop). Burst(count) adds particles at any time.
//
// Template fields: "mesh" ("quad" or any MeshRenderer mesh), "maxParticles"
// (512), "burst" (0), "rate" (0), "duration" (0), "playOnStart" (true),
// "lifetime" [min, max] (1, 1), "speed" [min, max] (1, 2), "direction"
// [x, y, z] (0, 1, 0), "spread" (30), "radius" (0), "gravity" [x, y, z] or
// a number for y (-9.81), "drag" (0), "spin" [min, max] (0, 0), "size"
// [start, end] (0.2, 0.2), "colors" [[r, g, b, a], ...] (white),
// "endColor" (none: keep the colour), "fadeOut" (0.3), "unlit" (false),
// "worldSpace" (true), "seed" (0: from the object).
//
// Not here: collisions, textures, sorting of transparent particles, sub-emitters.
#pragma once

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/random.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"

namespace engine {

struct Particle {
  glm::vec3 position{0.0f};  // world (or emitter-local without worldSpace)
  glm::vec3 velocity{0.0f};
  glm::vec3 spinAxis{0.0f, 1.0f, 0.0f};
  float angle = 0.0f;      // radians about spinAxis
  float spinRate = 0.0f;   // radians per second
  float age = 0.0f;        // seconds
  float lifetime = 1.0f;   // seconds
  glm::vec4 color{1.0f};   // the colour it was born with
};

class ParticleEmitter final : public Component {
 public:
  MeshShape shape = MeshShape::Quad;
  int maxParticles = 512;
  int burst = 0;
  float rate = 0.0f;
  float duration = 0.0f;
  bool playOnStart = true;
  glm::vec2 lifetime{1.0f, 1.0f};
  glm::vec2 speed{1.0f, 2.0f};
  glm::vec3 direction{0.0f, 1.0f, 0.0f};
  float spread = 30.0f;
  float radius = 0.0f;
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
  float drag = 0.0f;
  glm::vec2 spin{0.0f, 0.0f};
  glm::vec2 size{0.2f, 0.2f};
  std::vector<glm::vec4> colors{glm::vec4(1.0f)};
  bool hasEndColor = false;
  glm::vec4 endColor{1.0f};
  float fadeOut = 0.3f;
  bool unlit = false;
  bool worldSpace = true;
  int seed = 0;

  // Starts emitting: `burst` now, then the stream for `duration`.
  void Play();
  // Ends the stream; live particles finish their lives.
  void Stop();
  // Emits `count` particles now (up to maxParticles alive).
  void Burst(int count);
  // Removes every live particle.
  void Clear() { particles_.clear(); }
  bool IsPlaying() const { return playing_; }
  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& Particles() const { return particles_; }

  // Advances every particle and the stream by dt seconds (Update does this
  // with the frame time; tests call it directly).
  void Simulate(float dt);
  // A live particle's colour and size now, from its age.
  glm::vec4 ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;
  // A live particle's model matrix in world space.
  glm::mat4 ModelOf(const Particle& p) const;

  void Load(Fields& fields) override;
  void Start() override;
  void Update() override;

 private:
  void Emit(int count);

  std::vector<Particle> particles_;
  Random random_;
  bool seeded_ = false;
  bool playing_ = false;
  float playTime_ = 0.0f;
  float streamDebt_ = 0.0f;  // fractional particles owed to the stream
  glm::mat4 emitterWorld_{1.0f};
};

}  // namespace engine
