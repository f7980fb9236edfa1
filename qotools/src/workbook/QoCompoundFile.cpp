/*
 * Reads streams out of an OLE compound file through a memory mapping. Open checks the header and
 * loads the sector allocation table, the directory entries, the entries directly under the root
 * and the mini stream's table; every later read goes through these. Read looks up a stream by
 * lower-cased name and takes it from regular sectors or, below the cutoff, from the mini stream,
 * which is loaded on first use into mutable members. Any damage goes through Fail, which raises
 * CQoException naming the file.
 */
#include "QoCompoundFile.h"

#include "CQoException.h"
#include "QoWorkbookShared.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Marker values: the end of a chain, and an empty left, right or child link.
constexpr std::uint32_t endOfChain = 0xFFFFFFFEu;
constexpr std::uint32_t noEntry = 0xFFFFFFFFu;
constexpr std::uint32_t miniSectorSize = 64;
constexpr std::uint32_t entrySize = 128;

using qowb::Lower;
using qowb::U16;
using qowb::U32;

} // namespace

QoCompoundFile::~QoCompoundFile() { Close(); }

void QoCompoundFile::Close()
{
    m_map.Close();
    m_fat.clear();
    m_miniFat.clear();
    // The mini stream view may point into the mapping closed above, so it is reset too.
    m_miniStream = {};
    m_miniStorage.clear();
    m_entries.clear();
    m_top.clear();
}

void QoCompoundFile::Fail(char const *text) const { qowb::ThrowDamaged(text, m_path); }

void QoCompoundFile::ReadAt(std::uint64_t offset, void *buffer, std::size_t count) const
{
    // Written as count > size - offset so no sum can overflow; offset is tested first so the
    // subtraction cannot wrap.
    if (offset > m_fileSize || count > m_fileSize - offset)
        Fail("die Datei ist abgeschnitten");
    std::memcpy(buffer, m_map.Data() + offset, count);
}

void QoCompoundFile::ReadSector(std::uint32_t sector, void *buffer) const
{
    if (sector >= m_sectorCount)
        Fail("ein Sektor liegt au\xDF"
             "erhalb der Datei");
    // The header fills the first sector-sized block, so sector n starts at (n + 1) sectors: with
    // 512-byte sectors, sector 3 at 2048.
    ReadAt((std::uint64_t(sector) + 1) * m_sectorSize, buffer, m_sectorSize);
}

std::vector<std::uint32_t> QoCompoundFile::Chain(std::uint32_t start, std::uint64_t limit) const
{
    std::vector<std::uint32_t> chain;
    std::vector<bool> seen(m_fat.size());
    for (std::uint32_t s = start; s != endOfChain && chain.size() < limit; s = m_fat[s]) {
        // s is bounds-checked before m_fat[s] gives the next link; since m_sectorCount stays below
        // the marker values, a free or other marker inside a chain fails here.
        if (s >= m_fat.size() || s >= m_sectorCount)
            Fail("eine Sektorkette verweist au\xDF"
                 "erhalb der Datei");
        if (seen[s])
            Fail("eine Sektorkette l\xE4uft im Kreis");
        seen[s] = true;
        chain.push_back(s);
    }
    return chain;
}

