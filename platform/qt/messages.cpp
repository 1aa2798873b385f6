#include "platform/qt/messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace {

// Texts of the workflows separate lines with a CR alone; the box breaks
// lines at LF.
QString ForDisplay(QString text) {
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

class TBoxPresenter final : public TMessagePresenter {
public:
  void Show(QWidget* parent, TMessageKind kind, const QString& text) override {
    QMessageBox::Icon icon = QMessageBox::Information;
    if (kind == TMessageKind::Warning) icon = QMessageBox::Warning;
    if (kind == TMessageKind::Error) icon = QMessageBox::Critical;
    QMessageBox box(icon, QString::fromLatin1(kApplicationTitle), ForDisplay(text), QMessageBox::Ok, Visible(parent));
    box.setTextFormat(Qt::PlainText);
    box.exec();
  }
  bool Ask(QWidget* parent, const QString& text) override {
    QMessageBox box(QMessageBox::Information, QString::fromLatin1(kApplicationTitle), ForDisplay(text),
                    QMessageBox::Yes | QMessageBox::No, Visible(parent));
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
  }

private:
  // A box over a hidden window would be placed relative to nothing useful.
  static QWidget* Visible(QWidget* parent) { return parent && parent->isVisible() ? parent : nullptr; }
};

TBoxPresenter g_boxes;
TMessagePresenter* g_presenter = &g_boxes;

}  // namespace

TMessagePresenter& Messages() { return *g_presenter; }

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
    throw;
  } catch (const std::exception& error) {
    try {
      ShowException(error, parent);
    } catch (...) {
    }
  } catch (...) {
    try {
      Messages().Show(parent, TMessageKind::Error, StandardErrorText(QStringLiteral("Unknown error")));
    } catch (...) {
    }
  }
}
