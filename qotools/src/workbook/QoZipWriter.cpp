/*
 * Writes a zip archive in one pass through a caller's FILE. BeginMember writes a local header with
 * CRC and sizes left 0 and opens a raw deflate stream. Write adds each chunk to the member's CRC
 * and size and compresses it. EndMember flushes the stream and seeks back to patch the header.
 * Every byte goes through Put, which keeps m_offset equal to the file position, so header offsets
 * and the directory start come from it. Each member needs BeginMember, Write calls and EndMember
 * in that order, and Finish comes once after the last.
 */
#include "QoZipWriter.h"

#include "CQoException.h"

#include <zlib.h>

#include <cstring>
#include <ctime>

namespace {

// Largest value a 32-bit size or offset field can hold; Put refuses a file past it and Write a
// member past it.
constexpr std::uint64_t kMaxZip32 = 0xFFFFFFFFu;
// The end record counts members in 16 bits.
constexpr std::size_t kMaxMembers = 65534;
constexpr std::size_t kOutBlock = 64 * 1024;

bool SeekTo(std::FILE *file, std::uint64_t offset)
{
#ifdef _WIN32
    return _fseeki64(file, static_cast<__int64>(offset), SEEK_SET) == 0;
#else
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

// Keeps only the low 16 bits, little-endian: 0x12345 is written as bytes 45 23.
void Le16(unsigned char *p, std::uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

// Two Le16 halves, low first: 0x04034b50 becomes 50 4b 03 04.
void Le32(unsigned char *p, std::uint32_t v)
{
    Le16(p, v & 0xFFFF);
    Le16(p + 2, v >> 16);
}

} // namespace

// ready is set only after deflateInit2 succeeds, so deflateEnd runs only on a stream that was set
// up.
struct QoZipWriter::Deflater {
    z_stream z{};
    bool ready = false;
    std::vector<unsigned char> out = std::vector<unsigned char>(kOutBlock);
    ~Deflater()
    {
        if (ready)
            deflateEnd(&z);
    }
};

QoZipWriter::QoZipWriter(std::FILE *file, std::string name) : m_file(file), m_name(std::move(name))
{
    std::time_t now = std::time(nullptr);
    std::tm const *t = std::localtime(&now);
    if (t && t->tm_year >= 80) {
        // DOS time has 2-second steps: 14:30:45 gives (14<<11)|(30<<5)|22 = 29654. The date counts
        // years from 1980, so an earlier clock or a failed localtime keeps time 0.
        m_time = static_cast<std::uint16_t>((t->tm_hour << 11) | (t->tm_min << 5) | (t->tm_sec / 2));
        m_date = static_cast<std::uint16_t>(((t->tm_year - 80) << 9) | ((t->tm_mon + 1) << 5) | t->tm_mday);
    } else {
        m_date = (1 << 5) | 1; // 1980-01-01
    }
}

QoZipWriter::~QoZipWriter() = default;

void QoZipWriter::Fail(char const *what) const
{
    std::string message = "Die Excel-Arbeitsmappe kann nicht geschrieben werden: ";
    message += what;
    CQoException::Throw(message.c_str(), m_name.c_str());
}

void QoZipWriter::Put(void const *data, std::size_t count)
{
    // m_offset advances only after a full write, so it stays the file position.
    if (count && std::fwrite(data, 1, count, m_file) != count)
        Fail("Schreibfehler (Datentr\xE4ger voll?)");
    m_offset += count;
    if (m_offset > kMaxZip32)
        Fail("die Datei w\xFCrde gr\xF6\xDF"
             "er als 4 GB");
}

void QoZipWriter::BeginMember(std::string const &name)
{
    // A live m_deflater means the previous member was never ended.
    if (m_deflater || m_finished)
        Fail("ein Eintrag wurde nicht abgeschlossen");
    if (m_members.size() >= kMaxMembers)
        Fail("zu viele Eintr\xE4ge");
    Member member;
    member.name = name;
    member.localHeader = m_offset;
    unsigned char header[30] = {};
    Le32(header, qozip::localHeaderSignature);
    Le16(header + 4, 20); // version needed: deflate
    Le16(header + 6, 0);
    Le16(header + 8, 8); // deflated
    Le16(header + 10, m_time);
    Le16(header + 12, m_date);
    // CRC and sizes (14..25) are patched when the member ends.
    Le16(header + 26, static_cast<std::uint32_t>(name.size()));
    Put(header, sizeof header);
    Put(name.data(), name.size());
    m_members.push_back(member);
    // Negative window bits give raw deflate with no zlib header or trailer; the CRC is computed
    // separately in Write.
    m_deflater.reset(new Deflater);
    // The fastest level: sheet XML shrinks 8 to 12 times even so, and the
    // higher levels cost several times the time for a few percent.
    if (deflateInit2(&m_deflater->z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        m_deflater.reset();
        Fail("zlib konnte nicht vorbereitet werden");
    }
    m_deflater->ready = true;
}

void QoZipWriter::Deflate(void const *data, std::size_t count, bool finish)
{
    Deflater &d = *m_deflater;
    Member &member = m_members.back();
    unsigned char const *p = static_cast<unsigned char const *>(data);
    do {
        // zlib counts in 32 bits: hand it at most a gigabyte at a time.
        std::size_t piece = count < (1u << 30) ? count : (1u << 30);
        d.z.next_in = const_cast<unsigned char *>(p);
        d.z.avail_in = static_cast<uInt>(piece);
        bool last = finish && piece == count;
        int rc;
        do {
            d.z.next_out = d.out.data();
            d.z.avail_out = static_cast<uInt>(d.out.size());
            rc = deflate(&d.z, last ? Z_FINISH : Z_NO_FLUSH);
            if (rc == Z_STREAM_ERROR)
                Fail("zlib meldet einen Fehler");
            std::size_t produced = d.out.size() - d.z.avail_out;
            Put(d.out.data(), produced);
            member.packed += produced;
        } while (d.z.avail_out == 0 || (last && rc != Z_STREAM_END));
        p += piece;
        count -= piece;
    } while (count > 0);
}

void QoZipWriter::Write(void const *data, std::size_t count)
{
    if (!m_deflater)
        Fail("kein Eintrag ist begonnen");
    Member &member = m_members.back();
    // The limit is checked on the running uncompressed total before anything is compressed.
    member.size += count;
    if (member.size > kMaxZip32)
        Fail("ein Eintrag w\xFCrde gr\xF6\xDF"
             "er als 4 GB");
    // crc32 counts in 32 bits too.
    unsigned char const *p = static_cast<unsigned char const *>(data);
    for (std::size_t left = count; left > 0;) {
        uInt piece = static_cast<uInt>(left < (1u << 30) ? left : (1u << 30));
        member.crc = static_cast<std::uint32_t>(crc32(member.crc, p, piece));
        p += piece;
        left -= piece;
    }
    if (count)
        Deflate(data, count, false);
}

void QoZipWriter::EndMember()
{
    if (!m_deflater)
        Fail("kein Eintrag ist begonnen");
    Deflate(nullptr, 0, true);
    // The stream is released before the patch, so a failure there leaves no member open.
    m_deflater.reset();
    Member const &member = m_members.back();
    unsigned char fields[12];
    Le32(fields, member.crc);
    Le32(fields + 4, static_cast<std::uint32_t>(member.packed));
    Le32(fields + 8, static_cast<std::uint32_t>(member.size));
    // The flush makes buffered bytes reach the file before the seek. Offset 14 is the local
    // header's CRC, followed by packed and unpacked size. Seeking back to m_offset lets later
    // writes append.
    if (std::fflush(m_file) != 0 || !SeekTo(m_file, member.localHeader + 14) ||
        std::fwrite(fields, 1, sizeof fields, m_file) != sizeof fields || !SeekTo(m_file, m_offset))
        Fail("Schreibfehler (Datentr\xE4ger voll?)");
}

void QoZipWriter::Finish()
{
    if (m_deflater || m_finished)
        Fail("ein Eintrag wurde nicht abgeschlossen");
    // The directory starts where the last member ended; the end record stores this offset and the
    // directory's length.
    std::uint64_t directory = m_offset;
    for (Member const &member : m_members) {
        // Version made by and needed are both 20, method 8 is at 10, name length at 28 and local
        // header offset at 42. All other fields stay 0.
        unsigned char entry[46] = {};
        Le32(entry, qozip::directorySignature);
        Le16(entry + 4, 20);
        Le16(entry + 6, 20);
        Le16(entry + 10, 8);
        Le16(entry + 12, m_time);
        Le16(entry + 14, m_date);
        Le32(entry + 16, member.crc);
        Le32(entry + 20, static_cast<std::uint32_t>(member.packed));
        Le32(entry + 24, static_cast<std::uint32_t>(member.size));
        Le16(entry + 28, static_cast<std::uint32_t>(member.name.size()));
        Le32(entry + 42, static_cast<std::uint32_t>(member.localHeader));
        Put(entry, sizeof entry);
        Put(member.name.data(), member.name.size());
    }
    unsigned char end[22] = {};
    Le32(end, qozip::endOfDirectorySignature);
    // Members on this disk and in total are the same, since the archive is one file.
    Le16(end + 8, static_cast<std::uint32_t>(m_members.size()));
    Le16(end + 10, static_cast<std::uint32_t>(m_members.size()));
    Le32(end + 12, static_cast<std::uint32_t>(m_offset - directory));
    Le32(end + 16, static_cast<std::uint32_t>(directory));
    Put(end, sizeof end);
    if (std::fflush(m_file) != 0)
        Fail("Schreibfehler (Datentr\xE4ger voll?)");
    m_finished = true;
}
