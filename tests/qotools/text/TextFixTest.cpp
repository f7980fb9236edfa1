/*
 * Tests two text input filters that cut records into columns by given lengths. The fixed-record
 * filter reads records of a set byte length one after another, and the line filter reads one
 * record per line. Each test writes a file into a temporary folder, sets the layout and calls
 * Init, then reads the rows back. Records that are too short or too long go to a RepairScript,
 * which records what it was offered and answers with a scripted choice. A further test writes the
 * fixed layout to a configuration and reads it back.
 */
#include "CQoConfigFile.h"
#include "CQoException.h"
#include "CQoInputFilterTextFix.h"
#include "CQoInputFilterTextVF.h"

#include "TempFolder.h"
#include "TextFilterTestSupport.h"

#include <gtest/gtest.h>

namespace {
// Sets the column count before any lengths, so each index already counts as a column when its
// length is given.
template <class Filter> void SetColumns(Filter &f, std::vector<int> const &lengths)
{
    f.SetNumCols(static_cast<int>(lengths.size()));
    for (std::size_t i = 0; i < lengths.size(); ++i)
        f.ColLen(static_cast<int>(i), lengths[i]);
}
} // namespace

TEST(TextFixRecords, RecordsFollowEachOtherAShortLastOneIsReported)
{
    TempFolder tmp;
    std::string path = tmp.Path("fix.dat");
    // Record length 12: name 6, city 4, code 2; the first record holds names.
    WriteBytes(path, "NAME  ORT CD"
                     "Meier Bonn01"
                     "M\xFCllerK\xF6ln02"
                     "Li    Ulm  3");
    CQoInputFilterTextFix f;
    // Twelve bytes per record, matching the column lengths 6 + 4 + 2 below.
    f.RecordLen(12);
    SetColumns(f, {6, 4, 2});
    f.SetFirstRowHasNames(true);
    f.Init(path.c_str());
    // The file holds four 12-byte records, and the first holds the names, which leaves 3 data
    // rows.
    EXPECT_EQ(3, f.NumRows());
    // Trailing blanks are dropped and leading ones kept: the last record "Li    Ulm  3" cuts into
    // "Li    ", "Ulm " and " 3", which read as "Li", "Ulm" and " 3".
    EXPECT_EQ((std::vector<Row>{{"Meier", "Bonn", "01"}, {"M\xFCller", "K\xF6ln", "02"}, {"Li", "Ulm", " 3"}}),
              AllRows(f));

    // A column beyond the record is cut at its end.
    f.ColLen(2, 5);
    // The code column starts at byte 10, so only 2 of its 5 bytes lie inside the 12-byte record,
    // and the value stays "01".
    ASSERT_TRUE(f.AbsoluteRow(0));
    EXPECT_EQ((Row{"Meier", "Bonn", "01"}), CurrentRow(f));

    // A short last record is reported, trailing line ends are not.
    path = tmp.Path("kurz.dat");
    // Eleven bytes with a record length of 4 give two full records and a 3-byte tail "ccc", which
    // is the short record.
    WriteBytes(path, "aaaabbbbccc");
    f.RecordLen(4);
    SetColumns(f, {2, 2});
    f.SetFirstRowHasNames(false);
    {
        // The script accepts the tail with the replacement "cc", which fills only the first 2-byte
        // column. The call it records shows the bytes offered and the record's name.
        RepairScript script({CQoInterActive::repairTakeOver}, {"cc"});
        f.Init(path.c_str());
        EXPECT_EQ((Row{"cc", ""}), AllRows(f).at(2));
        EXPECT_EQ("ccc", RepairScript::calls.at(0).data);
        EXPECT_EQ("Satz 3", RepairScript::calls.at(0).name);
    }
    {
        // Skipping drops the short record, so only the two full records remain.
        RepairScript script({CQoInterActive::repairSkip});
        f.Init(path.c_str());
        EXPECT_EQ(2u, AllRows(f).size());
    }
    // A CR LF and a 0x1A byte after the last full record are not taken as a short record, so no
    // repair is asked for and 2 rows remain.
    WriteBytes(path, "aaaabbbb\r\n\x1A");
    f.Init(path.c_str());
    EXPECT_EQ(2u, AllRows(f).size());
}