void QoCompoundFile::Open(char const *path)
{
    Close();
    m_path = path ? path : "";
    m_map.Open(m_path.c_str());
    m_fileSize = m_map.Size();

    unsigned char h[512];
    if (m_fileSize < sizeof h)
        Fail("die Datei ist abgeschnitten");
    ReadAt(0, h, sizeof h);
    int major = U16(h + 26), shift = U16(h + 30);
    if (U16(h + 28) != 0xFFFE || !((major == 3 && shift == 9) || (major == 4 && shift == 12)) || U16(h + 32) != 6)
        Fail("unbekannter Aufbau des OLE-Containers");
    m_version = major;
    m_sectorSize = 1u << shift;
    if (m_fileSize < m_sectorSize)
        Fail("die Datei ist abgeschnitten");
    // A last sector cut short still counts: what a stream needs of it is checked when it is read.
    std::uint64_t sectors = (m_fileSize - m_sectorSize + m_sectorSize - 1) / m_sectorSize;
    // Keeps every valid sector number below endOfChain, noEntry and the other marker values.
    m_sectorCount = std::uint32_t(std::min<std::uint64_t>(sectors, 0xFFFFFFFAu));
    m_cutoff = U32(h + 56);

    // The allocation table's sectors: 109 in the header, the rest in a chain of DIFAT sectors.
    std::uint32_t fatSectors = U32(h + 44), difatSectors = U32(h + 72);
    // Checked before these counts size any table, so a damaged header cannot ask for a huge
    // allocation.
    if (fatSectors > m_sectorCount || difatSectors > m_sectorCount)
        Fail("die Zahl der Tabellensektoren ist gr\xF6\xDF"
             "er als die Datei");
    std::uint32_t const perSector = m_sectorSize / 4;
    std::vector<std::uint32_t> fatList;
    fatList.reserve(fatSectors);
    for (std::uint32_t i = 0; i < 109 && fatList.size() < fatSectors; ++i)
        fatList.push_back(U32(h + 76 + 4 * i));
    std::vector<unsigned char> sector(m_sectorSize);
    std::uint32_t difat = U32(h + 68);
    // Each DIFAT sector holds perSector - 1 table sector numbers and, in its last slot, the next
    // DIFAT sector: 127 and a link with 512-byte sectors.
    for (std::uint32_t k = 0; k < difatSectors && fatList.size() < fatSectors; ++k) {
        ReadSector(difat, sector.data());
        for (std::uint32_t i = 0; i + 1 < perSector && fatList.size() < fatSectors; ++i)
            fatList.push_back(U32(&sector[4 * i]));
        difat = U32(&sector[4 * (perSector - 1)]);
    }
    if (fatList.size() < fatSectors)
        Fail("die Tabelle der Sektoren ist unvollst\xE4ndig");
    // At most one entry per sector of the file is of use; the rest of the last table sector is free.
    m_fat.resize(std::size_t(fatSectors) * perSector);
    for (std::size_t i = 0; i < fatList.size(); ++i) {
        ReadSector(fatList[i], sector.data());
        for (std::uint32_t k = 0; k < perSector; ++k)
            m_fat[i * perSector + k] = U32(&sector[4 * k]);
    }

    // The directory, 128 bytes an entry.
    std::vector<std::uint32_t> dirChain = Chain(U32(h + 48), m_sectorCount);
    std::vector<unsigned char> dir(dirChain.size() * std::size_t(m_sectorSize));
    for (std::size_t i = 0; i < dirChain.size(); ++i)
        ReadSector(dirChain[i], &dir[i * m_sectorSize]);
    std::size_t const count = dir.size() / entrySize;
    if (count == 0)
        Fail("das Verzeichnis fehlt");
    m_entries.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        unsigned char const *e = &dir[i * entrySize];
        Entry &entry = m_entries[i];
        // The name is UTF-16 with its byte length at offset 64, capped at the 64 bytes the entry
        // has room for.
        std::size_t nameBytes = std::min<std::size_t>(U16(e + 64), 64);
        for (std::size_t k = 0; k + 1 < nameBytes; k += 2) {
            unsigned unit = U16(e + k);
            if (unit == 0)
                break;
            char c = unit < 0x80 ? char(unit) : '?';
            entry.name += c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        }
        entry.type = e[66];
        entry.left = U32(e + 68);
        entry.right = U32(e + 72);
        entry.child = U32(e + 76);
        entry.start = U32(e + 116);
        entry.size = m_version == 3 ? U32(e + 120) : (std::uint64_t(U32(e + 124)) << 32 | U32(e + 120));
    }
    if (m_entries[0].type != 5)
        Fail("der Wurzeleintrag fehlt");

    // The root's children form a tree through left and right; each entry is visited once.
    std::vector<bool> seen(count);
    // The walk follows left and right but never child, so only the root's direct children enter
    // m_top.
    std::vector<std::uint32_t> stack{m_entries[0].child};
    while (!stack.empty()) {
        std::uint32_t id = stack.back();
        stack.pop_back();
        if (id == noEntry)
            continue;
        // Id 0 is the root and cannot be its own child; a repeated id means a loop or a shared
        // subtree.
        if (id >= count || id == 0 || seen[id])
            Fail("das Verzeichnis verweist auf einen ung\xFCltigen oder doppelten Eintrag");
        seen[id] = true;
        m_top.push_back(id);
        stack.push_back(m_entries[id].left);
        stack.push_back(m_entries[id].right);
    }

    // The mini stream and its table; read only when a small stream is asked for.
    std::uint32_t miniFatSectors = U32(h + 64);
    if (miniFatSectors > m_sectorCount)
        Fail("die Zahl der Tabellensektoren ist gr\xF6\xDF"
             "er als die Datei");
    std::vector<std::uint32_t> miniChain = Chain(U32(h + 60), miniFatSectors);
    m_miniFat.resize(miniChain.size() * perSector);
    for (std::size_t i = 0; i < miniChain.size(); ++i) {
        ReadSector(miniChain[i], sector.data());
        for (std::uint32_t k = 0; k < perSector; ++k)
            m_miniFat[i * perSector + k] = U32(&sector[4 * k]);
    }
}

