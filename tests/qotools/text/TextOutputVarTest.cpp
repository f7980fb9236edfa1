// The delimited text output: its dialects read back by Python's csv module,
// the preview text, bad settings and the configuration keys.
#include "CQoConfigFile.h"
#include "CQoException.h"
#include "CQoFile.h"
#include "CQoOutputFilterTextVar.h"

#include "PythonPeer.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fills a single row and has WriteRow put the line into a string instead of a file, then returns
// that line including its CR LF.
std::string Line(CQoOutputFilterTextVar &out, std::vector<std::string> const &values)
{
    out.NumCols(int(values.size()));
    out.InitRow();
    for (std::size_t c = 0; c < values.size(); ++c)
        out.Value(int(c), values[c].c_str());
    CQoString text;
    EXPECT_TRUE(out.WriteRow(&text));
    return std::string(text.Str());
}

// Values that test the quoting: delimiters, enclosers, escapes, line
// breaks, blanks, empty fields and umlauts.
std::vector<std::vector<std::string>> const kRows = {
    {"a", "b;c", "say \"hi\"", ""},
    {"", "", "", ""},
    {"zwei\r\nZeilen", "nur\nLF", "back\\slash", "tab\there"},
    {" blank ", "\"", "'quoted'", "\xE4\xF6\xFC\xDF\xC4"},
    {"a,b", "x|y", "\\\"", "end;"},
};

// A zero encloser or escape means the dialect has none.
struct Dialect {
    char const *name;
    char delimiter, encloser, escape;
    bool force;
    char const *python; // the csv.reader arguments that read it
};

// "forced" reads back with the same arguments as "semicolon", since an enclosed value parses the
// same either way. "no encloser" must escape delimiters and line breaks, so Python reads it with
// QUOTE_NONE and a backslash escape.
std::vector<Dialect> const kDialects = {
    {"semicolon", ';', '"', 0, false, "delimiter=';', quotechar='\"', doublequote=True"},
    {"forced", ';', '"', 0, true, "delimiter=';', quotechar='\"', doublequote=True"},
    {"escape", ';', '"', '\\', false, "delimiter=';', quotechar='\"', doublequote=False, escapechar='\\\\'"},
    {"no encloser", ',', 0, '\\', false, "delimiter=',', quoting=csv.QUOTE_NONE, escapechar='\\\\'"},
};

} // namespace

