// Damaged projects and files, absurd numbers: a clear CQoException, never a crash.
#include "CQoConfigFile.h"
#include "CQoException.h"
#include "CQoFile.h"
#include "CQoInputFilterTextFix.h"
#include "CQoInputFilterTextVF.h"
#include "CQoInputFilterTextVar.h"
#include "CQoOutputFilterDbase.h"
#include "CQoOutputFilterTextFix.h"
#include "CQoOutputFilterTextVar.h"
#include "QoLimits.h"

#include "TempFolder.h"
#include "TextFilterTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// Runs the action and returns the message of a CQoException it throws, or an empty string when it
// returns normally; other exceptions pass through. Callers search the result with find, so an
// action that does not throw yields npos and fails the expectation.
std::string ErrorOf(std::function<void()> const &action)
{
    try {
        action();
    } catch (CQoException const &e) {
        return e.Message();
    }
    return std::string();
}

// The message with which a fresh Filter refuses the settings of section
// [s]; `check` then looks at what the filter kept.
template <class Filter, class Check> std::string RefusalOf(CQoConfigFile &cfg, Check check)
{
    Filter f;
    // Every project text in the cases below uses section s. The check runs after ReadConfig even
    // when it threw, so it sees exactly the state that a refusal leaves in the filter.
    std::string message = ErrorOf([&] { f.ReadConfig(cfg, "s"); });
    check(f);
    return message;
}

} // namespace