QoCompoundFile::Entry const *QoCompoundFile::Find(char const *name) const
{
    // Only stream entries (type 2) match; the first in m_top wins.
    std::string wanted = Lower(name);
    for (std::size_t id : m_top)
        if (m_entries[id].type == 2 && m_entries[id].name == wanted)
            return &m_entries[id];
    return nullptr;
}

bool QoCompoundFile::Has(char const *name) const { return Find(name) != nullptr; }

std::string_view QoCompoundFile::ReadRegular(std::uint32_t start, std::uint64_t size, std::string &storage) const
{
    // A 1300-byte stream with 512-byte sectors needs 3; a longer chain is cut there, a shorter one
    // fails.
    std::uint64_t need = (size + m_sectorSize - 1) / m_sectorSize;
    std::vector<std::uint32_t> chain = Chain(start, need);
    if (chain.size() < need)
        Fail("ein Datenstrom endet vor seiner angegebenen L\xE4nge");
    if (size == 0)
        return {};
    // Writers lay streams out in runs of consecutive sectors; a stream in
    // one run is read where it lies, any other is copied run by run.
    auto runEnd = [&](std::size_t i) {
        std::size_t j = i + 1;
        while (j < chain.size() && chain[j] == chain[j - 1] + 1)
            ++j;
        return j;
    };
    // A single run is returned as a view into the mapping without copying; the bounds check covers
    // a last sector cut short by the file's end.
    if (runEnd(0) == chain.size()) {
        std::uint64_t offset = (std::uint64_t(chain[0]) + 1) * m_sectorSize;
        if (offset > m_fileSize || size > m_fileSize - offset)
            Fail("die Datei ist abgeschnitten");
        return {reinterpret_cast<char const *>(m_map.Data() + offset), std::size_t(size)};
    }
    storage.resize(std::size_t(size));
    // For chain 5, 6, 9 and 1300 bytes, 1024 bytes come from offset 3072, then 276 from offset
    // 5120.
    for (std::size_t i = 0; i < chain.size();) {
        std::size_t j = runEnd(i);
        std::uint64_t at = std::uint64_t(i) * m_sectorSize;
        std::uint64_t bytes = std::min<std::uint64_t>(std::uint64_t(j - i) * m_sectorSize, size - at);
        ReadAt((std::uint64_t(chain[i]) + 1) * m_sectorSize, &storage[std::size_t(at)], std::size_t(bytes));
        i = j;
    }
    return storage;
}

std::string_view QoCompoundFile::ReadMini(std::uint32_t start, std::uint64_t size, std::string &out) const
{
    // The mini stream is the root entry's data, read once and kept until Close.
    if (m_miniStream.empty()) {
        Entry const &root = m_entries[0];
        std::uint64_t rootSize = root.size;
        if (rootSize > m_fileSize)
            Fail("der Mini-Datenstrom ist gr\xF6\xDF"
                 "er als die Datei");
        m_miniStream = ReadRegular(root.start, rootSize, m_miniStorage);
    }
    out.assign(std::size_t(size), '\0');
    std::vector<bool> seen(m_miniFat.size());
    std::uint64_t at = 0;
    for (std::uint32_t s = start; at < size; s = m_miniFat[s]) {
        if (s >= m_miniFat.size())
            Fail("eine Sektorkette verweist au\xDF"
                 "erhalb des Mini-Datenstroms");
        if (seen[s])
            Fail("eine Sektorkette l\xE4uft im Kreis");
        seen[s] = true;
        // Mini sector s lies s * 64 bytes into the mini stream; a 100-byte stream copies 64 bytes,
        // then 36.
        std::uint64_t from = std::uint64_t(s) * miniSectorSize;
        std::uint64_t bytes = std::min<std::uint64_t>(miniSectorSize, size - at);
        if (from + bytes > m_miniStream.size())
            Fail("eine Sektorkette verweist au\xDF"
                 "erhalb des Mini-Datenstroms");
        std::memcpy(&out[std::size_t(at)], m_miniStream.data() + from, std::size_t(bytes));
        at += bytes;
    }
    return out;
}

std::string_view QoCompoundFile::Read(char const *name, std::string &storage) const
{
    Entry const *entry = Find(name);
    if (!entry)
        Fail(("der Datenstrom \"" + std::string(name) + "\" fehlt").c_str());
    if (entry->size > maxStreamSize)
        Fail("ein Datenstrom ist gr\xF6\xDF"
             "er als 1 GB");
    if (entry->size > m_fileSize)
        Fail("ein Datenstrom ist gr\xF6\xDF"
             "er als die Datei");
    // With a cutoff of 4096, a 4095-byte stream comes from the mini stream and a 4096-byte one
    // from regular sectors.
    return entry->size < m_cutoff ? ReadMini(entry->start, entry->size, storage)
                                  : ReadRegular(entry->start, entry->size, storage);
}
