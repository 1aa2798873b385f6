/*
 * Shows the program's message boxes through a replaceable presenter and runs modal dialogs so that
 * the focus returns afterwards. Exceptions take the same path: their text goes through
 * StandardErrorText to the presenter in force, and the default one builds a QMessageBox and hands
 * it to ExecModal. One flag, set by EndDialogs and not cleared again, makes the default presenter
 * return without a box and ExecModal leave the windows alone.
 */
#include "platform/qt/messages.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace {

bool g_dialogs_ended = false;

// Texts of the workflows separate lines with a CR alone; the box breaks
// lines at LF.
QString ForDisplay(QString text) {
  // CRLF goes first: the other way round, a CRLF would become two line breaks instead of one.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

// The box's icon says its kind to a screen reader too; the box itself is
// read as an alert with its text.
void NameIcon(QMessageBox& box, TMessageKind kind) {
  auto* icon = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
  if (!icon) return;
  icon->setAccessibleName(kind == TMessageKind::Error     ? QCoreApplication::translate("Messages", "Error")
                          : kind == TMessageKind::Warning ? QCoreApplication::translate("Messages", "Warning")
                                                          : QCoreApplication::translate("Messages", "Information"));
}

class TBoxPresenter final : public TMessagePresenter {
public:
  void Show(QWidget* parent, TMessageKind kind, const QString& text) override {
    QMessageBox::Icon icon = QMessageBox::Information;
    if (kind == TMessageKind::Warning) icon = QMessageBox::Warning;
    if (kind == TMessageKind::Error) icon = QMessageBox::Critical;
    if (g_dialogs_ended) return;
    QMessageBox box(icon, QString::fromLatin1(kApplicationTitle), ForDisplay(text), QMessageBox::Ok, Visible(parent));
    // Without this Qt guesses the format, and text that looks like HTML would be rendered as
    // markup.
    box.setTextFormat(Qt::PlainText);
    NameIcon(box, kind);
    ExecModal(box);
  }
  bool Ask(QWidget* parent, const QString& text) override {
    if (g_dialogs_ended) return false;
    QMessageBox box(QMessageBox::Information, QString::fromLatin1(kApplicationTitle), ForDisplay(text),
                    QMessageBox::Yes | QMessageBox::No, Visible(parent));
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    NameIcon(box, TMessageKind::Information);
    // A box closed by EndDialogs returns Rejected, which is not Yes, so it counts as No.
    return ExecModal(box) == QMessageBox::Yes;
  }
  bool Offer(QWidget* parent, const QString& text, const QString& action) override {
    if (g_dialogs_ended) return false;
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(kApplicationTitle), ForDisplay(text), QMessageBox::Ok,
                    Visible(parent));
    box.setTextFormat(Qt::PlainText);
    QPushButton* chosen = box.addButton(action, QMessageBox::AcceptRole);
    box.setDefaultButton(QMessageBox::Ok);
    NameIcon(box, TMessageKind::Warning);
    ExecModal(box);
    // exec() gives no defined value for a button added by hand, so the clicked button itself is
    // compared.
    return box.clickedButton() == chosen;
  }

private:
  // A box over a hidden window would be placed relative to nothing useful.
  static QWidget* Visible(QWidget* parent) { return parent && parent->isVisible() ? parent : nullptr; }
};

TBoxPresenter g_boxes;
TMessagePresenter* g_presenter = &g_boxes;

}  // namespace

TMessagePresenter& Messages() { return *g_presenter; }

void EndDialogs() {
  // Set before the dialogs close, so that code resuming after their exec() already finds it and
  // ExecModal does not pull a window to the front.
  g_dialogs_ended = true;
  // Innermost first: each done() ends the exec() of its dialog.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) dialog->done(QDialog::Rejected);
}

bool DialogsEnded() { return g_dialogs_ended; }

int ExecModal(QDialog& dialog) {
  // Both are noted before exec(), which moves the activation to the dialog. A QPointer turns null
  // if its widget is deleted while the dialog's event loop runs.
  QPointer<QWidget> window = QApplication::activeWindow();
  QPointer<QWidget> focus = QApplication::focusWidget();
  if (!window && dialog.parentWidget()) window = dialog.parentWidget()->window();
  const int result = dialog.exec();
  if (g_dialogs_ended) return result;
  if (window && window->isVisible() && !window->isMinimized()) {
    window->raise();
    window->activateWindow();
    if (focus && focus->window() == window && focus->isVisible() && focus->isEnabled())
      focus->setFocus(Qt::ActiveWindowFocusReason);
  }
  return result;
}

// The old presenter is saved before it is replaced, so scopes can nest; they must end in reverse
// order for the right one to come back.
TScopedPresenter::TScopedPresenter(TMessagePresenter& presenter) : previous_(g_presenter) { g_presenter = &presenter; }

TScopedPresenter::~TScopedPresenter() { g_presenter = previous_; }

QString StandardErrorText(const QString& message) {
  if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
  return message;
}

void ShowException(const std::exception& error, QWidget* parent) {
  Messages().Show(parent, TMessageKind::Error, StandardErrorText(QString::fromUtf8(error.what())));
}

void ShowCurrentException(QWidget* parent) {
  try {
    // Rethrows the exception being handled to learn its type; called outside a catch handler, this
    // would end the program.
    throw;
  } catch (const std::exception& error) {
    // A failure while showing the error is swallowed, since TGuarded calls this from its own
    // handler and nothing may leave it.
    try {
      ShowException(error, parent);
    } catch (...) {
    }
  } catch (...) {
    try {
      Messages().Show(parent, TMessageKind::Error,
                      StandardErrorText(QCoreApplication::translate("Messages", "Unknown error")));
    } catch (...) {
    }
  }
}
