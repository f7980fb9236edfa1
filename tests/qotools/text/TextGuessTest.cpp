// What a text file most likely is, guessed from its first lines: checked on
// files of the system that no one here wrote (Debian's distro-info tables,
// the time-zone tab files), and on the shapes of files users bring.
#include "CQoFile.h"
#include "CQoTextGuess.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A file of the host system, as this build reaches it (under Wine through Z:).
std::string HostFile(std::string const &unixPath)
{
#ifdef _WIN32
    std::string path = "Z:" + unixPath;
    for (char &c : path)
        c = c == '/' ? '\\' : c;
    return path;
#else
    return unixPath;
#endif
}

struct Expect {
    char const *name;
    int charSet;
    bool mark;
    int skip; // -1: some, not counted here
    char delimiter;
    char encloser;
    bool names;
};

void Check(CQoTextGuess const &g, Expect const &e)
{
    SCOPED_TRACE(e.name);
    EXPECT_EQ(e.charSet, g.CharSet());
    EXPECT_EQ(e.mark, g.ByteOrderMark());
    if (e.skip < 0) {
        EXPECT_GT(g.SkipLines(), 0);
    } else {
        EXPECT_EQ(e.skip, g.SkipLines());
    }
    EXPECT_EQ(e.delimiter, g.Delimiter());
    EXPECT_EQ(e.encloser, g.Encloser());
    EXPECT_EQ(e.names, g.FirstRowHasNames());
}

} // namespace

TEST(TextGuess, SystemFilesNoOneHereWrote)
{
    struct Case {
        char const *path;
        Expect expect;
        int columns;
    };
    std::vector<Case> const cases = {
        // version,codename,series,created,release,eol,...: names over numbers and dates.
        {"/usr/share/distro-info/debian.csv", {"debian.csv", CQoFile::ansi, false, 0, ',', 0, true}, 8},
        {"/usr/share/distro-info/ubuntu.csv", {"ubuntu.csv", CQoFile::ansi, false, 0, ',', 0, true}, 0},
        // Comments first, then codes, coordinates and zone names: no names line.
        {"/usr/share/zoneinfo/zone.tab", {"zone.tab", CQoFile::ansi, false, -1, '\t', 0, false}, 0},
        // Country names in UTF-8 (C\u00f4te d'Ivoire, Cura\u00e7ao).
        {"/usr/share/zoneinfo/iso3166.tab", {"iso3166.tab", CQoFile::utf8, false, -1, '\t', 0, false}, 2},
    };
    for (Case const &c : cases) {
        if (!std::filesystem::exists(HostFile(c.path)))
            GTEST_SKIP() << c.path << " is not installed";
        CQoTextGuess g;
        ASSERT_TRUE(g.Look(HostFile(c.path).c_str())) << c.path;
        Check(g, c.expect);
        if (c.columns) {
            EXPECT_EQ(c.columns, g.Columns()) << c.path;
        }
    }
}

TEST(TextGuess, ShapesOfFilesUsersBring)
{
    struct Case {
        std::string bytes;
        bool complete;
        Expect expect;
    };
    std::string const german = "Name;Ort;Betrag\r\n"
                               "M\xFCller;K\xF6ln;1,50\r\n"
                               "\"Meier; Sohn\";Berlin;12\r\n";
    std::vector<Case> const cases = {
        {german, true, {"Windows-1252, ';', decimal commas", CQoFile::ansi, false, 0, ';', '"', true}},
        {"\xEF\xBB\xBF"
         "a,b\nx,y\n",
         true,
         {"UTF-8 mark, all text", CQoFile::utf8, true, 0, ',', 0, false}},
        {std::string("\xFF\xFE"
                     "a\0\t\0"
                     "1\0\n\0"
                     "b\0\t\0"
                     "2\0",
                     16),
         true,
         {"UTF-16 spreadsheet text", CQoFile::utf16, true, 0, '\t', 0, false}},
        {"Stra\xC3\x9F"
         "e|Nr\nHauptstra\xC3\x9F"
         "e|5\n",
         true,
         {"UTF-8 without mark", CQoFile::utf8, false, 0, '|', 0, true}},
        {"Nur ein Feld\nnoch eins, mit Komma\nund noch eins\nund das vierte\n",
         true,
         {"prose: one column", CQoFile::ansi, false, 0, 0, 0, false}},
        {"'a b';'c'\n'd';'e'\n", true, {"single quotes", CQoFile::ansi, false, 0, ';', '\'', false}},
        // A sample cut inside a two-byte character is still UTF-8; its cut line does not count.
        {"Name,Ort\nM\xC3\xBCller,K\xC3", false, {"cut sample", CQoFile::utf8, false, 0, ',', 0, false}},
    };
    for (Case const &c : cases) {
        CQoTextGuess g;
        ASSERT_TRUE(g.LookAt(reinterpret_cast<unsigned char const *>(c.bytes.data()), c.bytes.size(), c.complete))
            << c.expect.name;
        Check(g, c.expect);
    }
    CQoTextGuess none;
    EXPECT_FALSE(none.LookAt(nullptr, 0, true));
    EXPECT_FALSE(none.Look(HostFile("/nonexistent/qotools-guess.csv").c_str()));
}
