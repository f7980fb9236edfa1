// CString: a length-counted char buffer with a header in front of the text.
// An empty string points at one shared, never written header, so default
// construction allocates nothing.
#include "afx.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

namespace {

// A header plus spare text bytes, all zero, so NilText() points at an empty NUL-terminated string
// with length and capacity 0.
struct NilString {
  CStringData data;
  char text[8];
};
// Shared by every empty CString; writers compare m_pchData with NilText() before writing or
// freeing, so this block is never modified or freed.
NilString g_nil = {{0, 0}, {0}};

inline LPSTR NilText() { return g_nil.data.data(); }

// NULL counts as the empty string.
inline int SafeLength(LPCSTR lpsz) { return lpsz == NULL ? 0 : (int)strlen(lpsz); }

// Case mapping of Windows-1252.
struct CaseTables {
  unsigned char lower[256];
  unsigned char upper[256];
  // Starts as the identity so digits and punctuation map to themselves; each pair then sets both
  // directions, e.g. 'A' (65) lowers to 'a' (97) and 'a' uppers to 'A'.
  CaseTables() {
    for (int c = 0; c < 256; ++c) lower[c] = upper[c] = (unsigned char)c;
    auto pair = [this](int up, int low) {
      lower[up] = (unsigned char)low;
      upper[low] = (unsigned char)up;
    };
    for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 32);
    for (int c = 0xC0; c <= 0xDE; ++c)
      if (c != 0xD7) pair(c, c + 32); // 0xD7 is the multiplication sign
    pair(0x8A, 0x9A);                 // Š š
    pair(0x8C, 0x9C);                 // Œ œ
    pair(0x8E, 0x9E);                 // Ž ž
    pair(0x9F, 0xFF);                 // Ÿ ÿ
  }
};
// Built once at static initialization; MakeUpper, MakeLower and CompareNoCase read it, so their
// results do not depend on the C locale.
const CaseTables g_case;

inline bool IsTrimSpace(char ch) {
  // The same six characters that isspace accepts in the C locale.
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

// Excludes '\0' because strchr finds a set's own terminator, which would make NUL a member of
// every set.
inline bool InSet(LPCSTR lpszSet, char ch) { return ch != '\0' && strchr(lpszSet, ch) != NULL; }

} // namespace

// ---------------------------------------------------------------------------
// Buffer management
// ---------------------------------------------------------------------------

void CString::AllocBuffer(int nLen) {
  // Replaces the buffer by a new one of nLen characters (contents undefined).
  ASSERT(nLen >= 0);
  // One block holds the header, nLen characters and the terminator; the text starts right after
  // the header.
  CStringData* pData = static_cast<CStringData*>(malloc(sizeof(CStringData) + (size_t)nLen + 1));
  if (pData == NULL) AfxThrowMemoryException();
  pData->nAllocLength = nLen;
  pData->nDataLength = nLen;
  // Length and terminator are set here, so callers only have to fill in the characters.
  pData->data()[nLen] = '\0';
  m_pchData = pData->data();
}

void CString::Release() {
  // The shared empty header is never freed; any other buffer is freed through its header, not its
  // text pointer.
  if (m_pchData != NilText()) free(GetData());
  m_pchData = NilText();
}

void CString::EnsureCapacity(int nLen) {
  // Room for nLen characters, keeping the contents; the buffer is then writable.
  ASSERT(nLen >= 0);
  CStringData* pOld = GetData();
  // The nil buffer always reallocates, even for nLen 0, because its header must stay unwritten;
  // GetBuffer(0) on an empty string thus gets a private zero-length buffer.
  if (m_pchData != NilText() && pOld->nAllocLength >= nLen) return;
  int nNewAlloc = nLen;
  if (m_pchData != NilText()) {
    // Capacity grows to at least half again the old one, e.g. capacity 10 asked for 11 becomes 15,
    // so repeated appends seldom reallocate.
    int nGrown = pOld->nAllocLength + pOld->nAllocLength / 2;
    if (nGrown > nNewAlloc) nNewAlloc = nGrown;
  }
  int nOldLen = pOld->nDataLength;
  LPSTR pOldText = m_pchData;
  AllocBuffer(nNewAlloc);
  // Copies the old text with its terminator before the old block is freed; the length is restored
  // next because AllocBuffer set it to the new capacity.
  memcpy(m_pchData, pOldText, (size_t)nOldLen + 1);
  GetData()->nDataLength = nOldLen;
  if (pOldText != NilText()) free(pOld);
}

