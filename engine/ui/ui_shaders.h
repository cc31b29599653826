// Internal to engine/ui: the UI shader, one source for shapes and glyphs.
//
// Written without a #version line (gl::ShaderPreamble adds "330 core" or
// "300 es" with precisions), using only what both dialects share. Built
// whole it draws every kind of quad; with GLYPHS defined only glyphs, with
// PLAIN only rectangles, circles and rings: a software rasterizer runs every
// branch of a shader for every pixel, so a quad drawn by the smallest
// program that knows its kind costs far less, for the same pixels. Shapes are
// signed distances in pixels (negative inside); coverage is a one-pixel ramp
// across the edge, so edges stay smooth at any size. Icons are drawn in a
// unit square (the shape's largest centred square, radius 1).
#pragma once

namespace engine {

// Maps quads given in screen pixels, origin top-left and y down, to clip space, where y points up:
// on an 800x600 screen the point (200, 150) becomes (-0.5, 0.5). The fragment stage then turns
// each pixel's local position into a distance to the shape's edge, or samples the atlas for a
// glyph. Locations 0 to 6 must agree with the Attribute calls in UiRenderer::Init, which also
// normalize the colour bytes to 0..1. Shape and param are flat, taken from one vertex of each
// triangle, so a quad's four vertices must carry equal values; uScreen must be set and non-zero
// before drawing.
inline constexpr const char* kUiVertexShader = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aColor2;
layout(location = 5) in vec4 aShape;
layout(location = 6) in vec4 aParam;
uniform vec2 uScreen;
out vec2 vLocal;
out vec2 vUv;
out vec4 vColor;
out vec4 vColor2;
flat out vec4 vShape;
flat out vec4 vParam;
void main() {
  vLocal = aLocal;
  vUv = aUv;
  vColor = aColor;
  vColor2 = aColor2;
  vShape = aShape;
  vParam = aParam;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Kinds must stay in step with 1 + ImageShape and with ProgramFor: GLYPHS writes no colour for a
// non-zero kind, and PLAIN leaves d at 0 beyond kind 3. Any kind without its own branch, 12
// included, draws the check mark. Distances are divided by R, floored at 0.001 against division by
// zero, then scaled back to pixels. Coverage is 0.5 on the edge. The outline lies inside it: at
// width 3, a pixel 1 inside gives 0.5 - (-1 + 3), clamped to 0, so vColor2; 5 inside gives 1, the
// fill. Ring thickness 0 means 0.2 of R; detail at 1e3 darkens nothing.
inline constexpr const char* kUiFragmentShader = R"(
in vec2 vLocal;
in vec2 vUv;
in vec4 vColor;
in vec4 vColor2;
flat in vec4 vShape;
flat in vec4 vParam;
uniform sampler2D uAtlas;
layout(location = 0) out vec4 fragColor;

float sdBox(vec2 p, vec2 b, float r) {
  vec2 q = abs(p) - b + vec2(r);
  return length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - r;
}
float sdSegment(vec2 p, vec2 a, vec2 b) {
  vec2 pa = p - a;
  vec2 ba = b - a;
  float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
  return length(pa - ba * h);
}
float sdStar5(vec2 p, float r, float rf) {
  vec2 k1 = vec2(0.809016994375, -0.587785252292);
  vec2 k2 = vec2(-k1.x, k1.y);
  p.x = abs(p.x);
  p -= 2.0 * max(dot(k1, p), 0.0) * k1;
  p -= 2.0 * max(dot(k2, p), 0.0) * k2;
  p.x = abs(p.x);
  p.y -= r;
  vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
  float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
  return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
float sdTriangle(vec2 p, vec2 p0, vec2 p1, vec2 p2) {
  vec2 e0 = p1 - p0;
  vec2 e1 = p2 - p1;
  vec2 e2 = p0 - p2;
  vec2 v0 = p - p0;
  vec2 v1 = p - p1;
  vec2 v2 = p - p2;
  vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
  vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
  vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
  float s = sign(e0.x * e2.y - e0.y * e2.x);
  vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                   vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
               vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
  return -sqrt(d.x) * sign(d.y);
}
float sdTrapezoid(vec2 p, float r1, float r2, float he) {
  vec2 k1 = vec2(r2, he);
  vec2 k2 = vec2(r2 - r1, 2.0 * he);
  p.x = abs(p.x);
  vec2 ca = vec2(p.x - min(p.x, (p.y < 0.0) ? r1 : r2), abs(p.y) - he);
  vec2 cb = p - k1 + k2 * clamp(dot(k1 - p, k2) / dot(k2, k2), 0.0, 1.0);
  float s = (cb.x < 0.0 && ca.y < 0.0) ? -1.0 : 1.0;
  return s * sqrt(min(dot(ca, ca), dot(cb, cb)));
}

void main() {
  int kind = int(vShape.x + 0.5);
#ifndef PLAIN
  if (kind == 0) {
    fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
    return;
  }
#endif
#ifndef GLYPHS
  vec2 p = vLocal;
  vec2 halfSize = vShape.yz;
  float R = max(min(halfSize.x, halfSize.y), 0.001);
  vec2 q = p / R;    // icon space: the largest centred square is [-1, 1]
  float d = 0.0;     // distance to the edge, icon units unless noted
  float detail = 1e3;  // distance to darker inner details, icon units
  if (kind == 1) {         // rect, pixels
    d = sdBox(p, halfSize, vShape.w) / R;
  } else if (kind == 2) {  // circle
    d = length(q) - 1.0;
  } else if (kind == 3) {  // ring
    float t = vParam.y > 0.0 ? vParam.y / R : 0.2;
    d = abs(length(q) - (1.0 - 0.5 * t)) - 0.5 * t;
  }
#ifndef PLAIN
  else if (kind == 4) {  // star, its tips' box centred
    d = sdStar5(q + vec2(0.0, 0.0955), 1.0, 0.45);
  } else if (kind == 5) {  // triangle pointing up
    d = sdTriangle(q, vec2(-1.0, -0.866), vec2(1.0, -0.866), vec2(0.0, 0.866));
  } else if (kind == 6) {  // arrow pointing right
    d = min(sdBox(q - vec2(-0.45, 0.0), vec2(0.5, 0.2), 0.05),
            sdTriangle(q, vec2(-0.05, -0.7), vec2(0.95, 0.0), vec2(-0.05, 0.7)));
  } else if (kind == 7) {  // token: a rim ring and a slot
    d = length(q) - 1.0;
    detail = min(abs(length(q) - 0.74) - 0.06, sdBox(q, vec2(0.13, 0.42), 0.1));
  } else if (kind == 8) {  // vibration: a phone with shake marks each side
    float body = sdBox(q, vec2(0.36, 0.72), 0.12);
    vec2 m = vec2(abs(q.x), q.y);
    float marks = min(sdBox(m - vec2(0.62, 0.0), vec2(0.05, 0.32), 0.05),
                      sdBox(m - vec2(0.86, 0.0), vec2(0.05, 0.2), 0.05));
    d = min(body, marks);
    detail = sdBox(q - vec2(0.0, 0.06), vec2(0.25, 0.5), 0.04);
  } else if (kind == 9) {  // lock: shackle, body, keyhole
    float body = sdBox(q - vec2(0.0, -0.32), vec2(0.68, 0.55), 0.12);
    vec2 c = q - vec2(0.0, 0.22);
    float shackle = c.y > 0.0 ? abs(length(c) - 0.42) - 0.12 : max(abs(abs(c.x) - 0.42) - 0.12, -c.y - 0.6);
    d = min(body, shackle);
    detail = min(length(q - vec2(0.0, -0.22)) - 0.14, sdBox(q - vec2(0.0, -0.44), vec2(0.06, 0.18), 0.03));
  } else if (kind == 10) {  // cart: basket, handle, wheels
    float basket = sdTrapezoid(q - vec2(0.12, 0.1), 0.45, 0.68, 0.32);
    float handle = sdSegment(q, vec2(-0.95, 0.6), vec2(-0.52, 0.42)) - 0.08;
    float wheels = min(length(q - vec2(-0.18, -0.58)) - 0.15, length(q - vec2(0.45, -0.58)) - 0.15);
    d = min(min(basket, handle), wheels);
    detail = sdBox(q - vec2(0.12, 0.1), vec2(0.5, 0.035), 0.0);
  } else if (kind == 11) {  // cross
    d = min(sdSegment(q, vec2(-0.7, -0.7), vec2(0.7, 0.7)), sdSegment(q, vec2(-0.7, 0.7), vec2(0.7, -0.7))) - 0.18;
  } else if (kind == 13) {  // speaker: box, cone and two waves on the right
    float box = sdBox(q - vec2(-0.62, 0.0), vec2(0.2, 0.28), 0.04);
    float cone = sdTrapezoid(vec2(q.y, q.x + 0.22), 0.28, 0.62, 0.2);
    vec2 w = q - vec2(-0.05, 0.0);
    float arcs = min(abs(length(w) - 0.55), abs(length(w) - 0.88)) - 0.07;
    arcs = max(arcs, 0.6 * abs(w.y) - w.x);
    d = min(min(box, cone), arcs);
  } else if (kind == 14) {  // note: two quavers joined by a beam
    float heads = min(length((q - vec2(-0.45, -0.55)) * vec2(1.0, 1.35)) - 0.26,
                      length((q - vec2(0.5, -0.4)) * vec2(1.0, 1.35)) - 0.26);
    float stems = min(sdBox(q - vec2(-0.24, 0.05), vec2(0.06, 0.6), 0.0),
                      sdBox(q - vec2(0.71, 0.2), vec2(0.06, 0.6), 0.0));
    float beam = sdSegment(q, vec2(-0.24, 0.62), vec2(0.71, 0.77)) - 0.12;
    d = min(min(heads, stems), beam);
  } else {                  // check mark
    d = min(sdSegment(q, vec2(-0.75, 0.0), vec2(-0.25, -0.5)), sdSegment(q, vec2(-0.25, -0.5), vec2(0.8, 0.6))) - 0.16;
  }
#endif
  float dp = d * R;  // pixels
  float coverage = clamp(0.5 - dp, 0.0, 1.0);
  vec3 rgb = vColor.rgb * mix(1.0, 0.75, clamp(0.5 - detail * R, 0.0, 1.0));
  vec4 color = vec4(rgb, vColor.a);
  if (vParam.x > 0.0) {
    color = mix(vColor2, color, clamp(0.5 - (dp + vParam.x), 0.0, 1.0));
  }
  fragColor = vec4(color.rgb, color.a * coverage);
#endif
}
)";

}  // namespace engine
