// A drop-down box whose opened list is as wide as its widest entry, never
// narrower than the box nor wider than the screen: the box keeps its width,
// the entries are read whole where the screen allows. The entries are measured when the list opens, and only after they
// changed, so loading, adding and deleting entries cost no measuring, however
// long the list.
#pragma once

#include <QComboBox>
#include <functional>
#include <string>
#include <vector>

class QScreen;
class TEntriesModel;

class TDropDownBox : public QComboBox {
  Q_OBJECT
public:
  explicit TDropDownBox(QWidget* parent = nullptr);

  // The box shows these entries (UTF-8 texts) from now on, read where they
  // are, row by row when drawn: a long list costs nothing to show. Null
  // shows none. They must outlive the box or be taken away first.
  void ShowEntries(const std::vector<std::string>* entries);
  // Every change of the shown entries goes through here; the selection is
  // then none, or the first entry, until it is set again.
  void ChangeEntries(const std::function<void()>& change);

  void showPopup() override;

private:
  void FitListToEntries();

  TEntriesModel* entries_ = nullptr;
  bool fitted_ = false;
  const QScreen* fitted_screen_ = nullptr;
};
