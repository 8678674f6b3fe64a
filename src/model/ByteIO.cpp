// Field-by-field encoding of the records; see ByteIO.h.
#include "model/ByteIO.h"

#include <cstring>

namespace vell {

// Writes and reads records field by field, so that padding and the machine's byte order never
// reach the bytes. The stream holds no tags or lengths: the order of the calls is the format, and
// each Write method and its Read partner must change together. A short read sets a lasting failure
// in the reader, after which every field comes out as zero, and the Read methods return that state
// at their end.
void ByteWriter::WriteHex(const Hex& h) {
    const int16_t* w = HexWords(h);
    for (int i = 0; i < HEX_WORDS; ++i)
        I16(w[i]);
}

// Four 16-bit values make up PROVINCE_BYTES; reserved is written too, to keep that size.
void ByteWriter::WriteProvince(const Province& p) {
    I16(p.count);
    I16(p.capital);
    I16(p.strongest);
    I16(p.reserved);
}

// Arrays go out at their full size, whatever they hold, so the record's length never depends on
// its content. Resizing an array in GameRecord therefore changes the format.
void ByteWriter::WriteGameRecord(const GameRecord& r) {
    Raw(r.szFilePath, sizeof r.szFilePath);
    Raw(r.szFileTitle, sizeof r.szFileTitle);
    // I32 fixes the byte order of each element; Raw would copy the machine's own.
    for (int32_t v : r.iKind)
        I32(v);
    Raw(r.szName, sizeof r.szName);
    Raw(r.bRed, sizeof r.bRed);
    Raw(r.bGreen, sizeof r.bGreen);
    Raw(r.bBlue, sizeof r.bBlue);
    Raw(r.reserved, sizeof r.reserved);
    for (int32_t v : r.iTakenOver)
        I32(v);
    for (int32_t v : r.iNetId)
        I32(v);
    I32(r.iColours);
    I32(r.iHumans);
    I32(r.iTimeLimit);
    I32(r.iIsland);
    Raw(r.szMapName, sizeof r.szMapName);
    I32(r.iChallenge);
    for (int32_t v : r.iLevel)
        I32(v);
    // Fifteen values, 60 bytes, in the same order as the pointer list in ReadGameRecord.
    for (int32_t v : {r.iDifficulty, r.iDay, r.iGameOver, r.iCurrentColour, r.iSelected, r.iInHand,
                      r.iBlink, r.iPlaying, r.iLifted, r.iViewX, r.iViewY, r.iScrollX, r.iScrollY,
                      r.iOfferWait, r.iGraph})
        I32(v);
}

// The four arrays follow one another whole; they are not interleaved.
void ByteWriter::WriteDayStats(const DayStats& d) {
    for (int16_t v : d.hexes)
        I16(v);
    for (int16_t v : d.strength)
        I16(v);
    for (int16_t v : d.income)
        I16(v);
    for (int16_t v : d.largest)
        I16(v);
}

void ByteWriter::WriteHighScore(const HighScore& s) {
    I32(s.best);
    I32(s.day);
}

void ByteReader::Raw(void* out, size_t size) {
    // All or nothing: with 3 bytes left and size 4, out gets four zeros, pos_ stays, and even a
    // later one-byte read fails.
    if (!Need(size)) {
        std::memset(out, 0, size);
        return;
    }
    std::memcpy(out, data_ + pos_, size);
    pos_ += size;
}

// A short read still overwrites h: with 5 bytes left, two words are read and the rest become zero.
bool ByteReader::ReadHex(Hex& h) {
    int16_t* w = HexWords(h);
    for (int i = 0; i < HEX_WORDS; ++i)
        w[i] = I16();
    return ok_;
}

bool ByteReader::ReadProvince(Province& p) {
    p.count = I16();
    p.capital = I16();
    p.strongest = I16();
    p.reserved = I16();
    return ok_;
}

// The result tells only whether enough bytes were there, for this record and all reads before it;
// no value is checked for its range.
bool ByteReader::ReadGameRecord(GameRecord& r) {
    Raw(r.szFilePath, sizeof r.szFilePath);
    Raw(r.szFileTitle, sizeof r.szFileTitle);
    for (int32_t& v : r.iKind)
        v = I32();
    Raw(r.szName, sizeof r.szName);
    Raw(r.bRed, sizeof r.bRed);
    Raw(r.bGreen, sizeof r.bGreen);
    Raw(r.bBlue, sizeof r.bBlue);
    Raw(r.reserved, sizeof r.reserved);
    for (int32_t& v : r.iTakenOver)
        v = I32();
    for (int32_t& v : r.iNetId)
        v = I32();
    r.iColours = I32();
    r.iHumans = I32();
    r.iTimeLimit = I32();
    r.iIsland = I32();
    Raw(r.szMapName, sizeof r.szMapName);
    r.iChallenge = I32();
    for (int32_t& v : r.iLevel)
        v = I32();
    // Pointers, because a list of plain values would hold copies and the record would stay unread.
    for (int32_t* v : {&r.iDifficulty, &r.iDay, &r.iGameOver, &r.iCurrentColour, &r.iSelected,
                       &r.iInHand, &r.iBlink, &r.iPlaying, &r.iLifted, &r.iViewX, &r.iViewY,
                       &r.iScrollX, &r.iScrollY, &r.iOfferWait, &r.iGraph})
        *v = I32();
    return ok_;
}

bool ByteReader::ReadDayStats(DayStats& d) {
    for (int16_t& v : d.hexes)
        v = I16();
    for (int16_t& v : d.strength)
        v = I16();
    for (int16_t& v : d.income)
        v = I16();
    for (int16_t& v : d.largest)
        v = I16();
    return ok_;
}

bool ByteReader::ReadHighScore(HighScore& s) {
    s.best = I32();
    s.day = I32();
    return ok_;
}

} // namespace vell
