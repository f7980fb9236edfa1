/*
 * Reads and writes the fixed dBase III/IV header and its field descriptor block, and maps the
 * language driver byte to and from the library's character sets. ParseHeader fills a Header from
 * raw bytes. It checks each declared length against the buffer and each field against the
 * supported types, and works out where each field starts inside a record. Any problem goes through
 * Bad, which throws a CQoException with a German message and the file name. BuildHeader works the
 * other way: it derives header length, offsets and record length from the field list, fills in
 * today's date when none is set, and serialises everything into a zero-filled byte string.
 */
#include "DbaseFormat.h"

#include "CQoException.h"
#include "CQoFile.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace qodbase {

namespace {

// Formats the message into a 300-byte buffer, where vsnprintf cuts longer text, and throws through
// CQoException::Throw. Because it is noreturn, callers can use it as a guard without an else
// branch.
[[noreturn]] void Bad(char const *fileName, char const *format, ...)
{
    char text[300];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    CQoException::Throw(text, fileName);
}

// Only these six type letters are accepted; any other descriptor byte, zero included, makes
// ParseHeader reject the file.
bool KnownType(char type)
{
    return type == 'C' || type == 'N' || type == 'F' || type == 'D' || type == 'L' || type == 'M';
}

} // namespace

// Reads only the 16-bit little-endian header length at bytes 8-9, so a caller knows how many bytes
// to load before it calls ParseHeader with the whole header.
int HeaderLength(unsigned char const *first32) { return Get16(first32 + 8); }

void ParseHeader(unsigned char const *data, std::size_t size, char const *fileName, Header &header)
{
    // Resetting first keeps fields and offsets from an earlier parse from mixing with this one.
    header = Header();
    if (size < headerSize)
        Bad(fileName, "Die Datei ist zu kurz f\xFCr einen dBase-Dateikopf (%u Bytes)", unsigned(size));
    header.version = data[0];
    // Only the low three bits are checked, so 0x83 (low bits 3) passes and 0x05 fails.
    if ((header.version & 0x07) != 3 && (header.version & 0x07) != 4)
        Bad(fileName, "Keine dBase III/IV-Datei (Kennung 0x%02X)", header.version);
    // The byte is added to 1900 with no century window, so stored values above 99 give years after
    // 1999.
    header.year = 1900 + data[1];
    header.month = data[2];
    header.day = data[3];
    header.recordCount = Get32(data + 4);
    header.headerLength = Get16(data + 8);
    header.recordLength = Get16(data + 10);
    header.languageDriver = data[29];
    // The header must hold at least the 32-byte prefix plus the 0x0D terminator, hence headerSize
    // + 1.
    if (header.headerLength < headerSize + 1)
        Bad(fileName, "Ung\xFCltige L\xE4nge des dBase-Dateikopfs (%d)", header.headerLength);
    // The declared length must lie within the supplied bytes, or the descriptor loop below would
    // read past the buffer.
    if (std::size_t(header.headerLength) > size)
        Bad(fileName, "Der dBase-Dateikopf ist abgeschnitten (%d Bytes angegeben, %u vorhanden)", header.headerLength,
            unsigned(size));
    // A record needs the flag byte plus at least one data byte.
    if (header.recordLength < 2)
        Bad(fileName, "Ung\xFCltige Satzl\xE4nge im dBase-Dateikopf (%d)", header.recordLength);

    int offset = 1; // byte 0 of a record is the deleted flag
    int pos = headerSize;
    // Walks 32-byte descriptors until the 0x0D marker or the declared header end. Each descriptor
    // has to fit wholly inside headerLength.
    while (pos < header.headerLength && data[pos] != fieldTerminator) {
        if (pos + descriptorSize > header.headerLength)
            Bad(fileName, "Die Beschreibung des Feldes %d ist abgeschnitten", int(header.fields.size()) + 1);
        unsigned char const *d = data + pos;
        int nameLength = 0;
        // The name ends at the first NUL or after 11 bytes, so a name that fills all 11 bytes has
        // no terminator.
        while (nameLength < 11 && d[nameLength] != 0)
            ++nameLength;
        CQoString name(reinterpret_cast<char const *>(d), nameLength);
        name.Trim();
        char type = static_cast<char>(d[11]);
        int length = d[16];
        int decimals = d[17];
        int number = int(header.fields.size()) + 1;
        // A blank name gets one built from the 1-based field number; the third field becomes
        // FELD3.
        if (name.IsEmpty())
            name.Format("FELD%d", number);
        if (!KnownType(type))
            Bad(fileName, "Feld %s: der Feldtyp 0x%02X wird nicht unterst\xFCtzt", name.GetString(),
                static_cast<unsigned char>(type));
        if (length == 0)
            Bad(fileName, "Feld %s hat die L\xE4nge 0", name.GetString());
        header.fields.emplace_back(name, type, length, decimals);
        header.offsets.push_back(offset);
        // Offsets add up the lengths: fields of length 10 and 5 get offsets 1 and 11, and offset
        // ends at 16.
        offset += length;
        pos += descriptorSize;
    }
    // Reaching the header end without seeing 0x0D means the descriptor list has no terminator.
    if (pos >= header.headerLength)
        Bad(fileName, "Die Feldbeschreibungen enden nicht mit der Endemarke 0x0D (Dateikopf %d Bytes)",
            header.headerLength);
    if (header.fields.empty())
        Bad(fileName, "Die dBase-Datei beschreibt keine Felder");
    // The field widths plus the flag byte may not exceed the record length. A smaller sum is
    // accepted, and the trailing record bytes then belong to no field.
    if (offset > header.recordLength)
        Bad(fileName, "Die Felder (%d Bytes) passen nicht in die Satzl\xE4nge %d", offset, header.recordLength);
}

