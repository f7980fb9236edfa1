// UTF-8 and UTF-16 text files: read and written as iconv converts the same
// text, unmapped characters reported, jumps to rows in decoded text.
#include "CQoConfigFile.h"
#include "CQoFile.h"
#include "CQoInputFilterTextFix.h"
#include "CQoInputFilterTextVar.h"
#include "CQoOutputFilterTextVar.h"

#include "PythonPeer.h"
#include "TempFolder.h"
#include "TextFilterTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

void WriteFile(std::string const &path, std::string const &bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// iconv converts `in` to `out` (both in the folder); false when it did not run.
bool Iconv(PeerFolder const &folder, std::string const &from, std::string const &to, char const *in, char const *out)
{
    return RunPython(folder, "iconv",
                     "import subprocess\n"
                     "subprocess.run(['iconv', '-f', '" +
                         from + "', '-t', '" + to +
                         "', '-o', "
                         "os.path.join(folder, '" +
                         out + "'), os.path.join(folder, '" + in + "')], check=True)\n");
}

std::string const kMark8 = "\xEF\xBB\xBF";
std::string const kMark16 = "\xFF\xFE";

// Windows-1252 text of the shape a file of the given delimiter has; with
// `typographic` also characters that DOS code page 850 lacks.
std::string Sample(char delimiter, bool typographic)
{
    std::string d(1, delimiter);
    return "Name" + d + "Ort" + d +
           "Betrag\r\n"
           "M\xFCller" +
           d + "K\xF6ln" + d +
           "12 \xA7\r\n"
           "\xC4rger" +
           d +
           "\xDC"
           "berlingen" +
           d +
           "Stra\xDF"
           "e\r\n"
           "Zo\xEB" +
           d + "Gen\xE8ve" + d + (typographic ? "\x84quote\x93 \x96 \x80" : "\xBD \xE6") + "\r\n";
}

void WriteDelimited(CQoInputFilter &in, std::string const &path, int charSet, bool mark, char delimiter)
{
    CQoFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CQoFile::write | CQoFile::create | CQoFile::binary));
    CQoOutputFilterTextVar out;
    out.FileCharSet(charSet);
    out.ByteOrderMark(mark);
    out.Delimiter(delimiter);
    out.Encloser(0);
    out.WriteHeaderFlag(true);
    out.NumCols(in.NumCols());
    CQoString name, value;
    for (int c = 0; c < in.NumCols(); ++c) {
        in.ColName(c, name);
        out.ColumnName(c, name);
    }
    out.UseFile(&file, true);
    ASSERT_TRUE(out.Init());
    out.WriteHeader();
    for (bool ok = in.FirstRow(); ok; ok = in.NextRow()) {
        out.InitRow();
        for (int c = 0; c < in.NumCols(); ++c) {
            in.Value(c, value);
            out.Value(c, value);
        }
        out.WriteRow();
    }
    out.ReleaseFile();
}

} // namespace

