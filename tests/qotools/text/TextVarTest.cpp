/*
 * Tests the delimited text reader on files written to a temporary folder. It covers enclosed
 * fields that hold delimiters, doubled enclosers and line breaks, the three line-end styles, tab
 * and escape dialects, skipped lines, and short rows padded with empty values. Random access
 * through AbsoluteRow and NumRows is checked, including a file shortened after it was indexed.
 * Records with too many fields either raise a formatError that names the record and line, or go to
 * a RepairScript hook that skips, takes over or stops; a correction callback catches taken-over
 * text that still does not fit. A last test round-trips the settings through CQoConfigFile.
 */
#include "CQoConfigFile.h"
#include "CQoException.h"
#include "CQoFile.h"
#include "CQoInputFilterTextVar.h"

#include "TempFolder.h"
#include "TextFilterTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace {

// Returns a heap filter that callers hold in a VarPtr, so it is released through Delete. By
// default it uses ';' and no row of names.
CQoInputFilterTextVar *OpenVar(std::string const &path, char delimiter = ';', bool names = false)
{
    auto *filter = new CQoInputFilterTextVar;
    filter->Delimiter(delimiter);
    filter->SetFirstRowHasNames(names);
    filter->Init(path.c_str());
    return filter;
}

// unique_ptr calls the filter's own Delete instead of plain delete.
struct Deleter {
    void operator()(CQoInputFilter *f) const { f->Delete(); }
};
typedef std::unique_ptr<CQoInputFilterTextVar, Deleter> VarPtr;

} // namespace

TEST(TextVarReading, EnclosedFieldsHoldDelimitersQuotesAndLineBreaks)
{
    TempFolder tmp;
    std::string path = tmp.Path("a.csv");
    // The name row is not returned. A doubled quote inside an enclosed field gives one quote. The
    // ";;" line ends in LF alone and gives three empty values, and the last record is read without
    // a line end.
    WriteBytes(path, "Name;Ort;Notiz\r\n"
                     "\"M\xFCller; Hans\";Berlin;\"sagt \"\"hallo\"\"\"\r\n"
                     "Meier;;\"zwei\r\nZeilen\"\r\n"
                     ";;\n"
                     "Schulz;Bonn;letzte ohne Zeilenende");
    VarPtr f(OpenVar(path, ';', true));
    EXPECT_EQ((std::vector<Row>{{"M\xFCller; Hans", "Berlin", "sagt \"hallo\""},
                                {"Meier", "", "zwei\r\nZeilen"},
                                {"", "", ""},
                                {"Schulz", "Bonn", "letzte ohne Zeilenende"}}),
              AllRows(*f));

    // Short values at the end of the reader's first block and at the end of
    // the file (values are copied with a fixed-size move that reads past them).
    std::string const filler(4081, 'f');
    WriteBytes(path, "a;b\r\n" + filler + ";f\r\nxy;z\r\nend;e");
    VarPtr g(OpenVar(path, ';', true));
    EXPECT_EQ((std::vector<Row>{{filler, "f"}, {"xy", "z"}, {"end", "e"}}), AllRows(*g));

    // An empty file has no rows; a missing one raises naming it.
    WriteBytes(path, "");
    // With a name row, an empty file gives zero rows, and AbsoluteRow(0) is false.
    CQoInputFilterTextVar empty;
    empty.SetFirstRowHasNames(true);
    empty.Init(path.c_str());
    EXPECT_EQ(0, empty.NumRows());
    EXPECT_FALSE(empty.AbsoluteRow(0));
    // Init on a missing path raises a CQoException whose message holds the file name; after that,
    // FirstRow finds no row.
    try {
        empty.Init(tmp.Path("fehlt.csv").c_str());
        FAIL() << "a missing file must raise";
    } catch (CQoException const &e) {
        EXPECT_NE(std::string::npos, std::string(e.Message()).find("fehlt.csv"));
    }
    EXPECT_FALSE(empty.FirstRow());
}

