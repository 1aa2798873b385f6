// A window's Tab chain as the keyboard walks it.
#pragma once

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <string>

namespace orvale_test {

// The object names of the controls that Tab gives the focus to, from the
// control that has it now, until the chain comes back to it (or 40 Tabs,
// which no window of ours needs), joined by ", ". A control without a name
// is named by its class. The window must be shown and active.
inline std::string TabChain(QWidget& window) {
  const auto name = [](const QWidget* w) {
    return !w                          ? QStringLiteral("(none)")
           : w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                       : w->objectName();
  };
  QWidget* const first = window.focusWidget();
  QStringList chain{name(first)};
  for (int i = 0; i < 40; ++i) {
    QWidget* at = QApplication::focusWidget();
    QTest::keyClick(at ? at : &window, Qt::Key_Tab);
    if (QApplication::focusWidget() == first) break;
    chain << name(QApplication::focusWidget());
  }
  return chain.join(QStringLiteral(", ")).toStdString();
}

}  // namespace orvale_test