// A delimited file in UTF-8 or UTF-16 (with or without its mark, whatever
// was chosen when it has one) converts to DOS code page 850 byte for byte as
// iconv converts the same text.
TEST(UnicodeTextPeer, Utf8AndUtf16FilesConvertToDosAsIconvDoes)
{
    struct Case {
        char const *name;
        char const *encoding; // iconv's name
        std::string mark;
        int chosen;
        int read; // the set the filter reads in
        char delimiter;
    };
    std::vector<Case> const cases = {
        {"UTF-8 chosen, no mark", "UTF-8", "", CQoFile::utf8, CQoFile::utf8, ';'},
        {"UTF-8 mark, Ansi chosen", "UTF-8", kMark8, CQoFile::ansi, CQoFile::utf8, ';'},
        {"spreadsheet Unicode text", "UTF-16LE", kMark16, CQoFile::ascii, CQoFile::utf16, '\t'},
        {"UTF-16 chosen, no mark", "UTF-16LE", "", CQoFile::utf16, CQoFile::utf16, ','},
    };
    PeerFolder folder;
    if (!folder.Usable())
        PEER_UNAVAILABLE();
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(folder.Path("source.txt"), Sample(c.delimiter, false));
        if (!Iconv(folder, "CP1252", c.encoding, "source.txt", "encoded.txt") ||
            !Iconv(folder, "CP1252", "CP850", "source.txt", "dos.txt"))
            PEER_UNAVAILABLE();
        WriteFile(folder.Path("input.txt"), c.mark + ReadBytes(folder.Path("encoded.txt")));

        CQoInputFilterTextVar in;
        in.Delimiter(c.delimiter);
        in.Encloser(0);
        in.SetFirstRowHasNames(true);
        in.CharSet(c.chosen);
        in.Init(folder.Path("input.txt").c_str());
        EXPECT_EQ(c.read, in.CharSet());
        WriteDelimited(in, folder.Path("out.txt"), CQoFile::ascii, false, c.delimiter);
        EXPECT_EQ(ReadBytes(folder.Path("dos.txt")), ReadBytes(folder.Path("out.txt")));
        EXPECT_EQ(0, in.UnmappedCount());
        EXPECT_EQ("", std::string(in.UnmappedWarning().Str()));
    }
}

// Windows-1252 text written as UTF-8 (with and without mark) and UTF-16
// equals iconv's conversion of the same text; CQoFile reads each back.
TEST(UnicodeTextPeer, OutputInUtf8AndUtf16EqualsIconvAndReadsBack)
{
    struct Case {
        char const *name;
        int charSet;
        bool mark;
        char const *encoding;
        std::string expectedMark;
    };
    std::vector<Case> const cases = {
        {"UTF-8", CQoFile::utf8, false, "UTF-8", ""},
        {"UTF-8 with mark", CQoFile::utf8, true, "UTF-8", kMark8},
        {"UTF-16 has its mark always", CQoFile::utf16, false, "UTF-16LE", kMark16},
    };
    PeerFolder folder;
    if (!folder.Usable())
        PEER_UNAVAILABLE();
    std::string const text = Sample(';', true);
    WriteFile(folder.Path("source.txt"), text);
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        if (!Iconv(folder, "CP1252", c.encoding, "source.txt", "expected.txt"))
            PEER_UNAVAILABLE();
        CQoInputFilterTextVar in;
        in.Delimiter(';');
        in.Encloser(0);
        in.SetFirstRowHasNames(true);
        in.Init(folder.Path("source.txt").c_str());
        WriteDelimited(in, folder.Path("out.txt"), c.charSet, c.mark, ';');
        EXPECT_EQ(c.expectedMark + ReadBytes(folder.Path("expected.txt")), ReadBytes(folder.Path("out.txt")));

        // Text mode: lines end in CR LF in the encoding; reading skips the mark.
        CQoFile file;
        ASSERT_TRUE(
            file.Open(folder.Path("lines.txt").c_str(), CQoFile::create | c.charSet | (c.mark ? CQoFile::bom : 0)));
        file.Write(CQoString("M\xFCller\n\x80 5\n"));
        file.Close();
        std::string lines;
        ASSERT_TRUE(file.Open(folder.Path("lines.txt").c_str(), CQoFile::read | c.charSet));
        for (CQoString line; file.ReadString(line);)
            lines += std::string(line.Str()) + "|";
        EXPECT_EQ("M\xFCller|\x80 5|", lines);
        EXPECT_EQ(0, file.UnmappedCount());
    }
}

