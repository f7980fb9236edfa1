/*
 * Tests CQoFile against files in a temporary folder: conversion between Windows-1252 and code page
 * 850, plus the mixed mode, on reading and writing; splitting lines at CR, LF and CR LF, also
 * where a line end falls across the read buffer's edge; text versus binary mode; the opening
 * modes; 64-bit positions; reading and writing one file in turn; error codes; and replacing files
 * with MoveOver. Results are checked against the raw bytes of the written files, not only through
 * CQoFile. Two helpers serve the tests. ReadLines collects every line ReadString gives with a
 * chosen mode and buffer size. Code returns the code of the CQoException a call raises.
 */
#include "CQoException.h"
#include "CQoFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The umlauts and ß in Windows-1252 and in DOS code page 850.
std::string const kAnsiUmlauts = "\xE4\xF6\xFC\xC4\xD6\xDC\xDF";
// Position i here must stay the code page 850 byte for kAnsiUmlauts[i]: the tests index both
// strings together.
std::string const kDosUmlauts = "\x84\x94\x81\x8E\x99\x9A\xE1";

// blocks goes to the CQoFile constructor as its buffer size. The line-end tests pass 1, so their
// 64 KiB edge falls inside the data.
std::vector<std::string> ReadLines(std::string const &path, int mode, int blocks = 16)
{
    std::vector<std::string> lines;
    CQoFile file(blocks);
    EXPECT_TRUE(file.Open(path.c_str(), mode));
    CQoString line;
    // ReadString returns false at the end of the file. Each line arrives without its line end, as
    // the expected vectors show.
    while (file.ReadString(line))
        lines.emplace_back(line.Str());
    return lines;
}

// Only CQoException is caught. A call that returns normally gives -1, so a missing throw shows up
// as a mismatch with the expected code.
int Code(void (*f)(CQoFile &), CQoFile &file)
{
    try {
        f(file);
    } catch (CQoException const &e) {
        return e.Code();
    }
    return -1;
}

} // namespace

// Windows-1252 from 0xA0 up survives code page 850 there and back.
TEST(CQoFileCharSet, DosAnsiAndMixedConvertBothWaysAlsoChosenAfterOpening)
{
    TempFolder tmp;
    std::string path = tmp.Path("dos.txt");
    std::string latin;
    // Every byte from 0xA0 to 0xFF, 96 characters in all. The size check below shows that each one
    // is still one byte on disk.
    for (int c = 0xA0; c <= 0xFF; ++c)
        latin += static_cast<char>(c);
    {
        // ascii means code page 850 on disk, while the CQoString holds Windows-1252. The enclosing
        // block closes the file by destruction before it is read back.
        CQoFile file(path.c_str(), CQoFile::create | CQoFile::binary | CQoFile::ascii);
        file.Write(CQoString(latin.c_str()));
    }
    std::string onDisk = ReadBytes(path);
    ASSERT_EQ(latin.size(), onDisk.size());
    // onDisk starts at 0xA0, so the byte for character c sits at index c - 0xA0. For example, c =
    // 0xC4 maps to index 0x24 = 36.
    for (std::size_t i = 0; i < kAnsiUmlauts.size(); ++i)
        EXPECT_EQ(kDosUmlauts[i], onDisk[std::size_t(static_cast<unsigned char>(kAnsiUmlauts[i]) - 0xA0)]) << i;
    CQoFile file(path.c_str(), CQoFile::read | CQoFile::binary | CQoFile::ascii);
    std::string back(latin.size(), '\0');
    // Reading in ascii mode converts back. Read returns the number of bytes delivered, here all
    // 96.
    EXPECT_EQ(latin.size(), file.Read(&back[0], back.size()));
    EXPECT_EQ(latin, back);
    file.Close();

    // Without an equivalent, the nearest form: DOS box drawing and shading.
    WriteBytes(path, "\xDA\xC4\xBF\r\n\xB3\xB0\xBA\r\n\xC0\xCD\xD9\r\n");
    // Without the binary flag, CR LF ends each line. The expected lines are the plain ASCII forms
    // the conversion picks.
    EXPECT_EQ((std::vector<std::string>{"+-+", "|#|", "+-+"}), ReadLines(path, CQoFile::read | CQoFile::ascii));

    // Windows-1252 only: euro, s with caron, typographic quotes, dash, unassigned byte.
    ASSERT_TRUE(file.Open(path.c_str(), CQoFile::create | CQoFile::binary | CQoFile::ascii));
    // Bytes that have no code page 850 counterpart are written as one ASCII byte each, so the
    // 11-byte input stays 11 bytes on disk.
    file.Write(CQoString("\x80 \x9A \x93x\x94 \x96 \x81"));
    file.Close();
    EXPECT_EQ("E s \"x\" - ?", ReadBytes(path));

    // Ansimix reads 1252, DOS and mixed lines (0xE9 is plain 1252), writes 1252.
    WriteBytes(path, "M\xFCller Gr\xF6\xDF"
                     "e\r\nM\x81ller Gr\x94\xE1"
                     "e\r\nS\x84tze \xE4 \xE9t\xE9\r\n");
    // All three lines come back as Windows-1252. The third line shows the choice is made per byte,
    // not per line: its 0x84 is converted, while its 0xE4 and 0xE9 stay as they are.
    EXPECT_EQ((std::vector<std::string>{"M\xFCller Gr\xF6\xDF"
                                        "e",
                                        "M\xFCller Gr\xF6\xDF"
                                        "e",
                                        "S\xE4tze \xE4 \xE9t\xE9"}),
              ReadLines(path, CQoFile::read | CQoFile::ansimix));
    // Writing in ansimix mode leaves Windows-1252 bytes unchanged, so the file equals the input.
    ASSERT_TRUE(file.Open(path.c_str(), CQoFile::create | CQoFile::binary | CQoFile::ansimix));
    file.Write(CQoString(kAnsiUmlauts.c_str()));
    file.Close();
    EXPECT_EQ(kAnsiUmlauts, ReadBytes(path));

    // The character set can be chosen after opening.
    path = tmp.Path("late.txt");
    WriteBytes(path, kDosUmlauts + "\n");
    CQoFile late(8);
    ASSERT_TRUE(late.Open(path.c_str(), CQoFile::read | CQoFile::binary));
    // The file is opened without a character set and switched to ascii afterwards. The line read
    // next must already be converted.
    late.FileCharSet(CQoFile::ascii);
    CQoString line;
    ASSERT_TRUE(late.ReadString(line, false));
    EXPECT_EQ(kAnsiUmlauts, line.Str());

    // Seeking back re-reads the file's bytes, converted once, not twice.
    late.Seek(0, CQoFile::begin);
    char buffer[7];
    EXPECT_EQ(7u, late.Read(buffer, 7, false));
    EXPECT_EQ(kAnsiUmlauts, std::string(buffer, 7));
}

