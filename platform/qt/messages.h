// Message boxes of the program. Every box has the caption "Orvale"; the
// windows show them through the installed presenter, so tests can record
// them instead of blocking on a modal box.
#pragma once

#include <QString>
#include <exception>
#include <type_traits>
#include <utility>

class QDialog;
class QWidget;

enum class TMessageKind {
  Information,  // notices: information icon, OK
  Warning,      // failures: warning icon, OK
  Error,        // the standard error box: error icon, OK
};

class TMessagePresenter {
public:
  virtual ~TMessagePresenter() = default;
  // A box with an OK button.
  virtual void Show(QWidget* parent, TMessageKind kind, const QString& text) = 0;
  // A question with the information icon and the buttons Yes and No; true
  // for Yes.
  virtual bool Ask(QWidget* parent, const QString& text) = 0;
  // A failure (warning icon) with a button for what the user may do about
  // it, `action`, beside OK; true for the action. Without a box of its own
  // a presenter shows the failure alone.
  virtual bool Offer(QWidget* parent, const QString& text, const QString& action) {
    (void)action;
    Show(parent, TMessageKind::Warning, text);
    return false;
  }
};

// The caption of every box and the application's title.
inline constexpr const char* kApplicationTitle = "Orvale";

// The presenter in force: QMessageBox unless one was installed.
TMessagePresenter& Messages();

// Installs a presenter for as long as this object lives (tests).
class TScopedPresenter {
public:
  explicit TScopedPresenter(TMessagePresenter& presenter);
  ~TScopedPresenter();
  TScopedPresenter(const TScopedPresenter&) = delete;
  TScopedPresenter& operator=(const TScopedPresenter&) = delete;

private:
  TMessagePresenter* previous_;
};

// The program is ending (a signal, the end of the session): every dialog
// and box on screen is closed as if cancelled, and no box comes up from now
// on (a question is answered No). Boxes wait for nothing any more, so the
// close that asked for this ends the program at once.
void EndDialogs();
bool DialogsEnded();

// Runs a modal dialog or box and then gives the keyboard focus back to the
// window and the widget that had it (window managers leave it nowhere once
// a transient window closes). Returns what exec() returned.
int ExecModal(QDialog& dialog);

// The text of the standard error box: the message with a full stop added
// when its last character sorts after "." (so "x" and "7" get one, while
// ".", "!" and ")" do not).
QString StandardErrorText(const QString& message);

// Shows an exception that no handler caught in the standard error box.
void ShowException(const std::exception& error, QWidget* parent = nullptr);
void ShowCurrentException(QWidget* parent = nullptr);

// Runs f; an exception ends only f and is shown in the standard error box.
// Every handler the windows connect runs through this, so no exception
// unwinds through the toolkit's signal delivery.
template <typename F>
class TGuarded {
public:
  TGuarded(F f, QWidget* parent) : f_(std::move(f)), parent_(parent) {}

  // The toolkit counts a slot's parameters by asking which argument lists
  // it accepts, so this accepts exactly those f does, and any when f takes
  // none (signals may pass more than a handler wants, a private tag).
  template <typename... A,
            typename = std::enable_if_t<std::is_invocable_v<const F&, A...> || std::is_invocable_v<const F&>>>
  void operator()(A&&... args) const {
    try {
      if constexpr (std::is_invocable_v<const F&, A...>)
        f_(std::forward<A>(args)...);
      else
        f_();
    } catch (...) {
      ShowCurrentException(parent_);
    }
  }

private:
  F f_;
  QWidget* parent_;
};

template <typename F>
TGuarded<F> Guarded(F f, QWidget* parent = nullptr) {
  return TGuarded<F>(std::move(f), parent);
}