// Every character of Windows-1252 at every place of a 16-byte block, alone
// and beside others, in long runs of ASCII (the decoder takes blocks of
// ASCII and Latin-1 letters at once and the rest one by one), and a
// character cut by each block boundary: read back as iconv encoded it.
TEST(UnicodeTextPeer, EveryCharacterAtEveryPlaceOfABlockReadsBack)
{
    PeerFolder folder;
    if (!folder.Usable())
        PEER_UNAVAILABLE();
    std::string text, expected;
    for (int shift = 0; shift < 18; ++shift) {
        std::string line(std::size_t(shift), 'x');
        for (int c = 0xA0; c < 0x100; ++c) // Latin-1 letters, each after a gap growing with it
            line += std::string(std::size_t(c % 7), '.') + char(c);
        for (int c = 0x80; c < 0xA0; ++c) // the typographic row, three bytes in UTF-8 and two
            if (c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D)
                line += std::string(std::size_t(c % 5), '-') + char(c) + "\xE4";
        line += std::string(40, 'y') + "\xDF\xDF\xDF\xFC";
        text += line + "\n";
        expected += line + "|";
    }
    WriteFile(folder.Path("source.txt"), text);
    if (!Iconv(folder, "CP1252", "UTF-8", "source.txt", "utf8.txt"))
        PEER_UNAVAILABLE();
    CQoFile file;
    ASSERT_TRUE(file.Open(folder.Path("utf8.txt").c_str(), CQoFile::read | CQoFile::utf8));
    std::string lines;
    for (CQoString line; file.ReadString(line);)
        lines += std::string(line.Str()) + "|";
    EXPECT_EQ(expected, lines);
    EXPECT_EQ(0, file.UnmappedCount());
}

// Characters that Windows-1252 lacks, and malformed bytes, are read as '?',
// counted once each, and the warning names their count and the first record.
TEST(UnicodeText, UnmappedCharactersBecomeQuestionMarksWithOneWarning)
{
    TempFolder tmp;
    std::string const path = tmp.Path("names.csv");
    WriteFile(path, "Vorname;Ort\n"
                    "Anna;Berlin\n"
                    "\xC5\x81ukasz;Krak\xC3\xB3w\n"          // Ł is not in Windows-1252, ó is
                    "Zo\xC3\xAB;\xCE\xA9 \xF0\x9F\x98\x80\n" // Greek Omega, an emoji
                    "bad;\xFF\xC3(\n");                      // malformed bytes
    CQoInputFilterTextVar in;
    in.Delimiter(';');
    in.Encloser(0);
    in.SetFirstRowHasNames(true);
    in.CharSet(CQoFile::utf8);
    in.Init(path.c_str());
    std::vector<Row> rows = AllRows(in);
    std::vector<Row> const expected = {{"Anna", "Berlin"},
                                       {"?ukasz", "Krak\xF3w"},
                                       {"Zo\xEB", "? ?"},
                                       {"bad", "??"
                                               "("}};
    EXPECT_EQ(expected, rows);
    EXPECT_EQ(5, in.UnmappedCount());
    std::string warning(in.UnmappedWarning().Str());
    EXPECT_NE(std::string::npos, warning.find("5 Zeichen")) << warning;
    EXPECT_NE(std::string::npos, warning.find("Satz 2")) << warning;
    // Reading again does not count again.
    ASSERT_TRUE(in.AbsoluteRow(0));
    AllRows(in);
    EXPECT_EQ(5, in.UnmappedCount());
}

