// Picture: a captured PNG read back for pixel checks in the display tests,
// with the counts and searches they share (colours within a tolerance, rows,
// bands of rows, saturation).
//
// Not here: capturing (window_run.h), what a test expects of the pixels.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace game {

// 0 to 255 a channel; -1 for a pixel outside the picture.
struct Rgb {
  int r = -1, g = -1, b = -1;
};

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // rows top down, 3 bytes a pixel

  // The pixel at (x, y) from the top-left; Rgb{} outside.
  Rgb At(int x, int y) const;
  // Whether the pixel at (x, y) is within `tolerance` of c on every channel.
  bool Is(int x, int y, Rgb c, int tolerance) const;
  // Pixels of the whole picture within `tolerance` of c.
  int Count(Rgb c, int tolerance = 2) const;
  // Pixels of colour c in rows [y0, y1).
  int CountRows(Rgb c, int y0, int y1, int tolerance = 3) const;
  // Pixels inside the box [x0, x1) x [y0, y1) that `is` accepts, or of colour c.
  int CountIn(const std::function<bool(Rgb)>& is, int x0, int y0, int x1, int y1) const;
  int CountIn(Rgb c, int x0, int y0, int x1, int y1, int tolerance = 2) const;
  // The rows holding at least `least` pixels of colour c: first and last, or -1.
  std::pair<int, int> RowSpan(Rgb c, int least = 3, int tolerance = 3) const;
  // Runs of consecutive rows (from y0 to y1) with at least `least` pixels
  // that `is` accepts: first and last row of each run, top down.
  std::vector<std::pair<int, int>> Bands(const std::function<bool(Rgb)>& is, int y0, int y1, int least = 6) const;
};

// The PNG at path as RGB; an empty picture (width 0) if it cannot be read.
Picture ReadPng(const std::string& path);

// Highest channel minus lowest over the highest, 0 for black.
float Saturation(Rgb p);

}  // namespace game
