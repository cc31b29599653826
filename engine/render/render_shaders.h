// The renderer's shader bodies (renderer internals). Written once for
// desktop GL 3.3 and GL ES 3.00: gl.h puts the version line in front.
#pragma once

namespace engine::shaders {

// Lit, fogged, shadowed meshes, one instance per renderer or particle.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// Depth only, from the sun, for the shadow map.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;

// Attribute locations shared by both programs and the vertex arrays.
constexpr unsigned kPosition = 0;
constexpr unsigned kNormal = 1;
constexpr unsigned kModel0 = 2;  // four columns: 2, 3, 4, 5
constexpr unsigned kColor = 6;
constexpr unsigned kParams = 7;

}  // namespace engine::shaders
