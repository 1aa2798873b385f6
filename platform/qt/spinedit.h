// An integer field with up and down buttons that behaves as the program
// relies on: its value is its text read as a decimal integer, text that is
// not one (empty, a lone minus) reads as the minimum, and a typed value
// outside the range is used as typed until the focus leaves the field.
// Leaving it, the field shows the value used: clamped, or the minimum for
// text that is no number. Every change of the text is announced at once.
// (A QSpinBox refuses such input while it is being typed.)
#pragma once

#include <QLineEdit>

class QToolButton;

class TSpinEdit : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(int minValue READ minValue WRITE setMinValue)
  Q_PROPERTY(int maxValue READ maxValue WRITE setMaxValue)
  Q_PROPERTY(int value READ value WRITE setValue)

public:
  explicit TSpinEdit(QWidget* parent = nullptr);

  int minValue() const { return min_; }
  int maxValue() const { return max_; }
  void setMinValue(int value);
  void setMaxValue(int value);

  // The text as a decimal integer with an optional sign; the minimum for
  // any other text. Not clamped: while the field has the focus a typed
  // value outside the range counts as typed.
  int value() const;
  // Shows the value clamped to the range. A text that changes is announced
  // through changed(), as a typed one is.
  void setValue(int value);
  // Up and Down, and the two buttons: one step from value(), clamped.
  void stepBy(int steps);

  QToolButton* upButton() const { return up_; }
  QToolButton* downButton() const { return down_; }

signals:
  // The text changed, by the user or the program.
  void changed();

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  int Clamp(long long value) const;
  void PlaceButtons();

  int min_ = 0;
  int max_ = 100;
  QToolButton* up_;
  QToolButton* down_;
};
