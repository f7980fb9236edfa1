#include "QoTextReader.h"

#include "CQoException.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr std::size_t kFirstBlock = 4096;
constexpr std::size_t kMaxBlock = 256 * 1024; // refills stay in the cache that the parser reads from
// Text between two entries of the jump table: a jump decodes at most this
// much (and a block) before it arrives.
constexpr std::int64_t kJumpSpacing = 64 * 1024;
} // namespace

// The file's own buffer is the smallest there is: the reader's window does the
// buffering, and large reads go straight into it.
QoTextReader::QoTextReader() : m_file(1), m_block(kFirstBlock) {}

QoTextReader::~QoTextReader() = default;

void QoTextReader::Open(char const *path, int charSet, bool dropEndMark)
{
    Close();
    m_file.OpenOrThrow(path, CQoFile::read | CQoFile::binary | CQoFile::ansi);
    // The mark is looked for in the bytes as stored, before any conversion.
    unsigned char head[4] = {0, 0, 0, 0};
    std::size_t got = m_file.Read(head, sizeof head);
    std::size_t markLength = 0;
    int marked = qounicode::EncodingOfMark(head, got, markLength);
    m_charSet = marked == qounicode::utf8 ? CQoFile::utf8 : marked == qounicode::utf16le ? CQoFile::utf16 : charSet;
    m_encoding = m_charSet == CQoFile::utf8 ? qounicode::utf8 : m_charSet == CQoFile::utf16 ? qounicode::utf16le : 0;
    m_jumps.clear();
    m_unmapped = qounicode::Unmapped();
    m_textLength = -1;
    m_rawKeep = 0;
    m_rawPos = 0;
    if (m_encoding) {
        m_rawPos = static_cast<std::int64_t>(markLength);
        m_jumps.emplace_back(0, m_rawPos);
        m_file.Seek(m_rawPos, CQoFile::begin);
    } else {
        m_file.Seek(0, CQoFile::begin);
        m_file.FileCharSet(m_charSet);
    }
    m_dropEndMark = dropEndMark;
    m_windowStart = 0;
    m_pos = m_end = 0;
    m_eof = false;
    m_block = kFirstBlock;
}

void QoTextReader::Close()
{
    if (m_file.IsOpen())
        m_file.Close();
    m_pos = m_end = 0;
    m_windowStart = 0;
    m_eof = false;
}

std::int64_t QoTextReader::Length()
{
    if (!m_encoding)
        return m_file.Length();
    if (m_textLength < 0) {
        std::int64_t here = Tell();
        while (!m_eof) {
            m_pos = m_end;
            Refill(1);
        }
        SeekTo(here);
    }
    return m_textLength;
}

void QoTextReader::SeekTo(std::int64_t offset)
{
    // Inside the window: just move.
    if (offset >= m_windowStart && offset <= m_windowStart + static_cast<std::int64_t>(m_end)) {
        m_pos = static_cast<std::size_t>(offset - m_windowStart);
        return;
    }
    if (!m_file.IsOpen())
        CQoException::Throw(CQoException::notOpen, nullptr);
    if (!m_encoding) {
        m_file.Seek(offset, CQoFile::begin);
        m_windowStart = offset;
        m_pos = m_end = 0;
        m_eof = false;
        m_block = kFirstBlock;
        return;
    }
    // Decoded text: go on from the window's end when the offset lies ahead
    // and no entry of the table is nearer; else start at the entry before it.
    std::int64_t const here = m_windowStart + static_cast<std::int64_t>(m_end);
    auto jump = std::upper_bound(m_jumps.begin(), m_jumps.end(), std::make_pair(offset, INT64_MAX));
    --jump; // the first entry is text offset 0
    if (offset >= here && here >= jump->first) {
        m_windowStart = here;
        if (m_eof) {
            m_windowStart = offset; // beyond the end: nothing to read there
            m_pos = m_end = 0;
            return;
        }
    } else {
        m_file.Seek(jump->second, CQoFile::begin);
        m_rawPos = jump->second;
        m_rawKeep = 0;
        m_windowStart = jump->first;
        m_eof = false;
    }
    m_pos = m_end = 0;
    m_block = kFirstBlock;
    while (!m_eof && m_windowStart + static_cast<std::int64_t>(m_end) < offset) {
        m_pos = m_end;
        Refill(1);
    }
    if (offset <= m_windowStart + static_cast<std::int64_t>(m_end)) {
        m_pos = static_cast<std::size_t>(offset - m_windowStart);
    } else {
        m_windowStart = offset;
        m_pos = m_end = 0;
    }
}

