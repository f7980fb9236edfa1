// The delimited reader against Python's csv module reading the same files.
#include "CQoInputFilterTextVar.h"

#include "PythonPeer.h"
#include "TempFolder.h"
#include "TextFilterTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace {

// Python's reading of peer.csv in the folder, one canonical row per line;
// empty when the peer could not run.
std::string PythonRows(PeerFolder const &folder, char delimiter, char quote, char escape)
{
    // The dialect characters go into the script as numbers passed to chr(), so a tab, quote or
    // backslash needs no escaping inside the Python source.
    std::string text = "import csv\n"
                       "kw = dict(delimiter=chr(" +
                       std::to_string(static_cast<unsigned char>(delimiter)) + "))\n";
    // Without an encloser Python is told QUOTE_NONE, so quote characters are plain text, as for
    // the filter with Encloser(0).
    if (quote)
        text += "kw['quotechar'] = chr(" + std::to_string(static_cast<unsigned char>(quote)) + ")\n";
    else
        text += "kw['quoting'] = csv.QUOTE_NONE\n";
    if (escape)
        text += "kw['escapechar'] = chr(" + std::to_string(static_cast<unsigned char>(escape)) + ")\n";
    // Latin-1 maps each byte to one code point and newline='' lets csv see CR LF inside enclosed
    // fields. Each field goes back to bytes and is hex-printed, so the comparison is byte-exact
    // and a '|' inside a value cannot be mistaken for the separator.
    text += "out = open(os.path.join(folder, 'rows.txt'), 'w', newline='')\n"
            "with open(os.path.join(folder, 'peer.csv'), encoding='latin-1', newline='') as f:\n"
            "    for row in csv.reader(f, **kw):\n"
            "        while row and row[-1] == '': row.pop()\n"
            "        out.write('|'.join(x.encode('latin-1').hex() for x in row) + '\\n')\n"
            "out.close()\n";
    // A failed run gives an empty string, which the test treats as the peer being unavailable.
    if (!RunPython(folder, "csvpeer", text))
        return std::string();
    return ReadBytes(folder.Path("rows.txt"));
}

std::string OurRows(std::string const &path, char delimiter, char quote, char escape)
{
    CQoInputFilterTextVar f;
    f.Delimiter(delimiter);
    f.Encloser(quote);
    f.Escape(escape);
    f.Init(path.c_str());
    // Fields in hex joined by '|', trailing empty fields dropped (Python gives
    // shorter rows where this filter gives empty values).
    std::string out;
    for (bool ok = f.FirstRow(); ok; ok = f.NextRow()) {
        Row row = CurrentRow(f);
        // The filter pads short rows with empty values; Python gives them shorter. For example,
        // the filter's {"x","","",""} and Python's ["x"] both end up as "78".
        while (!row.empty() && row.back().empty())
            row.pop_back();
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i)
                out += '|';
            // Two lowercase hex digits per byte, the same as Python's hex(): 'a' (0x61) becomes
            // "61".
            for (unsigned char c : row[i])
                out += "0123456789abcdef"[c >> 4], out += "0123456789abcdef"[c & 15];
        }
        // Every record ends its line, an empty one too, as Python's write does, so line counts
        // must agree.
        out += "\n";
    }
    return out;
}

// Random records made of the characters that matter to the dialect.
std::string RandomFile(std::mt19937 &random, char delimiter, char quote, char escape, int rows)
{
    std::string const plain = "ab \xE4\xDF\x80xyz12";
    std::string file;
    for (int r = 0; r < rows; ++r) {
        // Each record has one to five fields. Kind 0, or any kind when the dialect has no
        // encloser, gives an unenclosed field; kinds 1 to 5 enclose it.
        int fields = 1 + static_cast<int>(random() % 5);
        for (int i = 0; i < fields; ++i) {
            if (i)
                file += delimiter;
            int kind = static_cast<int>(random() % 6);
            int length = static_cast<int>(random() % 8);
            if (kind == 0 || !quote) {
                for (int k = 0; k < length; ++k)
                    file += plain[random() % plain.size()];
                // In one of four unenclosed fields an escaped delimiter follows, which both
                // readers must keep as a literal character in the value.
                if (escape && random() % 4 == 0)
                    file += std::string(1, escape) + delimiter;
            } else {
                // Enclosed, with delimiters, doubled enclosers, line breaks.
                std::string const special[] = {std::string(1, delimiter), std::string(2, quote), "\r\n", "\n",
                                               escape ? std::string{escape, quote} : std::string()};
                file += quote;
                for (int k = 0; k < length; ++k) {
                    std::size_t pick = random() % 7;
                    file += pick < 5 ? special[pick] : std::string(1, plain[random() % plain.size()]);
                }
                file += quote;
                // Kind 5 adds text after the closing encloser, which both readers must treat
                // alike.
                if (kind == 5)
                    file += "nach"; // text after the closing encloser
            }
        }
        // The last record gets a line end only half the time, so a final line without one is
        // covered. Line ends are LF one time in three and CR LF otherwise.
        if (r + 1 < rows || random() % 2)
            file += (random() % 3 == 0) ? "\n" : "\r\n";
        // About one record in 25 is followed by an extra CR LF, an empty line that both readers
        // must see alike.
        if (random() % 25 == 0)
            file += "\r\n"; // an empty line
    }
    return file;
}

} // namespace

TEST(TextVarPeer, ReadsAsPythonCsvReadsTheSameDialect)
{
    PeerFolder folder;
    if (!folder.Usable())
        PEER_UNAVAILABLE();
    std::string path = folder.Path("peer.csv");
    struct Dialect {
        char delimiter, quote, escape;
    } const dialects[] = {{'\t', '\'', 0}, {';', '"', '\\'}, {'|', 0, '\\'}};
    // A fixed seed writes the same files on every run, so a mismatch reproduces.
    std::mt19937 random(2024);
    for (Dialect const &d : dialects) {
        WriteBytes(path, RandomFile(random, d.delimiter, d.quote, d.escape, 800));
        std::string python = PythonRows(folder, d.delimiter, d.quote, d.escape);
        if (python.empty())
            PEER_UNAVAILABLE();
        ASSERT_EQ(python, OurRows(path, d.delimiter, d.quote, d.escape))
            << "dialect " << int(d.delimiter) << " " << int(d.quote) << " " << int(d.escape);
    }
}
