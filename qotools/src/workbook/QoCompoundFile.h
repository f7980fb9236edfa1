// QoCompoundFile: the streams of an OLE compound file, the container of
// Excel 97-2003 workbooks (internal).
//
// Open reads the header, the sector allocation table (from the header's 109
// entries and the extra DIFAT sectors of large files), the directory and
// the mini stream's table, with the file mapped into memory (QoMappedFile);
// Read then gives one stream of the root storage: where it lies in the file
// when its sectors follow each other (as writers lay them out), else copied
// together. Streams below the header's cutoff (4096 bytes) live in 64-byte
// sectors of the mini stream.
//
// Bounds, each checked before it sizes or places anything: sector size 512
// (version 3) or 4096 (version 4); every sector number below the number of
// sectors the file holds; allocation and DIFAT sectors at most that number;
// every chain checked for loops (each sector visited once) and for its end
// inside the file; a stream at most maxStreamSize bytes (and never more
// than the file holds); in version 3 only the low 32 bits of a size count.
#pragma once

#include <cstdint>
#include "../core/QoMappedFile.h"

#include <string>
#include <string_view>
#include <vector>

class QoCompoundFile
{
public:
    static constexpr std::uint64_t maxStreamSize = 1u << 30;

    QoCompoundFile() = default;
    ~QoCompoundFile();
    QoCompoundFile(QoCompoundFile const &) = delete;
    QoCompoundFile &operator=(QoCompoundFile const &) = delete;

    // Reads the container's tables. Raises CQoException naming `path`.
    void Open(char const *path);
    void Close();

    // Streams directly in the root storage; names compare without regard to
    // case, as the format wants.
    bool Has(char const *name) const;
    // The whole stream, valid while this container is open and `storage`
    // lives unchanged; raises CQoException when it is missing or damaged.
    std::string_view Read(char const *name, std::string &storage) const;

private:
    struct Entry {
        std::string name; // ASCII letters lower-cased; other characters '?'
        int type = 0;     // 1 storage, 2 stream, 5 root
        std::uint32_t left = 0, right = 0, child = 0, start = 0;
        std::uint64_t size = 0;
    };

    [[noreturn]] void Fail(char const *text) const;
    void ReadAt(std::uint64_t offset, void *buffer, std::size_t count) const;
    void ReadSector(std::uint32_t sector, void *buffer) const;
    // The sectors of a chain in the allocation table; stops after `limit`
    // sectors or at its end mark, whichever comes first.
    std::vector<std::uint32_t> Chain(std::uint32_t start, std::uint64_t limit) const;
    std::string_view ReadRegular(std::uint32_t start, std::uint64_t size, std::string &storage) const;
    std::string_view ReadMini(std::uint32_t start, std::uint64_t size, std::string &storage) const;
    Entry const *Find(char const *name) const;

    QoMappedFile m_map;
    std::string m_path;
    std::uint64_t m_fileSize = 0;
    int m_version = 3;
    std::uint32_t m_sectorSize = 512;
    std::uint32_t m_sectorCount = 0; // sectors the file holds after its header
    std::uint32_t m_cutoff = 4096;
    std::vector<std::uint32_t> m_fat;
    std::vector<std::uint32_t> m_miniFat;
    mutable std::string_view m_miniStream; // read when a small stream is first asked for
    mutable std::string m_miniStorage;
    std::vector<Entry> m_entries;
    std::vector<std::size_t> m_top; // entries of the root storage
};
