// Text between the program (Windows-1252) and the drivers: a UTF-8 store gets
// and gives UTF-8, every other driver the bytes as they are.
#include "db_private.h"

namespace qodb {

namespace {
const UINT kCodePage = 1252;
}

// Converts nLength bytes of Windows-1252 text to UTF-16. A negative nLength means the text runs to
// its terminating NUL, and null or empty input yields an empty string.
std::wstring Widen(LPCSTR lpsz, int nLength) {
  if (lpsz == NULL) return std::wstring();
  if (nLength < 0) nLength = lstrlenA(lpsz);
  if (nLength == 0) return std::wstring();
  // The first call only measures the UTF-16 length and the second fills a string of exactly that
  // size; a failed measure leaves the result empty.
  int nWide = MultiByteToWideChar(kCodePage, 0, lpsz, nLength, NULL, 0);
  std::wstring wide((size_t)(nWide > 0 ? nWide : 0), L'\0');
  if (nWide > 0) MultiByteToWideChar(kCodePage, 0, lpsz, nLength, &wide[0], nWide);
  return wide;
}

// Converts nLength UTF-16 units to a Windows-1252 CString. Null input, a length of zero or less,
// or a failed measure yields an empty string.
CString Narrow(const WCHAR* pwch, int nLength) {
  CString str;
  if (pwch == NULL || nLength <= 0) return str;
  // Characters that Windows-1252 lacks become '?': the program cannot hold them.
  int nBytes = WideCharToMultiByte(kCodePage, 0, pwch, nLength, NULL, 0, NULL, NULL);
  if (nBytes <= 0) return str;
  // The buffer is sized to the measured byte count and ReleaseBuffer fixes that same length, so an
  // embedded NUL does not cut the value short.
  LPSTR p = str.GetBufferSetLength(nBytes);
  WideCharToMultiByte(kCodePage, 0, pwch, nLength, p, nBytes, NULL, NULL);
  str.ReleaseBuffer(nBytes);
  return str;
}

// Uses the same measure-then-fill pair of calls as Widen, here from UTF-16 to UTF-8.
std::string Utf8FromWide(const WCHAR* pwch, int nLength) {
  if (pwch == NULL || nLength <= 0) return std::string();
  int nBytes = WideCharToMultiByte(CP_UTF8, 0, pwch, nLength, NULL, 0, NULL, NULL);
  std::string utf8((size_t)(nBytes > 0 ? nBytes : 0), '\0');
  if (nBytes > 0) WideCharToMultiByte(CP_UTF8, 0, pwch, nLength, &utf8[0], nBytes, NULL, NULL);
  return utf8;
}

std::wstring WideFromUtf8(const char* p, int nLength) {
  if (p == NULL || nLength <= 0) return std::wstring();
  int nWide = MultiByteToWideChar(CP_UTF8, 0, p, nLength, NULL, 0);
  std::wstring wide((size_t)(nWide > 0 ? nWide : 0), L'\0');
  if (nWide > 0) MultiByteToWideChar(CP_UTF8, 0, p, nLength, &wide[0], nWide);
  return wide;
}

namespace {
// The UTF-8 bytes of each Windows-1252 byte (bytes 0..127 are their own).
struct Utf8Table {
  // Each entry has room for four UTF-8 bytes; lengths holds how many of them are used.
  char bytes[256][4];
  unsigned char lengths[256];
  Utf8Table() {
    for (int c = 0; c < 256; ++c) {
      char in = (char)c;
      WCHAR wide = 0;
      // A byte the code page does not convert is taken as the code point with the same number.
      if (MultiByteToWideChar(kCodePage, 0, &in, 1, &wide, 1) != 1) wide = (WCHAR)c;
      lengths[c] = (unsigned char)WideCharToMultiByte(CP_UTF8, 0, &wide, 1, bytes[c], 4, NULL, NULL);
    }
  }
};
// The table is built once on first use as a function-local static, and Utf8Into and Utf8Length
// share it.
const Utf8Table& Table() {
  static const Utf8Table table;
  return table;
}
} // namespace

// Writes the UTF-8 form of nLength Windows-1252 bytes to out and returns the count written. Out
// must already have room, as Utf8Length measures or as AppendUtf8 reserves.
size_t Utf8Into(char* out, const char* p, size_t nLength) {
  const Utf8Table& table = Table();
  char* q = out;
  for (size_t i = 0; i < nLength; ++i) {
    unsigned char c = (unsigned char)p[i];
    if (c < 0x80) {
      *q++ = (char)c;
    } else {
      for (unsigned char k = 0; k < table.lengths[c]; ++k) *q++ = table.bytes[c][k];
    }
  }
  return (size_t)(q - out);
}

// Counts the bytes Utf8Into would write, without writing them. Each byte of 0x80 or above adds its
// table length minus the one byte already counted; for example 0xE9 (é, two UTF-8 bytes) adds 1.
size_t Utf8Length(const char* p, size_t nLength) {
  const Utf8Table& table = Table();
  size_t nBytes = nLength;
  size_t i = 0;
  // Eight bytes at a time past plain ASCII, which most values are.
  for (; i + 8 <= nLength; i += 8) {
    unsigned long long word;
    memcpy(&word, p + i, 8);
    // The mask keeps the top bit of each of the eight bytes, so zero means all eight are ASCII and
    // count one byte each.
    if ((word & 0x8080808080808080ull) == 0) continue;
    for (size_t k = i; k < i + 8; ++k) {
      unsigned char c = (unsigned char)p[k];
      if (c >= 0x80) nBytes += (size_t)table.lengths[c] - 1;
    }
  }
  for (; i < nLength; ++i) {
    unsigned char c = (unsigned char)p[i];
    if (c >= 0x80) nBytes += (size_t)table.lengths[c] - 1;
  }
  return nBytes;
}

void AppendUtf8(std::string& out, const char* p, size_t nLength) {
  const size_t nStart = out.size();
  // Reserves three bytes per input byte, the most one Windows-1252 character needs in UTF-8, then
  // shrinks to what Utf8Into wrote.
  out.resize(nStart + nLength * 3);
  out.resize(nStart + Utf8Into(&out[nStart], p, nLength));
}

// Appends the Windows-1252 form of nLength UTF-8 bytes to out. Each character and each stray byte
// becomes exactly one output byte, so the output never exceeds nLength.
void AppendFromUtf8(std::string& out, const char* p, size_t nLength) {
  // The characters of bytes 0x80..0x9F (the euro sign, typographic quotes
  // ...); 0xA0..0xFF are U+00A0..U+00FF themselves.
  static const struct High {
    WCHAR chars[32];
    High() {
      for (int c = 0; c < 32; ++c) {
        char in = (char)(0x80 + c);
        if (MultiByteToWideChar(kCodePage, 0, &in, 1, &chars[c], 1) != 1) chars[c] = (WCHAR)(0x80 + c);
      }
    }
  } high;
  const size_t nStart = out.size();
  out.resize(nStart + nLength);
  char* q = &out[nStart];
  const unsigned char* s = (const unsigned char*)p;
  const unsigned char* pEnd = s + nLength;
  while (s < pEnd) {
    unsigned c = *s;
    if (c < 0x80) {
      *q++ = (char)c;
      ++s;
      continue;
    }
    // One character of two to four bytes; a malformed one is one '?' per byte.
    unsigned nMore = c >= 0xF0 && c < 0xF5 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
    unsigned cp = nMore == 3 ? c & 0x07 : nMore == 2 ? c & 0x0F : c & 0x1F;
    // The sequence counts only if all its continuation bytes lie before pEnd and each has the form
    // 10xxxxxx; cp gathers six bits from each.
    bool bValid = nMore > 0 && (size_t)(pEnd - s) > nMore;
    for (unsigned k = 1; bValid && k <= nMore; ++k) {
      bValid = (s[k] & 0xC0) == 0x80;
      cp = (cp << 6) | (s[k] & 0x3F);
    }
    if (!bValid) {
      *q++ = '?';
      ++s;
      continue;
    }
    // For example, C3 A9 gives cp = (0x03 << 6) | 0x29 = 0xE9, which is written as the single byte
    // 0xE9.
    s += nMore + 1;
    char chOut = '?'; // what Windows-1252 lacks, the program cannot hold
    if (cp >= 0xA0 && cp <= 0xFF) {
      chOut = (char)cp;
    } else {
      // Code points outside U+00A0..U+00FF are looked up among the 32 characters of bytes
      // 0x80..0x9F; a miss leaves '?'.
      for (int k = 0; k < 32; ++k)
        if (high.chars[k] == cp) {
          chOut = (char)(0x80 + k);
          break;
        }
    }
    *q++ = chOut;
  }
  out.resize((size_t)(q - &out[nStart]) + nStart);
}

// Non-UTF-8 forms get the bytes unchanged, while the UTF-8 form is converted by way of UTF-16. A
// negative nLength means the text is NUL-terminated.
std::string ToDriver(int nTextForm, LPCSTR lpsz, int nLength) {
  if (lpsz == NULL) return std::string();
  if (nLength < 0) nLength = lstrlenA(lpsz);
  if (nTextForm != CDatabase::textUtf8) return std::string(lpsz, (size_t)nLength);
  std::wstring wide = Widen(lpsz, nLength);
  return Utf8FromWide(wide.data(), (int)wide.size());
}

// Reverses ToDriver, turning driver text into the program's Windows-1252 CString.
CString FromDriver(int nTextForm, const char* p, int nLength) {
  if (p == NULL) return CString();
  if (nLength < 0) nLength = lstrlenA(p);
  if (nTextForm != CDatabase::textUtf8) return CString(p, nLength);
  std::wstring wide = WideFromUtf8(p, nLength);
  return Narrow(wide.data(), (int)wide.size());
}

} // namespace qodb
