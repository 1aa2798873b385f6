/*
 * Keeps two wishes per window, off the taskbar and above the others. Each setter first stores its
 * wish as a dynamic property on the widget, which the matching getter reads back, then passes it
 * on to ChangeNetWmState. That edits _NET_WM_STATE over the toolkit's own xcb connection, by a
 * message for a visible window or by rewriting the property for a hidden one. On a platform other
 * than xcb only the stored wish changes.
 */
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "platform/qt/windowhints.h"

namespace {

constexpr const char* kSkipProperty = "orvaleSkipTaskbar";
constexpr const char* kAboveProperty = "orvaleKeepAbove";

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  // The 0 has the server create the name if it is new, so XCB_ATOM_NONE means the request itself
  // failed.
  const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

// Adds the states to a top-level window's _NET_WM_STATE or takes them out.
// A mapped window's state belongs to the window manager, which is asked; an
// unmapped one carries the state itself, and the toolkit merges its own
// states into it when it maps the window.
void ChangeNetWmState(QWidget* window, std::initializer_list<const char*> names, bool on) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return;
  xcb_connection_t* connection = x11->connection();
  // winId() creates the native window if there is none yet, so the state can be set before the
  // first show.
  const auto id = static_cast<xcb_window_t>(window->winId());
  const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
  if (state == XCB_ATOM_NONE) return;
  std::vector<xcb_atom_t> wanted;
  for (const char* name : names) {
    const xcb_atom_t atom = Atom(connection, name);
    // One failed name gives up before anything is sent, so the states never change by halves.
    if (atom == XCB_ATOM_NONE) return;
    wanted.push_back(atom);
  }

  if (window->windowHandle() && window->windowHandle()->isVisible()) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = state;
    event.data.data32[0] = on ? 1 : 0;  // _NET_WM_STATE_ADD / _REMOVE
    event.data.data32[1] = wanted[0];
    // The message has room for two states, and 0 stands for no second one.
    event.data.data32[2] = wanted.size() > 1 ? wanted[1] : 0;
    event.data.data32[3] = 1;  // from a normal application
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
    return;
  }
  std::vector<xcb_atom_t> atoms;
  const auto cookie = xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 1024);
  if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr)) {
    if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
      // The wanted atoms are left out here and appended below only when switched on, so none is
      // doubled: B on over A, B gives A, then A, B.
      const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
      const int n = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
      for (int i = 0; i < n; ++i)
        if (std::find(wanted.begin(), wanted.end(), values[i]) == wanted.end()) atoms.push_back(values[i]);
    }
    std::free(reply);
  }
  if (on) atoms.insert(atoms.end(), wanted.begin(), wanted.end());
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                      static_cast<uint32_t>(atoms.size()), atoms.data());
  xcb_flush(connection);
}

}  // namespace

void SetSkipTaskbar(QWidget* window, bool skip) {
  window->setProperty(kSkipProperty, skip);
  ChangeNetWmState(window, {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}, skip);
}

bool SkipsTaskbar(const QWidget* window) { return window->property(kSkipProperty).toBool(); }

void SetKeepAbove(QWidget* window, bool above) {
  window->setProperty(kAboveProperty, above);
  ChangeNetWmState(window, {"_NET_WM_STATE_ABOVE"}, above);
}

bool KeepsAbove(const QWidget* window) { return window->property(kAboveProperty).toBool(); }
