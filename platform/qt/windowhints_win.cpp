// Windows: the taskbar's own list takes a window's button off or puts it
// back (the shell adds the button again each time the window is shown, so
// the callers ask at every show); above the other windows through the
// toolkit's flag. An owner window would keep the button off too, but the
// toolkit then takes the owned window's keys for its owner's.
#include <windows.h>
// After windows.h, which it needs.
#include <shobjidl.h>

#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/qt/windowhints.h"

namespace {

constexpr const char* kSkipProperty = "orvaleSkipTaskbar";
constexpr const char* kAboveProperty = "orvaleKeepAbove";

void ApplySkip(QWidget* window) {
  if (!window->isVisible()) return;
  const bool skip = window->property(kSkipProperty).toBool();
  const HWND hwnd = reinterpret_cast<HWND>(window->winId());
  // The toolkit has the thread's COM started.
  ITaskbarList* list = nullptr;
  if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList,
                              reinterpret_cast<void**>(&list))))
    return;
  if (SUCCEEDED(list->HrInit())) {
    if (skip)
      list->DeleteTab(hwnd);
    else
      list->AddTab(hwnd);
  }
  list->Release();
}

}  // namespace

void SetSkipTaskbar(QWidget* window, bool skip) {
  window->setProperty(kSkipProperty, skip);
  // Once the window shows: the shell makes its button then.
  QTimer::singleShot(0, window, [window] { ApplySkip(window); });
}

bool SkipsTaskbar(const QWidget* window) { return window->property(kSkipProperty).toBool(); }

void SetKeepAbove(QWidget* window, bool above) {
  window->setProperty(kAboveProperty, above);
  const Qt::WindowFlags flags =
      above ? window->windowFlags() | Qt::WindowStaysOnTopHint : window->windowFlags() & ~Qt::WindowStaysOnTopHint;
  if (flags == window->windowFlags()) return;
  // Told to the window itself: the widget's own setWindowFlags would hide
  // it and show it again, activated.
  window->overrideWindowFlags(flags);
  if (QWindow* handle = window->windowHandle()) handle->setFlags(flags);
}

bool KeepsAbove(const QWidget* window) { return window->property(kAboveProperty).toBool(); }
