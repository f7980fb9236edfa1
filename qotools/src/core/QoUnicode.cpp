#include "QoUnicode.h"

#include <cstring>

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

namespace qounicode {
namespace {

// The characters of Windows-1252's 0x80-0x9F row. The five bytes that the
// code page leaves unassigned map to the control characters of the same
// value, as Windows' own conversion does, so that they survive a round trip.
std::uint16_t const kRow80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

std::uint16_t UnicodeOf(unsigned char c) { return c >= 0x80 && c < 0xA0 ? kRow80[c - 0x80] : c; }

// The Windows-1252 byte of a code point; 0 when the code page lacks it
// (a NUL in the input is plain ASCII and never asks).
unsigned char AnsiOf(std::uint32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<unsigned char>(cp);
    for (int i = 0; i < 32; ++i)
        if (kRow80[i] == cp)
            return static_cast<unsigned char>(0x80 + i);
    return 0;
}

// UTF-8 bytes of every Windows-1252 byte: length in [0], bytes after it.
struct Utf8Table {
    unsigned char seq[256][4];
    Utf8Table()
    {
        for (int c = 0; c < 256; ++c) {
            std::uint16_t u = UnicodeOf(static_cast<unsigned char>(c));
            if (u < 0x80) {
                seq[c][0] = 1;
                seq[c][1] = static_cast<unsigned char>(u);
            } else if (u < 0x800) {
                seq[c][0] = 2;
                seq[c][1] = static_cast<unsigned char>(0xC0 | (u >> 6));
                seq[c][2] = static_cast<unsigned char>(0x80 | (u & 0x3F));
            } else {
                seq[c][0] = 3;
                seq[c][1] = static_cast<unsigned char>(0xE0 | (u >> 12));
                seq[c][2] = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
                seq[c][3] = static_cast<unsigned char>(0x80 | (u & 0x3F));
            }
        }
    }
};
Utf8Table const kUtf8;

unsigned char const kMarkUtf8[] = {0xEF, 0xBB, 0xBF};
unsigned char const kMarkUtf16[] = {0xFF, 0xFE};

// The index of the first byte (in memory order) whose high bit is set in
// `high`, a word of high bits only.
inline std::size_t FirstHighByte(std::uint64_t high)
{
#if defined(__GNUC__) || defined(__clang__)
    return static_cast<std::size_t>(__builtin_ctzll(high) >> 3); // little-endian
#else
    std::size_t k = 0;
    while (!(high & 0x80))
        high >>= 8, ++k;
    return k;
#endif
}

inline void Replace(char *out, std::size_t &o, std::int64_t outBase, Unmapped &unmapped)
{
    std::int64_t at = outBase + static_cast<std::int64_t>(o);
    if (at >= unmapped.countFrom) {
        ++unmapped.count;
        if (unmapped.first < 0)
            unmapped.first = at;
    }
    out[o++] = '?';
}

inline void Put(std::uint32_t cp, char *out, std::size_t &o, std::int64_t outBase, Unmapped &unmapped)
{
    unsigned char c = AnsiOf(cp);
    if (c == 0 && cp != 0)
        Replace(out, o, outBase, unmapped);
    else
        out[o++] = static_cast<char>(c);
}

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#define QO_UNICODE_BLOCKS 1

// Sixteen bytes at a time for text of ASCII and the two-byte Latin-1
// letters (U+00A0-U+00FF: umlauts, accents, the sharp s), which are the same
// bytes in Windows-1252: each letter's lead byte takes the letter's value,
// its continuation byte is dropped, and the block is packed with SSSE3's
// byte shuffle (every x86-64 processor of the last fifteen years has it; it
// is asked for once). Stops at the first block holding anything else, or
// with fewer than 17 bytes left, and leaves that to the caller's loop.
struct PackTable {
    // For each mask of bytes to drop from eight: the shuffle that packs the
    // kept ones to the front.
    alignas(16) unsigned char shuffle[256][16];
    unsigned char kept[256];
    PackTable()
    {
        for (int mask = 0; mask < 256; ++mask) {
            int k = 0;
            for (int b = 0; b < 8; ++b)
                if (!(mask & (1 << b)))
                    shuffle[mask][k++] = static_cast<unsigned char>(b);
            kept[mask] = static_cast<unsigned char>(k);
            for (; k < 16; ++k)
                shuffle[mask][k] = 0x80; // zero
        }
    }
};
PackTable const kPack;

bool HasSsse3()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3");
}
bool const kLatinBlocks = HasSsse3();

__attribute__((target("ssse3"))) void DecodeLatinBlocks(unsigned char const *in, std::size_t n, char *out,
                                                        std::size_t &i, std::size_t &o)
{
    __m128i const c2 = _mm_set1_epi8(static_cast<char>(0xC2));
    __m128i const c3 = _mm_set1_epi8(static_cast<char>(0xC3));
    __m128i const contLimit = _mm_set1_epi8(static_cast<char>(0xC0)); // 0x80-0xBF: below, as signed
    __m128i const one = _mm_set1_epi8(1);
    __m128i const bit6 = _mm_set1_epi8(0x40);
    __m128i const bit5 = _mm_set1_epi8(0x20);
    __m128i const low6 = _mm_set1_epi8(0x3F);
    __m128i const bit7 = _mm_set1_epi8(static_cast<char>(0x80));
    __m128i const eight = _mm_set1_epi8(8);
    while (n - i > 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<__m128i const *>(in + i));
        // No branch for a block of ASCII: in German text it would be
        // guessed wrong every few blocks, which costs more than the packing.
        unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v));
        __m128i isC2 = _mm_cmpeq_epi8(v, c2);
        __m128i lead = _mm_or_si128(isC2, _mm_cmpeq_epi8(v, c3));
        unsigned leads = static_cast<unsigned>(_mm_movemask_epi8(lead));
        unsigned conts = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, contLimit))) & high;
        // A lead in the last byte is left for the next block.
        unsigned drop = conts, take = 16;
        if (leads & 0x8000) {
            leads &= 0x7FFF;
            drop |= 0x8000;
            take = 15;
        }
        __m128i next = _mm_srli_si128(v, 1);
        // U+0080-U+009F (0xC2 0x80-0x9F) are control characters: the slow way.
        unsigned c2Low = static_cast<unsigned>(_mm_movemask_epi8(
                             _mm_and_si128(isC2, _mm_cmpeq_epi8(_mm_and_si128(next, bit5), _mm_setzero_si128())))) &
                         leads;
        if ((high & ~(leads | conts) & ~(drop & 0x8000)) != 0 || conts != ((leads << 1) & 0xFFFF) || c2Low)
            return;
        // The letter: 0x80 | (lead's low bit) << 6 | the continuation's six bits.
        __m128i letter = _mm_or_si128(_mm_or_si128(bit7, _mm_and_si128(next, low6)),
                                      _mm_and_si128(_mm_cmpeq_epi8(_mm_and_si128(v, one), one), bit6));
        v = _mm_or_si128(_mm_and_si128(lead, letter), _mm_andnot_si128(lead, v));
        unsigned lo = drop & 0xFF, hi = drop >> 8;
        __m128i packLo = _mm_shuffle_epi8(v, _mm_load_si128(reinterpret_cast<__m128i const *>(kPack.shuffle[lo])));
        __m128i packHi = _mm_shuffle_epi8(
            v, _mm_add_epi8(_mm_load_si128(reinterpret_cast<__m128i const *>(kPack.shuffle[hi])), eight));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + o), packLo);
        o += kPack.kept[lo];
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + o), packHi);
        o += kPack.kept[hi];
        i += take;
    }
}
#endif

