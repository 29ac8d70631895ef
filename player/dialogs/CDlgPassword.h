#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace tv {

class CSetting;

// Asks for the password of an encrypted recording (at most 8 characters) and whether to keep it.
// OK stores it in the settings; an empty password is refused.
class CDlgPassword : public QDialog {
    Q_OBJECT
  public:
    CDlgPassword(CSetting& setting, QWidget* parent);

  protected:
    void accept() override;

  private:
    CSetting& setting_;
    QLineEdit* edit_;
    QCheckBox* save_;
};

}  // namespace tv
