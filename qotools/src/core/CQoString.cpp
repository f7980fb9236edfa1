/*
 * Implements CQoString, a byte string that keeps short text in an inline buffer and moves to a
 * heap block only when the text outgrows it, with an end mark kept after the text. Growth goes
 * through Reserve and Assign, and Release is the only place a heap block is freed, returning the
 * string to its inline buffer. Assignment, append, Format and Replace may be handed a pointer into
 * the string's own text, so they copy or build elsewhere before the old block is overwritten or
 * freed. Case mapping and case-insensitive comparison share one Windows-1252 table built on first
 * use.
 */
#include "CQoString.h"

#include "CQoException.h"
#include "QoBytes.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// Case tables of Windows-1252: a-z, the accented letters 0xE0-0xFE (without the
// division sign 0xF7) and the four letters of the 0x80 row (š œ ž ÿ).
struct CaseTables {
    // Maps each byte to its capital, and lower maps each byte to its small form; bytes without a
    // partner map to themselves.
    std::array<unsigned char, 256> upper{};
    std::array<unsigned char, 256> lower{};

    CaseTables()
    {
        // Identity comes first, so digits, punctuation and unpaired letters such as ß (0xDF) pass
        // through both tables unchanged.
        for (int c = 0; c < 256; ++c)
            upper[c] = lower[c] = static_cast<unsigned char>(c);
        auto pair = [this](int up, int low) {
            upper[low] = static_cast<unsigned char>(up);
            lower[up] = static_cast<unsigned char>(low);
        };
        for (int c = 'a'; c <= 'z'; ++c)
            pair(c - 32, c);
        // Small letters sit 0x20 above their capitals here, so 0xE4 pairs with 0xC4; skipping 0xF7
        // also leaves 0xD7 unmapped.
        for (int c = 0xE0; c <= 0xFE; ++c)
            if (c != 0xF7)
                pair(c - 0x20, c);
        pair(0x8A, 0x9A);
        pair(0x8C, 0x9C);
        pair(0x8E, 0x9E);
        pair(0x9F, 0xFF);
    }
};

CaseTables const &Tables()
{
    // Built on the first call only; the language runs a function-local static's initialisation
    // once, even when threads race.
    static CaseTables const tables;
    return tables;
}

// Tests the six whitespace bytes directly, so the result does not depend on the current locale.
bool IsBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f'; }

// Lets the char const* overloads treat null as empty text.
char const *Safe(char const *text) { return text ? text : ""; }

} // namespace

// ---------------------------------------------------------------------------
// storage

void CQoString::Reserve(std::size_t capacity)
{
    // Never shrinks: a request at or below the current capacity keeps the block.
    if (capacity <= m_capacity)
        return;
    // Lengths are int to the callers (GetLength): no text grows beyond that.
    if (capacity > kMaxLength)
        CQoException::Throw(CQoException::outOfMemory, "CQoString");
    // Grows by half at least, so that appending byte by byte stays linear.
    std::size_t grown = m_capacity + m_capacity / 2;
    // For example, capacity 16 asked for 17 gets 24, while a request for 40 gets exactly 40; the
    // grown size is capped at kMaxLength.
    if (capacity < grown)
        capacity = grown < kMaxLength ? grown : kMaxLength;
    char *data = new char[capacity + 1];
    // Copies m_length + 1 bytes so the end mark moves too, and this happens before Release frees
    // the old block.
    std::memcpy(data, m_data, m_length + 1);
    Release();
    m_data = data;
    m_capacity = capacity;
}

void CQoString::Release()
{
    // The inline buffer is part of the object and is never deleted.
    if (m_data != m_inline)
        delete[] m_data;
    m_data = m_inline;
    m_capacity = kInline;
}

CQoString::~CQoString() { Release(); }