void CString::AssignCopy(LPCSTR lpch, int nLen) {
  // Empty input keeps the current buffer, or the nil one, and only truncates it to zero.
  if (nLen <= 0) {
    if (m_pchData != NilText()) {
      GetData()->nDataLength = 0;
      m_pchData[0] = '\0';
    }
    return;
  }
  // The existing buffer is reused when it is large enough, so assignment need not reallocate.
  if (m_pchData != NilText() && GetData()->nAllocLength >= nLen) {
    memmove(m_pchData, lpch, (size_t)nLen); // the source may lie in this buffer
  } else {
    // The old block is freed only after the copy, so lpch may point into it.
    CStringData* pOld = GetData();
    LPSTR pOldText = m_pchData;
    AllocBuffer(nLen);
    memcpy(m_pchData, lpch, (size_t)nLen);
    if (pOldText != NilText()) free(pOld);
  }
  GetData()->nDataLength = nLen;
  m_pchData[nLen] = '\0';
}

void CString::ConcatInPlace(LPCSTR lpch, int nLen) {
  if (nLen <= 0) return;
  int nOldLen = GetLength();
  // Rejects a total that would not fit in an int together with its terminator, by throwing the
  // memory exception.
  if (nLen > INT_MAX - nOldLen - 1) AfxThrowMemoryException();
  int nNewLen = nOldLen + nLen;
  if (m_pchData != NilText() && GetData()->nAllocLength >= nNewLen) {
    memmove(m_pchData + nOldLen, lpch, (size_t)nLen);
  } else {
    // Grow into a new block first: lpch may point into the old one.
    CStringData* pOld = GetData();
    LPSTR pOldText = m_pchData;
    // At least 1.5 times the old length, e.g. appending 1 character to length 10 allocates 15.
    int nNewAlloc = std::max(nNewLen, nOldLen + nOldLen / 2);
    AllocBuffer(nNewAlloc);
    memcpy(m_pchData, pOldText, (size_t)nOldLen);
    memcpy(m_pchData + nOldLen, lpch, (size_t)nLen);
    if (pOldText != NilText()) free(pOld);
  }
  GetData()->nDataLength = nNewLen;
  m_pchData[nNewLen] = '\0';
}

// ---------------------------------------------------------------------------
// Construction and assignment
// ---------------------------------------------------------------------------

CString::CString() : m_pchData(NilText()) {}

CString::CString(const CString& stringSrc) : m_pchData(NilText()) {
  AssignCopy(stringSrc.m_pchData, stringSrc.GetLength());
}

// Takes over the buffer; the source is left as the nil empty string, so its destructor frees
// nothing.
CString::CString(CString&& stringSrc) noexcept : m_pchData(stringSrc.m_pchData) { stringSrc.m_pchData = NilText(); }

// A repeat count of zero or less leaves the string empty.
CString::CString(char ch, int nRepeat) : m_pchData(NilText()) {
  if (nRepeat > 0) {
    AllocBuffer(nRepeat);
    memset(m_pchData, ch, (size_t)nRepeat);
  }
}

CString::CString(LPCSTR lpsz) : m_pchData(NilText()) {
  // A non-NULL pointer value small enough for IS_INTRESOURCE is taken as a string resource ID and
  // loaded with LoadString instead of being read as text.
  if (lpsz != NULL && IS_INTRESOURCE(lpsz))
    LoadString(LOWORD((UINT_PTR)lpsz));
  else
    AssignCopy(lpsz, SafeLength(lpsz));
}

CString::CString(LPCSTR lpch, int nLength) : m_pchData(NilText()) {
  ASSERT(nLength >= 0 && (lpch != NULL || nLength == 0));
  if (lpch != NULL && nLength > 0) AssignCopy(lpch, nLength);
}

CString::CString(const unsigned char* psz) : CString(reinterpret_cast<LPCSTR>(psz)) {}

CString::CString(LPCWSTR lpsz) : CString(lpsz, lpsz == NULL ? 0 : (int)wcslen(lpsz)) {}

CString::CString(LPCWSTR lpch, int nLength) : m_pchData(NilText()) {
  if (lpch == NULL || nLength <= 0) return;
  // The first call, given no buffer, returns the byte count needed; the length is explicit, so no
  // terminator is counted, and AllocBuffer adds its own. A failed conversion leaves the string
  // empty.
  int nLen = WideCharToMultiByte(CP_ACP, 0, lpch, nLength, NULL, 0, NULL, NULL);
  if (nLen <= 0) return;
  AllocBuffer(nLen);
  WideCharToMultiByte(CP_ACP, 0, lpch, nLength, m_pchData, nLen, NULL, NULL);
}