TEST(HostileSettings, OutOfBoundNumbersRaiseAHugeRecordOnATinyFileReads)
{
    // The field key is the text that must appear in the refusal message, and which is the index of
    // the reader in readers.
    struct Case {
        char const *what;
        char const *project;
        char const *key; // must appear in the message
        int which; // 0 fixed-length input, 1 fixed-column input, 2 fixed-length output, 3 delimited output, 4 dBase
                   // output
    };
    Case const cases[] = {
        {"record length of 2 GB", "[s]\nrecordlen=2147483647\n", "recordlen", 0},
        {"record length beyond long", "[s]\nrecordlen=99999999999999\n", "recordlen", 0},
        {"record length not a number", "[s]\nrecordlen=12x\n", "recordlen", 0},
        {"record length 0", "[s]\nrecordlen=0\n", "recordlen", 0},
        {"one huge column", "[s]\ncolumns=2\ncollen1=2000000000\n", "collen1", 0},
        {"widths whose sum wraps", "[s]\ncolumns=3\ncollen0=16000000\ncollen1=16000000\ncollen2=16000000\n", "16777216",
         1},
        {"a million columns", "[s]\ncolumns=1000000\n", "columns", 1},
        {"negative column count", "[s]\ncolumns=-5\n", "columns", 1},
        {"fixed output column of 2 GB", "[s]\ncolumns=2\ncolumn1_len=2147483647\n", "column1_len", 2},
        {"fixed output widths whose sum wraps", "[s]\ncolumns=2\ncolumn0_len=10000000\ncolumn1_len=10000000\n",
         "column1_len", 2},
        {"output with 2^31-1 columns", "[s]\ncolumns=2147483647\n", "columns", 3},
        {"dBase output with 100 million columns", "[s]\ncolumns=100000000\n", "columns", 4},
    };
    // Indexed by Case::which, so the order of these lambdas must match the numbering in the
    // comment on which.
    std::function<std::string(CQoConfigFile &)> const readers[] = {
        [](CQoConfigFile &cfg) {
            // After a refused record length, the filter still reports a length within
            // qolimits::maxRecordLength.
            return RefusalOf<CQoInputFilterTextFix>(
                cfg, [](auto &f) { EXPECT_LE(f.RecordLen(), qolimits::maxRecordLength); });
        },
        [](CQoConfigFile &cfg) {
            return RefusalOf<CQoInputFilterTextVF>(
                cfg, [](auto &f) { EXPECT_EQ(0, f.NumCols()) << "a refused layout is not taken over"; });
        },
        [](CQoConfigFile &cfg) {
            return RefusalOf<CQoOutputFilterTextFix>(
                cfg, [](auto &f) { EXPECT_LE(f.RecordLength(), qolimits::maxRecordLength); });
        },
        [](CQoConfigFile &cfg) { return RefusalOf<CQoOutputFilterTextVar>(cfg, [](auto &) {}); },
        [](CQoConfigFile &cfg) { return RefusalOf<CQoOutputFilterDbase>(cfg, [](auto &) {}); },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.what);
        CQoConfigFile cfg;
        cfg.FromText(c.project, std::strlen(c.project));
        std::string message = readers[c.which](cfg);
        // The message is streamed on failure, so a wrong wording shows up in the log.
        EXPECT_NE(std::string::npos, message.find(c.key)) << message;
    }

    // The same bounds hold for callers.
    CQoInputFilterTextFix fix;
    EXPECT_NE(std::string::npos, ErrorOf([&] { fix.RecordLen(qolimits::maxRecordLength + 1); }).find("recordlen"));
    fix.SetNumCols(2);
    // maxRecordLength - 1 plus 2 is one over the limit, so ColLen(1, 2) is refused. The check that
    // follows expects column 1 to still have the width 1 it had before the call.
    fix.ColLen(0, qolimits::maxRecordLength - 1);
    EXPECT_NE(std::string::npos, ErrorOf([&] { fix.ColLen(1, 2); }).find("collen1"));
    EXPECT_EQ(1, fix.ColLen(1));

    CQoOutputFilterTextFix out;
    out.NumCols(3);
    // Column 0 leaves 60 characters of room, so a width of 100 for column 1 is refused. The
    // refused NumCols(5) then leaves the count at 3.
    out.SetLength(0, qolimits::maxRecordLength - 60);
    EXPECT_NE(std::string::npos, ErrorOf([&] { out.SetLength(1, 100); }).find("column1_len"));
    EXPECT_NE(std::string::npos, ErrorOf([&] { out.NumCols(5); }).find("columns"));
    EXPECT_EQ(3, out.NumCols());

    // A huge record length on a tiny file reads without a huge buffer.
    TempFolder tmp;
    std::string path = tmp.Path("klein.txt");
    WriteBytes(path, "abcdefghijklmnopqrstuvwx"); // 24 bytes
    CQoInputFilterTextFix f;
    // With column 0 at maxRecordLength - 1, all 24 bytes land in it and column 1 stays empty.
    f.RecordLen(qolimits::maxRecordLength);
    f.SetNumCols(2);
    f.ColLen(0, qolimits::maxRecordLength - 1);
    // The first repair call is answered with repairTakeOver, so the short record is accepted
    // instead of stopping the read. The destructor removes the hook at the end of the test.
    RepairScript skip({CQoInterActive::repairTakeOver});
    f.Init(path.c_str());
    EXPECT_EQ(1, f.NumRows());
    ASSERT_TRUE(f.FirstRow());
    EXPECT_EQ((Row{"abcdefghijklmnopqrstuvwx", ""}), CurrentRow(f));
}

TEST(HostileFiles, SeekAfterALargeDirectReadFindsTheFileBytes)
{
    TempFolder tmp;
    std::string path = tmp.Path("daten.bin");
    std::string data;
    // The data is 300000 bytes cycling through A to Z, so data.substr gives the expected bytes for
    // any offset.
    for (int i = 0; i < 300000; ++i)
        data += char('A' + i % 26);
    WriteBytes(path, data);
    CQoFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CQoFile::read | CQoFile::binary));
    char small[10];
    ASSERT_EQ(10u, file.Read(small, 10)); // fills the buffer
    std::string big(200000, '\0');
    ASSERT_EQ(big.size(), file.Read(&big[0], big.size())); // straight into memory
    // After the two reads the position is 200010. Offsets 199990 and 200000 lie just behind it, 5
    // lies inside the first 10-byte read, and 250001 lies beyond anything read so far.
    for (std::int64_t at : {std::int64_t(200000), std::int64_t(199990), std::int64_t(5), std::int64_t(250001)}) {
        SCOPED_TRACE(at);
        file.Seek(at);
        char got[8];
        ASSERT_EQ(8u, file.Read(got, 8));
        EXPECT_EQ(data.substr(std::size_t(at), 8), std::string(got, 8));
    }
}