TEST(TextOutputVarPeer, PythonCsvReadsEveryDialectBack)
{
    PeerFolder folder;
    if (!folder.Usable())
        PEER_UNAVAILABLE();
    std::string script = "import csv\nresults = []\n";
    for (Dialect const &d : kDialects) {
        std::string path = folder.Path((std::string(d.name) + ".csv").c_str());
        CQoFile file;
        // Opened in binary, so line breaks inside values reach the file unchanged.
        ASSERT_TRUE(file.Open(path.c_str(), CQoFile::write | CQoFile::create | CQoFile::binary));
        CQoOutputFilterTextVar out;
        out.Delimiter(d.delimiter);
        out.Encloser(d.encloser);
        out.Escape(d.escape);
        out.ForceEncloser(d.force);
        out.WriteHeaderFlag(true);
        out.NumCols(4);
        // The header names hold a non-ASCII byte, the delimiter and quotes, so the header is
        // quoted like the data.
        char const *names[] = {"Name",
                               "Stra\xDF"
                               "e",
                               "a;b", "\"x\""};
        for (int c = 0; c < 4; ++c)
            out.ColumnName(c, names[c]);
        out.UseFile(&file, true);
        ASSERT_TRUE(out.Init()) << d.name;
        ASSERT_TRUE(out.WriteHeader());
        for (auto const &row : kRows) {
            out.InitRow();
            for (std::size_t c = 0; c < row.size(); ++c)
                out.Value(int(c), row[c].c_str());
            ASSERT_TRUE(out.WriteRow());
        }
        out.ReleaseFile();
        // Read as cp1252 because the values are single bytes such as 0xE4. newline='' leaves
        // embedded CR LF to the csv reader.
        script += std::string("with open(os.path.join(folder, '") + d.name +
                  ".csv'), newline='', encoding='cp1252') as f:\n    results.append(list(csv.reader(f, " + d.python +
                  ")))\n";
    }
    // Every row as its fields in hex, joined by '|'; one line per row, dialects one after another.
    script += "with open(os.path.join(folder, 'rows.txt'), 'w') as out:\n"
              "    for rows in results:\n"
              "        for row in rows:\n"
              "            out.write('|'.join(f.encode('cp1252').hex() for f in row) + '\\n')\n";
    if (!RunPython(folder, "readcsv", script))
        PEER_UNAVAILABLE();

    // Writes each field as two lowercase hex digits per byte and joins the fields with '|', the
    // same shape the Python side writes. For example, {"a", ""} becomes "61|".
    auto hex = [](std::vector<std::string> const &row) {
        std::string out;
        for (std::size_t c = 0; c < row.size(); ++c) {
            out += c ? "|" : "";
            for (unsigned char b : row[c])
                out += "0123456789abcdef"[b >> 4], out += "0123456789abcdef"[b & 15];
        }
        return out;
    };
    // One dialect's lines: the header followed by the 5 rows, 6 lines in all.
    std::vector<std::string> expected = {hex({"Name",
                                              "Stra\xDF"
                                              "e",
                                              "a;b", "\"x\""})};
    for (auto const &row : kRows)
        expected.push_back(hex(row));
    std::vector<std::string> lines = ReadPeerLines(folder.Path("rows.txt"));
    // Four dialects of 6 lines each make 24 lines.
    ASSERT_EQ(kDialects.size() * expected.size(), lines.size());
    // Line i belongs to dialect i / 6 and row i % 6.
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(expected[i % expected.size()], lines[i])
            << kDialects[i / expected.size()].name << " row " << i % expected.size();
}

TEST(TextOutputVar, PreviewTextIsExactlyTheLine)
{
    CQoOutputFilterTextVar out; // ';' and '"', no escape
    // "b;c" is enclosed because it holds the delimiter, and "x\"y" is enclosed with its quote
    // doubled. The empty last value stays bare.
    EXPECT_EQ("a;\"b;c\";\"x\"\"y\";\r\n", Line(out, {"a", "b;c", "x\"y", ""}));
    out.ForceEncloser(true);
    // Forced enclosing encloses even the empty value.
    EXPECT_EQ("\"a\";\"\"\r\n", Line(out, {"a", ""}));
    out.ForceEncloser(false);

    // A single empty column is not an empty line.
    EXPECT_EQ("\"\"\r\n", Line(out, {""}));
    EXPECT_EQ(0, out.wroteBytes()) << "the preview writes nothing anywhere";

    // A stop byte anywhere in a longer value: values are scanned eight bytes
    // at a time and their tails byte by byte.
    for (std::size_t length = 1; length <= 20; ++length)
        for (std::size_t at = 0; at < length; ++at)
            for (char stop : {';', '"', '\n'}) {
                // Puts each stop byte at every position in values of 1 to 20 bytes, so it lands
                // both in a full 8-byte block and in a tail. For example, length 9 with the byte
                // at index 8 puts it in the tail.
                std::string value(length, 'v');
                value[at] = stop;
                std::string enclosed = value;
                // The doubled quote goes in at the quote's own position.
                if (stop == '"')
                    enclosed.insert(at, 1, '"');
                ASSERT_EQ("\"" + enclosed + "\"\r\n", Line(out, {value})) << length << " " << at;
            }
    // A value with no stop byte is written without an encloser.
    EXPECT_EQ(std::string(20, 'v') + "\r\n", Line(out, {std::string(20, 'v')}));

    out.Delimiter('\t');
    out.Encloser(0);
    out.Escape('\\');
    // With no encloser, the escape goes before each tab, backslash, CR and LF. "a\tb" is written
    // as a, backslash, tab, b.
    EXPECT_EQ("a\\\tb\t\\\\\tz\\\r\\\n\r\n", Line(out, {"a\tb", "\\", "z\r\n"}));
}

