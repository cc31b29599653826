#include "engine/render/render_shaders.h"

namespace engine::shaders {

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
out vec4 vColor;
out float vUnlit;
out vec4 vShadow;

void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  // The inverse transpose keeps normals right under non-uniform scale.
  vec3 n = normalize(transpose(inverse(mat3(model))) * aNormal);
  vWorld = world.xyz;
  vNormal = n;
  vColor = aColor;
  vUnlit = aParams.x;
  // Looking the shadow up a little off the surface hides shadow acne.
  vShadow = uShadowMatrix * vec4(world.xyz + n * uShadowNormalOffset, 1.0);
  gl_Position = uViewProjection * world;
}
)";

const char* const kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in float vUnlit;
in vec4 vShadow;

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

out vec4 fragColor;

float SunVisibility() {
  vec3 p = vShadow.xyz / vShadow.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // Four bilinear comparisons: a soft edge about two texels wide.
  float d = uShadowTexel * 0.5;
  float v = texture(uShadowMap, vec3(p.xy + vec2(-d, -d), p.z));
  v += texture(uShadowMap, vec3(p.xy + vec2(d, -d), p.z));
  v += texture(uShadowMap, vec3(p.xy + vec2(-d, d), p.z));
  v += texture(uShadowMap, vec3(p.xy + vec2(d, d), p.z));
  return v * 0.25;
}

void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;  // the back of a two-sided quad
  vec3 color = vColor.rgb;
  if (vUnlit < 0.5) {
    vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
    float facing = max(dot(n, -uSunDirection), 0.0);
    float visible = 1.0;
    if (uShadowOn > 0.5 && facing > 0.0) visible = mix(1.0, SunVisibility(), uShadowStrength);
    color *= ambient + uSunColor * (facing * visible);
  }
  float fog = clamp((distance(vWorld, uCameraPosition) - uFog.x) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
  color = mix(color, uFogColor, fog * uFog.z);
  fragColor = vec4(color, vColor.a);
}
)";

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

const char* const kShadowFragment = R"(
void main() {}
)";

}  // namespace engine::shaders
