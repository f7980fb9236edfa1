// Fuzz target of the workbook reader: any bytes must give either the sheets
// of a workbook or a CQoException - never a crash, a hang or an allocation
// beyond the reader's bounds. Rows must agree with the reader's own counts
// and read the same after a rewind.
//
// The first byte picks how the rest is used. Even: the rest is the file, so
// the zip container itself is fuzzed. Odd: the rest is the XML of the parts,
// separated by 0xFF bytes, packed here into a valid stored zip; a mutated
// part would otherwise almost always fail its CRC and the XML would stay
// unexplored.
#include "CQoException.h"
#include "CQoXlsxReader.h"
#include "FuzzSupport.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

char const *const partNames[] = {
    "[Content_Types].xml", "xl/workbook.xml",          "xl/_rels/workbook.xml.rels", "xl/sharedStrings.xml",
    "xl/styles.xml",       "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml",
};

// Little-endian fields of `bytes` bytes each.
void Put(std::string &out, std::initializer_list<unsigned long> values, int bytes)
{
    for (unsigned long v : values)
        for (int b = 0; b < bytes; ++b)
            out += char((v >> (8 * b)) & 0xFF);
}

// A zip of stored members with correct CRCs and sizes.
std::string StoredZip(std::vector<std::string> const &parts)
{
    std::string file, directory;
    unsigned long count = 0;
    for (std::size_t i = 0; i < parts.size() && i < sizeof partNames / sizeof *partNames; ++i) {
        std::string const name = partNames[i], &body = parts[i];
        unsigned long const crc = crc32(0L, reinterpret_cast<Bytef const *>(body.data()), uInt(body.size()));
        unsigned long const offset = file.size();
        // version, flags, method (stored), time and date; CRC and both sizes; the name's length
        Put(file, {0x04034b50}, 4);
        Put(file, {20, 0, 0, 0, 0}, 2);
        Put(file, {crc, body.size(), body.size()}, 4);
        Put(file, {name.size(), 0}, 2);
        file += name + body;
        Put(directory, {0x02014b50}, 4);
        Put(directory, {20, 20, 0, 0, 0, 0}, 2);
        Put(directory, {crc, body.size(), body.size()}, 4);
        Put(directory, {name.size(), 0, 0, 0, 0}, 2);
        Put(directory, {0, offset}, 4);
        directory += name;
        ++count;
    }
    unsigned long const directoryOffset = file.size();
    file += directory;
    Put(file, {0x06054b50}, 4);
    Put(file, {0, 0, count, count}, 2);
    Put(file, {directory.size(), directoryOffset}, 4);
    Put(file, {0}, 2);
    return file;
}

// The parts' XML, separated by 0xFF bytes, as a stored zip.
std::string PartsZip(std::string const &rest)
{
    std::vector<std::string> parts(1);
    for (char c : rest) {
        if (static_cast<unsigned char>(c) == 0xFF)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return StoredZip(parts);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size)
{
    // Columns A..XFD, 1,048,576 rows.
    return fuzz::WorkbookTarget<CQoXlsxReader>("fuzz_xlsx", data, size, PartsZip, 16384, 1048576);
}
