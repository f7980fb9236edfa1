// QoTextReader: the block reader under the text input filters (internal).
//
// It reads the filter's file into a window of memory that the record parsers
// scan directly. A parser asks for bytes with Ensure(); when a record runs
// past the window, the reader keeps the unread part and appends the next
// block, so a record is always contiguous in memory. After a seek the first
// block is small, so that jumping to a row reads little; sequential reading
// doubles the block size up to a quarter megabyte.
//
// The window always holds Windows-1252 text. The byte sets (ansi, ascii,
// ansimix) keep their length, so offsets are those of the file. UTF-8 and
// UTF-16 text is decoded block by block; offsets (Tell, SeekTo, the rows the
// filters store) then count the decoded text, and a table of (text offset,
// file offset) pairs taken at block starts, which are character boundaries,
// every 64 KiB of text lets SeekTo start decoding close to any offset. A
// byte-order mark decides the encoding whatever was chosen.
#pragma once

#include "CQoFile.h"
#include "CQoInterActive.h"

#include "../core/QoUnicode.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class QoTextReader
{
public:
    QoTextReader();
    ~QoTextReader();
    QoTextReader(QoTextReader const &) = delete;
    QoTextReader &operator=(QoTextReader const &) = delete;

    // Opens `path` for reading with the character set (a UTF-8 or UTF-16
    // byte-order mark overrides it, see CharSet); raises CQoException
    // (fileNotFound / cannotOpen) when it cannot be opened. With
    // `dropEndMark`, a DOS end-of-file mark (0x1A) as the text's last byte is
    // not data: line-oriented filters would make a row of it.
    void Open(char const *path, int charSet, bool dropEndMark = false);
    void Close();
    bool IsOpen() const { return m_file.IsOpen(); }
    // The character set the file is read in: the chosen one, or the one of
    // its byte-order mark.
    int CharSet() const { return m_charSet; }
    // The length of the text: the file's for the byte sets; for UTF-8/UTF-16
    // the decoded length (found by decoding to the end once).
    std::int64_t Length();

    // Positions on an offset of the text (the data starts at 0; a
    // byte-order mark is not part of it).
    void SeekTo(std::int64_t offset);
    // The offset of the next unread byte.
    std::int64_t Tell() const { return m_windowStart + static_cast<std::int64_t>(m_pos); }

    // Makes at least `count` bytes after the position available, or all that
    // is left of the file; answers the number available. Memory grows only
    // as far as the file reaches, whatever `count` asks. Pointers got from
    // Data() before are invalid afterwards.
    std::size_t Ensure(std::size_t count)
    {
        if (m_end - m_pos >= count || m_eof)
            return m_end - m_pos;
        return Refill(count);
    }
    // The unread bytes in memory and how many there are.
    char const *Data() const { return m_window.get() + m_pos; }
    std::size_t Avail() const { return m_end - m_pos; }
    // True when the file holds nothing beyond the bytes in memory.
    bool AtEof() const { return m_eof; }
    void Advance(std::size_t count) { m_pos += count; }

    // UTF-8/UTF-16: characters decoded as '?' so far (Windows-1252 lacks
    // them, or the bytes were malformed), each counted once however often
    // it is read, and the text offset of the first one (-1: none).
    std::int64_t UnmappedCount() const { return m_unmapped.count; }
    std::int64_t FirstUnmapped() const { return m_unmapped.first; }

private:
    std::size_t Refill(std::size_t count);
    void Reserve(std::size_t size);
    std::size_t ReadBytes(std::size_t want, bool large);
    std::size_t ReadDecoded(std::size_t want, bool large);

    CQoFile m_file;
    int m_charSet = CQoFile::ansi;
    int m_encoding = 0; // qounicode's encoding; 0: a byte set
    std::unique_ptr<char[]> m_window;
    std::size_t m_capacity = 0;
    std::size_t m_pos = 0;          // next unread byte in the window
    std::size_t m_end = 0;          // end of valid bytes in the window
    std::int64_t m_windowStart = 0; // text offset of m_window[0]
    std::size_t m_block;            // size of the next read
    bool m_eof = false;
    bool m_dropEndMark = false;
    // Decoding: undecoded bytes (a character cut by the last block waits at
    // the front), the file offset after them, the jump table, the text
    // decoded so far and its unmapped characters.
    std::unique_ptr<unsigned char[]> m_raw;
    std::size_t m_rawCapacity = 0;
    std::size_t m_rawKeep = 0;
    std::int64_t m_rawPos = 0;
    std::vector<std::pair<std::int64_t, std::int64_t>> m_jumps;
    std::int64_t m_textLength = -1;
    qounicode::Unmapped m_unmapped;
};

// The text filters' repair: the record named for the repair hook (and its
// dialogs) while it is asked, a hook that raises included; no later caller
// sees the name.
struct NamedForRepair {
    explicit NamedForRepair(CQoString const &name) { CQoInterActive::SetRepairRecordName(name); }
    ~NamedForRepair() { CQoInterActive::SetRepairRecordName(CQoString()); }
    NamedForRepair(NamedForRepair const &) = delete;
    NamedForRepair &operator=(NamedForRepair const &) = delete;
};
