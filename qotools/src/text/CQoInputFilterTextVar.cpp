// The delimited record parser. The common case (plain fields, enclosed fields
// without doubled enclosers or escapes) is cut without copying; everything
// else goes through the full state machine into the scratch text.
#include "CQoInputFilterTextVar.h"

#include "CQoConfigFile.h"
#include "CQoException.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QO_SCAN_SSE2 1
#endif

namespace {
// Results of one field: endDelimiter leaves p after the delimiter, and endRecord leaves p on the
// first line-end byte. endEof means the data ran out with eof set, endMore asks for more input,
// and endOpen means eof came inside enclosers.
enum fieldEnd { endDelimiter, endRecord, endEof, endMore, endOpen };

inline bool IsLineEnd(unsigned char c) { return c == '\r' || c == '\n'; }

// Index of the lowest set bit, e.g. binary 101000 gives 3. The mask must be nonzero: the loop
// would never end on zero and the builtin is undefined for it. Next calls it only after testing
// the mask.
inline unsigned LowestBit(std::uint64_t mask)
{
#if defined(__GNUC__) || defined(__clang__)
    return static_cast<unsigned>(__builtin_ctzll(mask));
#else
    unsigned n = 0;
    while (!(mask & 1)) {
        mask >>= 1;
        ++n;
    }
    return n;
#endif
}

// Finds the bytes that end a run of plain characters, 64 bytes at a time: one
// bit mask of the bytes that stop a plain field (delimiter, line ends,
// escape) and one of those that stop enclosed text (encloser, escape). Fields
// are short, so several share one block of masks.
class StopScanner
{
public:
    // end is one past the last byte that may be read. The two tables are the ones BuildTables
    // fills. They are read for blocks shorter than 64 bytes and, without SSE2, for every block.
    StopScanner(char const *end, bool const *stopPlain, bool const *stopQuoted, char delimiter, char encloser,
                char escape)
        : m_end(end), m_stopPlain(stopPlain), m_stopQuoted(stopQuoted)
    {
#ifdef QO_SCAN_SSE2
        // A character that is not in use repeats one that is, so that it
        // adds no stops of its own.
        m_delimiter = _mm_set1_epi8(delimiter);
        m_escape = _mm_set1_epi8(escape ? escape : delimiter);
        // With no encloser set, the quoted mask is never read, because ParseRecord takes the
        // quoted path only on an encloser byte.
        m_encloser = _mm_set1_epi8(encloser ? encloser : escape ? escape : '\n');
        m_quotedEscape = _mm_set1_epi8(escape ? escape : encloser ? encloser : '\n');
#else
        (void)delimiter;
        (void)encloser;
        (void)escape;
#endif
    }

    // The first byte at or after `p` that ends a plain field, or the end.
    char const *NextPlain(char const *p) { return Next(p, &StopScanner::m_plain); }
    // The first byte at or after `p` that ends a run inside enclosers, or the end.
    char const *NextQuoted(char const *p) { return Next(p, &StopScanner::m_quoted); }

private:
    char const *Next(char const *p, std::uint64_t StopScanner::*which)
    {
        // Reload when nothing is loaded yet or p lies outside the loaded 64 bytes. This also keeps
        // the shift below under 64, since a shift by 64 would be undefined.
        if (!m_base || p < m_base || p - m_base >= 64)
            Load(p);
        for (;;) {
            // Clears the bits of the bytes before p. Example: with p 10 bytes past m_base, the
            // shift keeps bits 10 to 63.
            std::uint64_t mask = this->*which & (~std::uint64_t(0) << (p - m_base));
            if (mask)
                return m_base + LowestBit(mask);
            // If the loaded block reaches m_end, no stop is left. Bits at or past m_end are zero,
            // because Load sets bits only for bytes that exist.
            if (m_end - m_base <= 64)
                return m_end;
            Load(m_base + 64);
            // Scanning goes on from the start of the new block, where no bits need clearing.
            p = m_base;
        }
    }

