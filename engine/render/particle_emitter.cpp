/*
 * Keeps a flat list of live particles and moves it forward once per frame. Update passes the frame
 * time to Simulate, which ages and moves what is alive, then turns the elapsed time into new
 * births through Emit, the path Play and Burst also take. Births use emitterWorld_, so both Burst
 * and the stream refresh it before calling Emit. Colour, size and model matrix are not stored per
 * frame but worked out from a particle's age when asked for.
 */
#include "engine/render/particle_emitter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// Any unit vector at right angles to `v`.
glm::vec3 Perpendicular(const glm::vec3& v) {
  // `v` must be unit length. The helper axis switches to y once v is nearly along x, because a
  // cross product of parallel vectors is zero and cannot be normalized.
  const glm::vec3 other = std::abs(v.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  return glm::normalize(glm::cross(v, other));
}

// Reads [min, max] (or one number for both) into `out`.
void GetRange(Fields& fields, const char* name, glm::vec2& out) {
  // A plain number such as 2 becomes [2, 2], so the random pick between the ends gives a fixed
  // value.
  if (const nlohmann::json* raw = fields.Raw(name); raw && raw->is_number()) {
    float v = out.x;
    fields.Get(name, v);
    out = {v, v};
    return;
  }
  fields.Get(name, out);
}

}  // namespace

void ParticleEmitter::Start() {
  if (playOnStart) Play();
}

void ParticleEmitter::Update() { Simulate(GetScene().DeltaTime()); }

// Restarts the clock and the stream's debt but keeps live particles and the random sequence, so a
// replay adds to what is still flying and looks different.
void ParticleEmitter::Play() {
  playing_ = true;
  playTime_ = 0.0f;
  streamDebt_ = 0.0f;
  Burst(burst);
}

void ParticleEmitter::Stop() { playing_ = false; }

void ParticleEmitter::Burst(int count) {
  if (count <= 0) return;
  // Simulate refreshes this matrix only while playing, so a burst from a stopped emitter has to
  // fetch it here.
  emitterWorld_ = GetObject().WorldMatrix();
  Emit(count);
}

void ParticleEmitter::Emit(int count) {
  // Seeding waits for the first emission so that a `seed` loaded or set before then counts;
  // changing it afterwards has no effect.
  if (!seeded_) {
    // Each emitter has its own numbers so effects never disturb the game's
    // seeded sequence; the object slot varies them between emitters.
    const uint64_t s = seed != 0 ? static_cast<uint64_t>(seed) : 0x5EEDu + GetObject().Handle().index * 7919u;
    random_.Seed(s);
    seeded_ = true;
  }
  // Code may lower maxParticles below the number alive, hence the floor at 0. Births beyond the
  // room are dropped, not postponed.
  const int room = std::max(0, maxParticles - static_cast<int>(particles_.size()));
  count = std::min(count, room);
  const glm::vec3 axisLocal = glm::length(direction) > 1e-6f ? glm::normalize(direction) : glm::vec3(0, 1, 0);
  const float cosSpread = std::cos(glm::radians(std::clamp(spread, 0.0f, 180.0f)));
  for (int i = 0; i < count; ++i) {
    Particle p;
    // A direction inside the cone: uniform over the cap of the unit sphere.
    const float cosT = random_.Range(cosSpread, 1.0f);
    const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
    const float phi = random_.Range(0.0f, 2.0f * kPi);
    const glm::vec3 u = Perpendicular(axisLocal), v = glm::cross(axisLocal, u);
    glm::vec3 dir = axisLocal * cosT + (u * std::cos(phi) + v * std::sin(phi)) * sinT;
    glm::vec3 offset(0.0f);
    if (radius > 0.0f) {
      offset = glm::vec3(random_.Range(-1.0f, 1.0f), random_.Range(-1.0f, 1.0f), random_.Range(-1.0f, 1.0f));
      // Points in the cube's corners are pulled back to the unit sphere, so no offset is longer
      // than `radius`.
      if (glm::length(offset) > 1.0f) offset = glm::normalize(offset);
      offset *= radius;
    }
    p.velocity = dir * random_.Range(speed.x, speed.y);
    p.position = offset;
    if (worldSpace) {
      p.position = glm::vec3(emitterWorld_ * glm::vec4(offset, 1.0f));
      // The 3x3 part leaves out translation, which must not affect a velocity; the emitter's
      // rotation and scale still do.
      p.velocity = glm::mat3(emitterWorld_) * p.velocity;
    }
    const glm::vec3 axis(random_.Range(-1.0f, 1.0f), random_.Range(-1.0f, 1.0f), random_.Range(-1.0f, 1.0f));
    p.spinAxis = glm::length(axis) > 1e-3f ? glm::normalize(axis) : glm::vec3(0, 1, 0);
    p.angle = random_.Range(0.0f, 2.0f * kPi);
    p.spinRate = glm::radians(random_.Range(spin.x, spin.y)) * (random_.Range(0, 1) == 0 ? -1.0f : 1.0f);
    // The floor keeps the age / lifetime divisions in ColorOf and SizeOf away from zero.
    p.lifetime = std::max(1e-3f, random_.Range(lifetime.x, lifetime.y));
    p.color = colors.empty() ? glm::vec4(1.0f)
                             : colors[static_cast<size_t>(random_.Range(0, static_cast<int>(colors.size()) - 1))];
    particles_.push_back(p);
  }
}