TEST(HostileFiles, ByteOrderMarkAndEndMarkAreNotData)
{
    TempFolder tmp;
    std::string const bom = "\xEF\xBB\xBF";

    std::string ini = tmp.Path("projekt.ini");
    // The mark comes before the first section header, so it must be skipped for [Eingabe] to be
    // found.
    WriteBytes(ini, bom + "[Eingabe]\r\nDatei=kunden.txt\r\n");
    CQoConfigFile cfg;
    ASSERT_TRUE(cfg.Open(ini.c_str()));
    CQoString value;
    EXPECT_TRUE(cfg.GetValue("Eingabe", "Datei", value));
    EXPECT_EQ("kunden.txt", value.Str());

    std::string path = tmp.Path("daten.txt");
    struct Case {
        char const *what;
        std::string bytes;
        std::vector<Row> rows;
    };
    // The first two cases end the file with the \x1A byte and expect no extra row. The third has
    // no byte order mark and keeps the byte as part of a field.
    std::vector<Case> const delimited = {
        {"mark after the last line", bom + "Name;Ort\r\nA;B\r\n\x1A", {{"A", "B"}}},
        {"mark ending the last line", bom + "Name;Ort\r\nA;B\x1A", {{"A", "B"}}},
        {"mark inside a field stays", "Name;Ort\r\nA\x1A;B\r\n", {{"A\x1A", "B"}}},
    };
    for (Case const &c : delimited) {
        SCOPED_TRACE(c.what);
        WriteBytes(path, c.bytes);
        // Each case is read with both character sets, so the handling of the marks must not depend
        // on CharSet.
        for (int charSet : {CQoFile::ansi, CQoFile::ascii}) {
            CQoInputFilterTextVar f;
            f.CharSet(charSet);
            f.SetFirstRowHasNames(true);
            f.Init(path.c_str());
            CQoString name;
            f.ColName(0, name);
            EXPECT_EQ("Name", name.Str());
            EXPECT_EQ(c.rows, AllRows(f));
            // NumRows must agree with the rows iterated, so a trailing mark adds no empty record.
            EXPECT_EQ(long(c.rows.size()), f.NumRows());
        }
    }

    // The header "NameOrt " is padded to 8 to fit the two columns of 4. SetFirstRowHasNames skips
    // it, leaving Anna and Bonn, and the trailing mark forms no row.
    WriteBytes(path, bom + "NameOrt \r\nAnnaBonn\r\n\x1A");
    // A generic lambda, so the same layout applies to both filter types.
    auto layout = [](auto &f) {
        f.SetNumCols(2);
        f.ColLen(0, 4);
        f.ColLen(1, 4);
        f.SetFirstRowHasNames(true);
    };
    CQoInputFilterTextVF vf;
    layout(vf);
    vf.Init(path.c_str());
    EXPECT_EQ((std::vector<Row>{{"Anna", "Bonn"}}), AllRows(vf));
    // The mark makes the text UTF-8: ä is two bytes there, one character.
    WriteBytes(path, bom + "NameOrt Anna\xC3\xA4"
                           "Bon\x1A");
    CQoInputFilterTextFix fix;
    // After the mark, the 8 bytes "NameOrt " are the header. "Anna", the two-byte character and
    // "Bon" are 9 bytes but 8 characters, making one record. The expected second field starts with
    // the single byte \xE4 in place of the two bytes in the file.
    fix.RecordLen(8);
    layout(fix);
    fix.Init(path.c_str());
    EXPECT_EQ((std::vector<Row>{{"Anna", "\xE4"
                                         "Bon"}}),
              AllRows(fix));
}