    void Load(char const *at)
    {
        m_base = at;
        m_plain = m_quoted = 0;
        std::ptrdiff_t avail = m_end - at;
#ifdef QO_SCAN_SSE2
        // A full block is read as four unaligned 16-byte loads. movemask folds each compare into
        // 16 bits, and load k fills bits 16k to 16k+15 of each mask.
        if (avail >= 64) {
            __m128i const cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
            for (int k = 0; k < 4; ++k) {
                __m128i v = _mm_loadu_si128(reinterpret_cast<__m128i const *>(at + 16 * k));
                __m128i plain = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, m_delimiter), _mm_cmpeq_epi8(v, m_escape)),
                                             _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
                __m128i quoted = _mm_or_si128(_mm_cmpeq_epi8(v, m_encloser), _mm_cmpeq_epi8(v, m_quotedEscape));
                m_plain |= std::uint64_t(static_cast<std::uint16_t>(_mm_movemask_epi8(plain))) << (16 * k);
                m_quoted |= std::uint64_t(static_cast<std::uint16_t>(_mm_movemask_epi8(quoted))) << (16 * k);
            }
            return;
        }
#endif
        // The tail, and every block without SSE2, goes byte by byte through the tables. At most 64
        // bytes are read, and never past m_end.
        std::ptrdiff_t n = avail < 64 ? avail : 64;
        auto const *u = reinterpret_cast<unsigned char const *>(at);
        for (std::ptrdiff_t i = 0; i < n; ++i) {
            m_plain |= std::uint64_t(m_stopPlain[u[i]]) << i;
            m_quoted |= std::uint64_t(m_stopQuoted[u[i]]) << i;
        }
    }

    char const *m_end;
    char const *m_base = nullptr;
    std::uint64_t m_plain = 0;
    std::uint64_t m_quoted = 0;
    bool const *m_stopPlain;
    bool const *m_stopQuoted;
#ifdef QO_SCAN_SSE2
    __m128i m_delimiter, m_escape, m_encloser, m_quotedEscape;
#endif
};
} // namespace

// Builds the tables for the starting characters, so that a parse before any setter stops at the
// right bytes.
CQoInputFilterTextVar::CQoInputFilterTextVar()
{
    m_fileType = filterTextVar;
    BuildTables();
}

// Fills the two 256-entry tables, indexed by unsigned byte. A plain field stops at the delimiter,
// CR, LF and the escape; enclosed text stops at the encloser and the escape. This must run after
// every change to the three characters, because StopScanner reads the tables directly.
void CQoInputFilterTextVar::BuildTables()
{
    std::memset(m_stopPlain, 0, sizeof m_stopPlain);
    std::memset(m_stopQuoted, 0, sizeof m_stopQuoted);
    m_stopPlain[static_cast<unsigned char>(m_cDelimiter)] = true;
    m_stopPlain[static_cast<unsigned char>('\r')] = true;
    m_stopPlain[static_cast<unsigned char>('\n')] = true;
    if (m_cEscape) {
        m_stopPlain[static_cast<unsigned char>(m_cEscape)] = true;
        m_stopQuoted[static_cast<unsigned char>(m_cEscape)] = true;
    }
    if (m_cEncloser)
        m_stopQuoted[static_cast<unsigned char>(m_cEncloser)] = true;
}

void CQoInputFilterTextVar::Delimiter(char delimiter)
{
    // The delimiter is required and cannot be a line end, so those values throw. An unchanged
    // value leaves the modified flag alone.
    if (delimiter == 0 || delimiter == '\r' || delimiter == '\n')
        CQoException::Throw(CQoException::invalidArgument, "Trennzeichen");
    if (delimiter != m_cDelimiter) {
        m_cDelimiter = delimiter;
        m_bModified = true;
        BuildTables();
    }
}

void CQoInputFilterTextVar::Encloser(char encloser)
{
    // A line end cannot enclose or escape, so it is taken as 0, which turns the feature off.
    if (encloser == '\r' || encloser == '\n')
        encloser = 0;
    if (encloser != m_cEncloser) {
        m_cEncloser = encloser;
        m_bModified = true;
        BuildTables();
    }
}

void CQoInputFilterTextVar::Escape(char escape)
{
    if (escape == '\r' || escape == '\n')
        escape = 0;
    if (escape != m_cEscape) {
        m_cEscape = escape;
        m_bModified = true;
        BuildTables();
    }
}

