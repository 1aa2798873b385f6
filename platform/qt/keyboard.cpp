#include "platform/qt/keyboard.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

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