TEST(CQoFileLines, SplitsAtAnyLineEndAndTextModeTranslatesThem)
{
    TempFolder tmp;
    std::string path = tmp.Path("lines.txt");
    // A mix of CR LF, LF, lone CR and CR CR LF. "x\r\r\n" yields "x" and then an empty line, and
    // "last" is returned though no line end follows it.
    WriteBytes(path, "eins\r\nzwei\n\n\r\nf\xFCnf\rx\r\r\nlast");
    EXPECT_EQ((std::vector<std::string>{"eins", "zwei", "", "", "f\xFCnf", "x", "", "last"}),
              ReadLines(path, CQoFile::read));
    // A trailing lone CR ends the last line without adding an empty one after it.
    WriteBytes(path, "only\r");
    EXPECT_EQ(std::vector<std::string>{"only"}, ReadLines(path, CQoFile::read));

    // Lines longer than the buffer, and line ends across its edge.
    std::size_t const block = 64 * 1024;
    std::string longLine(3 * block + 17, 'x');
    // A letter every 1000 bytes, so a lost or repeated buffer chunk changes the content, not only
    // the length.
    for (std::size_t i = 0; i < longLine.size(); i += 1000)
        longLine[i] = static_cast<char>('a' + (i / 1000) % 26);
    std::string first(block - 1, 'y'); // its CR is the buffer's last byte, the LF the next one's first
    // block - 1 bytes plus the CR fill the first 64 KiB buffer exactly. The LF then opens the next
    // buffer and must not produce an extra empty line.
    WriteBytes(path, first + "\r\n" + longLine + "\r\nend\n");
    EXPECT_EQ((std::vector<std::string>{first, longLine, "end"}), ReadLines(path, CQoFile::read, 1));
    // A lone CR there ends its line, and the next line is not lost.
    WriteBytes(path, first + "\r" + longLine + "\rend");
    EXPECT_EQ((std::vector<std::string>{first, longLine, "end"}), ReadLines(path, CQoFile::read, 1));

    // Text mode translates line ends, binary mode does not.
    path = tmp.Path("mode.txt");
    {
        // Text mode on writing gives CR LF for each line end. The CR at the end of the first Write
        // and the LF at the start of the second still become a single CR LF.
        CQoFile file(path.c_str(), CQoFile::create);
        file.Write(CQoString("a\nb\r\nc\r"));
        file.Write(CQoString("\nd\n"));
    }
    EXPECT_EQ("a\r\nb\r\nc\r\nd\r\n", ReadBytes(path));

    char buffer[32];
    CQoFile text(path.c_str(), CQoFile::read);
    // Text-mode Read turns each CR LF into LF, so n is 8 here.
    std::size_t n = text.Read(buffer, sizeof buffer);
    EXPECT_EQ("a\nb\nc\nd\n", std::string(buffer, n));

    CQoFile binary(path.c_str(), CQoFile::read | CQoFile::binary);
    n = binary.Read(buffer, sizeof buffer);
    EXPECT_EQ("a\r\nb\r\nc\r\nd\r\n", std::string(buffer, n));
}

