#include "platform/qt/keyboard.h"

#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QWidget>

namespace {

// The program's windows by when they last had the keyboard, the latest
// first.
class TFocusReturn final : public QObject {
public:
  explicit TFocusReturn(QObject* parent) : QObject(parent) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::WindowActivate && event->type() != QEvent::Hide) return false;
    auto* window = qobject_cast<QWidget*>(watched);
    if (!window || !window->isWindow() || (window->windowType() != Qt::Window && window->windowType() != Qt::Dialog))
      return false;
    used_.removeAll(nullptr);
    if (event->type() == QEvent::WindowActivate) {
      used_.removeAll(window);
      used_.prepend(window);
    } else if (QApplication::activeWindow() == window || (!used_.isEmpty() && used_.first() == window)) {
      // After the window system has told who has the keyboard now.
      QTimer::singleShot(kSettle, this, [this, hidden = QPointer<QWidget>(window)] { GiveBack(hidden); });
    }
    return false;
  }

private:
  static constexpr int kSettle = 100;  // ms

  void GiveBack(const QPointer<QWidget>& hidden) {
    QWidget* active = QApplication::activeWindow();
    if (active && active != hidden && active->isVisible()) return;
    for (const QPointer<QWidget>& window : used_)
      if (window && window != hidden && window->isVisible() && !window->isMinimized()) {
        window->activateWindow();
        return;
      }
  }

  QList<QPointer<QWidget>> used_;
};

}  // namespace

void ReturnFocusOnClose(QApplication& application) {
  const QString name = QStringLiteral("ReturnFocusOnClose");
  if (application.findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return;
  auto* focus_return = new TFocusReturn(&application);
  focus_return->setObjectName(name);
  application.installEventFilter(focus_return);
}

void CloseOnEscape(QWidget& window) {
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
  escape->setObjectName(QStringLiteral("CloseOnEscape"));
  QObject::connect(escape, &QShortcut::activated, &window, &QWidget::close);
}

void OpenMenuOnMenuKeys(QWidget& window, std::function<void()> open) {
  auto* keys = new QShortcut(&window);
  keys->setKeys({QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)});
  keys->setObjectName(QStringLiteral("MenuKey"));
  QObject::connect(keys, &QShortcut::activated, &window, std::move(open));
}
