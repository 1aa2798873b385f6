#include "platform/qt/maskedit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMessageBox>

namespace {

// The program's error box: the application's title, an error icon, and a
// full stop after a message that ends in a letter or digit.
void ShowErrorBox(QWidget* box, const QString& message) {
  QString text = message;
  if (!text.isEmpty() && text.back() > QLatin1Char('.')) text += QLatin1Char('.');
  QMessageBox::critical(box ? box->window() : nullptr, QGuiApplication::applicationDisplayName(), text);
}

bool IsQtMaskMeta(QChar c) { return QStringLiteral("AaNnXx90DdHhBb#><!\\[]{}").contains(c); }

}  // namespace

TMaskEdit::TMaskEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, [this] {
    const QString text = maskedText();
    // A change by the program, or the user's change undone: the new
    // starting point for Escape.
    if (!isModified()) unchanged_ = text;
    emit maskedTextChanged(text);
  });
}

void TMaskEdit::setEditMask(const QString& mask) {
  edit_mask_ = mask;
  positions_.clear();
  keep_literals_ = true;
  blank_ = QLatin1Char(' ');

  QString pattern = mask;
  // "mask;keep literals;blank": the fields are taken from the end, so a mask
  // may itself hold an escaped ';'.
  const qsizetype last = pattern.lastIndexOf(QLatin1Char(';'));
  if (last > 0 && pattern.size() - last == 2 && pattern.at(last - 1) != QLatin1Char('\\')) {
    blank_ = pattern.at(last + 1);
    pattern.truncate(last);
    const qsizetype second = pattern.lastIndexOf(QLatin1Char(';'));
    if (second > 0 && pattern.size() - second == 2) {
      keep_literals_ = pattern.at(second + 1) != QLatin1Char('0');
      pattern.truncate(second);
    }
  }
  if (pattern.startsWith(QLatin1Char('!'))) pattern.remove(0, 1);

  QString qt_mask;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern.at(i);
    if (c == QLatin1Char('0') || c == QLatin1Char('9')) {
      positions_.push_back({TPosition::Digit, c == QLatin1Char('0'), QChar()});
      // Every digit is optional to Qt: emptiness is ours to check on leaving.
      qt_mask += QLatin1Char('0');
      continue;
    }
    QChar literal = c;
    if (c == QLatin1Char('\\') && i + 1 < pattern.size()) literal = pattern.at(++i);
    positions_.push_back({TPosition::Literal, false, literal});
    if (IsQtMaskMeta(literal)) qt_mask += QLatin1Char('\\');
    qt_mask += literal;
  }
  if (positions_.empty()) {
    setInputMask(QString());
    return;
  }
  setInputMask(qt_mask + QLatin1Char(';') + blank_);
}

bool TMaskEdit::Takes(const TPosition& position, QChar c) const {
  return position.kind == TPosition::Digit && c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QString TMaskEdit::maskedText() const {
  if (positions_.empty()) return text();
  const QString shown = displayText();
  if (keep_literals_) return shown;
  QString text;
  for (std::size_t i = 0; i < positions_.size() && i < static_cast<std::size_t>(shown.size()); ++i)
    if (positions_[i].kind != TPosition::Literal) text += shown.at(static_cast<qsizetype>(i));
  return text;
}

void TMaskEdit::setMaskedText(const QString& text) {
  if (positions_.empty()) {
    setText(text);
    return;
  }
  QString full;
  full.reserve(static_cast<qsizetype>(positions_.size()));
  qsizetype from = 0;
  for (std::size_t i = 0; i < positions_.size(); ++i) {
    const TPosition& position = positions_[i];
    if (position.kind == TPosition::Literal) {
      full += position.literal;
      if (keep_literals_) ++from;
      continue;
    }
    const QChar c = from < text.size() ? text.at(from) : QChar();
    ++from;
    // Qt keeps a space in an optional position as an empty one.
    full += Takes(position, c) ? c : QLatin1Char(' ');
  }
  setText(full);
}

bool TMaskEdit::isComplete() const { return FirstEmptyRequired() < 0; }

int TMaskEdit::FirstEmptyRequired() const {
  const QString shown = displayText();
  for (std::size_t i = 0; i < positions_.size(); ++i) {
    if (!positions_[i].required) continue;
    const auto at = static_cast<qsizetype>(i);
    if (at >= shown.size() || !Takes(positions_[i], shown.at(at))) return static_cast<int>(i);
  }
  return -1;
}

void TMaskEdit::keyPressEvent(QKeyEvent* event) {
  emit keyDown(event->key());
  if (event->key() == Qt::Key_Escape && !positions_.empty() && isModified()) {
    setMaskedText(unchanged_);
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void TMaskEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (refusing_ || positions_.empty() || !isModified() || isComplete()) return;
  // Only leaving for another control of the same window is refused;
  // switching to another window or opening a menu is not leaving.
  if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
  if (!isVisible() || !isEnabled()) return;
  Refuse();
}

void TMaskEdit::Refuse() {
  refusing_ = true;
  setFocus(Qt::OtherFocusReason);
  setCursorPosition(FirstEmptyRequired());
  QApplication::beep();
  const QString message = QString::fromLatin1(kInvalidInput);
  if (presenter_)
    presenter_(this, message);
  else
    ShowErrorBox(this, message);
  refusing_ = false;
}