TEST(TextVarReading, CrLfAndCrEndLinesAlikeTabEscapeSkipAndShortRows)
{
    TempFolder tmp;
    std::string path = tmp.Path("ende.csv");
    for (std::string end : {"\r", "\n", "\r\n"}) {
        SCOPED_TRACE(end.size() == 2 ? "CR LF" : end == "\r" ? "CR" : "LF");
        // The last three lines end in CR LF, CR and LF whatever `end` is, so mixed line ends must
        // work in one file. The enclosed break inside "Bonn…Nord" is kept as written, and the
        // doubled end gives the empty record {"", ""}.
        WriteBytes(path, "Vorspann" + end + "Name;Ort" + end + "Meier;\"Bonn" + end + "Nord\"" + end + end +
                             "Li;Ulm\r\nSchulz;Berlin\rKoch;Kiel\n");
        CQoInputFilterTextVar f;
        f.Delimiter(';');
        // Skip(1) drops "Vorspann" before the name row is read; ColName counts columns from 0.
        f.Skip(1);
        f.SetFirstRowHasNames(true);
        f.Init(path.c_str());
        CQoString name;
        f.ColName(1, name);
        EXPECT_STREQ("Ort", name);
        EXPECT_EQ(5, f.NumRows());
        EXPECT_EQ(
            (std::vector<Row>{
                {"Meier", "Bonn" + end + "Nord"}, {"", ""}, {"Li", "Ulm"}, {"Schulz", "Berlin"}, {"Koch", "Kiel"}}),
            AllRows(f));
    }

    // Tab, escape, no encloser, skipped lines and short rows.
    path = tmp.Path("t.txt");
    // Skip(2) drops both header lines. Quotes are removed without calling Encloser, so '"' is the
    // default. A backslash before the tab keeps it in the value ("a\tb") and escapes the quote
    // inside "q\"q". The short record "x" is padded to four values.
    WriteBytes(path, "Kopfzeile \"ohne\" Ende\nnoch eine\n"
                     "a\\\tb\t\"c\"\td\n"
                     "x\n"
                     "\"q\\\"q\"\t2\t3\t4\n");
    CQoInputFilterTextVar f;
    f.Delimiter('\t');
    f.Escape('\\');
    f.Skip(2);
    f.Init(path.c_str());
    EXPECT_EQ((std::vector<Row>{{"a\tb", "c", "d", ""}, {"x", "", "", ""}, {"q\"q", "2", "3", "4"}}), AllRows(f));

    // With encloser and escape turned off, a new Init reads the same bytes literally: the
    // backslash stays and the tab after it splits the field.
    f.Encloser(0);
    f.Escape(0);
    f.Init(path.c_str());
    EXPECT_EQ((Row{"a\\", "b", "\"c\"", "d"}), AllRows(f)[0]);
}

TEST(TextVarIndex, AbsoluteRowSeeksToAnyRowAndRaisesWhereTheFileWasCut)
{
    TempFolder tmp;
    std::string path = tmp.Path("n.csv");
    std::string text = "id;wert\n";
    // Values of ids 0, 97, 194 and so on hold a line break, so record numbers and line numbers
    // part ways.
    for (int i = 0; i < 5000; ++i)
        text += std::to_string(i) + ";\"w" + std::to_string(i * 7) + (i % 97 == 0 ? "\nx" : "") + "\"\n";
    WriteBytes(path, text);
    VarPtr f(OpenVar(path, ';', true));
    // Seeking before any full pass must walk the file to row 4321; the later NumRows must not move
    // the current row.
    EXPECT_TRUE(f->AbsoluteRow(4321)); // before any full pass: walks there
    EXPECT_EQ("4321", CurrentRow(*f)[0]);
    EXPECT_EQ(5000, f->NumRows());
    EXPECT_EQ("4321", CurrentRow(*f)[0]) << "counting keeps the current row";
    std::mt19937 random(7);
    // Random seeks go both backward and forward; each must give both the id and its value, line
    // break included.
    for (int k = 0; k < 500; ++k) {
        long row = static_cast<long>(random() % 5000);
        ASSERT_TRUE(f->AbsoluteRow(row));
        Row r = CurrentRow(*f);
        ASSERT_EQ(std::to_string(row), r[0]);
        ASSERT_EQ("w" + std::to_string(row * 7) + (row % 97 == 0 ? "\nx" : ""), r[1]);
    }
    // Rows count from 0, so 5000 is one past the last.
    EXPECT_FALSE(f->AbsoluteRow(5000));

    // A file cut short while reading raises; what is left stays readable.
    path = tmp.Path("kurz.csv");
    text.clear();
    for (int i = 0; i < 300000; ++i)
        text += "zeile;" + std::to_string(i) + "\n";
    WriteBytes(path, text);
    VarPtr cut(OpenVar(path));
    ASSERT_EQ(300000, cut->NumRows());
    // After indexing, the file is cut to half. A seek beyond the cut raises; row 10 is still read
    // afterwards.
    ASSERT_TRUE(cut->AbsoluteRow(0)); // what is in memory now is the start
    std::filesystem::resize_file(path, text.size() / 2);
    EXPECT_THROW(cut->AbsoluteRow(299999), CQoException);
    // Still usable for what is left.
    EXPECT_TRUE(cut->AbsoluteRow(10));
    EXPECT_EQ((Row{"zeile", "10"}), CurrentRow(*cut));
}