void ParticleEmitter::Simulate(float dt) {
  if (dt <= 0.0f) return;
  // Age and move; the dead are swapped out (their order does not matter).
  const float damping = drag > 0.0f ? std::exp(-drag * dt) : 1.0f;
  // Local particles need world gravity turned into the emitter's axes; w = 0 keeps its position
  // out of it.
  const glm::vec3 g = worldSpace ? gravity : glm::vec3(glm::inverse(emitterWorld_) * glm::vec4(gravity, 0.0f));
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      p = particles_.back();
      particles_.pop_back();
      // `i` stays put because the particle moved into this slot has not been advanced yet.
      continue;
    }
    p.velocity = (p.velocity + g * dt) * damping;
    p.position += p.velocity * dt;
    p.angle += p.spinRate * dt;
    ++i;
  }
  // Checked after the loop so that particles already alive finish their lives once the stream has
  // ended.
  if (!playing_) return;
  emitterWorld_ = GetObject().WorldMatrix();
  playTime_ += dt;
  float streamTime = dt;
  if (duration > 0.0f && playTime_ >= duration) {
    // Only the part of the frame before the end counts: with duration 1, a 0.1 s step reaching
    // 1.05 streams for 0.05 s.
    streamTime -= playTime_ - duration;
    playing_ = false;
  }
  if (rate > 0.0f && streamTime > 0.0f) {
    streamDebt_ += rate * streamTime;
    // Whole particles are emitted and the fraction carried over: a debt of 1.6 emits 1 and keeps
    // 0.6, so low rates still add up across short frames.
    const int n = static_cast<int>(streamDebt_);
    streamDebt_ -= static_cast<float>(n);
    Emit(n);
  }
}

glm::vec4 ParticleEmitter::ColorOf(const Particle& p) const {
  const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  glm::vec4 c = hasEndColor ? glm::mix(p.color, endColor, t) : p.color;
  // With fadeOut 0.3 the fade starts at t = 0.7, and at t = 0.85 alpha is halved. It multiplies
  // the alpha left after the blend towards endColor.
  if (fadeOut > 0.0f && t > 1.0f - fadeOut) c.a *= std::clamp((1.0f - t) / fadeOut, 0.0f, 1.0f);
  return c;
}

float ParticleEmitter::SizeOf(const Particle& p) const {
  const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  return glm::mix(size.x, size.y, t);
}

glm::mat4 ParticleEmitter::ModelOf(const Particle& p) const {
  const float s = SizeOf(p);
  // Applied right to left: scale, spin about the particle's own centre, then move into place.
  glm::mat4 m = glm::translate(glm::mat4(1.0f), p.position) * glm::mat4_cast(glm::angleAxis(p.angle, p.spinAxis)) *
                glm::scale(glm::mat4(1.0f), glm::vec3(s));
  // Uses the object's matrix of this moment, not emitterWorld_, so local particles follow it even
  // when the stream is stopped.
  if (!worldSpace) m = GetObject().WorldMatrix() * m;
  return m;
}

void ParticleEmitter::Load(Fields& fields) {
  std::string mesh;
  fields.Get("mesh", mesh);
  if (!mesh.empty() && !MeshShapeFromName(mesh.c_str(), shape)) fields.Fail("mesh", "unknown mesh '" + mesh + "'");
  fields.Get("maxParticles", maxParticles);
  fields.Get("burst", burst);
  fields.Get("rate", rate);
  fields.Get("duration", duration);
  fields.Get("playOnStart", playOnStart);
  GetRange(fields, "lifetime", lifetime);
  GetRange(fields, "speed", speed);
  fields.Get("direction", direction);
  fields.Get("spread", spread);
  fields.Get("radius", radius);
  // A single number sets the y pull and clears x and z, replacing any sideways gravity set before.
  if (const nlohmann::json* raw = fields.Raw("gravity"); raw && raw->is_number()) {
    fields.Get("gravity", gravity.y);
    gravity.x = gravity.z = 0.0f;
  } else {
    fields.Get("gravity", gravity);
  }
  fields.Get("drag", drag);
  GetRange(fields, "spin", spin);
  GetRange(fields, "size", size);
  if (const nlohmann::json* raw = fields.Raw("colors")) {
    if (!raw->is_array() || raw->empty()) {
      fields.Fail("colors", "expected a list of colours [[r, g, b, a], ...]");
    } else {
      std::vector<glm::vec4> list;
      for (size_t i = 0; i < raw->size(); ++i) {
        glm::vec4 c(1.0f);
        // Each entry is wrapped in a small object because Fields reads values by key.
        nlohmann::json one = nlohmann::json::object({{"c", (*raw)[i]}});
        Fields item(one, "colors[" + std::to_string(i) + "]");
        item.Get("c", c);
        if (!item.Ok()) {
          fields.Fail("colors", "entry " + std::to_string(i) + " is not a colour [r, g, b] or [r, g, b, a]");
          break;
        }
        list.push_back(c);
      }
      // The list is taken only when every entry parsed; one bad entry leaves the previous colours
      // in place.
      if (list.size() == raw->size()) colors = std::move(list);
    }
  }
  if (fields.Has("endColor")) {
    fields.Get("endColor", endColor);
    hasEndColor = true;
  }
  fields.Get("fadeOut", fadeOut);
  fields.Get("unlit", unlit);
  fields.Get("worldSpace", worldSpace);
  fields.Get("seed", seed);
  // These checks run on the final values, so they also cover settings the template left alone.
  if (maxParticles < 0 || maxParticles > 65536) fields.Fail("maxParticles", "must lie between 0 and 65536");
  if (rate < 0.0f) fields.Fail("rate", "must not be negative");
  if (lifetime.x <= 0.0f || lifetime.y <= 0.0f) fields.Fail("lifetime", "must be positive");
}

}  // namespace engine
