#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace tv {

// The saved recording password "authz.dat": a 16-byte header and, while a password is held, a
// 40-byte block whose first n bytes are shifted by an additive table.
struct PasswordFileRecord {
    uint32_t magic;  // little-endian
    uint8_t zero[8];
    uint32_t length;  // n, 0 when no password is held
    uint8_t block[40];
};
static_assert(sizeof(PasswordFileRecord) == 56);
static_assert(offsetof(PasswordFileRecord, magic) == 0);
static_assert(offsetof(PasswordFileRecord, zero) == 4);
static_assert(offsetof(PasswordFileRecord, length) == 12);
static_assert(offsetof(PasswordFileRecord, block) == 16);

class PasswordFile {
  public:
    static constexpr uint32_t kMagic = 0x99776655;
    static constexpr size_t kHeaderSize = 16;
    static constexpr size_t kBlockSize = 40;
    // At most this many password bytes are kept (the rest of the block stays zero).
    static constexpr size_t kMaxLength = 36;
    static constexpr const char* kFileName = "authz.dat";

    using Table = std::array<uint8_t, kBlockSize>;
    using Block = std::array<char, kBlockSize>;

    struct Saved {
        Block block{};    // the password bytes, NUL-padded
        size_t length{};  // n
    };

    // The built-in additive table.
    static const Table& DefaultTable();
    // 80 hexadecimal digits (blanks ignored); nullopt when the text is not exactly that.
    static std::optional<Table> ParseTable(const QString& text);

    PasswordFile(QString path, const Table& table);

    const QString& Path() const { return path_; }
    // The saved password; nullopt when the file is missing, short, has another magic, or says a
    // length over kMaxLength, and when it holds no password (n = 0).
    std::optional<Saved> Read() const;
    // Writes the header with n = length and, when length > 0, the shifted block. The file is
    // created owner-only (0600) and replaced in one step. False when it cannot be written.
    bool Write(const Block& block, size_t length) const;

  private:
    QString path_;
    Table table_;
};

}  // namespace tv