CString::~CString() { Release(); }

// Frees the buffer rather than keeping its capacity.
void CString::Empty() { Release(); }

CString& CString::operator=(const CString& stringSrc) {
  // Self-assignment is skipped; otherwise the existing buffer is reused if it is large enough.
  if (this != &stringSrc) AssignCopy(stringSrc.m_pchData, stringSrc.GetLength());
  return *this;
}

CString& CString::operator=(CString&& stringSrc) noexcept {
  if (this != &stringSrc) {
    // The current buffer is freed before the source's is taken; the source becomes the nil string.
    Release();
    m_pchData = stringSrc.m_pchData;
    stringSrc.m_pchData = NilText();
  }
  return *this;
}

CString& CString::operator=(char ch) {
  AssignCopy(&ch, 1);
  return *this;
}

CString& CString::operator=(LPCSTR lpsz) {
  AssignCopy(lpsz, SafeLength(lpsz));
  return *this;
}

CString& CString::operator=(const unsigned char* psz) { return *this = reinterpret_cast<LPCSTR>(psz); }

CString& CString::operator=(LPCWSTR lpsz) {
  // Converts into a temporary and moves it in, so the converted text is not copied again.
  CString converted(lpsz);
  return *this = std::move(converted);
}

void CString::SetString(LPCSTR lpch, int nLength) {
  ASSERT(nLength >= 0);
  // A NULL pointer is treated as length 0, whatever nLength says.
  AssignCopy(lpch, lpch == NULL ? 0 : nLength);
}

// ---------------------------------------------------------------------------
// Elements and concatenation
// ---------------------------------------------------------------------------

char CString::GetAt(int nIndex) const {
  ASSERT(nIndex >= 0 && nIndex < GetLength());
  return m_pchData[nIndex];
}

void CString::SetAt(int nIndex, char ch) {
  ASSERT(nIndex >= 0 && nIndex < GetLength());
  m_pchData[nIndex] = ch;
}

CString& CString::operator+=(const CString& string) {
  // Passing this string's own buffer works for s += s, because ConcatInPlace copies before it
  // frees.
  ConcatInPlace(string.m_pchData, string.GetLength());
  return *this;
}

CString& CString::operator+=(char ch) {
  ConcatInPlace(&ch, 1);
  return *this;
}

CString& CString::operator+=(LPCSTR lpsz) {
  ConcatInPlace(lpsz, SafeLength(lpsz));
  return *this;
}

void CString::Append(LPCSTR lpsz) { ConcatInPlace(lpsz, SafeLength(lpsz)); }
void CString::Append(LPCSTR lpch, int nLength) {
  ASSERT(nLength >= 0);
  if (lpch != NULL) ConcatInPlace(lpch, nLength);
}
void CString::Append(const CString& string) { ConcatInPlace(string.m_pchData, string.GetLength()); }
void CString::AppendChar(char ch) { ConcatInPlace(&ch, 1); }

CString AFXAPI operator+(const CString& string1, const CString& string2) {
  CString s;
  // One allocation sized for both operands, so neither append reallocates.
  s.Preallocate(string1.GetLength() + string2.GetLength());
  s += string1;
  s += string2;
  return s;
}
CString AFXAPI operator+(const CString& string, char ch) {
  CString s(string);
  s += ch;
  return s;
}
CString AFXAPI operator+(char ch, const CString& string) {
  CString s(ch, 1);
  s += string;
  return s;
}
CString AFXAPI operator+(const CString& string, LPCSTR lpsz) {
  CString s(string);
  s += lpsz;
  return s;
}
CString AFXAPI operator+(LPCSTR lpsz, const CString& string) {
  CString s(lpsz);
  s += string;
  return s;
}

// ---------------------------------------------------------------------------
// Comparison
// ---------------------------------------------------------------------------

int CString::Compare(LPCSTR lpsz) const {
  // NULL compares as the empty string; strcmp stops at the first NUL, so an embedded NUL ends the
  // comparison.
  if (lpsz == NULL) lpsz = "";
  return strcmp(m_pchData, lpsz);
}

