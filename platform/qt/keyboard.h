// The keys every window of ours answers in the same way.
#pragma once

#include <functional>

class QApplication;
class QWidget;

// Escape closes `window` wherever the focus is in it; its close event says
// what closing means (hiding, cancelling what it waits for).
void CloseOnEscape(QWidget& window);

// The Menu key and Shift+F10 run `open` while `window` is the active
// window: the keyboard's way to the menu that a right click opens. A
// shortcut rather than the context-menu request, which the toolkit's X11
// platform does not send for the Menu key.
void OpenMenuOnMenuKeys(QWidget& window, std::function<void()> open);

// When a window of the program that has the keyboard closes or hides, the
// window of the program used last before it (still shown, not an icon)
// takes the keyboard back, unless another window took it meanwhile. Window
// managers pass over windows kept off the taskbar when they choose whom to
// focus next, and a tray program keeps all of its windows off it.
void ReturnFocusOnClose(QApplication& application);