TEST(TextVarDefects, WithoutHookARecordRaisesWithItsRowAHookSkipsTakesOverOrStops)
{
    TempFolder tmp;
    std::string path = tmp.Path("r.csv");
    // The name row sets two columns; "3;4;5" and "8;9;10" each have three fields.
    WriteBytes(path, "a;b\n1;2\n3;4;5\n6;7\n8;9;10\n11;12\n");
    {
        VarPtr f(OpenVar(path, ';', true));
        ASSERT_TRUE(f->FirstRow());
        try {
            f->NextRow();
            FAIL() << "three fields in a two-column file must raise";
        } catch (CQoException const &e) {
            EXPECT_EQ(CQoException::formatError, e.Code());
            // Counted as the user counts: the second record, on the file's third line.
            EXPECT_NE(std::string::npos, std::string(e.Message()).find("Satz 2 (Zeile 3):")) << e.Message();
        }
        EXPECT_EQ(1, f->WrongInputCount());
    }
    {
        // The hook's answers go in order, paired with texts: skip the first bad record, then take
        // over the second, replacing it with "8;9+10\r\n". Its data starts at the bad record and
        // runs to the end of the file.
        RepairScript script({CQoInterActive::repairSkip, CQoInterActive::repairTakeOver}, {"", "8;9+10\r\n"});
        VarPtr f(OpenVar(path, ';', true));
        EXPECT_EQ((std::vector<Row>{{"1", "2"}, {"6", "7"}, {"8", "9+10"}, {"11", "12"}}), AllRows(*f));
        ASSERT_EQ(2u, RepairScript::calls.size());
        EXPECT_EQ("3;4;5\n6;7\n8;9;10\n11;12\n", RepairScript::calls[0].data);
        EXPECT_EQ(6, RepairScript::calls[0].pos);
        // A record is named by its place in the file, the skipped one counted:
        // in the message and, while the hook decides, for the dialog.
        EXPECT_EQ(0u, std::string(f->LastWrongInput().Str()).find("Satz 4 (Zeile 5):")) << f->LastWrongInput().Str();
        EXPECT_EQ("Satz 2 (Zeile 3)", RepairScript::calls[0].name);
        EXPECT_EQ("Satz 4 (Zeile 5)", RepairScript::calls[1].name);
        // The record name is only set while the hook or correction runs.
        EXPECT_EQ("", std::string(CQoInterActive::RepairRecordName().Str())) << "named beyond the hook's call";
        // Going back does not ask again.
        ASSERT_TRUE(f->AbsoluteRow(2));
        EXPECT_EQ((Row{"8", "9+10"}), CurrentRow(*f));
        EXPECT_EQ(2u, RepairScript::calls.size());
    }
    {
        RepairScript script({CQoInterActive::repairStop});
        VarPtr f(OpenVar(path, ';', true));
        ASSERT_TRUE(f->FirstRow());
        EXPECT_THROW(f->NextRow(), CQoException);
    }
    {
        // An encloser left open at the end: the offered next record is the line after it.
        WriteBytes(path, "1;2\n3;\"vier\n5;6");
        RepairScript script({CQoInterActive::repairSkip});
        VarPtr f(OpenVar(path));
        EXPECT_EQ((std::vector<Row>{{"1", "2"}, {"5", "6"}}), AllRows(*f));
        ASSERT_EQ(1u, RepairScript::calls.size());
        EXPECT_EQ(8, RepairScript::calls[0].pos);
    }
    {
        // A line break inside a value: records and lines part ways.
        WriteBytes(path, "a;b\r\n1;\"x\ny\"\r\n2;3;4\r\n5;6\r\n");
        RepairScript script({CQoInterActive::repairSkip});
        VarPtr f(OpenVar(path, ';', true));
        EXPECT_EQ((std::vector<Row>{{"1", "x\ny"}, {"5", "6"}}), AllRows(*f));
        EXPECT_EQ(0u, std::string(f->LastWrongInput().Str()).find("Satz 2 (Zeile 4):")) << f->LastWrongInput().Str();
        EXPECT_EQ("Satz 2 (Zeile 4)", RepairScript::calls.at(0).name);
    }
}

