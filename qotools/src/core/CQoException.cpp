/*
 * Builds the exceptions the library throws, each holding a code, a text and an optional place
 * joined into one message. Throw by code looks its German text up in a fixed table and falls back
 * to a numbered text for codes not listed there; Throw by text always uses textError.
 */
#include "CQoException.h"

#include <cstdio>

namespace {

// German texts in Windows-1252 (octal escapes keep the source file plain ASCII).
struct CodeEntry {
    int code;
    char const *text;
};

// CodeText searches this front to back, so if a code appeared twice the first entry would win.
CodeEntry const kCodeTexts[] = {
    {CQoException::textError, "Unbekannter Fehler"},
    {CQoException::fileNotFound, "Datei nicht gefunden"},
    {CQoException::cannotOpen, "Datei kann nicht ge\xF6"
                               "ffnet werden"},
    {CQoException::readError, "Fehler beim Lesen der Datei"},
    {CQoException::writeError, "Fehler beim Schreiben der Datei"},
    {CQoException::formatError, "Das Format der Daten ist ung\xFCltig"},
    {CQoException::notOpen, "Die Datei ist nicht ge\xF6"
                            "ffnet"},
    {CQoException::outOfMemory, "Nicht gen\xFCgend Speicher"},
    {CQoException::invalidArgument, "Ung\xFCltiger Parameter"},
    {CQoException::seekError, "Fehler beim Positionieren in der Datei"},
    {CQoException::replaceError, "Die Datei kann nicht ersetzt werden"},
    {CQoException::indexError, "Index au\xDF"
                               "erhalb des g\xFCltigen Bereichs"},
};

} // namespace

// A null text or place becomes an empty string, so every member always holds a valid string.
CQoException::CQoException(int code, char const *text, char const *where)
    : m_code(code), m_text(text ? text : ""), m_where(where ? where : "")
{
    // With text "Datei nicht gefunden" and place "a.ini" the message becomes "Datei nicht gefunden
    // (a.ini)"; with no place it is the text alone.
    m_message = m_text;
    if (!m_where.empty()) {
        m_message += " (";
        m_message += m_where;
        m_message += ')';
    }
}

char const *CQoException::CodeText(int code)
{
    for (CodeEntry const &entry : kCodeTexts)
        if (entry.code == code)
            return entry.text;
    // A code not in the table gets nullptr, and Throw then builds its own text.
    return nullptr;
}

void CQoException::Throw(int code, char const *where)
{
    char const *text = CodeText(code);
    if (text)
        throw CQoException(code, text, where);
    // "Fehler " plus the at most eleven characters of any int fits in 32 bytes, so snprintf never
    // cuts the number.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "Fehler %d", code);
    throw CQoException(code, buffer, where);
}

void CQoException::Throw(char const *text, char const *where) { throw CQoException(textError, text, where); }
