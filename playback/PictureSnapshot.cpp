/*
 * Converts a 4:2:0 planar picture to packed BGR and saves it as a 24-bit BMP or as a JPEG through
 * libjpeg. Both writers check the picture, convert it with ToBgr (bottom row first for BMP, top
 * row first for JPEG) and hand a write function to WriteReplacing. WriteReplacing runs that
 * function on a stdio stream over a duplicate of a ReplacingFile descriptor and commits only when
 * every write and the final fclose succeed. JPEG errors come back as a false return through setjmp
 * and longjmp.
 */
#include "playback/PictureSnapshot.h"

#include <jpeglib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "avshow.h"
#include "common/ReplacingFile.h"

namespace tv {
namespace {

struct FileCloser {
    void operator()(FILE* file) const {
        std::fclose(file);  // NOLINT(cppcoreguidelines-owning-memory): the deleter owns it
    }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Writes a picture file beside its target and puts it in the target's place only when the
// whole of it is on the disk: a capture that fails half-way leaves an older file as it was.
bool WriteReplacing(const std::string& path, const std::function<bool(FILE*)>& write) {
    ReplacingFile output;
    if (!output.Open(path)) {
        return false;
    }
    // The stream gets a duplicate, so that fclose closes only the copy and output keeps its own
    // descriptor for Commit.
    const int fd = ::dup(output.Fd());
    if (fd < 0) {
        return false;
    }
    FilePtr file(::fdopen(fd, "wb"));
    if (!file) {
        ::close(fd);
        return false;
    }
    bool ok = write(file.get());
    // fclose flushes the stream's buffer, so its failure counts as a failed write; release keeps
    // the deleter from closing the stream again.
    ok = std::fclose(file.release()) == 0 && ok;
    return ok && output.Commit();
}

bool Valid(const PlanarPicture& picture) {
    return picture.y != nullptr && picture.u != nullptr && picture.v != nullptr &&
           picture.width > 0 && picture.height > 0;
}

void Put16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// Tightly packed BGR rows; a negative height gives the bottom row first.
std::vector<uint8_t> ToBgr(const PlanarPicture& picture, bool bottomUp) {
    // Three bytes per pixel with no row padding; BMP padding is added later.
    std::vector<uint8_t> bgr(static_cast<size_t>(picture.width) * picture.height * 3);
    AVSHOW_yv12_to_rgb24_c(bgr.data(), picture.width, picture.y, picture.u, picture.v,
                           picture.width, picture.width / 2, picture.width,
                           bottomUp ? -picture.height : picture.height);
    return bgr;
}

struct JpegError {
    // The manager is the first member, so the pointer to it that the library keeps as cinfo->err
    // can be cast back to the whole JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// The library's default error exit ends the process; errors come back here instead.
[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

// No object with a destructor lives in this frame, so the error jump leaves nothing behind.
bool Compress(FILE* file, const uint8_t* bgr, int width, int height) {
    jpeg_compress_struct cinfo{};
    JpegError error{};
    cinfo.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    // setjmp returns nonzero only when JpegErrorExit jumps back; the library state is then
    // destroyed before failing.
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    // This must precede jpeg_set_defaults, which picks the JPEG colour space from in_color_space;
    // JCS_EXT_BGR is a libjpeg-turbo extension.
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        // The library only reads the row, but JSAMPROW is not a pointer to const.
        JSAMPROW row = const_cast<uint8_t*>(bgr + rowBytes * cinfo.next_scanline);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

bool PictureSnapshot::WriteBmp(const std::string& path, const PlanarPicture& picture) {
    if (!Valid(picture)) {
        return false;
    }
    // Example: width 5 gives (120 + 31) / 32 * 4 = 16 bytes per row, 15 of pixels and 1 of
    // padding.
    const uint32_t rowSize = BmpRowSize(picture.width);
    const uint32_t imageSize = rowSize * static_cast<uint32_t>(picture.height);

    // Fields left zero include the compression (0, uncompressed), the resolutions and the palette
    // counts.
    std::array<uint8_t, kBmpHeaderSize> header{};
    header[0] = 'B';
    header[1] = 'M';
    Put32(&header[2], kBmpHeaderSize + imageSize);
    Put32(&header[10], kBmpHeaderSize);
    Put32(&header[14], 40);
    Put32(&header[18], static_cast<uint32_t>(picture.width));
    // A positive height marks the rows as stored bottom row first, which is why ToBgr is asked for
    // that order.
    Put32(&header[22], static_cast<uint32_t>(picture.height));
    Put16(&header[26], 1);
    Put16(&header[28], 24);
    Put32(&header[34], imageSize);

    const std::vector<uint8_t> bgr = ToBgr(picture, true);
    const size_t tightRow = static_cast<size_t>(picture.width) * 3;
    // Zero-filled, so each row's padding bytes stay zero.
    std::vector<uint8_t> pixels(imageSize, 0);
    for (int row = 0; row < picture.height; ++row) {
        std::copy_n(bgr.data() + tightRow * row, tightRow, pixels.data() + size_t{rowSize} * row);
    }
    return WriteReplacing(path, [&](FILE* file) {
        return std::fwrite(header.data(), 1, header.size(), file) == header.size() &&
               std::fwrite(pixels.data(), 1, pixels.size(), file) == pixels.size();
    });
}

bool PictureSnapshot::WriteJpeg(const std::string& path, const PlanarPicture& picture) {
    if (!Valid(picture)) {
        return false;
    }
    const std::vector<uint8_t> bgr = ToBgr(picture, false);
    return WriteReplacing(path, [&](FILE* file) {
        return Compress(file, bgr.data(), picture.width, picture.height);
    });
}

}  // namespace tv