int CString::CompareNoCase(LPCSTR lpsz) const {
  if (lpsz == NULL) lpsz = "";
  const unsigned char* p1 = reinterpret_cast<const unsigned char*>(m_pchData);
  const unsigned char* p2 = reinterpret_cast<const unsigned char*>(lpsz);
  // Compares lowered bytes until they differ or both end; the result is their difference, e.g.
  // "abc" against "ABD" gives 'c' - 'd' = -1.
  for (;; ++p1, ++p2) {
    int c1 = g_case.lower[*p1];
    int c2 = g_case.lower[*p2];
    if (c1 != c2) return c1 - c2;
    if (c1 == 0) return 0;
  }
}

static int CollateImpl(LPCSTR lpsz1, LPCSTR lpsz2, DWORD dwFlags) {
  if (lpsz2 == NULL) lpsz2 = "";
  // CompareStringA returns CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN, so subtracting
  // CSTR_EQUAL maps them to -1, 0 and 1; it returns 0 on failure.
  int nResult = CompareStringA(LOCALE_USER_DEFAULT, dwFlags, lpsz1, -1, lpsz2, -1);
  if (nResult == 0) return strcmp(lpsz1, lpsz2); // no collation available: byte order
  return nResult - CSTR_EQUAL;
}

int CString::Collate(LPCSTR lpsz) const { return CollateImpl(m_pchData, lpsz, 0); }
int CString::CollateNoCase(LPCSTR lpsz) const { return CollateImpl(m_pchData, lpsz, NORM_IGNORECASE); }

// ---------------------------------------------------------------------------
// Extraction
// ---------------------------------------------------------------------------

CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength() - nFirst); }

// Both arguments are clamped into the string, e.g. on "hello" Mid(3, 10) gives "lo" and Mid(-2, 2)
// gives "he"; a range covering the whole string returns a copy of it.
CString CString::Mid(int nFirst, int nCount) const {
  int nLen = GetLength();
  if (nFirst < 0) nFirst = 0;
  if (nCount < 0) nCount = 0;
  if (nFirst > nLen) nFirst = nLen;
  if (nCount > nLen - nFirst) nCount = nLen - nFirst;
  if (nFirst == 0 && nCount == nLen) return *this;
  return CString(m_pchData + nFirst, nCount);
}

CString CString::Left(int nCount) const {
  int nLen = GetLength();
  if (nCount < 0) nCount = 0;
  if (nCount >= nLen) return *this;
  return CString(m_pchData, nCount);
}

CString CString::Right(int nCount) const {
  int nLen = GetLength();
  if (nCount < 0) nCount = 0;
  if (nCount >= nLen) return *this;
  return CString(m_pchData + nLen - nCount, nCount);
}

CString CString::SpanIncluding(LPCSTR lpszCharSet) const {
  if (lpszCharSet == NULL) lpszCharSet = "";
  // strspn counts the leading characters that are in the set, and that prefix is returned, e.g.
  // "123abc" with "0123456789" gives "123".
  return Left((int)strspn(m_pchData, lpszCharSet));
}

CString CString::SpanExcluding(LPCSTR lpszCharSet) const {
  if (lpszCharSet == NULL) lpszCharSet = "";
  return Left((int)strcspn(m_pchData, lpszCharSet));
}

// Skips delimiters from iStart, returns the run up to the next delimiter and sets iStart just past
// it. For "a,,b" with ",": the first call returns "a" with iStart 2, the second skips one comma
// and returns "b" with iStart 5, and the third returns empty with iStart -1.
CString CString::Tokenize(LPCSTR pszTokens, int& iStart) const {
  int nLen = GetLength();
  if (iStart >= 0 && iStart < nLen) {
    // With no delimiters the whole rest is one token, and iStart is left unchanged.
    if (pszTokens == NULL || *pszTokens == '\0') return CString(m_pchData + iStart, nLen - iStart);
    LPCSTR pszPlace = m_pchData + iStart;
    int nIncluding = (int)strspn(pszPlace, pszTokens);
    if (iStart + nIncluding < nLen) {
      int iFrom = iStart + nIncluding;
      int nUntil = (int)strcspn(m_pchData + iFrom, pszTokens);
      iStart = iFrom + nUntil + 1;
      return Mid(iFrom, nUntil);
    }
  }
  // -1 marks the end, so a caller loops until iStart is negative.
  iStart = -1;
  return CString();
}

// ---------------------------------------------------------------------------
// Case and order
// ---------------------------------------------------------------------------

CString& CString::MakeUpper() {
  int nLen = GetLength();
  // Maps through g_case over the whole length, including bytes after an embedded NUL.
  for (int i = 0; i < nLen; ++i) m_pchData[i] = (char)g_case.upper[(unsigned char)m_pchData[i]];
  return *this;
}

