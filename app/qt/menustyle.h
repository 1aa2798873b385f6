// The popup menu's look: every item 32 pixels high and at least 180 wide,
// separators as thin as the style draws them.
#pragma once

#include <QProxyStyle>

class TMenuItemStyle final : public QProxyStyle {
public:
  static constexpr int kItemHeight = 32;
  static constexpr int kItemWidth = 180;

  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override;
};