TEST(CQoFileOpen, WritesEveryBlockLengthThroughItsBuffer)
{
    // Blocks of 0 to 300 bytes in turn, across the buffer's edges: short
    // blocks are copied by other code than long ones.
    TempFolder tmp;
    std::string path = tmp.Path("blocks.bin");
    std::string expected;
    // The bytes written total 0 + 1 + ... + 300 = 45150. The content of each block depends on n,
    // so a block copied to the wrong place shows.
    CQoFile file(1);
    ASSERT_TRUE(file.Open(path.c_str(), CQoFile::write | CQoFile::create | CQoFile::binary));
    for (std::size_t n = 0; n <= 300; ++n) {
        std::string block;
        for (std::size_t i = 0; i < n; ++i)
            block += static_cast<char>('A' + (n + i) % 53);
        // For n = 0 nothing is written, and the call must leave the file unchanged.
        file.Write(block.data(), block.size());
        expected += block;
    }
    file.Close();
    EXPECT_EQ(expected, ReadBytes(path));
}

TEST(CQoFileOpen, ModesSeekTellAndLength)
{
    TempFolder tmp;
    std::string path = tmp.Path("modes.txt");
    CQoFile file(1);
    // Opening a folder fails with false rather than raising.
    EXPECT_FALSE(file.Open(tmp.Folder().string().c_str(), CQoFile::read)); // a folder
    try {
        // OpenOrThrow raises fileNotFound for a missing file and names the file in the message.
        file.OpenOrThrow(path.c_str(), CQoFile::read);
        FAIL();
    } catch (CQoException const &e) {
        EXPECT_EQ(CQoException::fileNotFound, e.Code());
        EXPECT_NE(std::string::npos, std::string(e.Message()).find("modes.txt"));
    }

    // write alone creates a missing file and appends to an existing one.
    ASSERT_TRUE(file.Open(path.c_str(), CQoFile::write | CQoFile::binary)); // creates a missing file
    file.Write("12345", 5);
    file.Close();
    ASSERT_TRUE(file.Open(path.c_str(), CQoFile::write | CQoFile::binary)); // appends
    file.Write("678", 3);
    file.Close();
    EXPECT_EQ("12345678", ReadBytes(path));
    // begin writes from offset 0 without truncating, so only the first two bytes change.
    ASSERT_TRUE(file.Open(path.c_str(), CQoFile::write | CQoFile::begin | CQoFile::binary)); // in place
    file.Write("ab", 2);
    file.Close();
    EXPECT_EQ("ab345678", ReadBytes(path));
    ASSERT_TRUE(file.Open(path.c_str(), CQoFile::write | CQoFile::create | CQoFile::binary)); // truncates
    file.Close();
    EXPECT_EQ("", ReadBytes(path));

    // Seek, Tell and Length are 64-bit.
    WriteBytes(path, "line0\nline1\nline2\nline3\n");
    ASSERT_TRUE(file.Open(path.c_str(), CQoFile::read | CQoFile::binary));
    CQoString line;
    ASSERT_TRUE(file.ReadString(line));
    ASSERT_TRUE(file.ReadString(line));
    // Tell counts what ReadString consumed, two lines of 6 bytes each. It does not count what the
    // buffer pulled in.
    EXPECT_EQ(12, file.Tell()); // where the line read ends, not where the buffer does
    // The file has 24 bytes, so -5 from the end is 19. That is inside "line3", after its "l", so
    // the line read from there is "ine3".
    EXPECT_EQ(19, file.Seek(-5, CQoFile::end));
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_STREQ("ine3", line);
    // A negative position from the start raises seekError.
    EXPECT_EQ(CQoException::seekError, Code([](CQoFile &f) { f.Seek(-1, CQoFile::begin); }, file));
    file.Close();

    // Beyond 4 GiB: a sparse file with one byte at 5 GiB.
    std::int64_t const far = 5LL * 1024 * 1024 * 1024;
    ASSERT_TRUE(file.Open(path.c_str(), CQoFile::read | CQoFile::write | CQoFile::create | CQoFile::binary));
    // Offsets above 32 bits must survive Seek, Write, Length and Read.
    EXPECT_EQ(far, file.Seek(far));
    file.Write("Z", 1);
    EXPECT_EQ(far + 1, file.Length());
    file.Seek(far);
    char c = 0;
    EXPECT_EQ(1u, file.Read(&c, 1));
    EXPECT_EQ('Z', c);
    file.Close();
    std::filesystem::remove(path);
}