void CQoString::EraseFront(std::size_t count)
{
    if (count == 0)
        return;
    // Counts past the end erase everything.
    if (count > m_length)
        count = m_length;
    // Source and target overlap, hence memmove; for "  ab" with count 2, "ab" moves to the front
    // and the length becomes 2.
    std::memmove(m_data, m_data + count, m_length - count);
    SetLength(m_length - count);
}

// ---------------------------------------------------------------------------
// construction and assignment

CQoString::CQoString(char const *text)
{
    if (text)
        Assign(text, std::strlen(text));
}

CQoString::CQoString(char const *text, int length)
{
    // Null text, or a length of zero or less, leaves the string empty.
    if (text && length > 0)
        Assign(text, static_cast<std::size_t>(length));
}

CQoString::CQoString(char ch, int count)
{
    // Zero or negative counts give an empty string.
    if (count > 0) {
        Reserve(static_cast<std::size_t>(count));
        std::memset(m_data, ch, static_cast<std::size_t>(count));
        SetLength(static_cast<std::size_t>(count));
    }
}

CQoString::CQoString(std::string const &text) { Assign(text.data(), text.size()); }

CQoString::CQoString(std::string_view text) { Assign(text.data(), text.size()); }

CQoString::CQoString(CQoString const &other) { Assign(other.m_data, other.m_length); }

// Delegates to move assignment, which either copies inline text or takes over the heap block.
CQoString::CQoString(CQoString &&other) noexcept { *this = std::move(other); }

CQoString &CQoString::operator=(CQoString const &other)
{
    Assign(other.m_data, other.m_length);
    return *this;
}

CQoString &CQoString::operator=(CQoString &&other) noexcept
{
    if (this == &other)
        return *this;
    if (other.m_data == other.m_inline) {
        // Short text is copied; the other keeps it.
        std::memcpy(m_data, other.m_inline, other.m_length + 1);
        m_length = other.m_length;
        return *this;
    }
    // Takes the other's heap block and resets the other to an empty inline string, so the block
    // has exactly one owner.
    Release();
    m_data = other.m_data;
    m_length = other.m_length;
    m_capacity = other.m_capacity;
    other.m_data = other.m_inline;
    other.m_capacity = kInline;
    other.SetLength(0);
    return *this;
}

CQoString &CQoString::operator=(char const *text)
{
    text = Safe(text);
    Assign(text, std::strlen(text)); // also safe when text points into this string
    return *this;
}

CQoString &CQoString::operator=(char ch)
{
    m_data[0] = ch;
    SetLength(1);
    return *this;
}

CQoString &CQoString::operator+=(CQoString const &text)
{
    Append(text.m_data, text.m_length);
    return *this;
}

CQoString &CQoString::operator+=(char const *text)
{
    text = Safe(text);
    Append(text, std::strlen(text));
    return *this;
}

CQoString &CQoString::operator+=(char ch)
{
    Reserve(m_length + 1);
    m_data[m_length] = ch;
    SetLength(m_length + 1);
    return *this;
}

void CQoString::Assign(char const *data, std::size_t length)
{
    // A null source empties the string instead of failing.
    if (!data) {
        SetLength(0);
        return;
    }
    // When the text fits, nothing is allocated and the existing capacity is kept, even if it is
    // far larger than the new text.
    if (length <= m_capacity) {
        // Field values mostly: a copy and the end mark. The source may be
        // this string's own text.
        if (data + length <= m_data || data > m_data + m_length)
            qobytes::Copy(m_data, data, length);
        else
            std::memmove(m_data, data, length);
        SetLength(length);
        return;
    }
    // A new block first: `data` may point into the old one.
    if (length > kMaxLength)
        CQoException::Throw(CQoException::outOfMemory, "CQoString");
    // Sized exactly to the text, unlike Reserve, which adds half.
    char *block = new char[length + 1];
    std::memcpy(block, data, length);
    Release();
    m_data = block;
    m_capacity = length;
    SetLength(length);
}

