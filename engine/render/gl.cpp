/*
 * Wraps GL shaders, programs, buffers, vertex arrays, textures and framebuffers in objects that
 * own one GL name each. A name of 0 means empty: Reset deletes the name and returns to that state,
 * destructors call Reset, and moving hands the name over and leaves 0 behind. The calls need a
 * current GL context, and so do destructors that still hold a name. Many methods bind their object
 * and leave it bound, so GL's binding state is shared between them and the caller.
 */
#include "engine/render/gl.h"

#include <utility>

#include "engine/core/log.h"

namespace engine::gl {

namespace {

const char* ErrorName(GLenum e) {
  switch (e) {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    default: return "unknown GL error";
  }
}

// Compiles one stage; 0 (and a logged message) on failure.
GLuint CompileStage(GLenum stage, std::string_view name, std::string_view body, std::string* error) {
  // The preamble goes first because #version must precede the rest of the source; a body must not
  // bring its own. It also shifts line numbers in compile logs, by one line on desktop GL and five
  // on GL ES.
  const std::string source = ShaderPreamble() + std::string(body);
  const GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;

  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // The reported length includes the terminating zero. At least one byte is kept, so an empty log
  // still gives a valid buffer.
  std::string log(length > 1 ? static_cast<size_t>(length) : 1, '\0');
  glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
  glDeleteShader(shader);
  const std::string message = "shader '" + std::string(name) + "' " +
                              (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                              " stage does not compile: " + log.c_str();
  LOG_ERROR("%s", message.c_str());
  if (error) *error = message;
  return 0;
}

}  // namespace

std::string ShaderPreamble() {
  if (IsDesktopGl()) return "#version 330 core\n";
  // GL ES has no default float precision in fragment shaders, nor any for
  // shadow samplers; highp everywhere keeps both stages alike.
  return "#version 300 es\n"
         "precision highp float;\n"
         "precision highp int;\n"
         "precision highp sampler2D;\n"
         "precision highp sampler2DShadow;\n";
}

// GL can hold several error flags and returns one per call, so the loop runs until none is left.
// Flags stay set until read, so an error reported here may come from a call well before the named
// place.
bool CheckError(const char* where) {
  bool ok = true;
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    LOG_ERROR("GL error %s (0x%x) at %s", ErrorName(e), e, where);
    ok = false;
  }
  return ok;
}

// Shader

Shader::~Shader() { Reset(); }
// The source is left with 0, so its destructor deletes nothing; the other classes move in the same
// way.
Shader::Shader(Shader&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
Shader& Shader::operator=(Shader&& other) noexcept {
  // Without this test, self-assignment would delete the very object it is meant to keep.
  if (this != &other) {
    Reset();
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}
void Shader::Reset() {
  if (id_ != 0) glDeleteShader(id_);
  id_ = 0;
}

// The old stage is released first, so a failed compile leaves the shader empty rather than holding
// the previous one.
bool Shader::Compile(GLenum stage, std::string_view name, std::string_view body, std::string* error) {
  Reset();
  id_ = CompileStage(stage, name, body, error);
  return id_ != 0;
}

// ShaderProgram

ShaderProgram::~ShaderProgram() { Reset(); }
ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
  if (this != &other) {
    Reset();
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}
void ShaderProgram::Reset() {
  if (id_ != 0) glDeleteProgram(id_);
  id_ = 0;
}

// Compiles both stages into locals and links them; the stages are released on return, whatever the
// outcome. The previous program is gone even when the new one fails, so callers must check the
// result before drawing.
bool ShaderProgram::Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
                          std::string* error) {
  Reset();
  Shader vs, fs;
  if (!vs.Compile(GL_VERTEX_SHADER, name, vertexBody, error)) return false;
  if (!fs.Compile(GL_FRAGMENT_SHADER, name, fragmentBody, error)) return false;
  // The program keeps the compiled stages alive while it needs them.
  return Link(name, vs, fs, error);
}

bool ShaderProgram::Link(std::string_view name, const Shader& vertex, const Shader& fragment, std::string* error) {
  Reset();
  if (!vertex.Valid() || !fragment.Valid()) {
    const std::string message = "shader '" + std::string(name) + "' lacks a compiled stage";
    LOG_ERROR("%s", message.c_str());
    if (error) *error = message;
    return false;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex.Id());
  glAttachShader(program, fragment.Id());
  glLinkProgram(program);
  // A shader that is still attached outlives its deletion, so detaching lets it be freed as soon
  // as its owner lets go. The linked program no longer needs it.
  glDetachShader(program, vertex.Id());
  glDetachShader(program, fragment.Id());
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(length > 1 ? static_cast<size_t>(length) : 1, '\0');
    glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    glDeleteProgram(program);
    const std::string message = "shader '" + std::string(name) + "' does not link: " + log.c_str();
    LOG_ERROR("%s", message.c_str());
    if (error) *error = message;
    return false;
  }
  // Stored only after a successful link, so a nonzero id_ stands for a linked program.
  id_ = program;
  return true;
}

// Gives -1 without a program, and also for a uniform that the linker removed as unused; GL
// silently ignores writes to location -1.
GLint ShaderProgram::Uniform(const char* name) const {
  return id_ != 0 ? glGetUniformLocation(id_, name) : -1;
}

// glUniform1i writes to the program in use, so this one must be current. The unit is the plain
// index, such as 2, not GL_TEXTURE2.
void ShaderProgram::SetSampler(const char* name, int unit) const { glUniform1i(Uniform(name), unit); }

// Buffer

Buffer::Buffer(GLenum target) : target_(target) { glGenBuffers(1, &id_); }
Buffer::~Buffer() { Reset(); }
Buffer::Buffer(Buffer&& other) noexcept
    : id_(std::exchange(other.id_, 0)), target_(other.target_), size_(std::exchange(other.size_, 0)) {}
Buffer& Buffer::operator=(Buffer&& other) noexcept {
  if (this != &other) {
    Reset();
    id_ = std::exchange(other.id_, 0);
    target_ = other.target_;
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}
void Buffer::Reset() {
  if (id_ != 0) glDeleteBuffers(1, &id_);
  id_ = 0;
  size_ = 0;
}

void Buffer::SetData(const void* data, size_t bytes, GLenum usage) {
  Bind();
  glBufferData(target_, static_cast<GLsizeiptr>(bytes), data, usage);
  size_ = bytes;
}

// For data rewritten often. size_ is the allocated size, not the bytes in use: 1000 bytes into an
// empty buffer allocate 1500, a later 1400 fits, and 1600 grows it to 2400.
void Buffer::Stream(const void* data, size_t bytes) {
  Bind();
  if (bytes > size_) {
    // Grow by half again so a slowly rising count does not reallocate each frame.
    size_ = bytes + bytes / 2;
  }
  // Passing null asks for fresh storage of the same size, so the driver need not wait for draws
  // still reading the old contents. Whatever lies beyond the bytes written is undefined.
  glBufferData(target_, static_cast<GLsizeiptr>(size_), nullptr, GL_STREAM_DRAW);
  if (bytes > 0) glBufferSubData(target_, 0, static_cast<GLsizeiptr>(bytes), data);
}

// VertexArray

VertexArray::~VertexArray() { Reset(); }
VertexArray::VertexArray(VertexArray&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
VertexArray& VertexArray::operator=(VertexArray&& other) noexcept {
  if (this != &other) {
    Reset();
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}
void VertexArray::Reset() {
  if (id_ != 0) glDeleteVertexArrays(1, &id_);
  id_ = 0;
}
void VertexArray::Create() {
  // Frees an earlier array, so calling Create again does not leak it. The new one is not bound
  // here.
  Reset();
  glGenVertexArrays(1, &id_);
}

// The settings are recorded in the vertex array bound at the time, so the caller must bind it
// first. The attribute remembers the buffer bound to GL_ARRAY_BUFFER, hence the bind before the
// pointer call.
void VertexArray::Attribute(const Buffer& buffer, GLuint index, int components, GLenum type, bool normalized,
                            int stride, size_t offset, GLuint divisor) {
  buffer.Bind();
  glEnableVertexAttribArray(index);
  // Values reach the shader as floats; with normalized set, an unsigned byte of 255 arrives as
  // 1.0. The offset counts bytes into the buffer, though GL takes it as a pointer.
  glVertexAttribPointer(index, components, type, normalized ? GL_TRUE : GL_FALSE, stride,
                        reinterpret_cast<const void*>(offset));
  // A divisor of 0 advances the attribute per vertex, 1 per instance.
  glVertexAttribDivisor(index, divisor);
}

// Texture2D

Texture2D::~Texture2D() { Reset(); }
Texture2D::Texture2D(Texture2D&& other) noexcept
    : id_(std::exchange(other.id_, 0)), width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)) {}
Texture2D& Texture2D::operator=(Texture2D&& other) noexcept {
  if (this != &other) {
    Reset();
    id_ = std::exchange(other.id_, 0);
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
  }
  return *this;
}
void Texture2D::Reset() {
  if (id_ != 0) glDeleteTextures(1, &id_);
  id_ = 0;
  width_ = height_ = 0;
}

bool Texture2D::Create(int width, int height, GLenum internalFormat, GLenum format, GLenum type,
                       const void* pixels) {
  Reset();
  if (width <= 0 || height <= 0) {
    LOG_ERROR("texture size %dx%d is not positive", width, height);
    return false;
  }
  glGenTextures(1, &id_);
  glBindTexture(GL_TEXTURE_2D, id_);
  // Rows are tightly packed. With GL's default alignment of 4, a 3-pixel row of single bytes would
  // be read as 4 bytes and skew the image.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format, type, pixels);
  // Only level 0 exists, and GL's default minifying filter expects mipmaps, so without this the
  // texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  width_ = width;
  height_ = height;
  return CheckError("Texture2D::Create");
}

bool Texture2D::CreateDepth(int width, int height) {
  // Relies on Create leaving the texture bound, since the parameters below go to the bound
  // texture.
  if (!Create(width, height, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT)) return false;
  // Hardware comparison with linear filtering gives 2x2 soft edges for free.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  // A lookup yields 1 where the reference depth is at or nearer than the stored one, and 0 where
  // it is farther.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  return CheckError("Texture2D::CreateDepth");
}

// The unit stays active afterwards, so later binds in Create, SetFilter or Update replace the
// texture on that unit.
void Texture2D::Bind(int unit) const {
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  glBindTexture(GL_TEXTURE_2D, id_);
}

void Texture2D::SetFilter(GLenum minFilter, GLenum magFilter) const {
  glBindTexture(GL_TEXTURE_2D, id_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magFilter));
}

// The rectangle must lie within the size given to Create, or GL rejects the upload; rows are
// tightly packed here too.
void Texture2D::Update(int x, int y, int width, int height, GLenum format, GLenum type, const void* pixels) const {
  glBindTexture(GL_TEXTURE_2D, id_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, format, type, pixels);
}

// Framebuffer

Framebuffer::~Framebuffer() { Reset(); }
Framebuffer::Framebuffer(Framebuffer&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
Framebuffer& Framebuffer::operator=(Framebuffer&& other) noexcept {
  if (this != &other) {
    Reset();
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}
void Framebuffer::Reset() {
  if (id_ != 0) glDeleteFramebuffers(1, &id_);
  id_ = 0;
}

// Attaches the textures without owning them, so they must outlive their use here. Either may be
// null, but not both.
bool Framebuffer::Create(const Texture2D* color, const Texture2D* depth) {
  Reset();
  if (color == nullptr && depth == nullptr) {
    LOG_ERROR("framebuffer needs a colour or a depth texture");
    return false;
  }
  glGenFramebuffers(1, &id_);
  glBindFramebuffer(GL_FRAMEBUFFER, id_);
  if (color) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color->Id(), 0);
  } else {
    // Depth only: nothing to write colour to.
    const GLenum none = GL_NONE;
    // Otherwise desktop GL may call the framebuffer incomplete for naming a colour buffer that has
    // no attachment.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
  }
  if (depth) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth->Id(), 0);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // Returns to framebuffer 0, not to whichever was bound before the call.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    LOG_ERROR("framebuffer incomplete (status 0x%x)", status);
    Reset();
    return false;
  }
  return true;
}

}  // namespace engine::gl