// The full state machine for one field, from its first character (the opening
// encloser when `quoted`); the field goes into the scratch text.
int CQoInputFilterTextVar::SlowField(char const *&p, char const *end, bool eof, bool quoted)
{
    // escaped and escapedInQuotes take the next byte literally. quoteInQuotes has just seen an
    // encloser, and the next byte decides between a doubled encloser, the end of the field, or
    // more text outside the enclosers.
    enum { plain, escaped, inQuotes, escapedInQuotes, quoteInQuotes } state = plain;
    unsigned char const delimiter = static_cast<unsigned char>(m_cDelimiter);
    // -1 never equals a byte value, so a missing encloser or escape never matches.
    int const encloser = m_cEncloser ? static_cast<unsigned char>(m_cEncloser) : -1;
    // An escape equal to the encloser is dropped here, so that an encloser in quoted text can
    // still close the field instead of escaping the next byte.
    int const escape = m_cEscape && m_cEscape != m_cEncloser ? static_cast<unsigned char>(m_cEscape) : -1;
    BeginScratchField();
    if (quoted) {
        state = inQuotes;
        ++p;
    }
    for (; p < end; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        switch (state) {
        case plain:
            // The delimiter is consumed, but a line end is not, because ParseRecord reads CR, LF
            // or CR LF itself.
            if (c == delimiter) {
                EndScratchField();
                ++p;
                return endDelimiter;
            }
            if (IsLineEnd(c)) {
                EndScratchField();
                return endRecord;
            }
            if (c == escape)
                state = escaped;
            else
                AppendScratch(static_cast<char>(c));
            break;
        case escaped:
            AppendScratch(static_cast<char>(c));
            state = plain;
            break;
        case inQuotes:
            if (c == escape)
                state = escapedInQuotes;
            else if (c == encloser)
                state = quoteInQuotes;
            else
                AppendScratch(static_cast<char>(c));
            break;
        case escapedInQuotes:
            AppendScratch(static_cast<char>(c));
            state = inQuotes;
            break;
        case quoteInQuotes:
            // Example "a""b";: the a is kept, the two enclosers give one literal encloser, then b,
            // and the closing encloser followed by ';' ends the field as a"b.
            if (c == encloser) {
                AppendScratch(static_cast<char>(c));
                state = inQuotes;
            } else if (c == delimiter) {
                EndScratchField();
                ++p;
                return endDelimiter;
            } else if (IsLineEnd(c)) {
                EndScratchField();
                return endRecord;
            } else {
                // Text after a closing encloser, as in "ab"c, joins the field as abc and parsing
                // goes on unenclosed.
                AppendScratch(static_cast<char>(c));
                state = plain;
            }
            break;
        }
    }
    // Out of input without eof: ParseRecord turns this into parseMore and leaves used untouched.
    if (!eof)
        return endMore;
    // At eof an open encloser is reported. Any other state closes the field as it stands.
    if (state == inQuotes || state == escapedInQuotes)
        return endOpen;
    EndScratchField();
    return endEof;
}

// Parses one record starting at begin. On parseRecord, used counts the bytes taken, line end
// included. parseMore and parseUnterminated leave used unchanged.
int CQoInputFilterTextVar::ParseRecord(char const *begin, char const *end, bool eof, std::size_t &used)
{
    char const *p = begin;
    if (p == end)
        return eof ? parseEnd : parseMore;
    int const encloser = m_cEncloser ? static_cast<unsigned char>(m_cEncloser) : -1;
    char const delimiter = m_cDelimiter;
    // One scanner serves the whole record, so the fields that share a 64-byte block reuse its
    // masks.
    StopScanner scan(end, m_stopPlain, m_stopQuoted, m_cDelimiter, m_cEncloser, m_cEscape);
    // An empty line is a row without fields.
    if (!IsLineEnd(static_cast<unsigned char>(*p))) {
        for (;;) {
            // Only reached after a delimiter, because p != end on entry.
            if (p == end) {
                if (!eof)
                    return parseMore;
                AddField(p, 0); // after a delimiter at the end of the file
                used = static_cast<std::size_t>(p - begin);
                return parseRecord;
            }
            char const *start = p;
            int result;
            // Fast enclosed path: the content runs to the first encloser or escape. If that byte
            // is an encloser followed directly by a delimiter or line end, the field is cut in
            // place, e.g. "ab";x gives ab with no copy. An escape, a doubled encloser or a missing
            // closer sends the field from its start to SlowField.
            if (static_cast<unsigned char>(*p) == encloser) {
                char const *content = ++p;
                p = scan.NextQuoted(p);
                // p + 1 < end also guards the p[1] read. p may equal end when no stop was found.
                if (p + 1 < end && static_cast<unsigned char>(*p) == encloser &&
                    (p[1] == delimiter || IsLineEnd(static_cast<unsigned char>(p[1])))) {
                    AddField(content, static_cast<std::size_t>(p - content));
                    ++p;
                    result = *p == delimiter ? (++p, endDelimiter) : endRecord;
                } else if (p + 1 == end && eof && static_cast<unsigned char>(*p) == encloser) {
                    AddField(content, static_cast<std::size_t>(p - content));
                    ++p;
                    result = endEof;
                } else {
                    p = start;
                    result = SlowField(p, end, eof, true);
                }
            } else {
                // Plain fast path: it stops at a delimiter, a line end or an escape, and only an
                // escape needs SlowField. An encloser inside a plain field is no stop and stays as
                // text.
                p = scan.NextPlain(p);
                if (p == end) {
                    // Without eof, the field may continue in the next buffer.
                    if (!eof)
                        return parseMore;
                    AddField(start, static_cast<std::size_t>(p - start));
                    result = endEof;
                } else if (*p == delimiter) {
                    AddField(start, static_cast<std::size_t>(p - start));
                    ++p;
                    result = endDelimiter;
                } else if (IsLineEnd(static_cast<unsigned char>(*p))) {
                    AddField(start, static_cast<std::size_t>(p - start));
                    result = endRecord;
                } else {
                    p = start;
                    result = SlowField(p, end, eof, false);
                }
            }
            if (result == endDelimiter)
                continue;
            if (result == endMore)
                return parseMore;
            if (result == endOpen)
                return parseUnterminated;
            if (result == endEof) {
                used = static_cast<std::size_t>(p - begin);
                return parseRecord;
            }
            break; // endRecord: p stands on the line end
        }
    }
    // The line end: CR LF, LF or CR.
    if (*p == '\r') {
        // A CR at the end of the buffer may be the first half of CR LF. Waiting for more input
        // keeps the pair from counting as two line ends.
        if (p + 1 == end && !eof)
            return parseMore;
        ++p;
        if (p < end && *p == '\n')
            ++p;
    } else {
        ++p;
    }
    used = static_cast<std::size_t>(p - begin);
    return parseRecord;
}

