/*
 * Gives a widget its screen-reader role by storing it as a dynamic property, which an
 * accessibility factory reads when Qt asks for the widget's interface, and ties a value label to
 * its caption.
 */
#include "platform/qt/accessible.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QVariant>
#include <QWidget>

namespace {

constexpr const char* kRoleProperty = "orvaleAccessibleRole";

QAccessibleInterface* RoleFactory(const QString&, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  const QVariant role = object->property(kRoleProperty);
  // Returning null leaves the object to Qt's other factories, so widgets without the property keep
  // their usual role.
  if (!role.isValid()) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), static_cast<QAccessible::Role>(role.toInt()));
}

}  // namespace

void SetAccessibleRole(QWidget* widget, QAccessible::Role role) {
  static const bool installed = [] {
    QAccessible::installFactory(RoleFactory);
    return true;
  }();
  (void)installed;
  widget->setProperty(kRoleProperty, static_cast<int>(role));
}

void LabelValue(QLabel& caption, QLabel& value) {
  caption.setBuddy(&value);
  QString text = caption.text();
  while (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char(' '))) text.chop(1);
  value.setAccessibleDescription(text);
}
