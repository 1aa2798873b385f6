// The moon phase picture without a toolkit: the three picture sizes and the
// dark spans that the shadow paints over the full-moon disc, row by row.
// The picture widget, its icon and the tests all draw from these spans.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "astro/calendar.h"

enum class TMoonSize : std::uint8_t { ms64, ms32, ms16 };

struct TMoonSizeInfo {
  int Size;                      // the picture is Size x Size pixels
  const char* ColourResource;    // the full-moon disc on black
  const char* MaskResource;      // black on the disc, white elsewhere
  int CentreX, CentreY, Radius;  // of the shadow
  // The disc in the pictures, first and last row and column: the southern
  // view turns the picture about the disc's own centre.
  int DiscTop, DiscBottom, DiscLeft, DiscRight;
};

// Indexed by TMoonSize.
extern const std::array<TMoonSizeInfo, 3> kMoonSizes;
inline const TMoonSizeInfo& MoonSizeInfo(TMoonSize size) { return kMoonSizes[static_cast<std::size_t>(size)]; }

// One dark span on one row: columns Left to Right, both included.
struct TShadowSpan {
  int Row;
  int Left;
  int Right;
  bool operator==(const TShadowSpan&) const = default;
};

// The dark spans for phase angle P (degrees, 0 <= P < 360: 0 full, 180 new,
// below 180 waxing) on a disc of centre (cx, cy) and radius r. For each
// l = 0..r, with s = sqrt(r*r - l*l), t = Round(s) and u = Round(s*cos P), the
// span runs from cx-u to cx-t while waxing and from cx+u to cx+t while
// waning, on rows cy+l and cy-l. A row's span always holds its limb pixel.
// The centre row is listed once; the others twice, below the centre first.
std::vector<TShadowSpan> ShadowSpans(Extended phaseAngle, int cx, int cy, int r);
