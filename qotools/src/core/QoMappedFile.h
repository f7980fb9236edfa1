// QoMappedFile: a whole file mapped read-only into memory (internal).
//
// Readers of container formats that look at most of a file use it instead of
// copying the file into a buffer: the pages come straight from the system's
// file cache, so a large file costs neither a zero-filled allocation nor a
// copy. While it is open the file is held open (on Windows it cannot be
// replaced or deleted meanwhile, as with any open file); close it before an
// output replaces the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class QoMappedFile
{
public:
    QoMappedFile() = default;
    ~QoMappedFile();
    QoMappedFile(QoMappedFile const &) = delete;
    QoMappedFile &operator=(QoMappedFile const &) = delete;

    // Maps `path`; raises CQoException (file not found, cannot open, read
    // error) naming it. An empty file maps to no bytes.
    void Open(char const *path);
    void Close();

    unsigned char const *Data() const { return m_data; }
    std::uint64_t Size() const { return m_size; }

private:
    unsigned char const *m_data = nullptr;
    std::uint64_t m_size = 0;
#ifdef _WIN32
    void *m_file = nullptr;    // HANDLE
    void *m_mapping = nullptr; // HANDLE
#else
    int m_fd = -1;
#endif
};
