/*
 * Maps a whole file read-only for as long as the object lives, with one implementation on Windows
 * handles and one on POSIX descriptors. Open first closes any earlier mapping. On each failure
 * after the file is opened, Close runs before the throw, so the object is left empty. An empty
 * file stays open with null Data and Size 0.
 */
#include "QoMappedFile.h"

#include "CQoException.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

QoMappedFile::~QoMappedFile() { Close(); }

#ifdef _WIN32

void QoMappedFile::Open(char const *path)
{
    Close();
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        // Only a missing file or path is reported as fileNotFound; every other failure is
        // cannotOpen.
        bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        CQoException::Throw(missing ? CQoException::fileNotFound : CQoException::cannotOpen, path);
    }
    // The handle is stored at once so that Close releases it on any later failure.
    m_file = file;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size) || size.QuadPart < 0) {
        Close();
        CQoException::Throw(CQoException::readError, path);
    }
    // Windows cannot create a mapping for a file of zero bytes, so none is attempted.
    if (size.QuadPart == 0)
        return;
    // The view must fit the address space that size_t can describe.
    if (std::uint64_t(size.QuadPart) > SIZE_MAX) {
        Close();
        CQoException::Throw(CQoException::readError, path);
    }
    m_mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    void *view = m_mapping ? MapViewOfFile(m_mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
    if (!view) {
        Close();
        CQoException::Throw(CQoException::readError, path);
    }
    m_data = static_cast<unsigned char const *>(view);
    m_size = std::uint64_t(size.QuadPart);
}

void QoMappedFile::Close()
{
    if (m_data)
        UnmapViewOfFile(m_data);
    if (m_mapping)
        CloseHandle(m_mapping);
    if (m_file)
        CloseHandle(m_file);
    m_data = nullptr;
    m_mapping = m_file = nullptr;
    m_size = 0;
}

#else

void QoMappedFile::Open(char const *path)
{
    Close();
    // O_CLOEXEC keeps the descriptor out of child processes started later.
    m_fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        CQoException::Throw(errno == ENOENT ? CQoException::fileNotFound : CQoException::cannotOpen, path);
    struct stat info;
    // Only regular files pass; a pipe, device or directory has no size that describes its bytes.
    if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        Close();
        CQoException::Throw(CQoException::readError, path);
    }
    // mmap rejects a length of zero.
    if (info.st_size == 0)
        return;
    // With PROT_READ and a private mapping, nothing written through the view could reach the file.
    int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
    flags |= MAP_POPULATE; // one walk over the cached pages instead of a fault per page
#endif
    void *view = ::mmap(nullptr, std::size_t(info.st_size), PROT_READ, flags, m_fd, 0);
    if (view == MAP_FAILED) {
        Close();
        CQoException::Throw(CQoException::readError, path);
    }
    m_data = static_cast<unsigned char const *>(view);
    m_size = std::uint64_t(info.st_size);
}

void QoMappedFile::Close()
{
    // munmap needs the length that was mapped, which m_size holds.
    if (m_data)
        ::munmap(const_cast<unsigned char *>(m_data), std::size_t(m_size));
    if (m_fd >= 0)
        ::close(m_fd);
    m_data = nullptr;
    // Resetting to -1 makes a second Close, such as the destructor's after an explicit one, do
    // nothing.
    m_fd = -1;
    m_size = 0;
}

#endif