void CQoString::AssignReadAhead(char const *data, std::size_t length)
{
    static_assert(kReadAhead == kInline + 1, "a short value and its end mark fill the inline text");
    // This path copies kReadAhead bytes whatever the length, so the caller's source must have that
    // many readable bytes; the length is then set to `length`. Null, longer values or a smaller
    // block fall back to Assign.
    if (data && length <= kInline && m_capacity >= kInline) {
        std::memcpy(m_data, data, kReadAhead);
        SetLength(length);
        return;
    }
    Assign(data, length);
}

void CQoString::Append(char const *data, std::size_t length)
{
    if (!data || length == 0)
        return;
    // Checked as a subtraction so that m_length + length cannot wrap around.
    if (length > kMaxLength - m_length)
        CQoException::Throw(CQoException::outOfMemory, "CQoString");
    if (m_length + length > m_capacity) {
        if (data >= m_data && data <= m_data + m_length) {
            // Our own text: appended from a copy, the block may move.
            std::string const copy(data, length);
            // The copy lies outside the block, so this second call takes the Reserve path and does
            // not recurse again.
            Append(copy.data(), copy.size());
            return;
        }
        Reserve(m_length + length);
    }
    qobytes::Copy(m_data + m_length, data, length);
    SetLength(m_length + length);
}

CQoString operator+(CQoString const &a, CQoString const &b)
{
    // Each operator+ copies the left side and appends the right, leaving both operands unchanged.
    CQoString result(a);
    result += b;
    return result;
}

CQoString operator+(CQoString const &a, char const *b)
{
    CQoString result(a);
    result += b;
    return result;
}

CQoString operator+(char const *a, CQoString const &b)
{
    CQoString result(a);
    result += b;
    return result;
}

CQoString operator+(CQoString const &a, char b)
{
    CQoString result(a);
    result += b;
    return result;
}

CQoString operator+(char a, CQoString const &b)
{
    CQoString result(a);
    result += b;
    return result;
}

// ---------------------------------------------------------------------------
// access

char CQoString::GetAt(int index) const
{
    // Indexes run from 0 to GetLength() - 1; anything else throws indexError, so the end mark
    // cannot be read here.
    if (index < 0 || index >= GetLength())
        CQoException::Throw(CQoException::indexError, "CQoString::GetAt");
    return m_data[index];
}

void CQoString::SetAt(int index, char ch)
{
    if (index < 0 || index >= GetLength())
        CQoException::Throw(CQoException::indexError, "CQoString::SetAt");
    m_data[index] = ch;
}

// ---------------------------------------------------------------------------
// comparison

