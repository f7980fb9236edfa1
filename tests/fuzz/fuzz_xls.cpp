// Fuzz target of the Excel 97-2003 reader: any bytes must give either the
// sheets of a workbook or a CQoException - never a crash, a hang or an
// allocation beyond the reader's bounds. Rows must agree with the reader's
// own counts and read the same after a rewind.
//
// The first byte picks how the rest is used. Even: the rest is the file, so
// the compound-file container itself is fuzzed. Odd: the rest is the
// workbook stream (the BIFF records), put here into a valid container; a
// mutated container would otherwise seldom let the records be reached.
#include "CQoException.h"
#include "CQoXlsReader.h"
#include "FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Put32(std::string &out, std::size_t at, std::uint32_t v)
{
    for (int b = 0; b < 4; ++b)
        out[at + std::size_t(b)] = char((v >> (8 * b)) & 0xFF);
}

// A version 3 compound file: sector 0 the allocation table, sector 1 the
// directory, then the stream "Workbook" in consecutive sectors (padded to
// 4096 bytes, so that it is no mini stream).
std::string Container(std::string stream)
{
    std::size_t const maxStream = 126 * 512;
    if (stream.size() > maxStream)
        stream.resize(maxStream);
    if (stream.size() < 4096)
        stream.resize(4096, '\0');
    std::uint32_t const sectors = std::uint32_t((stream.size() + 511) / 512);
    std::string file(512, '\0');
    static unsigned char const magic[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    for (int i = 0; i < 8; ++i)
        file[std::size_t(i)] = char(magic[i]);
    file[24] = 0x3E, file[26] = 3, file[28] = char(0xFE), file[29] = char(0xFF), file[30] = 9, file[32] = 6;
    Put32(file, 44, 1);          // allocation sectors
    Put32(file, 48, 1);          // first directory sector
    Put32(file, 56, 4096);       // mini stream cutoff
    Put32(file, 60, 0xFFFFFFFE); // no mini table
    Put32(file, 68, 0xFFFFFFFE); // no DIFAT sectors
    Put32(file, 76, 0);          // the allocation table is sector 0
    for (std::size_t i = 1; i < 109; ++i)
        Put32(file, 76 + 4 * i, 0xFFFFFFFF);

    std::string fat(512, '\xFF');
    Put32(fat, 0, 0xFFFFFFFD);
    Put32(fat, 4, 0xFFFFFFFE);
    for (std::uint32_t s = 0; s < sectors; ++s)
        Put32(fat, 4 * (2 + s), s + 1 < sectors ? 3 + s : 0xFFFFFFFE);

    std::string dir(512, '\0');
    auto entry = [&](std::size_t at, char const *name, int type, std::uint32_t child, std::uint32_t start,
                     std::uint32_t size) {
        std::size_t n = 0;
        for (; name[n]; ++n)
            dir[at + 2 * n] = name[n];
        dir[at + 64] = char(2 * n + 2);
        dir[at + 66] = char(type);
        Put32(dir, at + 68, 0xFFFFFFFF);
        Put32(dir, at + 72, 0xFFFFFFFF);
        Put32(dir, at + 76, child);
        Put32(dir, at + 116, start);
        Put32(dir, at + 120, size);
    };
    entry(0, "Root Entry", 5, 1, 0xFFFFFFFE, 0);
    entry(128, "Workbook", 2, 0xFFFFFFFF, 2, std::uint32_t(stream.size()));
    stream.resize(std::size_t(sectors) * 512, '\0');
    return file + fat + dir + stream;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size)
{
    // Columns A..IV, 65,536 rows.
    return fuzz::WorkbookTarget<CQoXlsReader>("fuzz_xls", data, size, Container, 256, 65536);
}
