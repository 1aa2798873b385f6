/*
 * Takes the base style's size for everything and changes it only for menu items that are not
 * separators.
 */
#include "app/qt/menustyle.h"

#include <QStyleOptionMenuItem>

QSize TMenuItemStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                       const QWidget* widget) const {
  QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
  if (type != CT_MenuItem) return result;
  const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  if (item && item->menuItemType == QStyleOptionMenuItem::Separator) return result;
  // An item 150 wide becomes 180 by 32; one 240 wide keeps its width.
  return {std::max(result.width(), kItemWidth), kItemHeight};
}
