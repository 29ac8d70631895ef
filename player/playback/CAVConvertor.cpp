#include "player/playback/CAVConvertor.h"

#include "avplay.h"

namespace tv {

struct ConvertJob {
    AVPLAY_CONVERT handle = nullptr;
};

CAVConvertor::CAVConvertor(const CAVFileFactory& factory, CSetting& setting, QObject* parent)
    : QObject(parent), factory_(factory), setting_(setting) {}

CAVConvertor::~CAVConvertor() = default;

int CAVConvertor::Open(const QList<PeriodFile>& /*files*/, bool /*mosaic*/, int /*audioIndex*/,
                       QList<QSize>* /*sizes*/) {
    return 1;
}

bool CAVConvertor::Start(int /*startMs*/, int /*endMs*/, const QString& /*outputPath*/,
                         int /*flag*/) {
    return false;
}

void CAVConvertor::Stop() {}
void CAVConvertor::Close() {}
bool CAVConvertor::IsOpen() const {
    return job_ != nullptr;
}
void CAVConvertor::OnProgress(int /*state*/, int /*milliseconds*/, void* /*user*/) {}
void CAVConvertor::Drain() {}

}  // namespace tv
