/*
 * Compiles the GLSL for the sky and the finish pass and sets the GL state around their draws.
 * Build must succeed before either draw, since it makes the vertex stage that the finish programs
 * link against later and the empty vertex array that both draws bind. DrawSky takes its grade from
 * GradeOf; DrawFinish gets its program from Finish and draws nothing when that gives null. Both
 * leave depth test and depth writes on but blending and face culling off, so code that draws
 * afterwards and wants culling has to enable it itself.
 */
#include "engine/render/screen_passes.h"

#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/screen_look.h"

namespace engine {

namespace {

// One triangle over the whole screen from the vertex index alone, at the
// far plane (depth 1: what the depth buffer is cleared to).
const char* const kScreenVertex = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Unprojects the pixel at the near and the far plane; the difference of the two points is the view
// ray. Its height picks the colour: at dir.y 0.3 smoothstep gives 0.5, halfway between horizon and
// zenith, and from 0.6 (about 37 degrees up) it is pure zenith. Desaturation comes before the
// tint, so a fully grey sky still takes on the cool colour.
const char* const kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec4 uGrade;   // x desaturation, y share of the tint
uniform vec3 uTint;
out vec4 fragColor;

void main() {
  vec4 a = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  // A bright band at the horizon, deepening upwards; below it the horizon
  // colour again (hidden by the ground where there is ground).
  vec3 color = mix(uHorizon, uZenith, smoothstep(0.0, 0.6, dir.y));
  float l = dot(color, vec3(0.299, 0.587, 0.114));
  color = mix(color, vec3(l), uGrade.x);
  color = mix(color, color * uTint, uGrade.y);
  fragColor = vec4(color, 1.0);
}
)";

// Vignette, and with RING defined the starting ring and its speed lines.
// Without RING it is the same vignette, alone: a software rasterizer runs
// every branch of a shader for every pixel, so a frame without the ring
// skips the ring's arithmetic only in a program that lacks it.
const char* const kFinishFragment = R"(
in vec2 vNdc;
uniform float uAspect;        // width / height
uniform float uVignette;      // 0 to 1
uniform float uRipple;        // 0 to 1; negative: none
uniform vec2 uRippleCentre;   // 0 to 1, origin bottom-left
out vec4 fragColor;

void main() {
  vec2 uv = vNdc * 0.5 + 0.5;
  vec2 q = (uv - 0.5) * vec2(uAspect, 1.0);
  float r = length(q) / length(vec2(uAspect, 1.0) * 0.5);  // 0 centre, 1 corner
  float dark = uVignette * smoothstep(0.3, 1.05, r) * 0.8;
#ifdef RING
  float bright = 0.0;
  if (uRipple >= 0.0) {
    float fade = 1.0 - uRipple;
    float d = length((uv - uRippleCentre) * vec2(uAspect, 1.0));
    float ring = (d - uRipple * 1.4) / 0.035;
    bright += exp(-ring * ring) * fade * 0.7;
    // Streaks towards the centre in thin angular slices, strongest at the rim.
    float slice = floor((atan(q.y, q.x) + 3.14159265) * 36.0 / 3.14159265);
    float pick = fract(sin(slice * 91.7 + 7.3) * 43758.5453);
    bright += step(0.7, pick) * smoothstep(0.5, 1.0, r) * fade * 0.45;
  }
  float a = clamp(dark + bright, 0.0, 1.0);
  vec3 color = mix(vec3(0.02, 0.04, 0.12), vec3(1.0), bright / max(dark + bright, 1e-4));
#else
  // What the ring's formula gives without a ring (bright 0).
  float a = clamp(dark, 0.0, 1.0);
  vec3 color = vec3(0.02, 0.04, 0.12);
#endif
  fragColor = vec4(color, a);
}
)";

}  // namespace

// A null look gives the defaults, zero amounts and a white tint, which leave a colour unchanged.
ScreenGrade GradeOf(const ScreenLook* look) {
  ScreenGrade g;
  if (!look) return g;
  // Clamped because mix() extrapolates outside 0 to 1: a grade of 1.5 would push colours past grey
  // towards their opposites. The tint is passed as it is, since its channels may exceed 1.
  g.amounts = glm::vec4(std::clamp(look->grade, 0.0f, 1.0f), std::clamp(look->cool, 0.0f, 1.0f), 0.0f, 0.0f);
  g.tint = look->coolTint;
  return g;
}