std::size_t DecodeUtf8(unsigned char const *in, std::size_t n, char *out, std::size_t &used, bool final,
                       std::int64_t outBase, Unmapped &unmapped)
{
    std::size_t i = 0, o = 0;
    while (i < n) {
#if QO_UNICODE_BLOCKS
        if (kLatinBlocks)
            DecodeLatinBlocks(in, n, out, i, o);
#endif
        // Eight bytes at a time up to the first one with its high bit set.
        while (n - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, in + i, 8);
            std::memcpy(out + o, &word, 8);
            std::uint64_t high = word & 0x8080808080808080ull;
            if (high) {
                std::size_t ascii = FirstHighByte(high);
                i += ascii;
                o += ascii;
                break;
            }
            i += 8;
            o += 8;
        }
        if (i >= n)
            break;
        unsigned char c = in[i];
        if (c < 0x80) {
            out[o++] = static_cast<char>(c);
            ++i;
            continue;
        }
        // The Latin-1 letters (U+00A0-U+00FF, umlauts and accents) are the
        // same bytes in Windows-1252.
        if ((c == 0xC3 || c == 0xC2) && i + 1 < n) {
            unsigned char b = in[i + 1];
            if (b >= (c == 0xC3 ? 0x80 : 0xA0) && b <= 0xBF) {
                out[o++] = static_cast<char>(c == 0xC3 ? b + 0x40 : b);
                i += 2;
                continue;
            }
        }
        // The length of the sequence and the range of its second byte (the
        // ranges exclude overlong forms, surrogates and code points past
        // U+10FFFF).
        std::size_t length;
        unsigned char low = 0x80, high = 0xBF;
        std::uint32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            cp = c & 0x0F;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            cp = c & 0x07;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            Replace(out, o, outBase, unmapped); // a stray continuation or an invalid lead byte
            ++i;
            continue;
        }
        // The longest valid start of the sequence; a malformed one becomes one
        // '?' for that start, and decoding resumes after it.
        std::size_t k = 1;
        for (; k < length && i + k < n; ++k) {
            unsigned char b = in[i + k];
            if (b < low || b > high)
                break;
            low = 0x80;
            high = 0xBF;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (k == length) {
            Put(cp, out, o, outBase, unmapped);
            i += length;
            continue;
        }
        if (i + k == n && !final)
            break; // cut by the block's end: the next block completes it
        Replace(out, o, outBase, unmapped);
        i += k;
    }
    used = i;
    return o;
}

