// Window-manager hints the toolkit has no switch for, and the one way the
// program brings a window forward.
#pragma once

class QWidget;

// Keeps a top-level window off the taskbar and the pager (EWMH
// _NET_WM_STATE_SKIP_TASKBAR on X11), or gives it its entry back. Call it
// from the window's showEvent, before the window is mapped: window managers
// drop the state whenever a window is hidden (Windows: the taskbar's list,
// once the window shows). Elsewhere it only records the wish (see
// SkipsTaskbar).
void SetSkipTaskbar(QWidget* window, bool skip);

// What SetSkipTaskbar last asked for this window.
bool SkipsTaskbar(const QWidget* window);

// Keeps a top-level window above the normal ones (EWMH _NET_WM_STATE_ABOVE
// on X11) or puts it back among them, without moving, resizing or
// activating it. Window managers drop the state when the window is hidden:
// call it again from the window's showEvent. Windows: the toolkit's
// stay-on-top flag. Elsewhere it only records the wish (see KeepsAbove).
void SetKeepAbove(QWidget* window, bool above);

// What SetKeepAbove last asked for this window.
bool KeepsAbove(const QWidget* window);

// Shows a window in front with the focus, as every "open this window" of
// the program does: a minimised one is restored first (still maximised if
// it was), so it never stays an icon however it is asked for.
void BringToFront(QWidget* window);
