// The New server dialog: a server name and a host name for the server list.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TForm4;
}

class TForm4 final : public QDialog {
  Q_OBJECT
public:
  // Called by "Add" with a server name that passed the check; it puts the
  // entry into the main window's list.
  using TAddHandler = std::function<void(const QString& name, const QString& host)>;

  explicit TForm4(QWidget* parent = nullptr);
  ~TForm4() override;

  void SetAddHandler(TAddHandler handler) { add_ = std::move(handler); }

  // Fills the fields (for editing) and shows the dialog modally.
  int ShowModal(const QString& name = {}, const QString& host = {});

  // "Add": refuses a server name with "[", "]" or "-", otherwise hands the
  // entry to the main window and closes.
  void IEButton1Click();

  // Every close (Add, Cancel, the close box) empties both fields.
  void done(int result) override;

protected:
  void changeEvent(QEvent* event) override;

private:
  // What a screen reader says where the captions do not say it.
  void SetAccessibleTexts();
  // "Add" is enabled exactly when both fields are usable; checked on every
  // change of either text.
  void UpdateAddButton();

  std::unique_ptr<Ui::TForm4> ui_;
  TAddHandler add_;
};
