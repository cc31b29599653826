// make_icon: draws the game's desktop icon into a PNG at build time.
//
// The picture is made of a few shapes measured by their distance: a rounded
// tile with a sky, the road running away to the horizon, the runner in the
// player's colours mid-stride and the reaper's dark hood behind. Every pixel is
// the mean of 4 x 4 samples, so the edges are smooth at any size.
//
// Not here: anything the game reads at run time (the icon is for the desktop).
//   make_icon OUT.png [SIZE]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

namespace {

struct Color {
  float r, g, b, a;
};

struct Vec {
  float x, y;
};

Vec Sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
float Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
float Length(Vec a) { return std::sqrt(Dot(a, a)); }

// Distance from p to the segment a-b, less the radius: a capsule.
float Capsule(Vec p, Vec a, Vec b, float radius) {
  const Vec pa = Sub(p, a), ba = Sub(b, a);
  const float h = std::clamp(Dot(pa, ba) / Dot(ba, ba), 0.0f, 1.0f);
  return Length({pa.x - ba.x * h, pa.y - ba.y * h}) - radius;
}

float Circle(Vec p, Vec c, float radius) { return Length(Sub(p, c)) - radius; }

// A box of half size (hx, hy) centred on c, with corners rounded by `radius`.
float RoundBox(Vec p, Vec c, float hx, float hy, float radius) {
  const float qx = std::fabs(p.x - c.x) - hx + radius, qy = std::fabs(p.y - c.y) - hy + radius;
  return Length({std::max(qx, 0.0f), std::max(qy, 0.0f)}) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Inside the road: a trapezoid from the bottom edge to the horizon.
bool OnRoad(Vec p) {
  if (p.y < 0.52f || p.y > 1.0f) return false;
  const float t = (p.y - 0.52f) / 0.48f;  // 0 at the horizon, 1 at the bottom
  const float half = 0.04f + 0.36f * t;
  return std::fabs(p.x - 0.5f) < half;
}

Color Over(Color under, Color over) {
  const float a = over.a + under.a * (1 - over.a);
  if (a <= 0) return {0, 0, 0, 0};
  auto mix = [&](float u, float o) { return (o * over.a + u * under.a * (1 - over.a)) / a; };
  return {mix(under.r, over.r), mix(under.g, over.g), mix(under.b, over.b), a};
}

// The colour of one sample at p in [0, 1]^2, y down.
Color Sample(Vec p) {
  if (RoundBox(p, {0.5f, 0.5f}, 0.5f, 0.5f, 0.18f) > 0) return {0, 0, 0, 0};
  // Sky: pale at the horizon, deeper blue at the top.
  const float s = std::clamp(p.y / 0.52f, 0.0f, 1.0f);
  Color c{0.32f + 0.55f * s, 0.55f + 0.38f * s, 0.86f + 0.1f * s, 1};
  if (p.y >= 0.52f) c = {0.55f, 0.78f, 0.45f, 1};  // grass
  if (OnRoad(p)) {
    c = {0.42f, 0.42f, 0.46f, 1};
    // The centre line, in dashes that shorten towards the horizon.
    const float t = (p.y - 0.52f) / 0.48f;
    if (std::fabs(p.x - 0.5f) < 0.006f + 0.012f * t && std::fmod(std::sqrt(t) * 6.0f, 1.0f) < 0.5f) {
      c = {0.95f, 0.95f, 0.9f, 1};
    }
  }
  // The reaper behind: a dark hood and cloak, its pale blade raised.
  const Color reaper{0.12f, 0.1f, 0.18f, 1};
  if (Capsule(p, {0.2f, 0.52f}, {0.22f, 0.66f}, 0.065f) < 0 || Circle(p, {0.2f, 0.47f}, 0.055f) < 0) c = reaper;
  if (Capsule(p, {0.27f, 0.62f}, {0.3f, 0.36f}, 0.012f) < 0) c = reaper;
  if (Capsule(p, {0.3f, 0.36f}, {0.2f, 0.33f}, 0.016f) < 0) c = {0.92f, 0.92f, 0.88f, 1};
  // The runner, leaning into the stride: legs, torso with arms, head.
  const Color legs{0.2f, 0.3f, 0.6f, 1}, torso{0.92f, 0.22f, 0.2f, 1}, skin{1, 0.84f, 0.7f, 1};
  if (Capsule(p, {0.58f, 0.62f}, {0.48f, 0.78f}, 0.042f) < 0) c = legs;
  if (Capsule(p, {0.6f, 0.62f}, {0.72f, 0.74f}, 0.042f) < 0) c = legs;
  if (Capsule(p, {0.72f, 0.74f}, {0.7f, 0.86f}, 0.04f) < 0) c = legs;
  if (Capsule(p, {0.58f, 0.4f}, {0.6f, 0.6f}, 0.075f) < 0) c = torso;
  if (Capsule(p, {0.6f, 0.44f}, {0.72f, 0.54f}, 0.03f) < 0) c = torso;
  if (Capsule(p, {0.56f, 0.44f}, {0.46f, 0.56f}, 0.03f) < 0) c = torso;
  if (Circle(p, {0.58f, 0.27f}, 0.075f) < 0) c = skin;
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: make_icon OUT.png [SIZE]\n");
    return 2;
  }
  const int size = argc == 3 ? std::atoi(argv[2]) : 256;
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "make_icon: SIZE must be 16 to 1024, not %s\n", argv[2]);
    return 2;
  }
  constexpr int kSub = 4;
  std::vector<unsigned char> pixels(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) {
          const Vec p{(x + (sx + 0.5f) / kSub) / size, (y + (sy + 0.5f) / kSub) / size};
          const Color c = Over({0, 0, 0, 0}, Sample(p));
          // Premultiplied sums, so transparent samples do not darken the edge.
          r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
        }
      }
      unsigned char* px = &pixels[(static_cast<size_t>(y) * size + x) * 4];
      auto byte = [](float v) { return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
      px[0] = byte(a > 0 ? r / a : 0);
      px[1] = byte(a > 0 ? g / a : 0);
      px[2] = byte(a > 0 ? b / a : 0);
      px[3] = byte(a / (kSub * kSub));
    }
  }
  if (!stbi_write_png(argv[1], size, size, 4, pixels.data(), size * 4)) {
    std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