TEST(TextVarDefects, ATakenOverRecordThatStillDoesNotFitGoesToTheCorrection)
{
    TempFolder tmp;
    std::string path = tmp.Path("c.csv");
    WriteBytes(path, "a;b\n3;4;5\n6;7\n");
    // These are static because a lambda turned into a function pointer with '+' cannot capture.
    static int corrections;
    static std::string correctedName; // as the correction dialog shows it
    corrections = 0;
    {
        // The taken-over text "3;4;5;6" still has too many fields, so the correction runs once.
        // Its "3;4,5" fits, and returning 1 accepts it.
        RepairScript script({CQoInterActive::repairTakeOver}, {"3;4;5;6"});
        CQoInterActive::SetCorrectRepair(+[](CQoString &record) {
            ++corrections;
            correctedName = CQoInterActive::RepairRecordName().Str();
            record = "3;4,5";
            return 1;
        });
        VarPtr f(OpenVar(path, ';', true));
        EXPECT_EQ((std::vector<Row>{{"3", "4,5"}, {"6", "7"}}), AllRows(*f));
        EXPECT_EQ(1, corrections);
        EXPECT_EQ("Satz 1 (Zeile 2)", correctedName);
        EXPECT_EQ("", std::string(CQoInterActive::RepairRecordName().Str()));
    }
    {
        // The correction gives up: the record raises.
        RepairScript script({CQoInterActive::repairTakeOver}, {"3;4;5;6"});
        // Returning 0 gives up the correction, so the first record raises.
        CQoInterActive::SetCorrectRepair(+[](CQoString &) { return 0; });
        VarPtr f(OpenVar(path, ';', true));
        EXPECT_THROW(f->FirstRow(), CQoException);
    }
}

TEST(TextVarSettings, ConfigurationRoundTripAndBadValues)
{
    CQoInputFilterTextVar a;
    a.Delimiter('\t');
    a.Encloser('\'');
    a.Escape('\\');
    a.Skip(3);
    a.CharSet(CQoFile::ansimix);
    a.SetFirstRowHasNames(true);
    CQoConfigFile cfg;
    a.WriteConfig(cfg, "Eingabe");
    CQoInputFilterTextVar b;
    b.ReadConfig(cfg, "Eingabe");
    EXPECT_EQ(
        (std::vector<int>{'\t', '\'', '\\', 3, CQoFile::ansimix, 1}),
        (std::vector<int>{b.Delimiter(), b.Encloser(), b.Escape(), b.Skip(), b.CharSet(), b.GetFirstRowHasNames()}));

    // An unknown character set is ignored and the old value stays; a line break as delimiter
    // raises.
    b.CharSet(12345); // not a character set: ignored
    EXPECT_EQ(CQoFile::ansimix, b.CharSet());
    EXPECT_THROW(b.Delimiter('\n'), CQoException);
}