CQoString CQoInputFilterTextVar::CheckRecord()
{
    // Only more fields than m_nNumCols is reported. An empty string means no problem.
    if (NumFields() <= m_nNumCols)
        return CQoString();
    CQoString why;
    why.Format("%d Felder statt %d", NumFields(), m_nNumCols);
    return why;
}

// 0 gets a word of its own and tab a bracketed tag, so that characters which cannot be seen still
// show in the description.
static CQoString CharText(char c)
{
    if (c == 0)
        return "keines";
    if (c == '\t')
        return "[TAB]";
    return CQoString(c);
}

// Queues all the description lines and returns the first through NextDescription.
bool CQoInputFilterTextVar::StartDescription(CQoString &line)
{
    BeginDescription();
    AddDescription("Trennzeichen: " + CharText(m_cDelimiter));
    AddDescription("Begrenzer: " + CharText(m_cEncloser));
    AddDescription("Escape: " + CharText(m_cEscape));
    CQoString skip;
    skip.Format("\xDC"
                "berlesen: %d",
                m_nSkip);
    AddDescription(skip);
    return NextDescription(line);
}

// The characters are copied only from another CQoInputFilterTextVar. They are set directly, not
// through the setters, so the tables are rebuilt here and the modified flag is left as it is.
void CQoInputFilterTextVar::CopyFrom(CQoInputFilter const &other)
{
    CQoInputFilterText::CopyFrom(other);
    if (auto const *var = dynamic_cast<CQoInputFilterTextVar const *>(&other)) {
        m_cDelimiter = var->m_cDelimiter;
        m_cEncloser = var->m_cEncloser;
        m_cEscape = var->m_cEscape;
        BuildTables();
    }
}

// The characters are stored as their codes, so that a blank, a tab or a
// semicolon survive any editor.
void CQoInputFilterTextVar::WriteConfig(CQoConfigFile &cfg, CQoString const &section)
{
    CQoInputFilterText::WriteConfig(cfg, section);
    cfg.SetValue(section, "delimiter", static_cast<int>(static_cast<unsigned char>(m_cDelimiter)));
    cfg.SetValue(section, "encloser", static_cast<int>(static_cast<unsigned char>(m_cEncloser)));
    cfg.SetValue(section, "escape", static_cast<int>(static_cast<unsigned char>(m_cEscape)));
}

void CQoInputFilterTextVar::ReadConfig(CQoConfigFile &cfg, CQoString const &section)
{
    // A value is used only in the byte range, and for the delimiter only where Delimiter would not
    // throw. A bad entry therefore keeps the current character instead of stopping the read. The
    // setters rebuild the tables.
    CQoInputFilterText::ReadConfig(cfg, section);
    int value = 0;
    if (cfg.GetValue(section, "delimiter", value) && value > 0 && value < 256 && value != '\r' && value != '\n')
        Delimiter(static_cast<char>(value));
    if (cfg.GetValue(section, "encloser", value) && value >= 0 && value < 256)
        Encloser(static_cast<char>(value));
    if (cfg.GetValue(section, "escape", value) && value >= 0 && value < 256)
        Escape(static_cast<char>(value));
}
