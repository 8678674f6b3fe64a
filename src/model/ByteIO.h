// Little-endian byte reader and writer shared by the file formats and the
// network protocol. The reader never reads past its end: a read that runs
// short marks the reader failed and yields zero, so callers check Ok() once
// at the end of a block instead of after every field.
#pragma once

#include "model/Records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vell {

class ByteWriter {
  public:
    void U8(uint8_t v) { bytes_.push_back(v); }
    void I16(int16_t v) {
        const auto u = static_cast<uint16_t>(v);
        U8(static_cast<uint8_t>(u & 0xff));
        U8(static_cast<uint8_t>(u >> 8));
    }
    void I32(int32_t v) {
        const auto u = static_cast<uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8)
            U8(static_cast<uint8_t>((u >> shift) & 0xff));
    }
    void Raw(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + size);
    }
    void Zeros(size_t count) { bytes_.insert(bytes_.end(), count, 0); }

    void WriteHex(const Hex& h);
    void WriteProvince(const Province& p);
    void WriteGameRecord(const GameRecord& r);
    void WriteDayStats(const DayStats& d);
    void WriteHighScore(const HighScore& s);

    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    std::vector<uint8_t>& Bytes() { return bytes_; }
    size_t Size() const { return bytes_.size(); }

  private:
    std::vector<uint8_t> bytes_;
};

class ByteReader {
  public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    explicit ByteReader(const std::vector<uint8_t>& v) : data_(v.data()), size_(v.size()) {}

    uint8_t U8() {
        if (!Need(1)) return 0;
        return data_[pos_++];
    }
    int16_t I16() {
        if (!Need(2)) return 0;
        const auto v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return static_cast<int16_t>(v);
    }
    int32_t I32() {
        if (!Need(4)) return 0;
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(data_[pos_ + i]) << (8 * i);
        pos_ += 4;
        return static_cast<int32_t>(v);
    }
    // Copies size bytes, or zeros and failure when fewer remain.
    void Raw(void* out, size_t size);
    void Skip(size_t count) {
        if (Need(count)) pos_ += count;
    }

    bool ReadHex(Hex& h);
    bool ReadProvince(Province& p);
    bool ReadGameRecord(GameRecord& r);
    bool ReadDayStats(DayStats& d);
    bool ReadHighScore(HighScore& s);

    bool Ok() const { return ok_; }
    size_t Position() const { return pos_; }

  private:
    bool Need(size_t n) {
        if (!ok_ || size_ - pos_ < n) {
            ok_ = false;
            return false;
        }
        return true;
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Byte sizes of the records as they stand in files and messages.
constexpr size_t HEX_BYTES = 44;
constexpr size_t PROVINCE_BYTES = 8;
constexpr size_t HIGH_SCORE_BYTES = 8;

} // namespace vell
