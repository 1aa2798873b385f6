#include <QWidget>
#include <QWindow>

#include "platform/qt/windowhints.h"

namespace {

constexpr const char* kSkipProperty = "orvaleSkipTaskbar";
constexpr const char* kAboveProperty = "orvaleKeepAbove";

// A window owned by another one has no taskbar button of its own: the
// program's windows that stay off the taskbar are owned by this one, which
// is never shown. Made once, for the life of the application.
QWindow* HiddenOwner() {
  static QWindow* owner = [] {
    auto* window = new QWindow;
    window->setObjectName(QStringLiteral("orvaleTaskbarOwner"));
    window->setFlags(Qt::Tool | Qt::FramelessWindowHint);
    window->create();
    return window;
  }();
  return owner;
}

}  // namespace

void SetSkipTaskbar(QWidget* window, bool skip) {
  window->setProperty(kSkipProperty, skip);
  // The owner is taken when the window is next shown, also by a window that
  // shows already.
  if (QWindow* handle = window->windowHandle()) handle->setTransientParent(skip ? HiddenOwner() : nullptr);
}

bool SkipsTaskbar(const QWidget* window) { return window->property(kSkipProperty).toBool(); }

void SetKeepAbove(QWidget* window, bool above) {
  window->setProperty(kAboveProperty, above);
  const Qt::WindowFlags flags = above ? window->windowFlags() | Qt::WindowStaysOnTopHint
                                      : window->windowFlags() & ~Qt::WindowStaysOnTopHint;
  if (flags == window->windowFlags()) return;
  // Told to the window itself: the widget's own setWindowFlags would hide
  // it and show it again, activated.
  window->overrideWindowFlags(flags);
  if (QWindow* handle = window->windowHandle()) handle->setFlags(flags);
}

bool KeepsAbove(const QWidget* window) { return window->property(kAboveProperty).toBool(); }
