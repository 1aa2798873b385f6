// The dark spans of the phase picture, drawn on a character grid and
// compared with pictures worked out by hand from the row rule.
#include "astro/moonpicture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The spans on a blank grid of size x size, '#' dark.
std::vector<std::string> Grid(const std::vector<TShadowSpan>& spans, int size) {
  std::vector<std::string> grid(size, std::string(size, '.'));
  for (const TShadowSpan& span : spans)
    for (int x = span.Left; x <= span.Right; ++x) grid.at(span.Row).at(x) = '#';
  return grid;
}

// The 16-pixel picture's circle: centre (7, 7), radius 7. The half-widths
// Round(sqrt(49 - l*l)) for l = 0..7 are 7 7 7 6 6 5 4 0.
TEST(ShadowSpans, TheTinyCircleAtTheFourPhases) {
  const TMoonSizeInfo& tiny = MoonSizeInfo(TMoonSize::ms16);
  const struct {
    Extended angle;
    std::vector<std::string> picture;
  } cases[] = {
      // Full: only the left limb pixel of each row.
      {0,
       {".......#.......", "...#...........", "..#............", ".#.............", ".#.............",
        "#..............", "#..............", "#..............", "#..............", "#..............",
        ".#.............", ".#.............", "..#............", "...#...........", ".......#......."}},
      // First quarter: the left half, the centre column included.
      {90,
       {".......#.......", "...#####.......", "..######.......", ".#######.......", ".#######.......",
        "########.......", "########.......", "########.......", "########.......", "########.......",
        ".#######.......", ".#######.......", "..######.......", "...#####.......", ".......#......."}},
      // New: the whole disc.
      {180,
       {".......#.......", "...#########...", "..###########..", ".#############.", ".#############.",
        "###############", "###############", "###############", "###############", "###############",
        ".#############.", ".#############.", "..###########..", "...#########...", ".......#......."}},
      // Last quarter: the right half, the centre column included.
      {270,
       {".......#.......", ".......#####...", ".......######..", ".......#######.", ".......#######.",
        ".......########", ".......########", ".......########", ".......########", ".......########",
        ".......#######.", ".......#######.", ".......######..", ".......#####...", ".......#......."}},
      // Just past full, waning: the limb pixel is on the right.
      {359.99L,
       {".......#.......", "...........#...", "............#..", ".............#.", ".............#.",
        "..............#", "..............#", "..............#", "..............#", "..............#",
        ".............#.", ".............#.", "............#..", "...........#...", ".......#......."}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Grid(ShadowSpans(c.angle, tiny.CentreX, tiny.CentreY, tiny.Radius), 15), c.picture)
        << "phase angle " << static_cast<double>(c.angle);
}

// The 64-pixel circle: centre (31, 28), radius 28. Half-widths by hand:
// l = 0: 28; l = 20: Round(19.596) = 20; l = 27: Round(7.416) = 7; l = 28: 0.
TEST(ShadowSpans, TheLargeCircleRowByRow) {
  const TMoonSizeInfo& large = MoonSizeInfo(TMoonSize::ms64);
  const auto spans = [&](Extended angle) { return ShadowSpans(angle, large.CentreX, large.CentreY, large.Radius); };
  const auto on = [](const std::vector<TShadowSpan>& all, int row) {
    std::vector<TShadowSpan> found;
    for (const TShadowSpan& s : all)
      if (s.Row == row) found.push_back(s);
    return found;
  };
  const struct {
    Extended angle;
    int row;
    TShadowSpan expected;
  } cases[] = {
      {0, 28, {28, 3, 3}},    {0, 8, {8, 11, 11}},     {0, 48, {48, 11, 11}},   {0, 0, {0, 31, 31}},
      {90, 28, {28, 3, 31}},  {90, 8, {8, 11, 31}},    {90, 1, {1, 24, 31}},    {90, 55, {55, 24, 31}},
      {180, 28, {28, 3, 59}}, {180, 56, {56, 31, 31}}, {180, 48, {48, 11, 51}}, {270, 28, {28, 31, 59}},
      {270, 8, {8, 31, 51}},  {270, 0, {0, 31, 31}},
  };
  for (const auto& c : cases) {
    const auto found = on(spans(c.angle), c.row);
    ASSERT_EQ(found.size(), 1u) << "angle " << static_cast<double>(c.angle) << " row " << c.row;
    EXPECT_EQ(found[0], c.expected) << "angle " << static_cast<double>(c.angle) << " row " << c.row;
  }
  // Every row of the circle once, and no other.
  std::multiset<int> rows;
  for (const TShadowSpan& s : spans(123)) rows.insert(s.Row);
  std::multiset<int> expected;
  for (int row = 0; row <= 56; ++row) expected.insert(row);
  EXPECT_EQ(rows, expected);
}

// Between the quarters the terminator crosses the centre column. The row
// below the centre: s = sqrt(48) = 6.928, t = 7, s/2 = 3.464.
TEST(ShadowSpans, CrescentAndGibbous) {
  const struct {
    Extended angle;
    TShadowSpan expected;
  } cases[] = {
      {60, {8, 0, 4}},     // waxing gibbous: u = Round(3.464) = 3
      {120, {8, 0, 10}},   // waxing crescent: u = -3
      {240, {8, 4, 14}},   // waning crescent
      {300, {8, 10, 14}},  // waning gibbous
  };
  for (const auto& c : cases) {
    const std::vector<TShadowSpan> spans = ShadowSpans(c.angle, 7, 7, 7);
    ASSERT_GT(spans.size(), 2u);
    EXPECT_EQ(spans[1], c.expected) << static_cast<double>(c.angle);
    EXPECT_EQ(spans[2], (TShadowSpan{6, c.expected.Left, c.expected.Right})) << static_cast<double>(c.angle);
  }
}

}  // namespace
