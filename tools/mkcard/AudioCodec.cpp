#include "AudioCodec.h"

#include "RecorderRecords.h"

namespace mkcard {

AudioCodecInfo InfoOf(AudioCodec codec) {
    switch (codec) {
        case AudioCodec::None:
        case AudioCodec::MuLaw:
            // The reader takes mu-law from the leading parameter sets and ignores these values;
            // they are written the way the recorder fills them anyway.
            return {"g711u", 5, 0, 2000, 8000, 1, 16, 320, VideoStyle::ParameterSetsFirst};
        case AudioCodec::ALaw:
            return {"g711a", 6, 0, 1280, 8000, 1, 16, 320, VideoStyle::SeiFirst};
        case AudioCodec::Aac:
            return {"aac", 4, 0, 8192, 16000, 2, 16000, 1024, VideoStyle::DelimiterFirst};
        case AudioCodec::RawPcm:
            return {"pcm", -1,   kRawPcmMarker,
                    1280,  8000, 1,
                    16000, 640,  VideoStyle::ParameterSetsFirst};
        case AudioCodec::VoiceAdpcm:
            // An 84-byte IMA block holds its first sample in the header and 160 more in nibbles.
            return {"voice-adpcm", 1, 0, 1280, 8000, 1, 16, 161, VideoStyle::SeiFirst};
        case AudioCodec::VoiceG726:
            return {"voice-g726", 2, 0, 1280, 8000, 1, 16, 160, VideoStyle::SeiFirst};
    }
    return InfoOf(AudioCodec::None);
}

}  // namespace mkcard