int CQoString::Compare(CQoString const &text) const
{
    int r = Str().compare(text.Str()); // char_traits<char> compares as unsigned bytes
    // Folds the result to -1, 0 or 1, so callers see only the sign and never the size of the
    // difference.
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CQoString::Compare(char const *text) const
{
    // Null text counts as empty, so any non-empty string compares above it.
    int r = std::strcmp(m_data, Safe(text));
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CQoString::CompareNoCase(char const *text) const
{
    CaseTables const &t = Tables();
    auto const *a = reinterpret_cast<unsigned char const *>(m_data);
    auto const *b = reinterpret_cast<unsigned char const *>(Safe(text));
    // Walks both texts byte by byte through the lower table; the end mark 0 maps to itself and
    // ends the loop. For "ÄB" against "äb", 0xC4 and 0xE4 both become 0xE4 and 'B' becomes 'b', so
    // the result is 0.
    for (;; ++a, ++b) {
        int ca = t.lower[*a];
        int cb = t.lower[*b];
        // A shorter text reaches 0 first, and 0 is below any other mapped byte, so "ab" sorts
        // before "abc".
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

// ---------------------------------------------------------------------------
// formatting

void CQoString::Format(char const *format, ...)
{
    if (!format) {
        SetLength(0);
        return;
    }
    // First pass goes into a stack buffer, so most results need no allocation.
    char small[256];
    va_list args;
    va_start(args, format);
    va_list again;
    // vsnprintf consumes args, so a copy is kept for the second pass when the result is too long.
    va_copy(again, args);
    int needed = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (needed < 0) {
        va_end(again);
        CQoException::Throw(CQoException::formatError, "CQoString::Format");
    }
    // needed excludes the end mark, so a 255-byte result still fits the 256-byte buffer, while 256
    // or more takes the second pass.
    if (static_cast<std::size_t>(needed) < sizeof small) {
        va_end(again);
        Assign(small, static_cast<std::size_t>(needed));
        return;
    }
    // Build into a separate buffer: an argument may be this string's own text.
    std::string result(static_cast<std::size_t>(needed) + 1, '\0');
    std::vsnprintf(&result[0], result.size(), format, again);
    va_end(again);
    Assign(result.data(), static_cast<std::size_t>(needed));
}

// ---------------------------------------------------------------------------
// pieces

CQoString CQoString::Left(int count) const
{
    // Left, Mid and Right clamp instead of throwing: a count of zero or less gives empty text, and
    // a count past the end gives the whole string.
    if (count <= 0)
        return CQoString();
    if (count >= GetLength())
        return *this;
    return CQoString(Str().substr(0, static_cast<std::size_t>(count)));
}

// Passes the whole length as count, and the clamp below cuts it to the rest of the text.
CQoString CQoString::Mid(int first) const { return Mid(first, GetLength()); }

CQoString CQoString::Mid(int first, int count) const
{
    int length = GetLength();
    // A negative start becomes 0 without shortening count; on "abcdef", Mid(4, 5) is clamped to 2
    // and gives "ef".
    if (first < 0)
        first = 0;
    if (first >= length || count <= 0)
        return CQoString();
    if (count > length - first)
        count = length - first;
    return CQoString(Str().substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

CQoString CQoString::Right(int count) const
{
    int length = GetLength();
    if (count <= 0)
        return CQoString();
    if (count >= length)
        return *this;
    // Starts at length - count, so Right(2) on "abcdef" starts at 4 and gives "ef".
    return CQoString(Str().substr(static_cast<std::size_t>(length - count)));
}

int CQoString::Find(char ch, int start) const
{
    if (start < 0)
        start = 0;
    // A start at or past the end finds nothing.
    if (start >= GetLength())
        return -1;
    std::size_t pos = Str().find(ch, static_cast<std::size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CQoString::Find(char const *text, int start) const
{
    if (start < 0)
        start = 0;
    // A start equal to the length is still searched, so an empty or null pattern is found at that
    // position.
    if (start > GetLength())
        return -1;
    std::size_t pos = Str().find(Safe(text), static_cast<std::size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CQoString::ReverseFind(char ch) const
{
    // Searches the whole text from the end; returns -1 when the byte does not occur.
    std::size_t pos = Str().rfind(ch);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CQoString::Replace(char const *oldText, char const *newText)
{
    // Copies first: either argument may point into this string.
    std::string const from(Safe(oldText));
    std::string const to(Safe(newText));
    // An empty pattern would match everywhere, so nothing is replaced and 0 is returned.
    if (from.empty())
        return 0;
    std::string result;
    int count = 0;
    std::size_t pos = 0;
    for (;;) {
        std::size_t hit = Str().find(from, pos);
        if (hit == std::string::npos)
            break;
        result.append(m_data + pos, hit - pos);
        result += to;
        // The search resumes after the match, so inserted text is never searched again: replacing
        // "a" with "aa" in "aa" gives "aaaa" with a count of 2.
        pos = hit + from.size();
        ++count;
    }
    // The text is rebuilt only when something matched, and the tail after the last match is
    // appended.
    if (count > 0) {
        result.append(m_data + pos, m_length - pos);
        Assign(result.data(), result.size());
    }
    return count;
}

// Works in place because the length never changes; returns the number of bytes replaced.
int CQoString::Replace(char oldChar, char newChar)
{
    int count = 0;
    for (std::size_t i = 0; i < m_length; ++i)
        if (m_data[i] == oldChar) {
            m_data[i] = newChar;
            ++count;
        }
    return count;
}

// ---------------------------------------------------------------------------
// trimming

CQoString &CQoString::TrimNewline()
{
    std::size_t n = m_length;
    // Strips any run of CR and LF at the end, so "line\r\n\n" becomes "line", while trailing
    // spaces stay.
    while (n > 0 && (m_data[n - 1] == '\r' || m_data[n - 1] == '\n'))
        --n;
    SetLength(n);
    return *this;
}

CQoString &CQoString::Trim()
{
    // Trimming the right first means TrimLeft's memmove shifts fewer bytes.
    TrimRight();
    return TrimLeft();
}

CQoString &CQoString::TrimLeft()
{
    std::size_t n = 0;
    // Counts the leading blanks, and EraseFront then shifts the rest to the front in one move.
    while (n < m_length && IsBlank(m_data[n]))
        ++n;
    EraseFront(n);
    return *this;
}

CQoString &CQoString::TrimRight()
{
    std::size_t n = m_length;
    while (n > 0 && IsBlank(m_data[n - 1]))
        --n;
    SetLength(n);
    return *this;
}

CQoString &CQoString::TrimLeft(char const *chars)
{
    // npos means every byte is one of chars, or the text is empty, so the whole text is erased.
    std::size_t n = Str().find_first_not_of(Safe(chars));
    EraseFront(n == std::string::npos ? m_length : n);
    return *this;
}

CQoString &CQoString::TrimRight(char const *chars)
{
    std::size_t n = Str().find_last_not_of(Safe(chars));
    // n indexes the last byte to keep, hence n + 1 as the new length.
    SetLength(n == std::string::npos ? 0 : n + 1);
    return *this;
}

// ---------------------------------------------------------------------------
// case and umlauts

char CQoString::ToUpper(char ch) { return static_cast<char>(Tables().upper[static_cast<unsigned char>(ch)]); }

// The cast to unsigned char keeps bytes above 0x7F from becoming negative indexes where char is
// signed.
char CQoString::ToLower(char ch) { return static_cast<char>(Tables().lower[static_cast<unsigned char>(ch)]); }

// Maps every byte to exactly one byte, so it works in place and the length stays; ß (0xDF) has no
// capital and stays.
CQoString &CQoString::MakeUpper()
{
    CaseTables const &t = Tables();
    for (std::size_t i = 0; i < m_length; ++i)
        m_data[i] = static_cast<char>(t.upper[static_cast<unsigned char>(m_data[i])]);
    return *this;
}

CQoString &CQoString::MakeLower()
{
    CaseTables const &t = Tables();
    for (std::size_t i = 0; i < m_length; ++i)
        m_data[i] = static_cast<char>(t.lower[static_cast<unsigned char>(m_data[i])]);
    return *this;
}

CQoString &CQoString::NoUmlaute()
{
    // A new text is built because each umlaut and ß becomes two bytes; the reserve leaves room for
    // eight of them before a reallocation.
    std::string result;
    result.reserve(m_length + 8);
    for (char c : Str()) {
        // For example, "Größe" becomes "Groesse"; every other byte is copied unchanged.
        switch (static_cast<unsigned char>(c)) {
        case 0xE4:
            result += "ae";
            break; // ä
        case 0xF6:
            result += "oe";
            break; // ö
        case 0xFC:
            result += "ue";
            break; // ü
        case 0xC4:
            result += "Ae";
            break; // Ä
        case 0xD6:
            result += "Oe";
            break; // Ö
        case 0xDC:
            result += "Ue";
            break; // Ü
        case 0xDF:
            result += "ss";
            break; // ß
        default:
            result += c;
            break;
        }
    }
    Assign(result.data(), result.size());
    return *this;
}
