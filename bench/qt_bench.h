// What the window benchmarks share: the program's one application, made on
// first use, and the formats their windows show.
#pragma once

#include <QApplication>

#include "platform/sysutils.h"

// Offscreen unless told otherwise (xvfb-run -a with QT_QPA_PLATFORM=xcb
// measures a real X server). `name` is the program's own, for its argv.
inline QApplication& BenchApp(const char* name) {
  static int argc = 1;
  static char* argv[] = {const_cast<char*>(name), nullptr};
  static QApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

inline const TFormatSettings kEnglish = TFormatSettings::English();