TEST(TextOutputVar, SettingsThatCannotMakeAReadableFileAreRefused)
{
    TempFolder tmp;
    std::string path = tmp.Path("bad.csv");
    CQoFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CQoFile::write | CQoFile::create | CQoFile::binary));
    CQoOutputFilterTextVar out;
    out.UseFile(&file, false);
    // Returns the message of the exception Init throws, or an empty string if it throws none.
    auto initError = [&]() {
        try {
            out.Init();
        } catch (CQoException const &e) {
            return std::string(e.Message());
        }
        return std::string();
    };
    out.Delimiter(0);
    // A zero delimiter is refused.
    EXPECT_NE(std::string::npos, initError().find("kein Trennzeichen"));
    out.Delimiter('"');
    // A delimiter equal to the encloser '"' is refused.
    EXPECT_NE(std::string::npos, initError().find("nicht gleich"));
    out.Delimiter(';');
    out.Escape(';');
    // An escape equal to the delimiter is refused.
    EXPECT_NE(std::string::npos, initError().find("Escape"));
    out.Escape(0);

    // Neither encloser nor escape: a value with the delimiter cannot be written.
    out.Encloser(0);
    // Having neither an encloser nor an escape passes Init. The refusal comes only when a value
    // needs one of them.
    ASSERT_TRUE(out.Init());
    out.NumCols(2);
    out.InitRow();
    out.Value(0, "ok");
    // The empty second column still gets its delimiter, which gives "ok;".
    ASSERT_TRUE(out.WriteRow());
    out.Value(1, "a;b");
    // Rows that throw write nothing, so the file holds only the first line.
    EXPECT_THROW(out.WriteRow(), CQoException);
    out.Value(1, "zwei\nZeilen");
    EXPECT_THROW(out.WriteRow(), CQoException);
    out.ReleaseFile();
    file.Close();
    EXPECT_EQ("ok;\r\n", ReadBytes(path));
}

TEST(TextOutputVar, DosCharacterSetAndSettingsRoundTrip)
{
    TempFolder tmp;
    std::string path = tmp.Path("dos.csv");
    CQoFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CQoFile::write | CQoFile::create));
    CQoOutputFilterTextVar out;
    // The ascii character set converts the bytes written, as the expected file shows: 0xF6 comes
    // out as 0x94, 0xDF as 0xE1 and 0xC4 as 0x8E.
    out.FileCharSet(CQoFile::ascii);
    out.Delimiter('|');
    out.Encloser('\'');
    out.Escape('\\');
    out.ForceEncloser(true);
    out.WriteHeaderFlag(true);
    out.NumCols(1);
    out.ColumnName(0, "Gr\xF6\xDF"
                      "e");
    out.UseFile(&file, true);
    ASSERT_TRUE(out.Init());
    out.WriteHeader();
    out.InitRow();
    // With an escape set, the apostrophe inside the '-enclosed value gets a backslash instead of
    // being doubled.
    out.Value(0, "\xC4rger's");
    out.WriteRow();
    out.ReleaseFile();
    EXPECT_EQ("'Gr\x94\xE1"
              "e'\r\n'\x8Erger\\'s'\r\n",
              ReadBytes(path));

    CQoConfigFile cfg;
    out.WriteConfig(cfg, "Csv");
    CQoOutputFilterTextVar copy;
    copy.ReadConfig(cfg, "Csv");
    // All six settings come back, the two flags as 1.
    EXPECT_EQ((std::vector<int>{'|', '\'', '\\', 1, 1, CQoFile::ascii}),
              (std::vector<int>{copy.Delimiter(), copy.Encloser(), copy.Escape(), copy.ForceEncloser(),
                                copy.WriteHeaderFlag(), copy.FileCharSet()}));

    // A tab survives as a tab, "none" as none.
    out.Delimiter('\t');
    out.Escape(0);
    // Writing over the same section replaces the old delimiter and escape, and a tab and a zero
    // escape both come back unchanged.
    out.WriteConfig(cfg, "Csv");
    copy.ReadConfig(cfg, "Csv");
    EXPECT_EQ('\t', copy.Delimiter());
    EXPECT_EQ(0, copy.Escape());
}
