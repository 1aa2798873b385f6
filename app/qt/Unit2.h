// The About window: the program's name and version in digital letters, a
// notice line, and the links to write mail to the makers and to open the
// program's web page.
#pragma once

#include <QDialog>
#include <functional>

class QUrl;
class TLinkLabel;
namespace Ui {
class TForm2;
}

class TForm2 final : public QDialog {
  Q_OBJECT
public:
  struct TServices {
    // Opens a mail or web address with its associated program; the result
    // is not checked.
    std::function<void(const QUrl& url)> OpenUrl;
  };

  explicit TForm2(TServices services, QWidget* parent = nullptr);
  ~TForm2() override;

  // Shows the window modally, centred on the screen; closing only hides it.
  int ShowModal();

  void Label6Click();   // "E-mail us": a new message to each address
  void Label11Click();  // the web page

protected:
  void showEvent(QShowEvent* event) override;

private:
  // What a screen reader says of the title and the links (their targets).
  void SetAccessibleTexts();
  // The digital title and the links' fitting, done when the window first
  // shows: measuring the faces loads them, and a window that is never
  // opened need not pay for that at start.
  void FitTexts();

  Ui::TForm2* ui_;
  TServices services_;
  bool texts_fitted_ = false;
};