bool ScreenPasses::Build(std::string* error) {
  gl::Shader skyFragment;
  if (!screenVertex_.Compile(GL_VERTEX_SHADER, "screen", kScreenVertex, error)) return false;
  if (!skyFragment.Compile(GL_FRAGMENT_SHADER, "sky", kSkyFragment, error)) return false;
  if (!sky_.Link("sky", screenVertex_, skyFragment, error)) return false;
  // Locations stay fixed once a program is linked, so they are looked up here and not at each
  // draw.
  skyU_.inverseViewProjection = sky_.Uniform("uInverseViewProjection");
  skyU_.horizon = sky_.Uniform("uHorizon");
  skyU_.zenith = sky_.Uniform("uZenith");
  skyU_.grade = sky_.Uniform("uGrade");
  skyU_.tint = sky_.Uniform("uTint");
  empty_.Create();
  return true;
}

// Each of the two programs is in one of three states: linked (returned at once), refused (null),
// or not yet tried (built now). The pointer refers to a member, so the caller does not own it.
ScreenPasses::FinishProgram* ScreenPasses::Finish(bool ring) {
  FinishProgram& f = ring ? ring_ : vignette_;
  if (f.program.Valid()) return &f;
  if (f.failed) return nullptr;
  const std::string body = std::string(ring ? "#define RING\n" : "") + kFinishFragment;
  gl::Shader fragment;
  // A driver that refuses it now loses the vignette and the ring, not the frame.
  const char* name = ring ? "finish" : "vignette";
  if (!fragment.Compile(GL_FRAGMENT_SHADER, name, body) || !f.program.Link(name, screenVertex_, fragment)) {
    // Remembered so that a refused program is not compiled again on each following frame.
    f.failed = true;
    return nullptr;
  }
  f.aspect = f.program.Uniform("uAspect");
  f.vignette = f.program.Uniform("uVignette");
  // The vignette program does not use this uniform or the next. GL reports location -1 for such
  // uniforms and ignores writes to it, so DrawFinish can set the same four values for either
  // program.
  f.ripple = f.program.Uniform("uRipple");
  f.rippleCentre = f.program.Uniform("uRippleCentre");
  return &f;
}

void ScreenPasses::DrawSky(const ScreenLook& look, const glm::vec3& background, const glm::mat4& inverseViewProjection,
                           bool behind) {
  const ScreenGrade g = GradeOf(&look);
  if (behind) {
    glEnable(GL_DEPTH_TEST);
    // The triangle lies at depth 1, equal to the cleared depth buffer; with GL_LESS it would fail
    // the test even where nothing was drawn.
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  sky_.Use();
  glUniformMatrix4fv(skyU_.inverseViewProjection, 1, GL_FALSE, glm::value_ptr(inverseViewProjection));
  glUniform3fv(skyU_.horizon, 1, glm::value_ptr(look.HorizonColor(background)));
  glUniform3fv(skyU_.zenith, 1, glm::value_ptr(look.ZenithColor(background)));
  glUniform4fv(skyU_.grade, 1, glm::value_ptr(g.amounts));
  glUniform3fv(skyU_.tint, 1, glm::value_ptr(g.tint));
  empty_.Bind();
  // Vertex ids 0, 1 and 2 become (-1, -1), (3, -1) and (-1, 3), a triangle that contains the whole
  // -1 to 1 square.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++drawCalls_;
  // A world drawn after the sky needs depth writes, and glClear leaves the depth buffer alone
  // while the mask is off.
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
}

void ScreenPasses::DrawFinish(const ScreenLook& look, glm::ivec2 size, bool shortcuts) {
  const float vignette = std::clamp(look.vignette, 0.0f, 1.0f);
  // A ripple of exactly 0 counts as a running ring, so it draws even without a vignette.
  if (vignette <= 0.0f && look.ripple < 0.0f) return;  // nothing to add
  // Without a ring the vignette's own program gives the same pixels for less.
  FinishProgram* f = Finish(look.ripple >= 0.0f || !shortcuts);
  if (!f) return;
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Colour is blended by the shader's alpha, while the framebuffer's own alpha keeps its value
  // (source times 0, destination times 1).
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  f->program.Use();
  // The max avoids a division by zero when the height is 0.
  glUniform1f(f->aspect, static_cast<float>(size.x) / static_cast<float>(std::max(size.y, 1)));
  glUniform1f(f->vignette, vignette);
  // Above 1 the shader's fade would turn negative (1.2 gives -0.2); at 1 it is 0 and the ring has
  // vanished.
  glUniform1f(f->ripple, look.ripple < 0.0f ? -1.0f : std::min(look.ripple, 1.0f));
  glUniform2fv(f->rippleCentre, 1, glm::value_ptr(look.rippleCentre));
  empty_.Bind();
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++drawCalls_;
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
}

}  // namespace engine