CString& CString::MakeLower() {
  int nLen = GetLength();
  for (int i = 0; i < nLen; ++i) m_pchData[i] = (char)g_case.lower[(unsigned char)m_pchData[i]];
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(m_pchData, m_pchData + GetLength());
  return *this;
}

// ---------------------------------------------------------------------------
// Editing
// ---------------------------------------------------------------------------

int CString::Replace(char chOld, char chNew) {
  // Replacing a character with itself reports zero replacements.
  if (chOld == chNew) return 0;
  int nCount = 0;
  int nLen = GetLength();
  for (int i = 0; i < nLen; ++i) {
    if (m_pchData[i] == chOld) {
      m_pchData[i] = chNew;
      ++nCount;
    }
  }
  return nCount;
}

int CString::Replace(LPCSTR lpszOld, LPCSTR lpszNew) {
  int nOldLen = SafeLength(lpszOld);
  if (nOldLen == 0) return 0;
  int nNewLen = SafeLength(lpszNew);
  int nLen = GetLength();

  int nCount = 0;
  // The first pass counts non-overlapping matches so the result is sized once; "aXbX" with "X"
  // replaced by "yz" counts 2 and preallocates 4 + 2 * (2 - 1) = 6.
  for (int i = Find(lpszOld); i >= 0; i = Find(lpszOld, i + nOldLen)) ++nCount;
  if (nCount == 0) return 0;

  CString result;
  result.Preallocate(nLen + nCount * (nNewLen - nOldLen));
  int nFrom = 0;
  // The second pass appends the text before each match, then the replacement; the search resumes
  // after the whole match, so "aaa" with "aa" counts 1.
  for (int i = Find(lpszOld); i >= 0; i = Find(lpszOld, i + nOldLen)) {
    result.Append(m_pchData + nFrom, i - nFrom);
    result.Append(lpszNew == NULL ? "" : lpszNew, nNewLen);
    nFrom = i + nOldLen;
  }
  result.Append(m_pchData + nFrom, nLen - nFrom);
  *this = std::move(result);
  return nCount;
}

int CString::Remove(char chRemove) {
  int nLen = GetLength();
  int nKept = 0;
  for (int i = 0; i < nLen; ++i)
    if (m_pchData[i] != chRemove) m_pchData[nKept++] = m_pchData[i];
  int nCount = nLen - nKept;
  // Length and terminator change only when something was removed, so an untouched nil string is
  // never written.
  if (nCount > 0) {
    GetData()->nDataLength = nKept;
    m_pchData[nKept] = '\0';
  }
  return nCount;
}

int CString::Insert(int nIndex, char ch) {
  char sz[2] = {ch, '\0'};
  CString s(sz, 1);
  int nLen = GetLength();
  if (nIndex < 0) nIndex = 0;
  if (nIndex > nLen) nIndex = nLen;
  *this = Left(nIndex) + s + Mid(nIndex);
  return GetLength();
}

int CString::Insert(int nIndex, LPCSTR pstr) {
  int nInsert = SafeLength(pstr);
  // Inserting NULL or "" changes nothing.
  if (nInsert == 0) return GetLength();
  int nLen = GetLength();
  if (nIndex < 0) nIndex = 0;
  if (nIndex > nLen) nIndex = nLen;
  CString result;
  result.Preallocate(nLen + nInsert);
  result.Append(m_pchData, nIndex);
  result.Append(pstr, nInsert);
  result.Append(m_pchData + nIndex, nLen - nIndex);
  *this = std::move(result);
  return GetLength();
}

int CString::Delete(int nIndex, int nCount) {
  int nLen = GetLength();
  if (nIndex < 0) nIndex = 0;
  // A count of zero or less, or a start at or past the end, leaves the string as it is and returns
  // its length.
  if (nCount <= 0 || nIndex >= nLen) return nLen;
  if (nCount > nLen - nIndex) nCount = nLen - nIndex;
  // Moves the tail with its terminator over the deleted range, e.g. Delete(1, 2) on "hello" shifts
  // "lo" and the NUL to index 1, giving "hlo".
  memmove(m_pchData + nIndex, m_pchData + nIndex + nCount, (size_t)(nLen - nIndex - nCount) + 1);
  GetData()->nDataLength = nLen - nCount;
  return nLen - nCount;
}

// ---------------------------------------------------------------------------
// Trimming
// ---------------------------------------------------------------------------

