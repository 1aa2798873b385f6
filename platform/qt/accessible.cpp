#include "platform/qt/accessible.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QVariant>
#include <QWidget>

namespace {

constexpr const char* kRoleProperty = "orvaleAccessibleRole";
constexpr const char* kNamedComboProperty = "orvaleNamedComboBox";

// The toolkit's combo box as a screen reader meets it, but with its name:
// its list as its one child, the value, opening and closing the list.
class TNamedComboBox final : public QAccessibleWidget {
public:
  explicit TNamedComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

  QComboBox* Box() const { return static_cast<QComboBox*>(object()); }

  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 ? QAccessible::queryAccessibleInterface(Box()->view()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child && child->object() == Box()->view() ? 0 : -1;
  }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return Box()->currentText();
    if (t != QAccessible::Name) return QAccessibleWidget::text(t);
    // The value in the name as well: a value change reaches the reader
    // as a change of the name, which is how it follows a combo box here.
    const QString what = Box()->accessibleName();
    return what.isEmpty() ? Box()->currentText() : what + QStringLiteral(": ") + Box()->currentText();
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.expanded = Box()->view()->isVisible();
    return s;
  }

  QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
  void doAction(const QString& action) override {
    if (action != showMenuAction() && action != pressAction()) return;
    if (Box()->view()->isVisible())
      Box()->hidePopup();
    else
      Box()->showPopup();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  if (object->property(kNamedComboProperty).toBool())
    if (auto* box = qobject_cast<QComboBox*>(object)) return new TNamedComboBox(box);
  const QVariant role = object->property(kRoleProperty);
  if (!role.isValid()) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), static_cast<QAccessible::Role>(role.toInt()));
}

void InstallFactory() {
  static const bool installed = [] {
    QAccessible::installFactory(Factory);
    return true;
  }();
  (void)installed;
}

// The toolkit makes a widget's interface at its first event for a reader
// (an item added, a title set) and keeps it: one made before the widget
// was marked is let go, so the next one asked for is ours.
template <typename TIsOurs>
void Renew(QObject& object, TIsOurs is_ours) {
  if (!QAccessible::isActive()) return;
  QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&object);
  if (made && !is_ours(*made)) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

}  // namespace

void SetAccessibleRole(QWidget* widget, QAccessible::Role role) {
  InstallFactory();
  widget->setProperty(kRoleProperty, static_cast<int>(role));
  Renew(*widget, [role](QAccessibleInterface& made) { return made.role() == role; });
}

void LabelValue(QLabel& caption, QLabel& value) {
  caption.setBuddy(&value);
  QString text = caption.text();
  while (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char(' '))) text.chop(1);
  value.setAccessibleDescription(text);
}

void NameComboBox(QComboBox& box, const QString& what) {
  InstallFactory();
  box.setProperty(kNamedComboProperty, true);
  box.setAccessibleName(what);
  box.view()->setAccessibleName(what);
  Renew(box, [](QAccessibleInterface& made) { return dynamic_cast<TNamedComboBox*>(&made) != nullptr; });
}