std::size_t DecodeUtf16(unsigned char const *in, std::size_t n, char *out, std::size_t &used, bool final,
                        std::int64_t outBase, Unmapped &unmapped)
{
    std::size_t i = 0, o = 0;
    while (i < n) {
        // Four ASCII characters at a time: every high byte zero, every low byte < 0x80.
        while (n - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, in + i, 8);
            if (word & 0xFF80FF80FF80FF80ull)
                break;
            out[o] = static_cast<char>(in[i]);
            out[o + 1] = static_cast<char>(in[i + 2]);
            out[o + 2] = static_cast<char>(in[i + 4]);
            out[o + 3] = static_cast<char>(in[i + 6]);
            i += 8;
            o += 4;
        }
        if (i >= n)
            break;
        if (n - i < 2) {
            if (!final)
                break;
            Replace(out, o, outBase, unmapped); // an odd last byte
            i = n;
            break;
        }
        std::uint32_t unit = in[i] | (static_cast<std::uint32_t>(in[i + 1]) << 8);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (n - i < 4 && !final)
                break;
            std::uint32_t next = n - i >= 4 ? (in[i + 2] | (static_cast<std::uint32_t>(in[i + 3]) << 8)) : 0;
            // A pair is one character beyond Windows-1252; a lone half is malformed.
            Replace(out, o, outBase, unmapped);
            i += next >= 0xDC00 && next <= 0xDFFF ? 4 : 2;
            continue;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            Replace(out, o, outBase, unmapped);
        else
            Put(unit, out, o, outBase, unmapped);
        i += 2;
    }
    used = i;
    return o;
}

} // namespace

std::size_t Decode(int enc, unsigned char const *in, std::size_t inLength, char *out, std::size_t &used, bool final,
                   std::int64_t outBase, Unmapped &unmapped)
{
    return enc == utf16le ? DecodeUtf16(in, inLength, out, used, final, outBase, unmapped)
                          : DecodeUtf8(in, inLength, out, used, final, outBase, unmapped);
}

unsigned char const *ByteOrderMark(int enc, std::size_t &length)
{
    if (enc == utf16le) {
        length = sizeof kMarkUtf16;
        return kMarkUtf16;
    }
    length = sizeof kMarkUtf8;
    return kMarkUtf8;
}

int EncodingOfMark(unsigned char const *data, std::size_t length, std::size_t &markLength)
{
    markLength = 0;
    if (length >= 3 && std::memcmp(data, kMarkUtf8, 3) == 0) {
        markLength = 3;
        return utf8;
    }
    // FF FE 00 00 would be UTF-32; a UTF-16 text does not start with a NUL.
    if (length >= 2 && data[0] == 0xFF && data[1] == 0xFE && !(length >= 4 && data[2] == 0 && data[3] == 0)) {
        markLength = 2;
        return utf16le;
    }
    return 0;
}

std::size_t Encode(int enc, unsigned char const *in, std::size_t count, unsigned char *out)
{
    std::size_t o = 0;
    if (enc == utf16le) {
        for (std::size_t i = 0; i < count; ++i) {
            std::uint16_t u = UnicodeOf(in[i]);
            out[o++] = static_cast<unsigned char>(u & 0xFF);
            out[o++] = static_cast<unsigned char>(u >> 8);
        }
        return o;
    }
    for (std::size_t i = 0; i < count; ++i) {
        unsigned char c = in[i];
        if (c < 0x80) {
            out[o++] = c;
            continue;
        }
        unsigned char const *seq = kUtf8.seq[c];
        for (unsigned k = 1; k <= seq[0]; ++k)
            out[o++] = seq[k];
    }
    return o;
}

} // namespace qounicode
