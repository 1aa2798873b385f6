/*
 * A combo box whose popup list is widened to its longest entry, within the screen, and whose
 * entries can stay in a vector kept elsewhere. ShowEntries swaps in a model that reads through a
 * pointer to that vector, and ChangeEntries wraps edits to it in a model reset. A reset clears
 * fitted_, so the next showPopup measures the entries again before the list opens.
 */
#include "platform/qt/dropdownbox.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QFrame>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <algorithm>

// The entries where they are kept, each made a text only when asked for.
class TEntriesModel final : public QAbstractListModel {
public:
  using QAbstractListModel::QAbstractListModel;

  // Keeps the pointer alone: the vector must outlive its use here, and null shows an empty list.
  void Show(const std::vector<std::string>* entries) {
    beginResetModel();
    entries_ = entries;
    endResetModel();
  }
  void Change(const std::function<void()>& change) {
    beginResetModel();
    // The vector is edited between the two reset calls, so views drop their old indexes and ask
    // for the row count afresh.
    change();
    endResetModel();
  }

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() || !entries_ ? 0 : static_cast<int>(entries_->size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !entries_ || index.parent().isValid() || index.row() < 0 ||
        index.row() >= static_cast<int>(entries_->size()))
      return {};
    const std::string& entry = (*entries_)[static_cast<std::size_t>(index.row())];
    return QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size()));
  }

private:
  const std::vector<std::string>* entries_ = nullptr;
};

TDropDownBox::TDropDownBox(QWidget* parent) : QComboBox(parent) {
  const auto changed = [this] { fitted_ = false; };
  QAbstractItemModel* entries = model();
  connect(entries, &QAbstractItemModel::rowsInserted, this, changed);
  connect(entries, &QAbstractItemModel::rowsRemoved, this, changed);
  connect(entries, &QAbstractItemModel::dataChanged, this, changed);
  connect(entries, &QAbstractItemModel::modelReset, this, changed);
}

void TDropDownBox::ShowEntries(const std::vector<std::string>* entries) {
  if (!entries_) {
    entries_ = new TEntriesModel(this);
    setModel(entries_);
    // The constructor's connections watch the model just replaced; this one reports its changes by
    // resets alone, so one connection is enough.
    connect(entries_, &QAbstractItemModel::modelReset, this, [this] { fitted_ = false; });
  }
  entries_->Show(entries);
}

void TDropDownBox::ChangeEntries(const std::function<void()>& change) {
  if (entries_)
    entries_->Change(change);
  else
    change();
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
  // With a box of 200, a widest text of 300, a frame of 1 and a scroll bar of 17, this gives 300 +
  // 18 + 17 = 335.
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
