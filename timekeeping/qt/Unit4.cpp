#include "timekeeping/qt/Unit4.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "platform/qt/messages.h"
#include "platform/qt/windowhints.h"
#include "timekeeping/serverlist.h"
#include "ui_Unit4.h"

TForm4::TForm4(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::TForm4>()) {
  ui_->setupUi(this);
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);
  setFixedSize(258, 149);
  setModal(true);
  connect(ui_->Edit1, &QLineEdit::textChanged, this, Guarded([this](const QString&) { UpdateAddButton(); }, this));
  connect(ui_->Edit2, &QLineEdit::textChanged, this, Guarded([this](const QString&) { UpdateAddButton(); }, this));
  connect(ui_->IEButton1, &QPushButton::clicked, this, Guarded([this](bool) { IEButton1Click(); }, this));
  connect(ui_->IEButton2, &QPushButton::clicked, this, [this](bool) { reject(); });
  SetAccessibleTexts();
  UpdateAddButton();
}

TForm4::~TForm4() = default;

void TForm4::SetAccessibleTexts() {
  // The fields take their names from their captions (the form's buddies).
  ui_->AddHint->setAccessibleDescription(tr("Why the server cannot be added yet"));
}

int TForm4::ShowModal(const QString& name, const QString& host) {
  ui_->Edit1->setText(name);
  ui_->Edit2->setText(host);
  ui_->Edit1->setFocus();
  // Centred on the screen.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  return ExecModal(*this);
}

void TForm4::UpdateAddButton() {
  const QString name = ui_->Edit1->text();
  const QString host = ui_->Edit2->text();
  const QString hint = QString::fromStdString(AddServerHint(name.toStdString(), host.toStdString()));
  ui_->IEButton1->setEnabled(hint.isEmpty());
  ui_->IEButton1->setToolTip(hint);
  // Said beside the button once the user has typed: an empty dialog needs
  // no reason. A long reason is cut to the line; the tooltips hold it whole.
  QLabel* label = ui_->AddHint;
  const QString shown = name.isEmpty() && host.isEmpty() ? QString() : hint;
  label->setText(label->fontMetrics().elidedText(shown, Qt::ElideRight, label->width()));
  label->setToolTip(shown);
  // Hidden while it has nothing to say: a screen reader would meet a label
  // without a name.
  label->setVisible(!shown.isEmpty());
}

void TForm4::IEButton1Click() {
  const QString name = ui_->Edit1->text();
  const QString host = ui_->Edit2->text();
  // The enabled state is the rule, but a click may come from a shortcut or a
  // test before the state was refreshed.
  if (!CanAddServer(name.toStdString(), host.toStdString())) return;
  const std::string refusal = CheckServerName(name.toStdString());
  if (!refusal.empty()) {
    Messages().Show(this, TMessageKind::Information, QString::fromStdString(refusal));
    return;
  }
  if (add_) add_(name, host);
  accept();
}

void TForm4::done(int result) {
  ui_->Edit1->clear();
  ui_->Edit2->clear();
  QDialog::done(result);
}

void TForm4::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // The dialog asks for a close button only, but some window managers give
  // it a minimise button all the same: minimised, the modal dialog would
  // hold the program with nothing to see. It comes straight back.
  if (event->type() != QEvent::WindowStateChange || !isMinimized()) return;
  QTimer::singleShot(0, this, [this] {
    if (isMinimized()) BringToFront(this);
  });
}
