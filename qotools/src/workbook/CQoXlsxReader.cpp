/*
 * Reads an .xlsx workbook out of its zip archive and hands out one sheet at a time as rows of
 * typed cells. Open finds the workbook part through the content types or the fixed path. It reads
 * the workbook's relationships to map each sheet to its part, then loads the shared strings
 * (converted to Windows-1252) and a date flag per cell style. OpenSheet reads one sheet's XML and
 * makes a first pass with ReadRawRow to widen the used range over every recorded cell, then
 * restarts the scanner. NextRow then returns rows in order from the range's first row, copying in
 * the cells of a parsed row when its number comes up. Close swaps in a fresh Impl and keeps only
 * the path.
 */
#include "CQoXlsxReader.h"

#include "CQoException.h"
#include "../core/QoPathParts.h"
#include "QoNumberFormat.h"
#include "QoXmlScanner.h"
#include "QoWorkbookShared.h"
#include "QoZipArchive.h"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <map>

namespace {

// Excel's own limits of a sheet; a reference beyond them is a damaged file.
constexpr long maxRow = 1048576;
// 16384 is column XFD; ParseReference and ReadCell reject anything beyond it.
constexpr int maxColumn = 16384;
// Days between the 1904 and the 1900 date systems.
constexpr double days1904 = 1462;
// Shared strings of a workbook (4 bytes of index each, besides the text) and
// entries of its style tables: far more than Excel itself writes (it stops
// at 64,000 cell formats), few enough that a crafted part cannot make the
// tables outgrow the part.
constexpr std::size_t maxSharedStrings = 1u << 24;
// The one limit bounds both the custom number formats and the cellXfs entries in LoadStyles.
constexpr std::size_t maxStyles = 1u << 16;

bool EndsWith(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Resolves XML entities in raw attribute text through the scanner's own decoder.
std::string Decoded(std::string_view raw)
{
    std::string out;
    QoXmlScanner::Decode(raw, out);
    return out;
}

// Converts UTF-8 to the Windows-1252 text that sheet names and cell texts are kept in.
std::string Ansi(std::string_view utf8)
{
    std::string out;
    QoAppendUtf8AsAnsi(utf8, out);
    return out;
}

// "xl/" for "xl/workbook.xml".
std::string Folder(std::string const &part)
{
    // Empty when the part has no folder, so relative targets then resolve from the package root.
    std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relationship target, absolute in the package or relative to `base`,
// as a zip member name.
std::string ResolveTarget(std::string const &base, std::string const &target)
{
    // A leading slash marks a package-absolute target; otherwise the target is appended to the
    // base, e.g. "xl/" + "worksheets/sheet1.xml", and the parts from QoPathParts are rejoined with
    // single slashes and no leading one.
    std::string joined = !target.empty() && target[0] == '/' ? target.substr(1) : base + target;
    std::string out;
    for (std::string const &p : QoPathParts(joined))
        out += (out.empty() ? "" : "/") + p;
    return out;
}

// Only spaces and tabs are trimmed; from_chars rejects a leading '+', fails on empty text, and the
// whole remainder must be consumed, so "12a" fails.
bool ParseLong(std::string_view text, long &value)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Unlike ParseLong this also trims CR and LF and allows one leading '+'; isfinite rejects the
// "inf" and "nan" that from_chars would accept, and an out-of-range value fails through its error
// code.
bool ParseDouble(std::string_view text, double &value)
{
    while (!text.empty() &&
           (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && std::isfinite(value);
}

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar.
long DaysFromCivil(long y, long m, long d)
{
    // Shifting the year so it starts in March puts the leap day last. Trace for 1970-01-01: y =
    // 1969, era 4, yoe 369, doy 306, doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    long era = (y >= 0 ? y : y - 399) / 400;
    long yoe = y - era * 400;
    long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// An ISO 8601 date ("2026-12-06", optionally "T10:30:00.5") as an Excel
// serial in the 1900 system, which counts the nonexistent 1900-02-29.
bool ParseIsoDate(std::string_view text, double &serial)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    double s = 0;
    auto number = [&](std::size_t at, std::size_t digits, int &out) {
        if (at + digits > text.size())
            return false;
        auto r = std::from_chars(text.data() + at, text.data() + at + digits, out);
        return r.ec == std::errc() && r.ptr == text.data() + at + digits;
    };
    // The length checks come before each index into text, so short input fails instead of reading
    // past the end; number() checks its own range.
    if (!number(0, 4, y) || text.size() < 10 || text[4] != '-' || !number(5, 2, mo) || text[7] != '-' ||
        !number(8, 2, d))
        return false;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || y < 1900 || y > 9999)
        return false;
    if (text.size() > 10) {
        // Seconds start at index 17 and may carry a fraction and a trailing 'Z'; any other zone
        // offset fails in ParseDouble.
        if (text[10] != 'T' || !number(11, 2, h) || text.size() < 19 || text[13] != ':' || !number(14, 2, mi) ||
            text[16] != ':')
            return false;
        std::string_view rest = text.substr(17);
        if (!rest.empty() && rest.back() == 'Z')
            rest.remove_suffix(1);
        if (!ParseDouble(rest, s) || h > 23 || mi > 59 || s < 0 || s >= 61)
            return false;
    }
    // Counts days from 1899-12-30. For 1900-03-01 that is 61, which is already Excel's serial;
    // 1900-02-28 gives 60 and becomes 59, and 1900-01-01 gives 2 and becomes 1.
    long days = DaysFromCivil(y, mo, d) - DaysFromCivil(1899, 12, 30);
    if (days < 61)
        days -= 1; // before 1900-03-01 Excel's count is one lower
    serial = double(days) + (h * 3600.0 + mi * 60.0 + s) / 86400.0;
    return true;
}

// "B3" -> column 2, row 3; either part may be absent in some writers' output
// but here both must be present and within Excel's limits.
bool ParseReference(std::string_view ref, int &column, long &row)
{
    std::size_t i = 0;
    column = 0;
    // Letters count in base 26 with no zero digit: "AB" = 1 * 26 + 2 = 28. The limit is checked at
    // each step, so long runs of letters cannot overflow column.
    while (i < ref.size() && ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z'))) {
        char c = ref[i] >= 'a' ? char(ref[i] - 'a' + 'A') : ref[i];
        column = column * 26 + (c - 'A' + 1);
        if (column > maxColumn)
            return false;
        ++i;
    }
    // No letters, or letters with no digits after them, is not a full reference.
    if (i == 0 || i == ref.size())
        return false;
    long r = 0;
    if (!ParseLong(ref.substr(i), r) || r < 1 || r > maxRow)
        return false;
    row = r;
    return true;
}

// Text of a cell as Excel stores it: characters XML cannot carry are
// written as _xHHHH_ (and a literal "_x" sequence as _x005F_x...).
void Unescape(std::string &text)
{
    // Text without "_x" is left untouched and nothing is copied.
    std::size_t at = text.find("_x");
    if (at == std::string::npos)
        return;
    std::string out(text, 0, at);
    auto hex = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    while (at < text.size()) {
        // An escape takes exactly seven characters, "_x", four hex digits and "_"; anything else
        // is copied one character at a time.
        if (text.compare(at, 2, "_x") == 0 && at + 7 <= text.size() && text[at + 6] == '_') {
            int value = 0;
            bool good = true;
            for (std::size_t k = at + 2; k < at + 6; ++k) {
                int digit = hex(text[k]);
                good = good && digit >= 0;
                // A bad digit adds -1 here, but good is then false and the value is discarded.
                value = value * 16 + digit;
            }
            if (good) {
                std::string utf8;
                // The code point becomes UTF-8 by decoding it as a numeric character reference.
                // Trace: "_x005F_x0041_" yields "_" and then copies "x0041_", giving the literal
                // "_x0041_".
                QoXmlScanner::Decode("&#" + std::to_string(value) + ";", utf8);
                out += utf8;
                at += 7;
                continue;
            }
        }
        out += text[at++];
    }
    text.swap(out);
}

using qowb::ColumnName;

// One worksheet of the workbook: its display name and the zip member that holds its XML.
struct XlsxSheet {
    std::string name; // Windows-1252
    std::string part;
};
} // namespace

// Per-file state on top of the shared reader state, which supplies path, sheets, date1904, open
// and the range fields used below.
struct CQoXlsxReader::Impl : qowb::ReaderState<XlsxSheet> {
    using Sheet = XlsxSheet;

    QoZipArchive zip;
    std::string sharedText;               // Windows-1252, one after the other
    std::vector<std::uint32_t> sharedEnd; // end of each shared string in sharedText
    // One entry per xf of cellXfs, in file order and indexed by a cell's s attribute; nonzero when
    // that style's number format is a date format.
    std::vector<char> xfIsDate;

    // The open sheet (beside the state's).
    std::string xml;
    std::unique_ptr<QoXmlScanner> scan;
    // True once sheetData has ended, or when the sheet has none or an empty one; ReadRawRow then
    // returns false.
    bool sheetDone = false;
    long parsedRow = 0;   // number of the last <row> parsed
    bool pending = false; // rawCells hold row parsedRow, not yet answered
    // rawColumns, rawCells and rawCount hold the current raw row. The vectors only grow and their
    // first rawCount entries are valid, so cells and their text buffers are reused from row to
    // row.
    std::vector<int> rawColumns;
    std::vector<Cell> rawCells;
    std::size_t rawCount = 0;
    std::string utf8; // scratch for text

    // Location prefix for scanner error messages: the file path and the part.
    std::string Where(std::string const &part) const { return path + ", " + part; }

    void LoadWorkbook();
    void LoadSharedStrings(std::string const &part);
    void LoadStyles(std::string const &part);
    void AddShared(std::string &utf8Text, QoXmlScanner const &s);
    void StartSheet();
    bool ReadRawRow();
    void ReadCell(long &row, bool &rowKnown, int &previousColumn);
    void CollectText(char const *endName);
};

void CQoXlsxReader::Impl::LoadWorkbook()
{
    // A zip with neither part is rejected before anything else is read.
    if (!zip.Has("[Content_Types].xml") && !zip.Has("xl/workbook.xml"))
        CQoException::Throw("Die Datei ist ein ZIP-Archiv, aber keine Excel-Arbeitsmappe (.xlsx)", path.c_str());

    std::string workbook;
    if (zip.Has("[Content_Types].xml")) {
        std::string types = zip.Read("[Content_Types].xml");
        QoXmlScanner s(types.data(), types.size(), Where("[Content_Types].xml"));
        // Scans Override entries for the main workbook part; if several match, the last one wins.
        // PartName is package-absolute, so the empty base only strips its leading slash.
        for (QoXmlScanner::Kind k; (k = s.Next()) != QoXmlScanner::finished;) {
            std::string_view type, name;
            if (k != QoXmlScanner::startTag || s.Name() != "Override" || !s.Attribute("ContentType", type) ||
                !s.Attribute("PartName", name))
                continue;
            if (type.find("sheet.binary.macroEnabled.main") != std::string_view::npos)
                CQoException::Throw("Die Arbeitsmappe ist im Excel-Bin\xE4rformat (.xlsb) gespeichert; dieses Format "
                                    "wird nicht unterst\xFCtzt. Bitte in Excel als Arbeitsmappe (.xlsx) speichern",
                                    path.c_str());
            if (EndsWith(type, ".main+xml") && (type.find("spreadsheetml") != std::string_view::npos ||
                                                type.find("ms-excel") != std::string_view::npos))
                workbook = ResolveTarget("", Decoded(name));
        }
    }
    // Falls back to the usual path when no override names a part that exists.
    if (workbook.empty() || !zip.Has(workbook))
        workbook = "xl/workbook.xml";
    if (!zip.Has(workbook))
        CQoException::Throw("Die Datei ist ein ZIP-Archiv, aber keine Excel-Arbeitsmappe (.xlsx)", path.c_str());

    std::string base = Folder(workbook);
    // The relationships of a part sit in a _rels folder beside it, e.g.
    // "xl/_rels/workbook.xml.rels".
    std::string relsPart = base + "_rels/" + workbook.substr(base.size()) + ".rels";
    struct Rel {
        std::string type, target;
    };
    std::map<std::string, Rel> rels;
    std::string sharedPart, stylesPart;
    {
        std::string relsXml = zip.Read(relsPart);
        QoXmlScanner s(relsXml.data(), relsXml.size(), Where(relsPart));
        for (QoXmlScanner::Kind k; (k = s.Next()) != QoXmlScanner::finished;) {
            std::string_view id, type, target, mode;
            if (k != QoXmlScanner::startTag || s.Name() != "Relationship" || !s.Attribute("Id", id) ||
                !s.Attribute("Type", type) || !s.Attribute("Target", target))
                continue;
            // External targets name no zip member, so they are left out of the map.
            if (s.Attribute("TargetMode", mode) && mode == "External")
                continue;
            Rel rel{std::string(type), ResolveTarget(base, Decoded(target))};
            if (EndsWith(type, "/sharedStrings"))
                sharedPart = rel.target;
            else if (EndsWith(type, "/styles"))
                stylesPart = rel.target;
            // emplace keeps the first of two relationships with the same Id.
            rels.emplace(Decoded(id), std::move(rel));
        }
    }

    std::string xml = zip.Read(workbook);
    QoXmlScanner s(xml.data(), xml.size(), Where(workbook));
    for (QoXmlScanner::Kind k; (k = s.Next()) != QoXmlScanner::finished;) {
        if (k != QoXmlScanner::startTag)
            continue;
        std::string_view value;
        if (s.Name() == "workbookPr") {
            // A workbookPr without the attribute sets the 1900 system; a later workbookPr
            // overrides an earlier one.
            date1904 = s.Attribute("date1904", value) && (value == "1" || value == "true");
        } else if (s.Name() == "sheet") {
            std::string_view name, id;
            if (!s.Attribute("name", name) || !s.Attribute("id", id))
                s.Fail("ein Tabellenblatt hat keinen Namen oder keinen Verweis");
            auto rel = rels.find(Decoded(id));
            if (rel == rels.end())
                s.Fail("der Verweis eines Tabellenblatts fehlt");
            // Chart sheets and dialog sheets hold no table.
            if (!EndsWith(rel->second.type, "/worksheet"))
                continue;
            sheets.push_back(Sheet{Ansi(Decoded(name)), rel->second.target});
        }
    }
    // Shared strings and styles load only when a relationship named them and the part exists;
    // without them every s reference fails as out of range, and no style marks a date.
    if (!sharedPart.empty() && zip.Has(sharedPart))
        LoadSharedStrings(sharedPart);
    if (!stylesPart.empty() && zip.Has(stylesPart))
        LoadStyles(stylesPart);
}

void CQoXlsxReader::Impl::LoadSharedStrings(std::string const &part)
{
    std::string xml = zip.Read(part);
    QoXmlScanner s(xml.data(), xml.size(), Where(part));
    std::string text;
    bool inItem = false;
    for (QoXmlScanner::Kind k; (k = s.Next()) != QoXmlScanner::finished;) {
        if (k == QoXmlScanner::startTag) {
            if (s.Name() == "si") {
                text.clear();
                // An empty <si/> still adds an empty string, so the indexes of later strings stay
                // aligned.
                inItem = !s.Empty();
                if (!inItem)
                    AddShared(text, s);
            } else if (s.Name() == "rPh" || s.Name() == "phoneticPr") {
                // Phonetic guides repeat the reading of East Asian text; they are not part of the value.
                s.SkipElement();
            } else if (s.Name() == "t" && inItem && !s.Empty()) {
                // Rich text has several <r><t> runs per item; their texts are concatenated, and
                // elements nested inside a <t> are skipped.
                for (QoXmlScanner::Kind t; (t = s.Next()) != QoXmlScanner::endTag;)
                    if (t == QoXmlScanner::text)
                        s.AppendText(text);
                    else if (t == QoXmlScanner::startTag)
                        s.SkipElement();
            }
        } else if (k == QoXmlScanner::endTag && s.Name() == "si") {
            inItem = false;
            AddShared(text, s);
        }
    }
}

void CQoXlsxReader::Impl::AddShared(std::string &utf8Text, QoXmlScanner const &s)
{
    // The limit is checked before the string is added, so sharedEnd never holds more than
    // maxSharedStrings entries.
    if (sharedEnd.size() >= maxSharedStrings)
        s.Fail("mehr als 16777216 gemeinsame Texte");
    Unescape(utf8Text);
    QoAppendUtf8AsAnsi(utf8Text, sharedText);
    // The part is at most 1 GiB and its text only shrinks on the way to Windows-1252.
    sharedEnd.push_back(std::uint32_t(sharedText.size()));
}

void CQoXlsxReader::Impl::LoadStyles(std::string const &part)
{
    std::string xml = zip.Read(part);
    QoXmlScanner s(xml.data(), xml.size(), Where(part));
    // custom maps a numFmtId to whether its code is a date format; a repeated id keeps the last
    // code.
    std::map<long, bool> custom;
    std::vector<long> formats;
    bool inCellXfs = false;
    for (QoXmlScanner::Kind k; (k = s.Next()) != QoXmlScanner::finished;) {
        std::string_view value;
        if (k == QoXmlScanner::startTag) {
            if (s.Name() == "numFmt") {
                std::string_view code;
                long id = 0;
                if (custom.size() >= maxStyles)
                    s.Fail("mehr als 65536 Zahlenformate");
                // A numFmt lacking a parsable id or a formatCode is ignored, and its id then falls
                // back to the built-in table.
                if (s.Attribute("numFmtId", value) && ParseLong(value, id) && s.Attribute("formatCode", code))
                    custom[id] = qonumberformat::IsDateFormat(Decoded(code));
            } else if (s.Name() == "cellXfs") {
                // Only xf elements inside cellXfs count; those of cellStyleXfs are ignored, since
                // inCellXfs is false there.
                inCellXfs = !s.Empty();
            } else if (s.Name() == "xf" && inCellXfs) {
                long id = 0;
                // A missing or unparsable numFmtId counts as 0, the General format.
                if (s.Attribute("numFmtId", value) && !ParseLong(value, id))
                    id = 0;
                if (formats.size() >= maxStyles)
                    s.Fail("mehr als 65536 Zellformate");
                formats.push_back(id);
            }
        } else if (k == QoXmlScanner::endTag && s.Name() == "cellXfs") {
            inCellXfs = false;
        }
    }
    xfIsDate.reserve(formats.size());
    // A custom definition of an id takes precedence over the built-in meaning of that id.
    for (long id : formats) {
        auto found = custom.find(id);
        xfIsDate.push_back(found != custom.end() ? found->second : qonumberformat::IsBuiltinDateFormat(id));
    }
}

void CQoXlsxReader::Impl::StartSheet()
{
    // A fresh scanner from the start of the sheet XML; it serves the range pass, the reading pass
    // and RewindSheet alike.
    scan.reset(new QoXmlScanner(xml.data(), xml.size(), SheetWhere()));
    // On return the scanner sits just after the sheetData start tag, or at the end of the XML when
    // there is none.
    sheetDone = true;
    parsedRow = 0;
    pending = false;
    for (QoXmlScanner::Kind k; (k = scan->Next()) != QoXmlScanner::finished;)
        if (k == QoXmlScanner::startTag && scan->Name() == "sheetData") {
            sheetDone = scan->Empty();
            return;
        }
}

// Appends the decoded text up to the end tag `endName` (of the element just
// started) to utf8; for <is> and <si> only the <t> elements count.
void CQoXlsxReader::Impl::CollectText(char const *endName)
{
    QoXmlScanner &s = *scan;
    // A <v> keeps its direct text; for <is> only the text of <t> children counts, and phonetic
    // runs are skipped.
    bool direct = std::string_view(endName) == "v";
    // The loop stops at the end tag at this depth, which closes the element whose start tag was
    // just read.
    int depth = s.Depth();
    for (QoXmlScanner::Kind k; (k = s.Next()) != QoXmlScanner::finished;) {
        if (k == QoXmlScanner::endTag && s.Depth() == depth)
            return;
        if (k == QoXmlScanner::text && direct)
            s.AppendText(utf8);
        else if (k == QoXmlScanner::startTag && !direct) {
            if (s.Name() == "rPh" || s.Name() == "phoneticPr")
                s.SkipElement();
            else if (s.Name() == "t" && !s.Empty()) {
                for (QoXmlScanner::Kind t; (t = s.Next()) != QoXmlScanner::endTag;) {
                    if (t == QoXmlScanner::text)
                        s.AppendText(utf8);
                    else if (t == QoXmlScanner::startTag)
                        s.SkipElement();
                }
            }
        }
    }
}

// A row without a number takes it from its first cell reference, else it
// follows the row before.
void CQoXlsxReader::Impl::ReadCell(long &row, bool &rowKnown, int &previousColumn)
{
    QoXmlScanner &s = *scan;
    std::string_view value;
    // A cell without r takes the column after the previous one: previous column 3 gives column 4.
    int column = previousColumn + 1;
    if (s.Attribute("r", value)) {
        long cellRow = 0;
        if (!ParseReference(value, column, cellRow))
            s.Fail(("ung\xFCltiger Zellbezug \"" + std::string(value) + "\"").c_str());
        // The first reference in a row without r fixes its number, which must exceed the last row
        // parsed.
        if (!rowKnown) {
            if (cellRow <= parsedRow)
                s.Fail(("Zeile " + std::to_string(cellRow) + " steht nicht in aufsteigender Reihenfolge").c_str());
            row = cellRow;
        } else if (cellRow != row) {
            s.Fail(("Zelle " + std::string(value) + " steht in Zeile " + std::to_string(row)).c_str());
        }
    }
    // After the first cell the row stays fixed, even if that cell had no reference and the row
    // number is just parsedRow + 1.
    rowKnown = true;
    auto cellName = [&] { return ColumnName(column) + std::to_string(row); };
    if (column > maxColumn)
        s.Fail(("Zelle hinter Spalte XFD in Zeile " + std::to_string(row)).c_str());
    // Columns must strictly increase, so a repeated cell fails as well.
    if (column <= previousColumn)
        s.Fail(("Zelle " + cellName() + " steht nicht in aufsteigender Reihenfolge").c_str());
    previousColumn = column;

    // A cell without t is a number, as the format's default.
    std::string type = s.Attribute("t", value) ? std::string(value) : std::string("n");
    bool isDate = false;
    if (s.Attribute("s", value)) {
        long style = 0;
        // An unknown style index formats as General, as Excel repairs it.
        if (ParseLong(value, style) && style >= 0 && style < long(xfIsDate.size()))
            isDate = xfIsDate[std::size_t(style)] != 0;
    }
    bool hasValue = false, hasInline = false;
    utf8.clear();
    // Only <v> and <is> are read; other children such as a formula <f> are skipped.
    if (!s.Empty()) {
        int depth = s.Depth();
        for (QoXmlScanner::Kind k; (k = s.Next()) != QoXmlScanner::finished;) {
            if (k == QoXmlScanner::endTag && s.Depth() == depth)
                break;
            if (k != QoXmlScanner::startTag)
                continue;
            if (s.Name() == "v") {
                hasValue = true;
                if (!s.Empty())
                    CollectText("v");
            } else if (s.Name() == "is") {
                hasInline = true;
                if (!s.Empty())
                    CollectText("is");
            } else {
                s.SkipElement();
            }
        }
    }

    // The buffers grow only when this row has more cells than any earlier one.
    if (rawCount == rawCells.size()) {
        rawCells.emplace_back();
        rawColumns.push_back(0);
    }
    Cell &cell = rawCells[rawCount];
    // The reused slot is reset; the early returns below leave it unrecorded, because rawCount only
    // grows on the last line.
    cell.type = Cell::typeEmpty;
    cell.number = 0;
    cell.text.Empty();
    auto bad = [&](char const *what) {
        s.Fail(("Zelle " + cellName() + ": " + what + " \"" + Ansi(utf8) + "\"").c_str());
    };
    // An inline string with no <is> and no <v> is dropped; if it has only a <v>, that text is
    // used.
    if (type == "inlineStr") {
        if (!hasInline && !hasValue)
            return;
        cell.type = Cell::typeText;
    } else if (!hasValue) {
        return; // formatting only, or a formula without a cached result
    } else if (type == "n") {
        // A blank number carries no value and the cell is dropped.
        if (utf8.find_first_not_of(" \t\r\n") == std::string::npos)
            return;
        if (!ParseDouble(utf8, cell.number))
            bad("keine g\xFCltige Zahl");
        cell.type = isDate ? Cell::typeDate : Cell::typeNumber;
        // A 1904 serial moves to the 1900 system by adding 1462: serial 0, 1904-01-01, becomes
        // 1462.
        if (isDate && date1904) {
            cell.number += days1904;
            // The 1900 system counts a 29 February 1900 that the 1904 system does not.
            if (cell.number < 61)
                cell.number -= 1;
        }
    } else if (type == "s") {
        long index = 0;
        // The index must name a string that was loaded; without a shared strings part every index
        // fails here.
        if (!ParseLong(utf8, index) || index < 0 || index >= long(sharedEnd.size()))
            bad("Verweis auf einen nicht vorhandenen gemeinsamen Text");
        cell.type = Cell::typeText;
        // String i spans sharedText from sharedEnd[i - 1] to sharedEnd[i]: with ends {3, 5},
        // string 1 is the bytes 3 and 4.
        std::size_t begin = index == 0 ? 0 : sharedEnd[std::size_t(index) - 1];
        cell.text.Assign(sharedText.data() + begin, sharedEnd[std::size_t(index)] - begin);
    } else if (type == "str") {
        cell.type = Cell::typeText;
    } else if (type == "b") {
        // Only "1"/"true" and "0"/"false" are accepted; false leaves number at 0.
        if (utf8 == "1" || utf8 == "true")
            cell.number = 1;
        else if (utf8 != "0" && utf8 != "false")
            bad("kein g\xFCltiger Wahrheitswert");
        cell.type = Cell::typeBoolean;
    } else if (type == "e") {
        // An error keeps its code, e.g. "#DIV/0!", as the cell's text.
        cell.type = Cell::typeError;
    } else if (type == "d") {
        if (!ParseIsoDate(utf8, cell.number))
            bad("kein g\xFCltiges Datum");
        cell.type = Cell::typeDate;
    } else {
        s.Fail(("Zelle " + cellName() + ": unbekannter Zelltyp \"" + type + "\"").c_str());
    }
    // Shared strings were already unescaped and converted in AddShared; the text of other text and
    // error cells is converted here, and _xHHHH_ escapes are resolved for inline strings only.
    if ((cell.type == Cell::typeText || cell.type == Cell::typeError) && type != "s") {
        if (type == "inlineStr")
            Unescape(utf8);
        std::string ansi;
        QoAppendUtf8AsAnsi(utf8, ansi);
        cell.text = CQoString(std::move(ansi));
    }
    // Only a cell that reaches this point is recorded for the row.
    rawColumns[rawCount++] = column;
}

// Parses the next <row> of sheetData into rawCells; false at its end.
bool CQoXlsxReader::Impl::ReadRawRow()
{
    QoXmlScanner &s = *scan;
    // Children of sheetData other than <row> are skipped whole.
    while (!sheetDone) {
        QoXmlScanner::Kind k = s.Next();
        if (k == QoXmlScanner::finished || (k == QoXmlScanner::endTag && s.Name() == "sheetData")) {
            sheetDone = true;
            break;
        }
        if (k != QoXmlScanner::startTag)
            continue;
        if (s.Name() != "row") {
            s.SkipElement();
            continue;
        }
        // A row without r follows the one before: after row 4 it is row 5.
        long row = parsedRow + 1;
        std::string_view value;
        bool rowKnown = s.Attribute("r", value);
        if (rowKnown && (!ParseLong(value, row) || row < 1 || row > maxRow))
            s.Fail(("ung\xFCltige Zeilennummer \"" + std::string(value) + "\"").c_str());
        if (row <= parsedRow)
            s.Fail(("Zeile " + std::to_string(row) + " steht nicht in aufsteigender Reihenfolge").c_str());
        // This can only trip for a row without r that follows row 1048576.
        if (row > maxRow)
            s.Fail("mehr als 1048576 Zeilen");
        rawCount = 0;
        // An empty <row/> still counts as a row, with no cells.
        if (!s.Empty()) {
            int depth = s.Depth();
            int previousColumn = 0;
            for (QoXmlScanner::Kind c; (c = s.Next()) != QoXmlScanner::finished;) {
                if (c == QoXmlScanner::endTag && s.Depth() == depth)
                    break;
                if (c != QoXmlScanner::startTag)
                    continue;
                if (s.Name() == "c")
                    ReadCell(row, rowKnown, previousColumn);
                else
                    s.SkipElement();
            }
        }
        parsedRow = row;
        return true;
    }
    return false;
}

CQoXlsxReader::CQoXlsxReader() : m_impl(new Impl) {}
CQoXlsxReader::~CQoXlsxReader() = default;

void CQoXlsxReader::Open(char const *path)
{
    // Opening discards any earlier workbook first.
    Close();
    m_impl->path = path ? path : "";
    try {
        m_impl->zip.Open(m_impl->path.c_str());
        m_impl->LoadWorkbook();
    } catch (...) {
        // On failure all state is reset and the exception passes on to the caller.
        Close();
        throw;
    }
    // Marked open only after the workbook and its tables loaded.
    m_impl->open = true;
}

void CQoXlsxReader::Close()
{
    // The new Impl drops the archive, tables and scanner; the path is carried over.
    std::string path = m_impl->path;
    m_impl.reset(new Impl);
    m_impl->path = path;
}

bool CQoXlsxReader::IsOpen() const { return m_impl->open; }
int CQoXlsxReader::SheetCount() const { return m_impl->SheetCount(); }
bool CQoXlsxReader::Date1904() const { return m_impl->date1904; }

CQoString CQoXlsxReader::SheetName(int index) const { return m_impl->SheetName(index); }

void CQoXlsxReader::OpenSheet(int index)
{
    Impl &m = *m_impl;
    m.CheckSheetIndex(index);
    // While the sheet loads no sheet counts as open, so a failure leaves none half open.
    m.sheet = -1;
    m.scan.reset();
    m.xml.clear();
    m.hasRange = false;
    m.sheet = index;
    try {
        m.xml = m.zip.Read(m.sheets[std::size_t(index)].part);
        // The range is where values are: one pass over the sheet finds it.
        m.StartSheet();
        // First pass: every recorded cell widens the range, so rows and columns holding only
        // formatting are never part of it.
        while (m.ReadRawRow())
            for (std::size_t i = 0; i < m.rawCount; ++i) {
                if (m.rawCells[i].type == Cell::typeEmpty)
                    continue;
                m.Widen(m.parsedRow, m.rawColumns[i]);
            }
        // Restarts the scanner so NextRow reads the rows again from the top.
        m.StartSheet();
        m.nextRow = m.firstRow;
    } catch (...) {
        m.sheet = -1;
        m.scan.reset();
        m.xml.clear();
        // Releases the memory of the sheet XML, which may be large.
        m.xml.shrink_to_fit();
        m.hasRange = false;
        throw;
    }
}

void CQoXlsxReader::RewindSheet()
{
    Impl &m = *m_impl;
    m.RequireSheet();
    // Restarting the scanner also clears pending and parsedRow, so reading starts over from the
    // range's first row.
    m.StartSheet();
    m.nextRow = m.firstRow;
}

bool CQoXlsxReader::NextRow(std::vector<Cell> &row)
{
    Impl &m = *m_impl;
    if (!m.BeginRow(row))
        return false;
    // Reads raw rows until one numbered at or beyond nextRow is pending. With nextRow 5, a pending
    // row 3 is dropped and another read; a pending row 7 is kept until nextRow reaches 7, so rows
    // 5 and 6 get no cells.
    while (!m.pending || m.parsedRow < m.nextRow) {
        if (!m.ReadRawRow())
            break;
        m.pending = true;
    }
    if (m.pending && m.parsedRow == m.nextRow) {
        for (std::size_t i = 0; i < m.rawCount; ++i) {
            Cell &from = m.rawCells[i];
            if (from.type == Cell::typeEmpty)
                continue;
            // Columns are placed relative to the range's first column; the range pass covered
            // every recorded cell, so the index stays within it.
            Cell &to = row[std::size_t(m.rawColumns[i] - m.firstCol)];
            to.type = from.type;
            to.number = from.number;
            // Swapping moves the text without copying; the raw cell keeps the old buffer, which
            // ReadCell clears before it reuses the slot.
            std::swap(to.text, from.text);
        }
        m.pending = false;
    }
    // The row number advances whether or not the file held that row.
    ++m.nextRow;
    return true;
}

int CQoXlsxReader::ColumnCount() const { return m_impl->Columns(); }
long CQoXlsxReader::RowCount() { return m_impl->Rows(); }
long CQoXlsxReader::FirstRowNumber() const { return m_impl->FirstRowNumber(); }
int CQoXlsxReader::FirstColumnNumber() const { return m_impl->FirstColumnNumber(); }
