/*
 * Finds an H.264 frame's picture size by running FFmpeg's H.264 parser once over a zero-padded
 * copy of the frame and reading the width and height the parser records. Nothing is decoded, and
 * any failure along the way leaves 0 x 0.
 */
#include "playback/decode/H264PictureSize.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <climits>
#include <vector>

#include "common/FfmpegPtr.h"

namespace tv {

H264PictureSize H264PictureSize::Of(std::span<const uint8_t> frame) {
    H264PictureSize size;
    // The bound keeps the padded buffer size and the int length handed to the parser within int.
    if (frame.empty() || frame.size() > INT_MAX - AV_INPUT_BUFFER_PADDING_SIZE) {
        return size;
    }
    ParserPtr parser(av_parser_init(AV_CODEC_ID_H264));
    CodecContextPtr context(avcodec_alloc_context3(nullptr));
    if (!parser || !context) {
        return size;
    }
    // The input is declared to be one whole frame, so the parser does not wait for a following
    // start code to end it.
    parser->flags |= PARSER_FLAG_COMPLETE_FRAMES;
    // The parser's bit reader may look past the end into FFmpeg's zeroed padding.
    std::vector<uint8_t> padded(frame.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    std::ranges::copy(frame, padded.begin());
    uint8_t* out = nullptr;
    int outSize = 0;
    av_parser_parse2(parser.get(), context.get(), &out, &outSize, padded.data(),
                     static_cast<int>(frame.size()), AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
    if (parser->width > 0 && parser->height > 0) {
        size.width = parser->width;
        size.height = parser->height;
    }
    return size;
}

}  // namespace tv
