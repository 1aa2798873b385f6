#include "platform/qt/dropdownbox.h"

#include <QAbstractItemView>
#include <QStyle>
#include <algorithm>

TDropDownBox::TDropDownBox(QWidget* parent) : QComboBox(parent) {
  const auto changed = [this] { fitted_ = false; };
  QAbstractItemModel* entries = model();
  connect(entries, &QAbstractItemModel::rowsInserted, this, changed);
  connect(entries, &QAbstractItemModel::rowsRemoved, this, changed);
  connect(entries, &QAbstractItemModel::dataChanged, this, changed);
  connect(entries, &QAbstractItemModel::modelReset, this, changed);
}

void TDropDownBox::showPopup() {
  FitListToEntries();
  QComboBox::showPopup();
}

void TDropDownBox::FitListToEntries() {
  QAbstractItemView* list = view();
  // The box may have been resized since.
  if (fitted_ && list->minimumWidth() >= width()) return;
  fitted_ = true;
  const QFontMetrics metrics(list->font());
  int widest = 0;
  for (int i = 0; i < count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
  const int margins = 2 * list->frameWidth() + 16;
  const int scroll_bar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
  list->setMinimumWidth(std::max(width(), widest + margins + scroll_bar));
}
