// GL: small owning wrappers around OpenGL objects (programs, buffers,
// vertex arrays, textures, framebuffers).
//
// Each wrapper owns one GL object name, is move-only, and deletes its object
// in the destructor, so a renderer's GL state is released with it. They need
// a current GL context to be created, used and destroyed; a default-built
// wrapper owns nothing and may be destroyed anywhere. Shaders are written once
// without a version line: ShaderProgram prepends "#version 330 core" on
// desktop GL and "#version 300 es" plus default precisions on GL ES, so the
// same source serves the desktop and the phone.
//
// Not here: state caching, resource loading from files, anything the scene
// knows about (renderer.h draws the scene with these).
#pragma once

#include "engine/render/gl_api.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::gl {

// The line(s) put before every shader body for the current context:
// "#version 330 core\n" on desktop GL, "#version 300 es\n" + precisions on ES.
std::string ShaderPreamble();

// Logs and returns false if GL reported an error since the last check.
bool CheckError(const char* where);

// One compiled shader stage, which several programs may link (a vertex
// stage shared by full-screen passes is compiled once).
class Shader {
 public:
  Shader() = default;
  ~Shader();
  Shader(Shader&& other) noexcept;
  Shader& operator=(Shader&& other) noexcept;
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

  // Compiles `body` (no #version line) as GL_VERTEX_SHADER or
  // GL_FRAGMENT_SHADER. On failure logs the driver's message with `name`,
  // sets `error`, owns nothing.
  bool Compile(GLenum stage, std::string_view name, std::string_view body, std::string* error = nullptr);
  bool Valid() const { return id_ != 0; }
  GLuint Id() const { return id_; }

 private:
  void Reset();
  GLuint id_ = 0;
};

// A linked vertex + fragment program.
class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(ShaderProgram&& other) noexcept;
  ShaderProgram& operator=(ShaderProgram&& other) noexcept;
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // Compiles both bodies (no #version line) and links them. On failure logs
  // the driver's message with `name` and the stage, sets `error`, owns nothing.
  bool Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
             std::string* error = nullptr);
  // Links two compiled stages (which stay usable for other programs); on
  // failure logs, sets `error`, owns nothing.
  bool Link(std::string_view name, const Shader& vertex, const Shader& fragment, std::string* error = nullptr);
  bool Valid() const { return id_ != 0; }
  GLuint Id() const { return id_; }
  void Use() const { glUseProgram(id_); }
  // The location of a uniform, -1 if the program has none of that name
  // (the driver drops unused uniforms; setting -1 is a harmless no-op).
  GLint Uniform(const char* name) const;
  // Binds a sampler uniform to a texture unit (program must be in use).
  void SetSampler(const char* name, int unit) const;

 private:
  void Reset();
  GLuint id_ = 0;
};

// A buffer object (vertex, index or uniform data).
class Buffer {
 public:
  Buffer() = default;
  // Generates a buffer for `target` (GL_ARRAY_BUFFER, GL_ELEMENT_ARRAY_BUFFER).
  explicit Buffer(GLenum target);
  ~Buffer();
  Buffer(Buffer&& other) noexcept;
  Buffer& operator=(Buffer&& other) noexcept;
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  bool Valid() const { return id_ != 0; }
  GLuint Id() const { return id_; }
  GLenum Target() const { return target_; }
  // Capacity in bytes of the last allocation.
  size_t Size() const { return size_; }
  void Bind() const { glBindBuffer(target_, id_); }
  // Binds and replaces the whole store (glBufferData).
  void SetData(const void* data, size_t bytes, GLenum usage = GL_STATIC_DRAW);
  // Binds and writes `bytes` at the start, growing the store when needed;
  // for per-frame streams (instances, particles). Orphans the old store.
  void Stream(const void* data, size_t bytes);

 private:
  void Reset();
  GLuint id_ = 0;
  GLenum target_ = GL_ARRAY_BUFFER;
  size_t size_ = 0;
};

// A vertex array object: which buffers feed which attributes.
class VertexArray {
 public:
  VertexArray() = default;
  ~VertexArray();
  VertexArray(VertexArray&& other) noexcept;
  VertexArray& operator=(VertexArray&& other) noexcept;
  VertexArray(const VertexArray&) = delete;
  VertexArray& operator=(const VertexArray&) = delete;

  // Generates the vertex array (needs a current context).
  void Create();
  bool Valid() const { return id_ != 0; }
  GLuint Id() const { return id_; }
  void Bind() const { glBindVertexArray(id_); }
  static void Unbind() { glBindVertexArray(0); }
  // With this array bound: attribute `index` reads `components` floats (or
  // normalized integers of `type`) from `buffer` at `offset` every `stride`
  // bytes; divisor 1 advances once per instance instead of per vertex.
  void Attribute(const Buffer& buffer, GLuint index, int components, GLenum type, bool normalized,
                 int stride, size_t offset, GLuint divisor = 0);

 private:
  void Reset();
  GLuint id_ = 0;
};

// A 2D texture (colour, glyph atlas, depth for shadows).
class Texture2D {
 public:
  Texture2D() = default;
  ~Texture2D();
  Texture2D(Texture2D&& other) noexcept;
  Texture2D& operator=(Texture2D&& other) noexcept;
  Texture2D(const Texture2D&) = delete;
  Texture2D& operator=(const Texture2D&) = delete;

  // Allocates width x height texels (pixels may be null), linear filtering,
  // clamped edges. E.g. (GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE) or
  // (GL_R8, GL_RED, GL_UNSIGNED_BYTE) for a glyph atlas. False on a bad size.
  bool Create(int width, int height, GLenum internalFormat, GLenum format, GLenum type,
              const void* pixels = nullptr);
  // A 24-bit depth texture set up for shadow comparison (sampler2DShadow).
  bool CreateDepth(int width, int height);
  bool Valid() const { return id_ != 0; }
  GLuint Id() const { return id_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Binds to texture unit `unit` (0, 1, ...).
  void Bind(int unit) const;
  void SetFilter(GLenum minFilter, GLenum magFilter) const;
  // Writes a sub-rectangle of texels (rows tightly packed: unpack alignment 1).
  void Update(int x, int y, int width, int height, GLenum format, GLenum type, const void* pixels) const;

 private:
  void Reset();
  GLuint id_ = 0;
  int width_ = 0, height_ = 0;
};

// A framebuffer object drawing into textures (the sun's shadow map).
class Framebuffer {
 public:
  Framebuffer() = default;
  ~Framebuffer();
  Framebuffer(Framebuffer&& other) noexcept;
  Framebuffer& operator=(Framebuffer&& other) noexcept;
  Framebuffer(const Framebuffer&) = delete;
  Framebuffer& operator=(const Framebuffer&) = delete;

  // Builds a framebuffer with an optional colour and an optional depth
  // attachment (either may be null, not both); the textures must outlive it.
  // False, logged, when the driver reports it incomplete.
  bool Create(const Texture2D* color, const Texture2D* depth);
  bool Valid() const { return id_ != 0; }
  GLuint Id() const { return id_; }
  void Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, id_); }
  // Back to the window's framebuffer.
  static void BindDefault() { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

 private:
  void Reset();
  GLuint id_ = 0;
};

}  // namespace engine::gl
