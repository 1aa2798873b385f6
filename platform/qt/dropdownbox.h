// A drop-down box whose opened list is as wide as its widest entry, never
// narrower than the box: the box keeps its width, the entries are read
// whole. The entries are measured when the list opens, and only after they
// changed, so loading, adding and deleting entries cost no measuring, however
// long the list.
#pragma once

#include <QComboBox>

class TDropDownBox : public QComboBox {
  Q_OBJECT
public:
  explicit TDropDownBox(QWidget* parent = nullptr);

  void showPopup() override;

private:
  void FitListToEntries();

  bool fitted_ = false;
};
