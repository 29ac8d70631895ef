#pragma once

#include <QDialog>

namespace tv {

// The About box: the version of ver.ini (or the program's own) and the copyright text.
class CDlgAbout : public QDialog {
    Q_OBJECT
  public:
    CDlgAbout(const QString& version, QWidget* parent);
};

}  // namespace tv
