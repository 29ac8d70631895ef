/*
 * Encodes a tightly packed BGR buffer as a JPEG with libjpeg and writes it through ReplacingFile,
 * so the target name only gets the file once the whole stream is encoded, flushed and committed.
 * Write checks its arguments, opens the private file, hands a duplicate of its descriptor to the
 * library as a stdio stream, runs Compress, closes the stream, and only then commits.
 */
#include "common/JpegFile.h"

#include <jpeglib.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>

#include "common/FilePtr.h"
#include "common/ReplacingFile.h"

namespace tv {
namespace {

// The manager must stay the first member: the error exit receives only a pointer to it and casts
// that back to the whole struct to reach the jump buffer.
struct JpegError {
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
    // Any library error after this point returns here with a nonzero value; the compressor is
    // destroyed and false is returned.
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        // The library takes a non-const row pointer; each row starts width * 3 bytes after the
        // previous one, e.g. 1920 bytes for a width of 640.
        JSAMPROW row = const_cast<uint8_t*>(bgr + rowBytes * cinfo.next_scanline);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

bool JpegFile::Write(const std::string& path, const uint8_t* bgr, int width, int height) {
    if (bgr == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    ReplacingFile output;
    if (!output.Open(path)) {
        return false;
    }
    // A duplicate, so that closing the stdio stream leaves ReplacingFile's own descriptor open for
    // the fsync, close and rename in Commit.
    const int fd = ::dup(output.Fd());
    if (fd < 0) {
        return false;
    }
    FilePtr file(::fdopen(fd, "wb"));
    if (!file) {
        ::close(fd);
        return false;
    }
    bool ok = Compress(file.get(), bgr, width, height);
    // The stream is closed before Commit so its buffered bytes reach the file first; a failing
    // fclose fails the write even when encoding succeeded.
    ok = std::fclose(file.release()) == 0 && ok;
    return ok && output.Commit();
}

}  // namespace tv