template <class Pred>
static void TrimLeftIf(CString& s, Pred pred) {
  int nLen = s.GetLength();
  LPCSTR p = s;
  int n = 0;
  while (n < nLen && pred(p[n])) ++n;
  if (n > 0) s.Delete(0, n);
}

template <class Pred>
static void TrimRightIf(CString& s, Pred pred) {
  int nLen = s.GetLength();
  LPCSTR p = s;
  int n = nLen;
  while (n > 0 && pred(p[n - 1])) --n;
  if (n < nLen) s.Delete(n, nLen - n);
}

CString& CString::TrimLeft() {
  TrimLeftIf(*this, IsTrimSpace);
  return *this;
}
CString& CString::TrimRight() {
  TrimRightIf(*this, IsTrimSpace);
  return *this;
}
// Trimming the right end first leaves fewer bytes for the left Delete to shift.
CString& CString::Trim() { return TrimRight().TrimLeft(); }

CString& CString::TrimLeft(char chTarget) {
  TrimLeftIf(*this, [chTarget](char ch) { return ch == chTarget; });
  return *this;
}
CString& CString::TrimRight(char chTarget) {
  TrimRightIf(*this, [chTarget](char ch) { return ch == chTarget; });
  return *this;
}
CString& CString::Trim(char chTarget) { return TrimRight(chTarget).TrimLeft(chTarget); }

CString& CString::TrimLeft(LPCSTR lpszTargets) {
  // A NULL or empty set trims nothing.
  if (lpszTargets != NULL && *lpszTargets) TrimLeftIf(*this, [lpszTargets](char ch) { return InSet(lpszTargets, ch); });
  return *this;
}
CString& CString::TrimRight(LPCSTR lpszTargets) {
  if (lpszTargets != NULL && *lpszTargets)
    TrimRightIf(*this, [lpszTargets](char ch) { return InSet(lpszTargets, ch); });
  return *this;
}
CString& CString::Trim(LPCSTR lpszTargets) { return TrimRight(lpszTargets).TrimLeft(lpszTargets); }

// ---------------------------------------------------------------------------
// Searching (within the whole length, embedded NULs included)
// ---------------------------------------------------------------------------

int CString::Find(char ch, int nStart) const {
  int nLen = GetLength();
  if (nStart < 0) nStart = 0;
  if (nStart >= nLen) return -1;
  // memchr searches the whole stored length, so a character after an embedded NUL is still found.
  const void* p = memchr(m_pchData + nStart, ch, (size_t)(nLen - nStart));
  return p == NULL ? -1 : (int)(static_cast<LPCSTR>(p) - m_pchData);
}

int CString::Find(LPCSTR lpszSub, int nStart) const {
  int nLen = GetLength();
  int nSubLen = SafeLength(lpszSub);
  if (nStart < 0) nStart = 0;
  if (nStart > nLen) return -1;
  // An empty or NULL substring matches at the clamped nStart, even when that equals the length.
  if (nSubLen == 0) return nStart;
  for (int i = nStart; i + nSubLen <= nLen; ++i) {
    // memchr jumps to the next occurrence of the first character, searching no further than the
    // last position where the whole substring still fits; the full compare is done only there, and
    // the loop's ++i moves past a failed candidate.
    const void* p = memchr(m_pchData + i, lpszSub[0], (size_t)(nLen - nSubLen + 1 - i));
    if (p == NULL) return -1;
    i = (int)(static_cast<LPCSTR>(p) - m_pchData);
    if (memcmp(m_pchData + i, lpszSub, (size_t)nSubLen) == 0) return i;
  }
  return -1;
}

int CString::ReverseFind(char ch) const {
  for (int i = GetLength() - 1; i >= 0; --i)
    if (m_pchData[i] == ch) return i;
  return -1;
}

int CString::FindOneOf(LPCSTR lpszCharSet) const {
  if (lpszCharSet == NULL) return -1;
  int nLen = GetLength();
  for (int i = 0; i < nLen; ++i)
    if (InSet(lpszCharSet, m_pchData[i])) return i;
  return -1;
}

// ---------------------------------------------------------------------------
// Formatting
// ---------------------------------------------------------------------------

