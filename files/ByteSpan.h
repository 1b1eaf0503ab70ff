#pragma once
#include <cstddef>
#include <cstdint>

namespace files {

// A read-only view of bytes with bounds-checked little- and big-endian reads:
// every read past the end reports failure instead of touching memory.
class ByteSpan {
 public:
  ByteSpan() = default;
  ByteSpan(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool Has(std::size_t offset, std::size_t count) const {
    return offset <= size_ && count <= size_ - offset;
  }
  // The bytes from offset on, at most count of them; empty when offset is
  // past the end.
  ByteSpan Sub(std::size_t offset, std::size_t count = SIZE_MAX) const {
    if (offset > size_) return {};
    const std::size_t left = size_ - offset;
    return {data_ + offset, count < left ? count : left};
  }

  bool U8(std::size_t at, std::uint32_t& v) const {
    if (!Has(at, 1)) return false;
    v = data_[at];
    return true;
  }
  bool U16LE(std::size_t at, std::uint32_t& v) const {
    if (!Has(at, 2)) return false;
    v = data_[at] | (std::uint32_t{data_[at + 1]} << 8);
    return true;
  }
  bool U32LE(std::size_t at, std::uint32_t& v) const {
    if (!Has(at, 4)) return false;
    v = data_[at] | (std::uint32_t{data_[at + 1]} << 8) | (std::uint32_t{data_[at + 2]} << 16) |
        (std::uint32_t{data_[at + 3]} << 24);
    return true;
  }
  bool I32LE(std::size_t at, std::int32_t& v) const {
    std::uint32_t u = 0;
    if (!U32LE(at, u)) return false;
    v = static_cast<std::int32_t>(u);
    return true;
  }
  bool U16BE(std::size_t at, std::uint32_t& v) const {
    if (!Has(at, 2)) return false;
    v = (std::uint32_t{data_[at]} << 8) | data_[at + 1];
    return true;
  }
  bool U32BE(std::size_t at, std::uint32_t& v) const {
    if (!Has(at, 4)) return false;
    v = (std::uint32_t{data_[at]} << 24) | (std::uint32_t{data_[at + 1]} << 16) |
        (std::uint32_t{data_[at + 2]} << 8) | data_[at + 3];
    return true;
  }

 private:
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace files
