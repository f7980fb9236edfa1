// QoZipWriter: writes a zip archive member by member, deflated through zlib.
//
// Each member is streamed: its local header is written with CRC and sizes 0
// and patched once the member ends (the file is ours and seekable), so no
// member is held in memory. No ZIP64: a member or the archive past 4 GiB, or
// more than 65,534 members, raise CQoException, as the reader refuses them too.
#pragma once

#include "QoZipFormat.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class QoZipWriter
{
public:
    // Writes into `file` (opened for binary writing, positioned at 0);
    // `name` is used in messages. The writer does not close the file.
    QoZipWriter(std::FILE *file, std::string name);
    ~QoZipWriter();
    QoZipWriter(QoZipWriter const &) = delete;
    QoZipWriter &operator=(QoZipWriter const &) = delete;

    // Starts a member; the one before must have ended.
    void BeginMember(std::string const &name);
    void Write(void const *data, std::size_t count);
    void Write(std::string const &text) { Write(text.data(), text.size()); }
    void EndMember();
    // Writes the central directory; nothing can be added afterwards.
    void Finish();

private:
    using Member = qozip::Entry;
    struct Deflater;

    void Put(void const *data, std::size_t count);
    void Deflate(void const *data, std::size_t count, bool finish);
    [[noreturn]] void Fail(char const *what) const;

    std::FILE *m_file;
    std::string m_name;
    std::vector<Member> m_members;
    std::unique_ptr<Deflater> m_deflater; // while a member is open
    std::uint64_t m_offset = 0;           // bytes written to the file
    std::uint16_t m_time = 0, m_date = 0; // DOS time of every member
    bool m_finished = false;
};
