/*
 * Holds the GLSL bodies of the two programs that Renderer::Impl::Build compiles. The shadow pair
 * runs first in a frame and fills a depth map from the sun; the mesh pair then samples that map
 * while lighting, fogging and grading each instance. Both read the same instance stream, so the
 * literal attribute locations here must agree with the constants in render_shaders.h. Uniforms are
 * looked up by name in Build, so renaming one means changing its string there too.
 */
#include "engine/render/render_shaders.h"

namespace engine::shaders {

// The edge outputs let the fragment stage measure its distance to the rim. With scale (4, 1, 1)
// and edges on, a face whose normal is +x gets half sizes (1002, 0.5, 0.5): the added 1000 takes x
// out of the minimum. Without it, that distance would be 0 all over the face and darken it
// entirely.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aParams;

uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;     // world to shadow-map texture space
uniform float uShadowNormalOffset;

out vec3 vWorld;
out vec3 vNormal;
flat out vec4 vColor;  // one per instance: nothing to interpolate
flat out float vUnlit;
flat out float vVivid;
out vec3 vEdgePos;      // position on the mesh in world units along its own axes
flat out vec3 vEdgeHalf;  // half the size along each axis; huge along the face's own axis or without edges
out vec3 vShadow;  // the light's projection is orthographic: no divide by w

void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  // The inverse transpose keeps normals right under non-uniform scale.
  vec3 n = normalize(transpose(inverse(mat3(model))) * aNormal);
  vWorld = world.xyz;
  vNormal = n;
  vColor = aColor;
  vUnlit = aParams.x;
  vVivid = aParams.y;
  vec3 scale = vec3(length(aModel0.xyz), length(aModel1.xyz), length(aModel2.xyz));
  vEdgePos = aPosition * scale;
  vEdgeHalf = aParams.z > 0.5 ? 0.5 * scale + step(0.5, abs(aNormal)) * 1000.0 : vec3(1000.0);
  // Looking the shadow up a little off the surface hides shadow acne.
  vShadow = (uShadowMatrix * vec4(world.xyz + n * uShadowNormalOffset, 1.0)).xyz;
  gl_Position = uViewProjection * world;
}
)";

// Order matters: rim, light, fog, then grade, so fogged pixels are graded too. Points outside the
// shadow map count as lit. Fog from 20 to 60 at distance 30 gives 0.25, and the 1e-4 floor avoids
// dividing by zero when start equals end. The vivid mix extrapolates beyond the colour (factor
// 1.14 at desaturation 0.4), hence its clamp.
const char* const kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
flat in vec4 vColor;
flat in float vUnlit;
flat in float vVivid;
in vec3 vEdgePos;
flat in vec3 vEdgeHalf;
in vec3 vShadow;

uniform vec3 uSunDirection;   // the way the light travels
uniform vec3 uSunColor;       // colour times intensity
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform float uShadowOn;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform sampler2DShadow uShadowMap;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec3 uFog;            // start, end, on (0 or 1)
uniform vec4 uGrade;          // x desaturation, y share of the tint (vivid instances are spared)
uniform vec3 uTint;

out vec4 fragColor;

float SunVisibility() {
  vec3 p = vShadow;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // Two bilinear comparisons half a texel either way along a diagonal: an
  // edge softened over about two texels, nearly as the four taps of the
  // full 3 x 3 tent would, for half the lookups (each one costs a software
  // rasterizer as much as the rest of the lighting).
  float d = uShadowTexel * 0.5;
  float v = texture(uShadowMap, vec3(p.xy - vec2(d), p.z));
  v += texture(uShadowMap, vec3(p.xy + vec2(d), p.z));
  return v * 0.5;
}

void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;  // the back of a two-sided quad
  vec3 color = vColor.rgb;
  // Darker towards a cube's edges, in world units, so long blocks and small
  // ones get the same rim.
  vec3 e = vEdgeHalf - abs(vEdgePos);
  color *= mix(0.7, 1.0, smoothstep(0.0, 0.16, min(e.x, min(e.y, e.z))));
  if (vUnlit < 0.5) {
    vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
    float facing = max(dot(n, -uSunDirection), 0.0);
    float visible = 1.0;
    if (uShadowOn > 0.5 && facing > 0.0) visible = mix(1.0, SunVisibility(), uShadowStrength);
    color *= ambient + uSunColor * (facing * visible);
  }
  float fog = clamp((distance(vWorld, uCameraPosition) - uFog.x) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
  color = mix(color, uFogColor, fog * uFog.z);
  float l = dot(color, vec3(0.299, 0.587, 0.114));
  vec3 graded = mix(color, vec3(l), uGrade.x);
  graded = mix(graded, graded * uTint, uGrade.y);
  vec3 vivid = clamp(mix(vec3(l), color, 1.0 + 0.35 * uGrade.x), 0.0, 1.0);  // a little richer
  color = mix(graded, vivid, vVivid);
  fragColor = vec4(color, vColor.a);
}
)";

// Must place vertices with the same light matrix that Draw builds uShadowMatrix from, or stored
// and looked-up depths would disagree. Normal, colour and params are left out because depth needs
// position alone.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;

uniform mat4 uLightViewProjection;

void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  gl_Position = uLightViewProjection * (model * vec4(aPosition, 1.0));
}
)";

// Empty because the shadow target has no colour attachment; the rasterizer writes depth by itself.
// GL ES still needs a fragment shader to link a program.
const char* const kShadowFragment = R"(
void main() {}
)";

}  // namespace engine::shaders