void QoTextReader::Reserve(std::size_t size)
{
    std::size_t keep = m_end - m_pos;
    if (size > m_capacity) {
        std::size_t capacity = m_capacity ? m_capacity : kFirstBlock;
        while (capacity < size)
            capacity *= 2;
        // The bytes after the window's data stay readable for the
        // values' read-ahead copy (CQoString::AssignReadAhead).
        std::unique_ptr<char[]> window(new char[capacity + CQoString::kReadAhead]());
        if (keep)
            std::memcpy(window.get(), m_window.get() + m_pos, keep);
        m_window = std::move(window);
        m_capacity = capacity;
    } else if (m_pos > 0 && keep) {
        std::memmove(m_window.get(), m_window.get() + m_pos, keep);
    }
    m_windowStart += static_cast<std::int64_t>(m_pos);
    m_pos = 0;
    m_end = keep;
}

std::size_t QoTextReader::Refill(std::size_t count)
{
    if (!m_file.IsOpen())
        CQoException::Throw(CQoException::notOpen, nullptr);
    while (m_end - m_pos < count && !m_eof) {
        std::size_t keep = m_end - m_pos;
        std::size_t want = m_block;
        bool large = want < count - keep;
        if (large)
            want = count - keep;
        // A decoded block may end one character beyond what it asked for.
        Reserve(keep + want + (m_encoding ? 4 : 0));
        if (m_encoding)
            ReadDecoded(want, large);
        else
            ReadBytes(want, large);
        if (m_eof) {
            if (m_dropEndMark && m_end > m_pos && m_window[m_end - 1] == 0x1A)
                --m_end;
            if (m_encoding)
                m_textLength = m_windowStart + static_cast<std::int64_t>(m_end);
        }
        if (m_block < kMaxBlock)
            m_block *= 2;
    }
    return m_end - m_pos;
}

std::size_t QoTextReader::ReadBytes(std::size_t want, bool large)
{
    bool capped = false;
    if (large) {
        // A large request (a long record length, a runaway record) gets no
        // more memory than the rest of the file needs.
        std::int64_t left = m_file.Length() - (m_windowStart + static_cast<std::int64_t>(m_end));
        if (left < static_cast<std::int64_t>(want)) {
            want = left > 0 ? static_cast<std::size_t>(left) : 0;
            capped = true;
        }
    }
    std::size_t got = want ? m_file.Read(m_window.get() + m_end, want) : 0;
    m_end += got;
    if (got < want || capped)
        m_eof = true;
    return got;
}

std::size_t QoTextReader::ReadDecoded(std::size_t want, bool large)
{
    std::size_t rawWant = m_encoding == qounicode::utf16le ? 2 * want : want;
    bool toEnd = false;
    if (large) {
        std::int64_t left = m_file.Length() - m_rawPos;
        if (left < static_cast<std::int64_t>(rawWant)) {
            rawWant = left > 0 ? static_cast<std::size_t>(left) : 0;
            toEnd = true;
        }
    }
    if (m_rawKeep + rawWant > m_rawCapacity) {
        std::size_t capacity = std::max(m_rawKeep + rawWant, 2 * kMaxBlock + 8);
        std::unique_ptr<unsigned char[]> raw(new unsigned char[capacity]);
        if (m_rawKeep)
            std::memcpy(raw.get(), m_raw.get(), m_rawKeep);
        m_raw = std::move(raw);
        m_rawCapacity = capacity;
    }
    // A block starts on a character boundary: the bytes kept from the last
    // one begin a character.
    std::int64_t const text = m_windowStart + static_cast<std::int64_t>(m_end);
    if (text >= m_jumps.back().first + kJumpSpacing)
        m_jumps.emplace_back(text, m_rawPos - static_cast<std::int64_t>(m_rawKeep));
    std::size_t got = rawWant ? m_file.Read(m_raw.get() + m_rawKeep, rawWant) : 0;
    m_rawPos += static_cast<std::int64_t>(got);
    bool const final = got < rawWant || toEnd;
    std::size_t have = m_rawKeep + got;
    std::size_t used = 0;
    std::size_t produced =
        qounicode::Decode(m_encoding, m_raw.get(), have, m_window.get() + m_end, used, final, text, m_unmapped);
    m_rawKeep = have - used;
    if (m_rawKeep)
        std::memmove(m_raw.get(), m_raw.get() + used, m_rawKeep);
    m_end += produced;
    std::int64_t const decoded = text + static_cast<std::int64_t>(produced);
    if (decoded > m_unmapped.countFrom)
        m_unmapped.countFrom = decoded;
    if (final)
        m_eof = true;
    return produced;
}