// printf into a fresh string: the arguments may point into the target.
static CString FormatToNew(LPCSTR lpszFormat, va_list argList) {
  ASSERT(lpszFormat != NULL);
  CString result;
  if (lpszFormat == NULL) return result;
  char szSmall[512];
  va_list args;
  va_copy(args, argList);
  // Tries a 512-byte stack buffer first; vsnprintf returns the full length needed, terminator
  // excluded, even when it truncates.
  int n = vsnprintf(szSmall, sizeof(szSmall), lpszFormat, args);
  va_end(args);
  if (n < 0) AfxThrowInvalidArgException(); // a format the runtime refuses
  if (n < (int)sizeof(szSmall)) {
    result.SetString(szSmall, n);
    return result;
  }
  // Too long: formats again straight into a buffer of exactly n characters, with a fresh va_copy
  // because the first pass used up its copy.
  LPSTR pBuf = result.GetBuffer(n);
  va_copy(args, argList);
  vsnprintf(pBuf, (size_t)n + 1, lpszFormat, args);
  va_end(args);
  result.ReleaseBuffer(n);
  return result;
}

// The text is built in a new string and then moved in, so arguments that point into this string
// are read before it changes.
void CString::FormatV(LPCSTR lpszFormat, va_list argList) { *this = FormatToNew(lpszFormat, argList); }

void AFX_CDECL CString::Format(LPCSTR lpszFormat, ...) {
  va_list args;
  va_start(args, lpszFormat);
  FormatV(lpszFormat, args);
  va_end(args);
}

void AFX_CDECL CString::Format(UINT nFormatID, ...) {
  CString strFormat;
  // A missing resource leaves the format empty, and so the result empty.
  strFormat.LoadString(nFormatID);
  va_list args;
  va_start(args, nFormatID);
  FormatV(strFormat, args);
  va_end(args);
}

void CString::AppendFormatV(LPCSTR lpszFormat, va_list argList) { *this += FormatToNew(lpszFormat, argList); }

void AFX_CDECL CString::AppendFormat(LPCSTR lpszFormat, ...) {
  va_list args;
  va_start(args, lpszFormat);
  AppendFormatV(lpszFormat, args);
  va_end(args);
}

// ---------------------------------------------------------------------------
// Resources and code pages
// ---------------------------------------------------------------------------

BOOL CString::LoadString(UINT nID) {
  // Emptying first means any failure leaves the string empty.
  Empty();
  HINSTANCE hInst = AfxFindStringResourceHandle(nID);
  if (hInst == NULL) return FALSE;
  // A string table entry holds at most 65535 characters.
  for (int nSize = 256; nSize <= 65536; nSize *= 4) {
    // Buffers of 256, 1024, 4096, 16384 and 65536 characters are tried; a result shorter than the
    // buffer cannot be truncated and is kept. LoadStringA gets nSize + 1 because GetBuffer leaves
    // room for a terminator.
    LPSTR pBuf = GetBuffer(nSize);
    int nLen = ::LoadStringA(hInst, nID, pBuf, nSize + 1);
    if (nLen < nSize || nSize == 65536) {
      ReleaseBuffer(nLen < 0 ? 0 : nLen);
      // Drops the unused capacity left by a large buffer.
      FreeExtra();
      // TRUE only when at least one character was loaded.
      return nLen > 0;
    }
  }
  return FALSE;
}

void CString::AnsiToOem() {
  if (IsEmpty()) return;
  ::CharToOemBuffA(m_pchData, m_pchData, (DWORD)GetLength());
}

void CString::OemToAnsi() {
  if (IsEmpty()) return;
  ::OemToCharBuffA(m_pchData, m_pchData, (DWORD)GetLength());
}

BSTR CString::AllocSysString() const {
  int nLen = GetLength();
  // The first call measures the wide characters needed; an empty string skips it.
  int nWide = nLen == 0 ? 0 : MultiByteToWideChar(CP_ACP, 0, m_pchData, nLen, NULL, 0);
  // With a NULL source, SysAllocStringLen reserves nWide characters plus a terminator, which is
  // written below.
  BSTR bstr = ::SysAllocStringLen(NULL, (UINT)nWide);
  if (bstr == NULL) AfxThrowMemoryException();
  if (nWide > 0) MultiByteToWideChar(CP_ACP, 0, m_pchData, nLen, bstr, nWide);
  bstr[nWide] = L'\0';
  return bstr;
}

BSTR CString::SetSysString(BSTR* pbstr) const {
  ASSERT(pbstr != NULL);
  // The new BSTR is made before the old one is freed, so if the allocation throws, *pbstr is left
  // unchanged.
  BSTR bstrNew = AllocSysString();
  ::SysFreeString(*pbstr);
  *pbstr = bstrNew;
  return bstrNew;
}

