#include "platform/qt/dropdownbox.h"

#include <QAbstractItemView>
#include <QFrame>
#include <QLayout>
#include <QScreen>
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
  // The box may have been resized or moved to another screen since.
  if (fitted_ && list->minimumWidth() >= width() && screen() == fitted_screen_) return;
  fitted_screen_ = screen();
  fitted_ = true;
  const QFontMetrics metrics(list->font());
  int widest = 0;
  for (int i = 0; i < count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
  const int margins = 2 * list->frameWidth() + 16;
  const int scroll_bar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
  int fitted = std::max(width(), widest + margins + scroll_bar);
  // Never wider than the screen, so the list opens on it whole; an entry
  // longer than that is cut with an ellipsis.
  if (const QScreen* shown_on = screen()) {
    // The list's container frames it; the whole must fit.
    int chrome = 0;
    if (const auto* frame = qobject_cast<const QFrame*>(list->parentWidget())) {
      chrome = 2 * frame->frameWidth();
      if (const QLayout* layout = frame->layout())
        chrome += layout->contentsMargins().left() + layout->contentsMargins().right();
    }
    fitted = std::min(fitted, shown_on->availableGeometry().width() - chrome);
  }
  list->setMinimumWidth(fitted);
}