// Overwrites headerLength, offsets and recordLength with values derived from the fields. Two
// fields give a header length of 32 + 2*32 + 1 = 97.
std::string BuildHeader(Header &header)
{
    int count = int(header.fields.size());
    header.headerLength = headerSize + count * descriptorSize + 1;
    header.offsets.clear();
    int offset = 1;
    for (CDbaseField const &field : header.fields) {
        header.offsets.push_back(offset);
        offset += field.Length();
    }
    header.recordLength = offset;
    // A zero year means no date was given. The current local date is then taken through
    // localtime_s or localtime_r, which fill a tm owned by the caller.
    if (header.year == 0) {
        std::time_t now = std::time(nullptr);
        std::tm parts{};
#ifdef _WIN32
        localtime_s(&parts, &now);
#else
        localtime_r(&now, &parts);
#endif
        header.year = 1900 + parts.tm_year;
        header.month = parts.tm_mon + 1;
        header.day = parts.tm_mday;
    }

    // The string starts zero-filled, so name padding, reserved header bytes and unused descriptor
    // bytes stay 0.
    std::string bytes(std::size_t(header.headerLength), '\0');
    auto *p = reinterpret_cast<unsigned char *>(&bytes[0]);
    p[0] = header.version;
    p[1] = static_cast<unsigned char>(header.year - 1900);
    p[2] = static_cast<unsigned char>(header.month);
    p[3] = static_cast<unsigned char>(header.day);
    Put32(p + 4, header.recordCount);
    Put16(p + 8, header.headerLength);
    Put16(p + 10, header.recordLength);
    p[29] = header.languageDriver;
    for (int i = 0; i < count; ++i) {
        unsigned char *d = p + headerSize + i * descriptorSize;
        CQoString const &name = header.fields[std::size_t(i)].Name();
        // Names longer than maxNameLength are cut off; shorter ones keep the NUL padding from the
        // zero fill.
        for (int k = 0; k < name.GetLength() && k < CDbaseField::maxNameLength; ++k)
            d[k] = static_cast<unsigned char>(name.GetAt(k));
        d[11] = static_cast<unsigned char>(header.fields[std::size_t(i)].Type());
        // Length and decimals each occupy one descriptor byte.
        d[16] = static_cast<unsigned char>(header.fields[std::size_t(i)].Length());
        d[17] = static_cast<unsigned char>(header.fields[std::size_t(i)].Decimals());
    }
    // The last byte follows the last descriptor directly, because headerLength was computed for
    // exactly count descriptors.
    p[header.headerLength - 1] = fieldTerminator;
    return bytes;
}

int CharSetOfLanguageDriver(unsigned char driver, int fallback)
{
    // Known driver bytes map to a CQoFile set; zero or any unlisted byte returns the caller's
    // fallback.
    switch (driver) {
    case 0x01: // DOS USA (437): the German letters sit where 850 has them
    case 0x02: // DOS international (850)
    case 0x37: // DOS English, secondary (850)
        return CQoFile::ascii;
    case 0x03: // Windows ANSI
    case 0x57: // ANSI (1252)
    case 0x58: // Western European ANSI
    case 0x59: // Spanish ANSI
        return CQoFile::ansi;
    default:
        return fallback;
    }
}

// For writing, ascii gives the DOS international driver 0x02 and every other set gives 0x03, both
// of which the table above reads back.
unsigned char LanguageDriverOfCharSet(int charSet) { return charSet == CQoFile::ascii ? 0x02 : 0x03; }

} // namespace qodbase
