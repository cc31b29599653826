#include "engine/ui/ui_renderer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/gl.h"
#include "engine/scene/scene.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_shaders.h"

namespace engine {

namespace {

// The programs built from the UI shader source: every kind of quad, glyphs
// alone, plain shapes (rectangles, circles, rings) alone.
enum class UiProgram { All = 0, Glyphs, Plain, Count };

const char* const kProgramNames[] = {"ui", "ui glyphs", "ui plain"};
const char* const kProgramDefines[] = {"", "#define GLYPHS\n", "#define PLAIN\n"};

// The smallest program that draws a quad of shader kind `kind`.
UiProgram ProgramFor(float kind) {
  if (kind == kUiGlyphKind) return UiProgram::Glyphs;
  if (kind <= 1.0f + static_cast<float>(ImageShape::Ring)) return UiProgram::Plain;
  return UiProgram::All;
}

}  // namespace

struct UiRenderer::Impl {
  std::unique_ptr<Font> font;
  struct Program {
    gl::ShaderProgram program;
    GLint screen = -1, atlas = -1;
    bool failed = false;
  };
  std::array<Program, static_cast<size_t>(UiProgram::Count)> programs;
  bool shortcuts = true;
  // The smaller programs wait for this many drawing Draws, then come one a
  // Draw: a software driver spends milliseconds on each program's first
  // use, and the first frames (the fade, the title's first) then pay for
  // the whole program alone.
  int deferDraws = UiRenderer::kDeferShortcutDraws;
  int64_t draws = 0;     // Draws that drew something
  bool mayBuild = true;  // in this Draw
  gl::VertexArray vao;
  gl::Buffer vertices;
  gl::Buffer indices;
  gl::Texture2D atlas;
  UiDrawList list;
  int drawCalls = 0;
  int quads = 0;
  bool ready = false;
  int atlasHeight = 0;  // of the atlas texture
  // The scene, screen and frame `list` was last prepared for (Prepare), so
  // that frame's Draw does not build it again.
  const Scene* prepared = nullptr;
  glm::ivec2 preparedScreen{0};
  int64_t preparedFrame = -1;

