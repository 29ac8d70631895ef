/*
 * Reads and writes the 56-byte record laid out by PasswordFileRecord, with integers little-endian
 * and each password byte stored as its value plus the table byte at the same position, modulo 256.
 * Read undoes the shift for the first length bytes, and Write applies it. Write replaces the file
 * through a private temporary file and a rename. ParseTable lets a settings value supply another
 * 40-byte table as 80 hex digits.
 */
#include "player/app/PasswordFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "common/UniqueFd.h"

namespace tv {

namespace {

// The table the player has always shipped with; changing it makes saved passwords unreadable.
constexpr PasswordFile::Table kDefaultTable = {
    0x5a, 0x13, 0xc7, 0x2e, 0x91, 0x4b, 0xe8, 0x06, 0x7d, 0xb2, 0x38, 0xf4, 0x61, 0x0f,
    0xa9, 0x53, 0xdc, 0x27, 0x8e, 0x45, 0xbb, 0x72, 0x19, 0xe3, 0x6c, 0xd0, 0x34, 0x9f,
    0x08, 0x76, 0xc1, 0x5d, 0xa4, 0x2b, 0xf9, 0x60, 0x17, 0x8a, 0xce, 0x3d};

// Assembled byte by byte, so the result does not depend on the host's byte order.
uint32_t LoadLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void StoreLe32(uint8_t* p, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

int HexDigit(QChar c) {
    char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    return -1;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        // A write interrupted by a signal is retried; zero bytes written counts as failure so the
        // loop cannot spin.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

const PasswordFile::Table& PasswordFile::DefaultTable() {
    return kDefaultTable;
}

std::optional<PasswordFile::Table> PasswordFile::ParseTable(const QString& text) {
    Table table{};
    size_t digits = 0;
    for (QChar c : text) {
        if (c.isSpace()) {
            continue;
        }
        int digit = HexDigit(c);
        // The count is checked before storing, so an 81st digit returns nullopt instead of
        // indexing past the table.
        if (digit < 0 || digits >= 2 * kBlockSize) {
            return std::nullopt;
        }
        // Two digits per byte, high nibble first: "a5" gives 0x0a after the first digit and 0xa5
        // after the second.
        table[digits / 2] = static_cast<uint8_t>(table[digits / 2] << 4 | digit);
        ++digits;
    }
    if (digits != 2 * kBlockSize) {
        return std::nullopt;
    }
    return table;
}

PasswordFile::PasswordFile(QString path, const Table& table)
    : path_(std::move(path)), table_(table) {}

std::optional<PasswordFile::Saved> PasswordFile::Read() const {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    uint8_t bytes[sizeof(PasswordFileRecord)] = {};
    qint64 read = file.read(reinterpret_cast<char*>(bytes), sizeof(bytes));
    // A read error counts as zero bytes and so fails the header check below.
    size_t got = read < 0 ? 0 : static_cast<size_t>(read);
    if (got < kHeaderSize || LoadLe32(bytes) != kMagic) {
        return std::nullopt;
    }
    if (got < kHeaderSize + kBlockSize) {
        return std::nullopt;  // a header alone holds no password
    }
    uint32_t length = LoadLe32(bytes + offsetof(PasswordFileRecord, length));
    // Bounding length by kMaxLength keeps the loop below inside the 40-byte block.
    if (length == 0 || length > kMaxLength) {
        return std::nullopt;
    }
    Saved saved;
    saved.length = length;
    const uint8_t* block = bytes + offsetof(PasswordFileRecord, block);
    for (size_t i = 0; i < length; ++i) {
        // Subtraction modulo 256 inverts Write's addition; a stored 0x10 with table byte 0x20
        // gives 0xF0.
        saved.block[i] = static_cast<char>(static_cast<uint8_t>(block[i] - table_[i]));
    }
    return saved;
}

bool PasswordFile::Write(const Block& block, size_t length) const {
    if (length > kMaxLength) {
        return false;
    }
    uint8_t bytes[sizeof(PasswordFileRecord)] = {};
    StoreLe32(bytes, kMagic);
    StoreLe32(bytes + offsetof(PasswordFileRecord, length), static_cast<uint32_t>(length));
    size_t size = kHeaderSize;
    if (length > 0) {
        uint8_t* out = bytes + offsetof(PasswordFileRecord, block);
        for (size_t i = 0; i < kBlockSize; ++i) {
            auto byte = static_cast<uint8_t>(block[i]);
            // Bytes past length are copied unshifted; from CSetting they are zero.
            out[i] = i < length ? static_cast<uint8_t>(byte + table_[i]) : byte;
        }
        size += kBlockSize;
    }

    // A private temporary file beside the target, renamed over it: the password never sits in a
    // file that others can read, and a crash leaves the old file or the new one.
    std::string temp = QFile::encodeName(path_).toStdString() + ".XXXXXX";
    // mkostemp replaces the six X's with a unique name and creates the file exclusively; fchmod
    // below sets 0600 explicitly.
    UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd.Valid()) {
        return false;
    }
    bool ok = ::fchmod(fd.Get(), S_IRUSR | S_IWUSR) == 0 && WriteAll(fd.Get(), bytes, size) &&
              ::fsync(fd.Get()) == 0;
    // Closed before the rename so the descriptor is released on both paths.
    fd.Reset();
    if (ok) {
        ok = ::rename(temp.c_str(), QFile::encodeName(path_).constData()) == 0;
    }
    if (!ok) {
        ::unlink(temp.c_str());
    }
    // Wipes the encoded password from the stack buffer.
    std::memset(bytes, 0, sizeof(bytes));
    return ok;
}

}  // namespace tv
