// A drop-down box whose opened list is as wide as its widest entry, never
// narrower than the box nor wider than the screen: the box keeps its width,
// the entries are read whole where the screen allows. The entries are measured when the list opens, and only after they
// changed, so loading, adding and deleting entries cost no measuring, however
// long the list.
#pragma once

#include <QComboBox>

class QScreen;

class TDropDownBox : public QComboBox {
  Q_OBJECT
public:
  explicit TDropDownBox(QWidget* parent = nullptr);

  void showPopup() override;

private:
  void FitListToEntries();

  bool fitted_ = false;
  const QScreen* fitted_screen_ = nullptr;
};
