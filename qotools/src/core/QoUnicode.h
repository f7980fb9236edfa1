// QoUnicode: Windows-1252 text to and from UTF-8 and UTF-16LE (internal).
//
// Everything above the file layer works on Windows-1252 bytes; these
// conversions are the whole of the Unicode support. Decoding works on blocks:
// it converts the complete characters of a block and leaves a character cut
// by the block's end for the next call, so that a caller may read in blocks
// of any size. A character that Windows-1252 lacks, and each malformed
// sequence, becomes '?' and is counted, never dropped.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qounicode {

enum encoding { utf8 = 1, utf16le = 2 };

// Counts the '?' written for characters that Windows-1252 lacks (or for
// malformed input). Only output positions from `countFrom` on count, so that
// text converted a second time (after a jump back) is not counted twice.
struct Unmapped {
    std::int64_t count = 0;
    std::int64_t first = -1;    // output position of the first one, -1: none
    std::int64_t countFrom = 0; // output positions below are not counted again
};

// Converts the complete characters at the start of `in` (`inLength` bytes)
// into Windows-1252 at `out`, which has room for `inLength` bytes (no
// character yields more bytes than it takes). `outBase` is the output
// position of out[0] for `unmapped`. With `final`, a sequence cut short at the
// end is malformed; without it, it is left unread. Answers the bytes written;
// `used` gets the bytes of `in` consumed.
std::size_t Decode(int enc, unsigned char const *in, std::size_t inLength, char *out, std::size_t &used, bool final,
                   std::int64_t outBase, Unmapped &unmapped);

// The byte-order mark of the encoding and its length.
unsigned char const *ByteOrderMark(int enc, std::size_t &length);
// The encoding whose byte-order mark starts `data` (0: none) and the mark's length.
int EncodingOfMark(unsigned char const *data, std::size_t length, std::size_t &markLength);

// Windows-1252 -> UTF-8 / UTF-16LE: appends the encoding of `count` bytes to
// `out` (room for 3 * count bytes for UTF-8, 2 * count for UTF-16) and answers
// the bytes written.
std::size_t Encode(int enc, unsigned char const *in, std::size_t count, unsigned char *out);

} // namespace qounicode
