/*
 * Supplies the shadow geometry for the three picture sizes and turns a phase angle into dark pixel
 * spans, working out each row below the centre and mirroring it above.
 */
#include "astro/moonpicture.h"

#include <cmath>

#include "platform/sysutils.h"

const std::array<TMoonSizeInfo, 3> kMoonSizes = {{
    {64, "MOON_LARGE", "MOON_BW_LARGE", 31, 28, 28, 2, 54, 5, 58},
    {32, "MOON_SMALL", "MOON_BW_SMALL", 15, 14, 14, 1, 27, 2, 29},
    {16, "MOON_TINY", "MOON_BW_TINY", 7, 7, 7, 1, 14, 1, 14},
}};

std::vector<TShadowSpan> ShadowSpans(Extended phaseAngle, int cx, int cy, int r) {
  std::vector<TShadowSpan> spans;
  if (r < 0) return spans;
  spans.reserve(2 * static_cast<std::size_t>(r) + 1);
  const Extended k = CosDeg(phaseAngle);
  const bool waxing = phaseAngle < 180;
  for (int l = 0; l <= r; ++l) {
    const Extended s = std::sqrt(static_cast<Extended>(r * r - l * l));
    const int t = static_cast<int>(Round(s));
    // At 90 degrees u is 0 and the shadow ends at the centre column; at 180 u is -t and the whole
    // row is dark.
    const int u = static_cast<int>(Round(s * k));
    // The ends in the order left, right: u never exceeds t.
    const TShadowSpan below = waxing ? TShadowSpan{cy + l, cx - t, cx - u} : TShadowSpan{cy + l, cx + u, cx + t};
    spans.push_back(below);
    if (l > 0) spans.push_back({cy - l, below.Left, below.Right});
  }
  return spans;
}