TEST(TextVFLines, LinesAreCutIntoColumnsWhateverEndsThem)
{
    TempFolder tmp;
    std::string path = tmp.Path("vf.txt");
    WriteBytes(path, "Vorspann\r\n"
                     "Name      PLZ  Ort\r\n"
                     "Meier     53111Bonn\r\n"
                     "Li\n"
                     "Schulz    10115Berlin    \r");
    CQoInputFilterTextVF f;
    SetColumns(f, {10, 5, 10});
    // Skip(1) passes over "Vorspann", and the line after it then supplies the column names.
    f.Skip(1);
    f.SetFirstRowHasNames(true);
    f.Init(path.c_str());
    // A line shorter than the layout gives empty trailing columns, as "Li" does. The blanks after
    // "Berlin" are trimmed, and a lone CR ends the last line.
    EXPECT_EQ((std::vector<Row>{{"Meier", "53111", "Bonn"}, {"Li", "", ""}, {"Schulz", "10115", "Berlin"}}),
              AllRows(f));

    // CR LF, LF and CR end lines alike.
    for (std::string end : {"\r", "\n", "\r\n"}) {
        // The doubled line end makes an empty line, which still counts as a row of empty values,
        // so there are 3 rows.
        WriteBytes(path, "Vorspann" + end + "NameOrt" + end + "Li  Ulm" + end + end + "Kai Kiel" + end);
        CQoInputFilterTextVF g;
        SetColumns(g, {4, 4});
        g.Skip(1);
        g.SetFirstRowHasNames(true);
        g.Init(path.c_str());
        // The length of the line end tells which of the three cases failed.
        EXPECT_EQ(3, g.NumRows()) << end.size();
        EXPECT_EQ((std::vector<Row>{{"Li", "Ulm"}, {"", ""}, {"Kai", "Kiel"}}), AllRows(g)) << end.size();
    }
}

TEST(TextVFLines, TextBeyondTheLastColumnIsDefective)
{
    TempFolder tmp;
    std::string path = tmp.Path("lang.txt");
    // "abcdEF" is 6 bytes long, 2 more than the two 2-byte columns take.
    WriteBytes(path, "abcd\nabcdEF\nab  \n");
    CQoInputFilterTextVF f;
    SetColumns(f, {2, 2});
    f.Init(path.c_str());
    ASSERT_TRUE(f.FirstRow());
    // With no repair script in place, the overlong second line throws once it is read.
    EXPECT_THROW(f.NextRow(), CQoException);
    // The accepted replacement "abEF" is cut like any other line, into "ab" and "EF". The name
    // offered gives both the record number and the line number.
    RepairScript script({CQoInterActive::repairTakeOver}, {"abEF"});
    f.Init(path.c_str());
    EXPECT_EQ((std::vector<Row>{{"ab", "cd"}, {"ab", "EF"}, {"ab", ""}}), AllRows(f));
    EXPECT_EQ("Satz 2 (Zeile 2)", RepairScript::calls.at(0).name);
}

TEST(TextFixSettings, TheLayoutRoundTripsThroughTheConfiguration)
{
    CQoInputFilterTextFix fix;
    fix.RecordLen(80);
    SetColumns(fix, {10, 30, 40});
    fix.SetFirstRowHasNames(true);
    CQoConfigFile cfg;
    fix.WriteConfig(cfg, "fix");

    CQoInputFilterTextFix fixBack;
    fixBack.ReadConfig(cfg, "fix");
    EXPECT_EQ(80, fixBack.RecordLen());
    ASSERT_EQ(3, fixBack.NumCols());
    EXPECT_EQ(30, fixBack.ColLen(1));
    // Asking for the length of a column that does not exist gives 0.
    EXPECT_EQ(0, fixBack.ColLen(3)); // no such column
    // A record length below 1 is raised to 1.
    fixBack.RecordLen(-5);
    EXPECT_EQ(1, fixBack.RecordLen());
}