// ---------------------------------------------------------------------------
// Direct buffer access
// ---------------------------------------------------------------------------

LPSTR CString::GetBuffer(int nMinBufLength) {
  ASSERT(nMinBufLength >= 0);
  if (nMinBufLength < 0) nMinBufLength = 0;
  int nLen = GetLength();
  // Never asks for less than the current length, so the text is kept; the buffer is writable for
  // nMinBufLength characters plus a terminator.
  EnsureCapacity(std::max(nMinBufLength, nLen));
  return m_pchData;
}

void CString::ReleaseBuffer(int nNewLength) {
  if (m_pchData == NilText()) return; // GetBuffer was not called: nothing to take over
  int nAlloc = GetData()->nAllocLength;
  // A negative length means measure it: strnlen stops at the capacity, so an unterminated buffer
  // yields at most that.
  if (nNewLength < 0) nNewLength = (int)strnlen(m_pchData, (size_t)nAlloc);
  ASSERT(nNewLength <= nAlloc);
  // A length beyond the capacity is clamped to it.
  if (nNewLength > nAlloc) nNewLength = nAlloc;
  GetData()->nDataLength = nNewLength;
  m_pchData[nNewLength] = '\0';
}

LPSTR CString::GetBufferSetLength(int nNewLength) {
  ASSERT(nNewLength >= 0);
  if (nNewLength < 0) nNewLength = 0;
  int nOldLen = GetLength();
  GetBuffer(nNewLength);
  // Characters beyond the old length are zero-filled rather than left uninitialized.
  if (nNewLength > nOldLen) memset(m_pchData + nOldLen, 0, (size_t)(nNewLength - nOldLen));
  GetData()->nDataLength = nNewLength;
  m_pchData[nNewLength] = '\0';
  return m_pchData;
}

void CString::Preallocate(int nLength) {
  if (nLength > 0) EnsureCapacity(nLength);
}

void CString::FreeExtra() {
  if (m_pchData == NilText()) return;
  int nLen = GetLength();
  // An empty string gives its buffer back and returns to the shared nil one.
  if (nLen == 0) {
    Release();
    return;
  }
  if (GetData()->nAllocLength == nLen) return;
  CStringData* pOld = GetData();
  LPSTR pOldText = m_pchData;
  // Reallocates to exactly nLen; AllocBuffer sets the length and terminator, and the old text is
  // copied before its block is freed.
  AllocBuffer(nLen);
  memcpy(m_pchData, pOldText, (size_t)nLen);
  free(pOld);
}

// Locking only makes the buffer writable through GetBuffer(0), and UnlockBuffer does nothing.
LPSTR CString::LockBuffer() { return GetBuffer(0); }
void CString::UnlockBuffer() {}

// ---------------------------------------------------------------------------
// Message strings with %1..%9
// ---------------------------------------------------------------------------

void AFXAPI AfxFormatStrings(CString& rString, LPCSTR lpszFormat, LPCSTR const* rglpsz, int nString) {
  CString result;
  if (lpszFormat != NULL) {
    for (LPCSTR p = lpszFormat; *p; ++p) {
      // %1 to %9 select rglpsz entries 0 to 8; a digit at or beyond nString is copied literally.
      // "%1 of %2" with {"3", "5"} gives "3 of 5", while "%3" with two strings stays "%3".
      if (p[0] == '%' && p[1] >= '1' && p[1] <= '9' && p[1] - '1' < nString) {
        LPCSTR lpszArg = rglpsz[p[1] - '1'];
        // A NULL argument inserts nothing, but its marker is still consumed.
        if (lpszArg != NULL) result += lpszArg;
        ++p;
      } else {
        result += *p;
      }
    }
  }
  // The result is built in a local and moved in at the end, so lpszFormat or the arguments may
  // point into rString.
  rString = std::move(result);
}

void AFXAPI AfxFormatString1(CString& rString, UINT nIDS, LPCSTR lpsz1) {
  CString strFormat;
  strFormat.LoadString(nIDS);
  AfxFormatStrings(rString, strFormat, &lpsz1, 1);
}

void AFXAPI AfxFormatString2(CString& rString, UINT nIDS, LPCSTR lpsz1, LPCSTR lpsz2) {
  CString strFormat;
  strFormat.LoadString(nIDS);
  LPCSTR rglpsz[2] = {lpsz1, lpsz2};
  AfxFormatStrings(rString, strFormat, rglpsz, 2);
}
