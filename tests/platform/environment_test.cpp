// Every test runs in the environment tests/CMakeLists.txt gives it: a home
// of its own, never the user's files, and the read-only clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

TEST(TestEnvironment, EveryVariableReachesTheTest) {
  EXPECT_EQ(Env("ORVALE_CLOCK"), "readonly");
  EXPECT_NE(Env("ORVALE_SOURCE_DIR"), "");
  EXPECT_NE(Env("XDG_CONFIG_HOME").find("test-home"), std::string::npos) << Env("XDG_CONFIG_HOME");
  EXPECT_NE(Env("XDG_RUNTIME_DIR").find("test-home"), std::string::npos) << Env("XDG_RUNTIME_DIR");
#ifndef _WIN32
  // Wine gives a Windows program a home of its own making.
  EXPECT_NE(Env("HOME").find("test-home"), std::string::npos) << Env("HOME");
#endif
}

}  // namespace
