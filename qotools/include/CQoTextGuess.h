// CQoTextGuess: what a delimited text file most likely is, from its first
// lines, so that a program can preset its input page when a file is picked
// instead of making the user set every field by hand.
//
//     CQoTextGuess guess;
//     if (guess.Look("kunden.csv")) {
//         filter.CharSet(guess.CharSet());
//         filter.Delimiter(guess.Delimiter());
//         ...
//     }
//
// Look reads at most the first 64 KiB (maxSample), and from them at most 200
// lines:
//   - the character set: a byte-order mark decides (UTF-8, UTF-16LE); else
//     text that is valid UTF-8 and holds a character beyond ASCII is UTF-8;
//     anything else is Windows-1252 (`CQoFile::ansi`);
//   - leading comment lines, those starting with '#' (tab files of Unix
//     systems describe themselves that way): SkipLines counts them;
//   - the delimiter: of ';' ',' tab '|' ':' the one that splits the most
//     lines into the same number (more than one) of fields, quoted fields
//     taken whole; none when no candidate splits (one column);
//   - the encloser: '"' or '\'' when fields are enclosed in it, else none;
//   - whether the first line holds names: its fields are all text, distinct
//     and not empty, and a column holds numbers or dates below a first
//     field without digits, or the first line is the only one without a
//     digit.
// A guess is a guess: nothing here is checked against the whole file.
#pragma once

#include "QoToolsApi.h"

#include <cstddef>

class QOTOOLS_API CQoTextGuess
{
public:
    static constexpr std::size_t maxSample = 64 * 1024;
    static constexpr int maxLines = 200;

    // Looks at the file's beginning; false (and the defaults below) when it
    // cannot be read or is empty.
    bool Look(char const *path);
    // The same for bytes already in memory (`length` at most maxSample are
    // looked at); `complete` says they are the whole file, so that the last
    // line counts even without a line end.
    bool LookAt(unsigned char const *data, std::size_t length, bool complete);

    int CharSet() const { return m_charSet; } // CQoFile::ansi, utf8 or utf16
    bool ByteOrderMark() const { return m_mark; }
    int SkipLines() const { return m_skip; }
    char Delimiter() const { return m_delimiter; } // 0: none
    char Encloser() const { return m_encloser; }   // 0: none
    bool FirstRowHasNames() const { return m_names; }
    int Columns() const { return m_columns; } // the most fields a looked-at line has

private:
    int m_charSet = 0x0020; // CQoFile::ansi
    bool m_mark = false;
    int m_skip = 0;
    char m_delimiter = 0;
    char m_encloser = 0;
    bool m_names = false;
    int m_columns = 0;
};