TEST(HostileFiles, SameFileComparesResolvedPathsWithoutCase)
{
    TempFolder tmp;
    // kunden.txt itself is never created, so the expected results come from comparing the paths,
    // not the files. The folder sub does exist, which lets the paths that go through sub/..
    // resolve.
    std::filesystem::create_directory(tmp.Folder() / "sub");
    std::string const file = tmp.Path("kunden.txt");
    struct Case {
        std::string other;
        bool same;
    };
    Case const cases[] = {
        {file, true},
        {tmp.Path("KUNDEN.TXT"), true},
        {tmp.Path("sub/../kunden.txt"), true},
        {tmp.Path("./sub/./../Kunden.txt"), true},
        {tmp.Path("kunden.txt.bak"), false},
        {tmp.Path("sub/kunden.txt"), false},
        {"", false},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.other);
        EXPECT_EQ(c.same, CQoFile::SameFile(file.c_str(), c.other.c_str()));
    }
    // Names that differ only in the case of a byte above 0x7F also compare equal.
    EXPECT_TRUE(CQoFile::SameFile("\xC4rger.txt", "\xE4RGER.TXT"));
}

TEST(HostileFiles, ReplacingTheInputKeepsUnrelatedFilesAndTheOldOneOnFailure)
{
    TempFolder tmp;
    std::string path = tmp.Path("daten.txt");
    WriteBytes(path, "a;b\r\n1;2\r\n");
    // The .old file belongs to the user, and replaceFile must leave its contents untouched.
    WriteBytes(path + ".old", "eine Datei des Benutzers");
    std::string fresh = tmp.Path("neu.txt");
    WriteBytes(fresh, "a;b\r\n3;4\r\n5;6\r\n");

    CQoInputFilterTextVar f;
    f.SetFirstRowHasNames(true);
    f.Init(path.c_str());
    EXPECT_EQ(1, f.NumRows());
    // The fresh file takes the place of the input: afterwards its rows are read, and it no longer
    // exists under its own name.
    f.replaceFile(fresh.c_str());
    EXPECT_EQ((std::vector<Row>{{"3", "4"}, {"5", "6"}}), AllRows(f));
    EXPECT_FALSE(CQoFile::Exists(fresh.c_str()));
    EXPECT_EQ("eine Datei des Benutzers", ReadBytes(path + ".old"));

    // A new file that is not there: the old one stays and is read on.
    EXPECT_THROW(f.replaceFile(tmp.Path("fehlt.txt").c_str()), CQoException);
    // The failed call leaves the two rows of the earlier replacement, and path still holds those
    // bytes.
    EXPECT_EQ(2, f.NumRows());
    EXPECT_EQ("a;b\r\n3;4\r\n5;6\r\n", ReadBytes(path));
}

TEST(HostileFiles, DefectMessagesSayWhatHappenedAndCountRowsFromOne)
{
    TempFolder tmp;
    std::string path = tmp.Path("lang.txt");
    struct Case {
        char const *what;
        std::string bytes;
        char const *expect;
    };
    // This single line is 10 characters longer than qolimits::maxRecordLength.
    std::string const longLine(qolimits::maxRecordLength + 10, 'x');
    Case const cases[] = {
        {"a line longer than any record", "a;b\n" + longLine + "\n",
         "Satz 2 (Zeile 2): Satz l\xE4nger als 16777216 Zeichen"},
        {"an encloser left open", "a;b\n\"offen;b\nc;d\n", "Satz 2 (Zeile 2): Begrenzer nicht geschlossen"},
        {"an open encloser in the header", "\"a;b\nc;d\n", "Kopfzeile: Begrenzer nicht geschlossen"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(path, c.bytes);
        CQoInputFilterTextVar f;
        f.SetFirstRowHasNames(c.expect[0] == 'K');
        // Both Init and the full read are inside, because a defect may be reported by either.
        std::string message = ErrorOf([&] {
            f.Init(path.c_str());
            AllRows(f);
        });
        EXPECT_NE(std::string::npos, message.find(c.expect)) << message.substr(0, 200);
    }

    // Ten bytes with a record length of 4 give aaaa, bbbb and cc. The third record has 2
    // characters instead of 4, and the message counts it as record 3.
    WriteBytes(path, "aaaabbbbcc");
    CQoInputFilterTextFix fix;
    fix.RecordLen(4);
    fix.Init(path.c_str());
    std::string message = ErrorOf([&] { AllRows(fix); });
    EXPECT_NE(std::string::npos, message.find("Satz 3: 2 statt 4 Zeichen")) << message;
}
