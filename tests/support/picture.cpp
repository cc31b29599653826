/*
 * Answers questions about a picture's colours by scanning its pixels row by row from the top, with
 * three values stored per pixel. Matching goes through Near or a test the caller passes, and
 * ranges are clamped to the picture. End coordinates passed in are exclusive, but the rows in
 * returned spans and bands are inclusive.
 */
#include "tests/support/picture.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cstdlib>

namespace game {

Rgb Picture::At(int x, int y) const {
  // A point outside gives a default Rgb, so a test for that colour matches there too.
  if (x < 0 || y < 0 || x >= width || y >= height) return {};
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

namespace {

// The tolerance holds per channel: at 10, (100, 100, 100) matches (110, 90, 100) but not (111,
// 100, 100).
bool Near(Rgb p, Rgb c, int tolerance) {
  return std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance && std::abs(p.b - c.b) <= tolerance;
}

}  // namespace

bool Picture::Is(int x, int y, Rgb c, int tolerance) const { return Near(At(x, y), c, tolerance); }

int Picture::Count(Rgb c, int tolerance) const { return CountRows(c, 0, height, tolerance); }

int Picture::CountRows(Rgb c, int y0, int y1, int tolerance) const {
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
    for (int x = 0; x < width; ++x) n += Is(x, y, c, tolerance);
  }
  return n;
}

// Rows between the two ends need not qualify: hits in rows 5 and 9 alone give {5, 9}, and no hits
// give {-1, -1}.
std::pair<int, int> Picture::RowSpan(Rgb c, int least, int tolerance) const {
  int first = -1, last = -1;
  for (int y = 0; y < height; ++y) {
    int n = 0;
    for (int x = 0; x < width; ++x) n += Is(x, y, c, tolerance);
    if (n >= least) {
      if (first < 0) first = y;
      last = y;
    }
  }
  return {first, last};
}

int Picture::CountIn(const std::function<bool(Rgb)>& is, int x0, int y0, int x1, int y1) const {
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
    for (int x = std::max(0, x0); x < std::min(width, x1); ++x) n += is(At(x, y));
  }
  return n;
}

int Picture::CountIn(Rgb c, int x0, int y0, int x1, int y1, int tolerance) const {
  return CountIn([&](Rgb p) { return Near(p, c, tolerance); }, x0, y0, x1, y1);
}

std::vector<std::pair<int, int>> Picture::Bands(const std::function<bool(Rgb)>& is, int y0, int y1, int least) const {
  std::vector<std::pair<int, int>> bands;
  for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
    int n = 0;
    for (int x = 0; x < width; ++x) n += is(At(x, y));
    if (n < least) continue;
    // Only a directly following row extends a band: rows 3, 4 and 7 give {3, 4} and {7, 7}.
    if (!bands.empty() && bands.back().second == y - 1) {
      bands.back().second = y;
    } else {
      bands.push_back({y, y});
    }
  }
  return bands;
}

Picture ReadPng(const std::string& path) {
  Picture p;
  int channels = 0;
  // The final 3 makes stb convert to three channels, whatever the file holds.
  unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 3);
  if (!data) return {};
  p.rgb.assign(data, data + static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 3);
  stbi_image_free(data);
  return p;
}

float Saturation(Rgb p) {
  const int hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
  // (200, 100, 50) gives 150 / 200 = 0.75; black gives 0 without dividing by zero.
  return hi > 0 ? static_cast<float>(hi - lo) / static_cast<float>(hi) : 0.0f;
}

}  // namespace game
