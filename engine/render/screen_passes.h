// ScreenPasses: the two full-screen passes of a ScreenLook (renderer internals).
//
// The sky pass runs before the world and paints every pixel with the sky
// gradient seen along that pixel's view ray (so the horizon stays level as
// the camera tilts), graded like the world. The finish pass runs after the
// world and before the overlay cameras: vignette, the starting ring and its
// speed lines, blended over what is there (without the ring, by a program
// of the vignette alone). Each is one triangle covering the screen, drawn
// without vertex buffers or depth writes. The sky may be
// drawn after the world's opaque instances, at the far plane with the depth
// test on, so it only fills the pixels nothing covers; or first, over the
// whole screen. The finish programs are built the first time they draw
// (the title, with neither vignette nor ring, never needs them); all share
// one compiled vertex stage.
//
// Needs a current GL 3.3 core or GL ES 3.0 context from Build to destruction.
//
// Not here: render targets or post effects that read the picture back (the
// grade of the world is done as it is drawn, in the mesh shader).
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/render/gl.h"

namespace engine {

class ScreenLook;

// The grade the mesh shader applies too: x desaturation, y share of the
// tint; tint the cool colour.
struct ScreenGrade {
  glm::vec4 amounts{0.0f};
  glm::vec3 tint{1.0f};
};

ScreenGrade GradeOf(const ScreenLook* look);

class ScreenPasses {
 public:
  // Builds the sky program and the shared vertex stage; false with `error`
  // set when the driver refuses them.
  bool Build(std::string* error);
  // Paints the sky for `background` seen through `inverseViewProjection`:
  // behind what is drawn (where the depth buffer is still clear) when
  // `behind`, else over every pixel.
  void DrawSky(const ScreenLook& look, const glm::vec3& background, const glm::mat4& inverseViewProjection,
               bool behind);
  // Blends vignette, ring and speed lines over the bound framebuffer of `size`
  // pixels; with `shortcuts`, a frame without the ring uses a program of the
  // vignette alone (the same pixels).
  void DrawFinish(const ScreenLook& look, glm::ivec2 size, bool shortcuts);
  // How many draws the last DrawSky / DrawFinish calls made (0 or 1 each).
  int DrawCalls() const { return drawCalls_; }
  void ResetCounters() { drawCalls_ = 0; }

 private:
  struct FinishProgram {
    gl::ShaderProgram program;
    bool failed = false;
    GLint aspect = -1, vignette = -1, ripple = -1, rippleCentre = -1;
  };
  // The finish program with the ring or the vignette's alone, built the
  // first time it is asked for; null if the driver refused it.
  FinishProgram* Finish(bool ring);

  gl::Shader screenVertex_;
  gl::ShaderProgram sky_;
  FinishProgram ring_, vignette_;
  gl::VertexArray empty_;  // core profiles draw only with a vertex array bound
  struct {
    GLint inverseViewProjection, horizon, zenith, grade, tint;
  } skyU_{};
  int drawCalls_ = 0;
};

}  // namespace engine