// Rows found again by number land on the right record: a delimited and a
// fixed-length file in UTF-8 and UTF-16, long enough for many blocks.
TEST(UnicodeText, AbsoluteRowLandsOnTheRightRecordInDecodedText)
{
    struct Case {
        char const *name;
        int charSet;
        bool fixed;
    };
    std::vector<Case> const cases = {
        {"UTF-8 delimited", CQoFile::utf8, false},
        {"UTF-16 delimited", CQoFile::utf16, false},
        {"UTF-8 fixed", CQoFile::utf8, true},
        {"UTF-16 fixed", CQoFile::utf16, true},
    };
    long const rows = 40000;
    // Each record holds characters of one, two and three UTF-8 bytes, so
    // that text offsets and file offsets part more with every row.
    auto record = [](long row, bool fixed) {
        std::string number = std::to_string(row);
        if (fixed)
            number.resize(5, ' ');
        std::string text = number + (fixed ? "" : ";") + "\xE4\xF6\x80" + std::string(row % 7, 'x');
        if (fixed)
            text.resize(20, ' ');
        return text + "\r\n";
    };
    TempFolder tmp;
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        std::string ansi;
        for (long r = 0; r < rows; ++r)
            ansi += record(r, c.fixed);
        std::string const path = tmp.Path("rows.txt");
        {
            CQoFile file;
            ASSERT_TRUE(file.Open(path.c_str(), CQoFile::create | CQoFile::binary | CQoFile::bom | c.charSet));
            file.Write(ansi.data(), ansi.size());
        }
        std::unique_ptr<CQoInputFilter> in;
        if (c.fixed) {
            auto *fix = new CQoInputFilterTextFix;
            fix->RecordLen(22);
            fix->SetNumCols(2);
            fix->ColLen(0, 5);
            fix->ColLen(1, 15);
            in.reset(fix);
        } else {
            auto *var = new CQoInputFilterTextVar;
            var->Delimiter(';');
            in.reset(var);
        }
        in->CharSet(CQoFile::ansi); // the mark decides
        in->Init(path.c_str());
        EXPECT_EQ(rows, in->NumRows());
        CQoString value;
        for (long row : {rows - 1, 7L, 31000L, 0L, 12345L, 39998L, 2L}) {
            ASSERT_TRUE(in->AbsoluteRow(row)) << row;
            in->Value(0, value);
            value.TrimRight(" ");
            EXPECT_EQ(std::to_string(row), std::string(value.Str()));
            in->Value(1, value);
            EXPECT_EQ(0, std::string(value.Str()).find("\xE4\xF6\x80")) << row;
        }
        // A fresh filter walks to a row it has not seen yet.
        in->Init(path.c_str());
        ASSERT_TRUE(in->AbsoluteRow(25000));
        in->Value(0, value);
        value.TrimRight(" ");
        EXPECT_EQ("25000", std::string(value.Str()));
        EXPECT_EQ(0, in->UnmappedCount());
    }
}

// The stored values: 3 and 4 for the Unicode sets, the old values as before,
// the output's byte-order mark as a key of its own.
TEST(UnicodeTextSettings, CharacterSetsAndMarkRoundTripOlderValuesReadAsBefore)
{
    CQoConfigFile cfg;
    CQoInputFilterTextVar in;
    CQoOutputFilterTextVar out;
    for (int set : {CQoFile::utf8, CQoFile::utf16, CQoFile::ascii}) {
        in.CharSet(set);
        in.WriteConfig(cfg, "In");
        out.FileCharSet(set);
        out.ByteOrderMark(set == CQoFile::utf8);
        out.WriteConfig(cfg, "Out");
        int stored = 0;
        cfg.GetValue("In", "charset", stored);
        EXPECT_EQ(set == CQoFile::utf8 ? 3 : set == CQoFile::utf16 ? 4 : CQoFile::ascii, stored);
        CQoInputFilterTextVar inCopy;
        inCopy.ReadConfig(cfg, "In");
        CQoOutputFilterTextVar outCopy;
        outCopy.ReadConfig(cfg, "Out");
        EXPECT_EQ(set, inCopy.CharSet());
        EXPECT_EQ(set, outCopy.FileCharSet());
        EXPECT_EQ(set == CQoFile::utf8, outCopy.ByteOrderMark());
    }
    // Values of older projects (the flags) and the page indexes 0-2.
    for (auto [stored, set] : std::vector<std::pair<int, int>>{
             {CQoFile::ansimix, CQoFile::ansimix}, {0, CQoFile::ansi}, {1, CQoFile::ascii}, {2, CQoFile::ansimix}}) {
        cfg.SetValue("Old", "charset", stored);
        CQoInputFilterTextVar old;
        old.CharSet(CQoFile::utf16);
        old.ReadConfig(cfg, "Old");
        EXPECT_EQ(set, old.CharSet()) << stored;
    }
}
