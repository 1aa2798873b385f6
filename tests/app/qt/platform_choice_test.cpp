// On a Wayland session the tray program asks for XWayland unless the user
// chose a platform.
#include <gtest/gtest.h>

#include <QByteArray>
#include <deque>
#include <initializer_list>
#include <utility>

#include "app/qt/application.h"
#include "fixtures/environment.h"

namespace {

// Sets the variables of one row for its lifetime, then puts them back.
class TScopedEnvironment {
public:
  TScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> values) {
    for (const auto& [name, value] : values) vars_.emplace_back(name, value);
  }

private:
  std::deque<fixtures::TScopedEnv> vars_;
};

}  // namespace

TEST(ChoosePlatform, WaylandSessionsRunThroughXWaylandUnlessThePlatformWasChosen) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows always has its desktop: there is no X11 or Wayland session to choose between";
#endif
  const struct {
    const char* platform;
    const char* session;
    const char* wayland;
    const char* display;
    bool flag;
    const char* chosen;  // QT_QPA_PLATFORM afterwards, nullptr for unset
    bool runs;           // a desktop session to run in
  } rows[] = {
      {nullptr, "wayland", "wayland-0", ":0", false, "xcb", true},
      {nullptr, nullptr, "wayland-0", ":0", false, "xcb", true},
      {nullptr, "wayland", "wayland-0", nullptr, false, nullptr, false},  // no XWayland
      {nullptr, "x11", nullptr, ":0", false, nullptr, true},
      {nullptr, "x11", nullptr, nullptr, false, nullptr, false},  // over SSH
      {nullptr, nullptr, nullptr, "", false, nullptr, false},
      {"wayland", "wayland", "wayland-0", ":0", false, "wayland", true},
      {"offscreen", nullptr, nullptr, nullptr, false, "offscreen", true},  // the user's choice stands
      {nullptr, "wayland", "wayland-0", ":0", true, nullptr, true},        // -platform given
      {nullptr, nullptr, nullptr, nullptr, true, nullptr, true},
  };
  for (const auto& row : rows) {
    TScopedEnvironment env{{"QT_QPA_PLATFORM", row.platform},
                           {"XDG_SESSION_TYPE", row.session},
                           {"WAYLAND_DISPLAY", row.wayland},
                           {"DISPLAY", row.display}};
    char program[] = "orvale", option[] = "-platform", value[] = "wayland";
    char* with_flag[] = {program, option, value, nullptr};
    char* without[] = {program, nullptr};
    EXPECT_EQ(ChoosePlatform(row.flag ? 3 : 1, row.flag ? with_flag : without), row.runs)
        << (row.session ? row.session : "-") << " display " << (row.display ? row.display : "-");
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    if (row.chosen) {
      EXPECT_EQ(chosen.toStdString(), row.chosen) << (row.session ? row.session : "-");
    } else {
      EXPECT_FALSE(qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) << chosen.toStdString();
    }
  }
}
