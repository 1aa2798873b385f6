// A line edit with an edit mask that behaves as the program relies on: its
// text is always the whole pattern, with a space for each empty position
// ("  .  .    "), and leaving it after a change while a position is still
// empty is refused until the box is complete or Escape undoes the change.
#pragma once

#include <QLineEdit>
#include <QString>
#include <functional>
#include <vector>

class TMaskEdit : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(QString editMask READ editMask WRITE setEditMask)

public:
  static constexpr const char* kInvalidInput = "Invalid input value.  Use escape key to abandon changes";

  // Shows the refusal's message. The default is the program's error box;
  // tests put in a recorder so nothing blocks.
  using TErrorPresenter = std::function<void(QWidget* box, const QString& message)>;

  explicit TMaskEdit(QWidget* parent = nullptr);

  // The mask in the form "mask;keep literals;blank", e.g. "!00.00.0000;1; ":
  // 0 a required digit, 9 an optional digit, \ makes the next character a
  // literal, any other character is a literal that belongs to the text; a
  // leading ! is accepted and changes nothing here. The second field, 1 or
  // 0, says whether the literals are part of the text; the third is the
  // character an empty position shows.
  QString editMask() const { return edit_mask_; }
  void setEditMask(const QString& mask);

  // The whole pattern with the blank in every empty position (for the
  // date box "23.10.1998" or "  .  .    ").
  QString maskedText() const;
  // Puts a text through the mask position by position: a character that a
  // position does not take leaves it empty; literals stay. Not a change by
  // the user.
  void setMaskedText(const QString& text);

  // Every required position holds a character.
  bool isComplete() const;

  void setErrorPresenter(TErrorPresenter presenter) { presenter_ = std::move(presenter); }

signals:
  // A key pressed in the box, before the box's own handling of it.
  void keyDown(int key);
  // The text changed, by the user or the program; with maskedText().
  void maskedTextChanged(const QString& text);

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  struct TPosition {
    enum TKind { Literal, Digit } kind;
    bool required;
    QChar literal;
  };

  bool Takes(const TPosition& position, QChar c) const;
  int FirstEmptyRequired() const;
  void Refuse();

  QString edit_mask_;
  std::vector<TPosition> positions_;
  bool keep_literals_ = true;
  QChar blank_ = QLatin1Char(' ');
  // The text before the user's change, for Escape.
  QString unchanged_;
  bool refusing_ = false;
  TErrorPresenter presenter_;
};
