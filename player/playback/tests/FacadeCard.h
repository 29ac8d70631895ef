#pragma once

#include <QString>

#include "common/testing/TempFolder.h"

namespace tv {

// The recordings the facade tests play, written once by the card writer:
//   Gps0: channel 0, 2 s, GPS in the northern hemisphere and acceleration
//   Gps1: channel 1, 7 s from the same start, GPS in the southern hemisphere and acceleration
//   Locked0, Locked1: channels 0 and 1, 2 s, protected with the sample card's password
class FacadeCard {
  public:
    static constexpr const char* kPassword = "2718";

    FacadeCard();

    QString Gps0() const { return gps0_; }
    QString Gps1() const { return gps1_; }
    QString Locked0() const { return locked0_; }
    QString Locked1() const { return locked1_; }
    QString Missing() const { return Folder() + "nothing_here.avi"; }
    QString Folder() const { return QString::fromStdString(folder_.Folder()); }

  private:
    TempFolder folder_;
    QString gps0_;
    QString gps1_;
    QString locked0_;
    QString locked1_;
};

}  // namespace tv