  bool BuildProgram(UiProgram which, std::string* error);
  UiProgram Usable(UiProgram which);
};

bool UiRenderer::Impl::BuildProgram(UiProgram which, std::string* error) {
  Program& p = programs[static_cast<size_t>(which)];
  const auto i = static_cast<size_t>(which);
  const std::string fragment = std::string(kProgramDefines[i]) + kUiFragmentShader;
  if (!p.program.Build(kProgramNames[i], kUiVertexShader, fragment, error)) {
    p.failed = true;
    return false;
  }
  p.screen = p.program.Uniform("uScreen");
  p.atlas = p.program.Uniform("uAtlas");
  return true;
}

// `which` once built (the first time it is needed, when this Draw may
// build one: the title may never need some), or the whole program until
// then or if the driver refused it.
UiProgram UiRenderer::Impl::Usable(UiProgram which) {
  const Program& p = programs[static_cast<size_t>(which)];
  if (p.program.Valid()) return which;
  if (p.failed || !mayBuild) return UiProgram::All;
  if (deferDraws > 0) mayBuild = false;
  return BuildProgram(which, nullptr) ? which : UiProgram::All;
}

UiRenderer::UiRenderer() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
UiRenderer::~UiRenderer() = default;

bool UiRenderer::Init(const std::string& fontPath, std::string* error) {
  std::string why;
  std::unique_ptr<Font> font = Font::Open(fontPath, &why);
  return Init(std::move(font), why, error);
}

bool UiRenderer::Init(std::unique_ptr<Font> font, const std::string& fontError, std::string* error) {
  Impl& m = *impl_;
  m.ready = false;
  std::string why;
  m.font = std::move(font);
  if (!m.font) {
    if (error) *error = fontError;  // the caller reports it
    return false;
  }
  if (!m.BuildProgram(UiProgram::All, &why)) {
    if (error) *error = "UI shaders: " + why;
    return false;
  }
  m.vertices = gl::Buffer(GL_ARRAY_BUFFER);
  m.indices = gl::Buffer(GL_ELEMENT_ARRAY_BUFFER);
  m.vao.Create();
  m.vao.Bind();
  const int stride = static_cast<int>(sizeof(UiVertex));
  m.vao.Attribute(m.vertices, 0, 2, GL_FLOAT, false, stride, offsetof(UiVertex, x));
  m.vao.Attribute(m.vertices, 1, 2, GL_FLOAT, false, stride, offsetof(UiVertex, lx));
  m.vao.Attribute(m.vertices, 2, 2, GL_FLOAT, false, stride, offsetof(UiVertex, u));
  m.vao.Attribute(m.vertices, 3, 4, GL_UNSIGNED_BYTE, true, stride, offsetof(UiVertex, color));
  m.vao.Attribute(m.vertices, 4, 4, GL_UNSIGNED_BYTE, true, stride, offsetof(UiVertex, color2));
  m.vao.Attribute(m.vertices, 5, 4, GL_FLOAT, false, stride, offsetof(UiVertex, shape));
  m.vao.Attribute(m.vertices, 6, 4, GL_FLOAT, false, stride, offsetof(UiVertex, param));
  m.indices.Bind();  // recorded in the vertex array
  gl::VertexArray::Unbind();
  m.atlasHeight = m.font->AtlasHeight();
  if (!m.atlas.Create(Font::kAtlasSize, m.atlasHeight, GL_R8, GL_RED, GL_UNSIGNED_BYTE, m.font->AtlasPixels())) {
    if (error) *error = "UI: cannot create the glyph atlas texture";
    return false;
  }
  int y0 = 0, y1 = 0;
  m.font->TakeDirtyRows(y0, y1);  // all uploaded just now
  if (!gl::CheckError("UiRenderer::Init")) {
    if (error) *error = "UI: GL error while creating the UI renderer";
    return false;
  }
  m.ready = true;
  return true;
}

// Does only CPU work; new glyphs reach the texture in Draw. Scene changes made between this and
// the Draw of the same frame do not show, since the list is not built again.
bool UiRenderer::Prepare(Scene& scene, glm::ivec2 screen) {
  Impl& m = *impl_;
  if (!m.ready) return false;
  m.list.Build(scene, screen, m.font.get());
  m.prepared = &scene;
  m.preparedScreen = screen;
  m.preparedFrame = scene.FrameCount();
  return m.list.CoversScreen();
}

void UiRenderer::Draw(Scene& scene, glm::ivec2 screen, glm::ivec2 origin) {
  Impl& m = *impl_;
  m.drawCalls = 0;
  m.quads = 0;
  if (!m.ready) return;
  const bool prepared = m.prepared == &scene && m.preparedScreen == screen && m.preparedFrame == scene.FrameCount();
  m.prepared = nullptr;
  if (!prepared) m.list.Build(scene, screen, m.font.get());
  if (m.list.Indices().empty()) return;
  ++m.draws;
  m.mayBuild = m.draws > m.deferDraws;

  int y0 = 0, y1 = 0;
  if (m.font->AtlasHeight() != m.atlasHeight) {
    // Grown: a new texture of the new height, with every row.
    m.atlasHeight = m.font->AtlasHeight();
    m.font->TakeDirtyRows(y0, y1);
    if (!m.atlas.Create(Font::kAtlasSize, m.atlasHeight, GL_R8, GL_RED, GL_UNSIGNED_BYTE, m.font->AtlasPixels())) {
      LOG_ERROR("UI: cannot grow the glyph atlas texture to %d rows", m.atlasHeight);
    }
  } else if (m.font->TakeDirtyRows(y0, y1)) {
    m.atlas.Update(0, y0, Font::kAtlasSize, y1 - y0, GL_RED, GL_UNSIGNED_BYTE,
                   m.font->AtlasPixels() + static_cast<size_t>(y0) * Font::kAtlasSize);
  }

  const GLboolean blend = glIsEnabled(GL_BLEND);
  const GLboolean depth = glIsEnabled(GL_DEPTH_TEST);
  const GLboolean cull = glIsEnabled(GL_CULL_FACE);
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  GLint blendState[4] = {GL_ONE, GL_ZERO, GL_ONE, GL_ZERO};
  glGetIntegerv(GL_BLEND_SRC_RGB, &blendState[0]);
  glGetIntegerv(GL_BLEND_DST_RGB, &blendState[1]);
  glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendState[2]);
  glGetIntegerv(GL_BLEND_DST_ALPHA, &blendState[3]);
  GLboolean depthMask = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);

  glViewport(origin.x, origin.y, screen.x, screen.y);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);

  m.atlas.Bind(0);
  m.vao.Bind();
  m.vertices.Stream(m.list.Vertices().data(), m.list.Vertices().size() * sizeof(UiVertex));
  m.indices.Stream(m.list.Indices().data(), m.list.Indices().size() * sizeof(uint32_t));
  // Runs of quads that one program draws, in order, so what blends over
  // what stays as in one batch; what a covering rectangle hides is left out.
  const std::vector<UiVertex>& vertices = m.list.Vertices();
  const size_t end = m.list.QuadCount();
  std::array<bool, static_cast<size_t>(UiProgram::Count)> set{};
  for (size_t first = m.list.FirstVisibleQuad(); first < end;) {
    const UiProgram which = m.shortcuts ? m.Usable(ProgramFor(vertices[first * 4].shape[0])) : UiProgram::All;
    size_t last = m.shortcuts ? first + 1 : end;
    while (last < end && m.Usable(ProgramFor(vertices[last * 4].shape[0])) == which) ++last;
    const Impl::Program& p = m.programs[static_cast<size_t>(which)];
    p.program.Use();
    if (!set[static_cast<size_t>(which)]) {
      glUniform2f(p.screen, static_cast<float>(screen.x), static_cast<float>(screen.y));
      glUniform1i(p.atlas, 0);
      set[static_cast<size_t>(which)] = true;
    }
    // Six indices a quad.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((last - first) * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(first * 6 * sizeof(uint32_t)));
    ++m.drawCalls;
    first = last;
  }
  m.quads = static_cast<int>(end - m.list.FirstVisibleQuad());
  gl::VertexArray::Unbind();
  glUseProgram(0);

  if (!blend) glDisable(GL_BLEND);
  glBlendFuncSeparate(static_cast<GLenum>(blendState[0]), static_cast<GLenum>(blendState[1]),
                      static_cast<GLenum>(blendState[2]), static_cast<GLenum>(blendState[3]));
  if (depth) glEnable(GL_DEPTH_TEST);
  glDepthMask(depthMask);
  if (cull) glEnable(GL_CULL_FACE);
  if (scissor) glEnable(GL_SCISSOR_TEST);
  gl::CheckError("UiRenderer::Draw");
}

void UiRenderer::SetShortcuts(bool on) { impl_->shortcuts = on; }
void UiRenderer::DeferShortcuts(int draws) { impl_->deferDraws = draws > 0 ? draws : 0; }

int UiRenderer::DrawCalls() const { return impl_->drawCalls; }
int UiRenderer::QuadCount() const { return impl_->quads; }

}  // namespace engine
