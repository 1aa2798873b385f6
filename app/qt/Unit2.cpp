#include "app/qt/Unit2.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QUrl>
#include <algorithm>

#include "app/contacts.h"
#include "platform/qt/digitalfont.h"
#include "platform/qt/linklabel.h"
#include "platform/qt/messages.h"
#include "ui_Unit2.h"

namespace {

// The least room between the two links, in pixels.
constexpr int kLinkGap = 12;

}  // namespace

TForm2::TForm2(TServices services, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      ui_(new Ui::TForm2),
      services_(std::move(services)) {
  if (!services_.OpenUrl) services_.OpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  ui_->setupUi(this);
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);
  setFixedSize(295, 138);
  SetAccessibleTexts();
  connect(ui_->Label6, &TLinkLabel::clicked, this, Guarded([this] { Label6Click(); }, this));
  connect(ui_->Label11, &TLinkLabel::clicked, this, Guarded([this] { Label11Click(); }, this));
}

TForm2::~TForm2() { delete ui_; }

void TForm2::SetAccessibleTexts() {
  ui_->GroupBox4->setAccessibleName(tr("About Orvale"));
  ui_->Label8->setAccessibleName(tr("Orvale 2.0"));
  QStringList mail;
  for (const char* address : kContactMailAddresses) mail << QStringLiteral("mailto:") + QString::fromLatin1(address);
  ui_->Label6->setAccessibleDescription(mail.join(QStringLiteral(", ")));
  ui_->Label11->setAccessibleDescription(QString::fromLatin1(kWebPage));
}

void TForm2::showEvent(QShowEvent* event) {
  // Before the window is mapped, so its first picture has the faces.
  if (!texts_fitted_) {
    texts_fitted_ = true;
    FitTexts();
  }
  QDialog::showEvent(event);
}

void TForm2::FitTexts() {
  ui_->Label8->setFont(DigitalLetterFont(43));
  // The links' places were made for a narrow font: "E-mail us" takes the
  // width of its text, the web link's text is narrowed into its box, far
  // enough from the mail link that the two read as two.
  QLabel* mail = ui_->Label6;
  mail->resize(std::max(mail->width(), QFontMetrics(mail->font()).horizontalAdvance(mail->text()) + 1), mail->height());
  QLabel* web = ui_->Label11;
  const int room = std::min(web->width(), web->x() + web->width() - (mail->x() + mail->width()) - kLinkGap);
  web->setFont(FitToWidth(web->font(), web->text(), room));
}

int TForm2::ShowModal() {
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  return exec();
}

void TForm2::Label6Click() {
  for (const char* address : kContactMailAddresses)
    services_.OpenUrl(QUrl(QStringLiteral("mailto:") + QString::fromLatin1(address)));
}

void TForm2::Label11Click() { services_.OpenUrl(QUrl(QString::fromLatin1(kWebPage))); }
