#pragma once

#include <QtGlobal>

namespace tv {

// The span the checked files cover and a chosen range within it, in whole wall-clock seconds.
class ConvertRange {
  public:
    ConvertRange(qint64 wholeStart, qint64 wholeEnd)
        : wholeStart_(wholeStart), wholeEnd_(wholeEnd) {}

    qint64 WholeStart() const { return wholeStart_; }
    qint64 WholeEnd() const { return wholeEnd_; }

    // A range must lie inside the span and last at least a second: an empty one would leave
    // nothing to convert and nothing to measure the progress by.
    bool Accepts(qint64 from, qint64 to) const;
    // Seconds from the span's start.
    qint64 Offset(qint64 at) const { return at - wholeStart_; }
    // How far a conversion of [from, to] has come, 0-100, at a position reported in milliseconds
    // from the span's start.
    static int Percent(qint64 milliseconds, qint64 beginSeconds, qint64 endSeconds);

  private:
    qint64 wholeStart_;
    qint64 wholeEnd_;
};

}  // namespace tv
