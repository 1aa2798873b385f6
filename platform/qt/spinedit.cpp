#include "platform/qt/spinedit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QToolButton>
#include <QValidator>
#include <algorithm>

namespace {

constexpr int kButtonWidth = 15;

// Signs and ASCII digits, in any order. A pattern validator would do the
// same, but compiling its expression at every start costs more than the
// loop.
class TSignsAndDigits final : public QValidator {
public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    for (const QChar c : input)
      if (c != QLatin1Char('-') && c != QLatin1Char('+') && (c < QLatin1Char('0') || c > QLatin1Char('9')))
        return Invalid;
    return Acceptable;
  }
};

QToolButton* MakeButton(QWidget* parent, Qt::ArrowType arrow, const char* name) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setArrowType(arrow);
  // The keyboard steps with Up and Down; the buttons are for the mouse.
  button->setFocusPolicy(Qt::NoFocus);
  button->setAutoRepeat(true);
  button->setCursor(Qt::ArrowCursor);
  return button;
}

}  // namespace

TSpinEdit::TSpinEdit(QWidget* parent)
    : QLineEdit(parent), up_(MakeButton(this, Qt::UpArrow, "up")), down_(MakeButton(this, Qt::DownArrow, "down")) {
  // Signs and digits only; whether they make an integer is the value's
  // business, so a lone minus can be typed on the way to "-45".
  setValidator(new TSignsAndDigits(this));
  setTextMargins(0, 0, kButtonWidth, 0);
  setText(QStringLiteral("0"));
  connect(this, &QLineEdit::textChanged, this, &TSpinEdit::changed);
  // Read by a screen reader; Up and Down do the same from the keyboard.
  up_->setAccessibleName(tr("One more"));
  down_->setAccessibleName(tr("One less"));
  connect(up_, &QToolButton::clicked, this, [this] { stepBy(1); });
  connect(down_, &QToolButton::clicked, this, [this] { stepBy(-1); });
  PlaceButtons();
}

void TSpinEdit::setMinValue(int value) {
  min_ = value;
  max_ = std::max(max_, min_);
}

void TSpinEdit::setMaxValue(int value) {
  max_ = value;
  min_ = std::min(min_, max_);
}

int TSpinEdit::value() const {
  bool ok = false;
  const int v = text().toInt(&ok, 10);
  return ok ? v : min_;
}

int TSpinEdit::Clamp(long long value) const { return static_cast<int>(std::clamp<long long>(value, min_, max_)); }

void TSpinEdit::setValue(int value) {
  const QString text = QString::number(Clamp(value));
  if (text != this->text()) setText(text);
}

void TSpinEdit::stepBy(int steps) {
  if (isReadOnly()) return;
  setValue(Clamp(static_cast<long long>(value()) + steps));
}

void TSpinEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
    stepBy(event->key() == Qt::Key_Up ? 1 : -1);
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void TSpinEdit::focusOutEvent(QFocusEvent* event) {
  // Leaving the field for another control shows the value it stands for:
  // a typed value clamped, an empty field or a lone sign as the minimum.
  // Switching to another window or opening the context menu does not.
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) setValue(value());
  QLineEdit::focusOutEvent(event);
}

void TSpinEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  PlaceButtons();
}

void TSpinEdit::PlaceButtons() {
  const int top = 1, inner = height() - 2;
  const int upper = inner / 2;
  up_->setGeometry(width() - kButtonWidth - 1, top, kButtonWidth, upper);
  down_->setGeometry(width() - kButtonWidth - 1, top + upper, kButtonWidth, inner - upper);
}