TEST(CQoFileOpen, ReadingAndWritingOneFileInTurnAndErrors)
{
    TempFolder tmp;
    std::string path = tmp.Path("rw.txt");
    WriteBytes(path, "0123456789");
    // read|write|begin opens the existing content for both reading and writing, without appending
    // or truncating.
    CQoFile file(path.c_str(), CQoFile::read | CQoFile::write | CQoFile::begin | CQoFile::binary);
    ASSERT_TRUE(file.IsOpen());
    char buffer[4];
    EXPECT_EQ(4u, file.Read(buffer, 4));
    // The 4 bytes read fill the buffer further than that. Write must still land at offset 4, right
    // after what the caller received, which gives 0123AB6789 and a Tell of 6.
    file.Write("AB", 2); // lands after the bytes read, not after the buffered ones
    EXPECT_EQ(6, file.Tell());
    EXPECT_EQ(4u, file.Read(buffer, 4));
    EXPECT_EQ("6789", std::string(buffer, 4));
    file.Close();
    EXPECT_EQ("0123AB6789", ReadBytes(path));

    // Errors raise with their code, or are quiet on request.
    CQoFile closed;
    // With false as the last argument, Read on a closed file quietly returns 0 instead of raising.
    EXPECT_EQ(0u, closed.Read(buffer, 4, false));
    EXPECT_EQ(CQoException::notOpen, Code([](CQoFile &f) { f.Write("x", 1); }, closed));
    WriteBytes(path, "data");
    CQoFile reader(path.c_str(), CQoFile::read);
    // Writing to a file opened only for reading raises writeError and leaves the content as it
    // was.
    EXPECT_EQ(CQoException::writeError, Code([](CQoFile &f) { f.Write("x", 1); }, reader));
    EXPECT_EQ("data", ReadBytes(path));
}

#ifdef _WIN32
#include <windows.h> // last: its macros clash with the names above
#endif

TEST(CQoFileReplace, AReadOnlyTargetIsRefusedAndKeptAsItWas)
{
    TempFolder tmp;
    std::string target = tmp.Path("ziel.txt");
    std::string source = tmp.Path("neu.txt");
    WriteBytes(target, "alt");
    WriteBytes(source, "neu");
    namespace fs = std::filesystem;
    // Removing every write bit makes the target read-only. errno is cleared so the check below
    // sees only MoveOver's own error.
    fs::permissions(target, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    errno = 0;
    EXPECT_FALSE(CQoFile::MoveOver(source.c_str(), target.c_str()));
#ifdef _WIN32
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
#else
    EXPECT_EQ(EACCES, errno);
#endif
    // On failure neither file changes, and the source is not consumed.
    EXPECT_EQ("alt", ReadBytes(target));
    EXPECT_EQ("neu", ReadBytes(source));
    fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
    // With write permission back, the same call succeeds and the source's content replaces the
    // target's.
    EXPECT_TRUE(CQoFile::MoveOver(source.c_str(), target.c_str()));
    EXPECT_EQ("neu", ReadBytes(target));
}

TEST(CQoFileReplace, PathsBeyond260Characters)
{
    TempFolder tmp;
    std::string folder = tmp.Folder().string();
    // Nested folders are added until the path is longer than 300 characters.
    for (int i = 0; folder.size() < 300; ++i)
        folder += "/Ordner_mit_einem_recht_langen_Namen_" + std::to_string(i);
    std::filesystem::create_directories(folder);
    std::string target = folder + "/ausgabe.txt";
#ifdef _WIN32
    for (char &c : target)
        if (c == '/')
            c = '\\';
#endif
    // NewTempFileBeside gives a name in the target's folder, or an empty string on failure.
    // Writing there and then calling MoveOver replaces the target within one folder.
    std::string temp = CQoFile::NewTempFileBeside(target.c_str());
    ASSERT_FALSE(temp.empty());
    CQoFile out;
    ASSERT_TRUE(out.Open(temp.c_str(), CQoFile::write | CQoFile::create | CQoFile::binary));
    out.Write("Zeile\r\n", 7);
    out.Close();
    ASSERT_TRUE(CQoFile::MoveOver(temp.c_str(), target.c_str()));
    // After the move, the temporary name no longer exists.
    EXPECT_FALSE(CQoFile::Exists(temp.c_str()));
    ASSERT_TRUE(CQoFile::Exists(target.c_str()));
    EXPECT_EQ(std::vector<std::string>{"Zeile"}, ReadLines(target, CQoFile::read));
    EXPECT_TRUE(CQoFile::Remove(target.c_str()));
}
