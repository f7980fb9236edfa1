/*
 * Builds an xlsx workbook (a zip package of SpreadsheetML parts) in a temporary file beside the
 * target, and moves it over the target only when Commit succeeds. BeginSheet opens a worksheet
 * member, the Add calls append cells to the current row, EndRow moves the finished row into a
 * buffer that reaches the zip writer in pieces, and EndSheet closes the member. Texts go to a
 * shared table keyed by their UTF-8 form. Commit writes that table, the fixed styles, the workbook
 * and its relationship and content-type parts, then closes and renames the file; Discard drops
 * everything unfinished.
 */
#include "CQoXlsxWriter.h"

#include "CQoException.h"
#include "CQoFile.h"
#include "QoXmlScanner.h"
#include "QoZipWriter.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Caps on the distinct texts of a workbook and on its sheets; AddText and BeginSheet raise
// CQoException once a workbook would pass them.
constexpr std::size_t maxSharedStrings = 16777216;
constexpr std::size_t maxSheets = 1000;
// Rows are handed to the zip writer in pieces about this large.
constexpr std::size_t flushAt = 256 * 1024;

// "A", "Z", "AA", ... for a 0-based column.
void AppendColumnName(int column, std::string &out)
{
    // Base-26 digits without a zero, collected least significant first and copied out in reverse:
    // for column 27 the loop sees c = 28, giving 'B' and c = 1, then 'A', so "AB".
    char letters[4];
    int n = 0;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters[n++] = static_cast<char>('A' + (c - 1) % 26);
    while (n > 0)
        out += letters[--n];
}

void AppendNumber(long long value, std::string &out)
{
    // Twenty-four characters hold any long long with its sign, so r.ptr always marks the end of
    // the digits.
    char digits[24];
    std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, static_cast<std::size_t>(r.ptr - digits));
}

// Text as XML character data. Characters XML cannot carry (controls but tab
// and line ends) and a literal "_xHHHH_" are written in Excel's _xHHHH_ form,
// which Excel and the reader turn back into the text itself.
void AppendXmlText(std::string_view utf8, std::string &out)
{
    auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); };
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        char c = utf8[i];
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '_':
            // Only the underscore that starts an _xHHHH_ run is replaced, so "_x0041_" becomes
            // "_x005F_x0041_" and a reader restores the literal text instead of the character it
            // names; the closing underscore at i + 6 must lie inside the text.
            if (i + 6 < utf8.size() && utf8[i + 1] == 'x' && isHex(utf8[i + 2]) && isHex(utf8[i + 3]) &&
                isHex(utf8[i + 4]) && isHex(utf8[i + 5]) && utf8[i + 6] == '_')
                out += "_x005F_";
            else
                out += c;
            break;
        default:
            // Bytes of 0x80 and above pass through, which keeps UTF-8 sequences whole; a byte 0x01
            // becomes "_x0001_".
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                char code[8];
                std::snprintf(code, sizeof code, "_x%04X_", static_cast<unsigned>(static_cast<unsigned char>(c)));
                out += code;
            } else {
                out += c;
            }
        }
    }
}

} // namespace

// State of one workbook in progress; Open replaces it whole, so nothing carries over from an
// earlier workbook.
struct CQoXlsxWriter::Impl {
    std::string target;
    std::string temp;
    std::FILE *file = nullptr;
    std::unique_ptr<QoZipWriter> zip;

    std::vector<std::string> sheetNames; // UTF-8
    // The names as given, kept for duplicate checks and error messages; sheetNames holds the same
    // names in UTF-8 for the XML.
    std::vector<std::string> sheetNamesAnsi;
    bool inSheet = false;
    long row = 0;         // rows written in the sheet
    // Counts cells skipped by AddEmpty too, so it is always the index of the next cell's column.
    int column = 0;       // cells in the current row
    std::string buffer;   // sheet XML not yet handed to the zip writer
    std::string rowCells; // the current row's cells
    std::string utf8;     // scratch

    // shared points at the map's keys, which keep their addresses while the unordered_map grows,
    // so each text is stored once; the vector's order is each text's index in sharedStrings.xml.
    std::unordered_map<std::string, std::size_t> sharedIndex; // UTF-8 text -> index
    std::vector<std::string const *> shared;                  // in order of first use
    // Every text cell written, repeats included; Commit writes it as the table's count.
    std::size_t sharedUses = 0;

    [[noreturn]] void Fail(std::string const &text) const { CQoException::Throw(text.c_str(), target.c_str()); }

    void RequireOpen() const
    {
        if (!zip)
            CQoException::Throw(CQoException::notOpen, target.c_str());
    }

    void RequireSheet() const
    {
        RequireOpen();
        if (!inSheet)
            Fail("Die Excel-Arbeitsmappe wird falsch geschrieben: keine Tabelle ist begonnen.");
    }

    // The reference of the next cell, with the cell's opening.
    void OpenCell(char const *attributes)
    {
        // The checks run before anything is appended, so a failing cell leaves rowCells unchanged.
        // The third cell of the fifth row gets r="C5".
        RequireSheet();
        if (column >= maxColumns) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "Eine Excel-Tabelle hat h\xF6"
                          "chstens %d Spalten; Zeile %ld der Tabelle '%s' hat mehr.",
                          maxColumns, row + 1, sheetNamesAnsi.back().c_str());
            Fail(text);
        }
        rowCells += "<c r=\"";
        AppendColumnName(column, rowCells);
        AppendNumber(row + 1, rowCells);
        rowCells += '"';
        rowCells += attributes;
        rowCells += '>';
        ++column;
    }

    void AddValue(double value, char const *attributes)
    {
        // NaN and infinities have no number form in a cell; they become an error cell showing
        // #NUM!, without any date style asked for.
        if (!std::isfinite(value)) {
            OpenCell(" t=\"e\"");
            rowCells += "<v>#NUM!</v></c>";
            return;
        }
        OpenCell(attributes);
        char digits[32];
        // to_chars without a format gives the shortest text that reads back as the same double,
        // e.g. 0.1 as "0.1".
        std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
        rowCells += "<v>";
        rowCells.append(digits, static_cast<std::size_t>(r.ptr - digits));
        rowCells += "</v></c>";
    }

    void Flush()
    {
        if (!buffer.empty())
            zip->Write(buffer);
        buffer.clear();
    }

    void CloseFile()
    {
        if (file)
            std::fclose(file);
        file = nullptr;
    }

    void Discard()
    {
        // The zip writer is dropped before the file it writes into is closed; removing the
        // temporary file leaves the target as it was before Open.
        zip.reset();
        CloseFile();
        if (!temp.empty())
            CQoFile::Remove(temp.c_str());
        temp.clear();
        inSheet = false;
    }
};

CQoXlsxWriter::CQoXlsxWriter() : m_impl(new Impl) {}

CQoXlsxWriter::~CQoXlsxWriter() { m_impl->Discard(); }

bool CQoXlsxWriter::IsOpen() const { return m_impl->zip != nullptr; }

void CQoXlsxWriter::Open(char const *path)
{
    Impl &m = *m_impl;
    // Drops any unfinished workbook and resets every field; after the move m refers to the fresh
    // state.
    m.Discard();
    Impl fresh;
    fresh.target = path ? path : "";
    *m_impl = std::move(fresh);
    // The target is touched only when Commit moves this file over it.
    m.temp = CQoFile::NewTempFileBeside(m.target.c_str());
    if (m.temp.empty())
        m.Fail("Neben der Excel-Arbeitsmappe kann keine tempor\xE4re Datei angelegt werden.");
    m.file = std::fopen(m.temp.c_str(), "wb");
    // A temporary file that was created but cannot be opened is removed before the failure is
    // raised.
    if (!m.file) {
        CQoFile::Remove(m.temp.c_str());
        m.temp.clear();
        m.Fail("Neben der Excel-Arbeitsmappe kann keine tempor\xE4re Datei angelegt werden.");
    }
    m.zip.reset(new QoZipWriter(m.file, m.target));
}

void CQoXlsxWriter::BeginSheet(char const *name)
{
    Impl &m = *m_impl;
    m.RequireOpen();
    // A sheet still open is ended first, so callers may skip EndSheet.
    if (m.inSheet)
        EndSheet();
    std::string ansi = name ? name : "";
    CheckSheetName(m.target.c_str(), ansi);
    // Names differing only in letter case count as the same, compared byte by byte with
    // std::tolower: "Data" after "DATA" fails.
    for (std::string const &other : m.sheetNamesAnsi) {
        bool same = other.size() == ansi.size();
        for (std::size_t i = 0; same && i < ansi.size(); ++i)
            same =
                std::tolower(static_cast<unsigned char>(other[i])) == std::tolower(static_cast<unsigned char>(ansi[i]));
        if (same)
            m.Fail("Die Excel-Arbeitsmappe hat schon eine Tabelle '" + ansi + "'.");
    }
    if (m.sheetNames.size() >= maxSheets)
        m.Fail("Zu viele Tabellen f\xFCr eine Excel-Arbeitsmappe.");
    std::string utf8;
    QoAppendAnsiAsUtf8(ansi, utf8);
    m.sheetNames.push_back(utf8);
    m.sheetNamesAnsi.push_back(ansi);
    // Sheets are numbered from 1 in the order begun; Commit uses the same numbers for sheetId, rId
    // and the part names.
    m.zip->BeginMember("xl/worksheets/sheet" + std::to_string(m.sheetNames.size()) + ".xml");
    m.buffer = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
               "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
               "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheetData>";
    m.inSheet = true;
    m.row = 0;
    m.column = 0;
    m.rowCells.clear();
}

void CQoXlsxWriter::AddNumber(double value) { m_impl->AddValue(value, ""); }

// A whole serial such as 45000.0 takes style 1 and 45000.5 takes style 2; these are the cellXfs
// entries with number formats 14 and 22 that Commit writes.
void CQoXlsxWriter::AddDate(double serial)
{
    // Style 1 shows a date, style 2 a date with its time.
    m_impl->AddValue(serial, serial == std::floor(serial) ? " s=\"1\"" : " s=\"2\"");
}

void CQoXlsxWriter::AddBoolean(bool value)
{
    Impl &m = *m_impl;
    m.OpenCell(" t=\"b\"");
    m.rowCells += value ? "<v>1</v></c>" : "<v>0</v></c>";
}

void CQoXlsxWriter::AddEmpty()
{
    Impl &m = *m_impl;
    // No cell is written: the column only moves on, so the next cell's reference skips a letter.
    m.RequireSheet();
    ++m.column;
}

void CQoXlsxWriter::AddText(std::string_view text)
{
    Impl &m = *m_impl;
    m.RequireSheet();
    // The limit applies to the length given, before conversion to UTF-8; the message counts row
    // and column from 1.
    if (text.size() > static_cast<std::size_t>(maxCellText)) {
        char message[200];
        std::snprintf(message, sizeof message,
                      "Eine Excel-Zelle fasst h\xF6"
                      "chstens %d Zeichen; Zeile %ld, Spalte %d der Tabelle '%s' hat %zu.",
                      maxCellText, m.row + 1, m.column + 1, m.sheetNamesAnsi.back().c_str(), text.size());
        m.Fail(message);
    }
    m.utf8.clear();
    QoAppendAnsiAsUtf8(text, m.utf8);
    auto found = m.sharedIndex.find(m.utf8);
    std::size_t index;
    if (found != m.sharedIndex.end()) {
        index = found->second;
    } else {
        if (m.shared.size() >= maxSharedStrings)
            m.Fail("Die Excel-Arbeitsmappe h\xE4tte mehr als 16777216 verschiedene Texte.");
        index = m.shared.size();
        // A new text takes the next index, so "a", "b", "a" in turn give 0, 1, 0.
        auto inserted = m.sharedIndex.emplace(m.utf8, index);
        m.shared.push_back(&inserted.first->first);
    }
    ++m.sharedUses;
    m.OpenCell(" t=\"s\"");
    m.rowCells += "<v>";
    AppendNumber(static_cast<long long>(index), m.rowCells);
    m.rowCells += "</v></c>";
}

void CQoXlsxWriter::EndRow()
{
    Impl &m = *m_impl;
    m.RequireSheet();
    // Checked before the counter moves, so exactly maxRows rows can be ended.
    if (m.row >= maxRows) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "Eine Excel-Tabelle hat h\xF6"
                      "chstens %ld Zeilen; die Tabelle '%s' hat mehr.",
                      maxRows, m.sheetNamesAnsi.back().c_str());
        m.Fail(text);
    }
    ++m.row;
    // A row without cells, even one of only AddEmpty calls, writes no row element yet still takes
    // its number, so later rows keep their place.
    if (!m.rowCells.empty()) {
        m.buffer += "<row r=\"";
        AppendNumber(m.row, m.buffer);
        m.buffer += "\">";
        m.buffer += m.rowCells;
        m.buffer += "</row>";
    }
    m.rowCells.clear();
    m.column = 0;
    // The buffer goes to the zip writer once it reaches 256 KiB, so it does not grow with the
    // whole sheet.
    if (m.buffer.size() >= flushAt)
        m.Flush();
}

void CQoXlsxWriter::EndSheet()
{
    Impl &m = *m_impl;
    m.RequireSheet();
    // Pending cells or skipped columns end their row first so nothing is lost.
    if (m.column > 0 || !m.rowCells.empty())
        EndRow();
    m.buffer += "</sheetData></worksheet>";
    m.Flush();
    m.zip->EndMember();
    m.inSheet = false;
}

void CQoXlsxWriter::Commit()
{
    Impl &m = *m_impl;
    m.RequireOpen();
    if (m.inSheet)
        EndSheet();
    if (m.sheetNames.empty())
        m.Fail("Eine Excel-Arbeitsmappe braucht mindestens eine Tabelle.");
    QoZipWriter &zip = *m.zip;
    std::string xml;

    zip.BeginMember("xl/sharedStrings.xml");
    // count is every text cell and uniqueCount the distinct texts: cells "a", "b", "a" give 3 and
    // 2.
    xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
          "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"" +
          std::to_string(m.sharedUses) + "\" uniqueCount=\"" + std::to_string(m.shared.size()) + "\">";
    for (std::string const *text : m.shared) {
        // Leading or trailing spaces and tabs and any line break need xml:space="preserve" or
        // readers may drop that whitespace.
        bool keepSpace = !text->empty() && (text->front() == ' ' || text->back() == ' ' || text->front() == '\t' ||
                                            text->back() == '\t' || text->find('\n') != std::string::npos);
        xml += keepSpace ? "<si><t xml:space=\"preserve\">" : "<si><t>";
        AppendXmlText(*text, xml);
        xml += "</t></si>";
        if (xml.size() >= flushAt) {
            zip.Write(xml);
            xml.clear();
        }
    }
    xml += "</sst>";
    zip.Write(xml);
    zip.EndMember();

    zip.BeginMember("xl/styles.xml");
    // Index 0 is plain, 1 uses built-in number format 14 (date) and 2 uses 22 (date and time),
    // matching the s values AddDate writes.
    zip.Write("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
              "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
              "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
              "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
              "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
              "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
              "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
              "<cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
              "<xf numFmtId=\"14\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
              "<xf numFmtId=\"22\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
              "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
              "</styleSheet>");
    zip.EndMember();

    std::string sheets, sheetRels, sheetTypes;
    for (std::size_t i = 0; i < m.sheetNames.size(); ++i) {
        std::string n = std::to_string(i + 1);
        sheets += "<sheet name=\"";
        AppendXmlText(m.sheetNames[i], sheets);
        sheets += "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        sheetRels += "<Relationship Id=\"rId" + n +
                     "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                     "Target=\"worksheets/sheet" +
                     n + ".xml\"/>";
        sheetTypes +=
            "<Override PartName=\"/xl/worksheets/sheet" + n +
            ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    }
    zip.BeginMember("xl/workbook.xml");
    zip.Write("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
              "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
              "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>" +
              sheets + "</sheets></workbook>");
    zip.EndMember();
    zip.BeginMember("xl/_rels/workbook.xml.rels");
    // Shared strings and styles take the ids after the sheets: with two sheets, rId3 and rId4.
    zip.Write("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
              "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
              sheetRels + "<Relationship Id=\"rId" + std::to_string(m.sheetNames.size() + 1) +
              "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
              "Target=\"sharedStrings.xml\"/><Relationship Id=\"rId" +
              std::to_string(m.sheetNames.size() + 2) +
              "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
              "Target=\"styles.xml\"/></Relationships>");
    zip.EndMember();
    zip.BeginMember("_rels/.rels");
    zip.Write("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
              "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
              "<Relationship Id=\"rId1\" "
              "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
              "Target=\"xl/workbook.xml\"/></Relationships>");
    zip.EndMember();
    zip.BeginMember("[Content_Types].xml");
    zip.Write("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
              "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
              "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
              "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
              "<Override PartName=\"/xl/workbook.xml\" "
              "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>" +
              sheetTypes +
              "<Override PartName=\"/xl/sharedStrings.xml\" "
              "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
              "<Override PartName=\"/xl/styles.xml\" "
              "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/></Types>");
    zip.EndMember();
    // The file is closed only after the archive is finished; a failed fclose catches data that
    // never reached the disk.
    zip.Finish();

    m.zip.reset();
    bool closed = std::fclose(m.file) == 0;
    m.file = nullptr;
    if (!closed) {
        // The temporary file is removed and the target keeps its old content.
        m.Discard();
        m.Fail("Die Excel-Arbeitsmappe konnte nicht vollst\xE4ndig geschrieben werden (Datentr\xE4ger voll?).");
    }
    if (!CQoFile::MoveOver(m.temp.c_str(), m.target.c_str())) {
        m.Discard();
        m.Fail("Die Excel-Arbeitsmappe kann nicht ersetzt werden (schreibgesch\xFCtzt oder ge\xF6"
               "ffnet?).");
    }
    // The file now lies at the target, so the path is cleared; IsOpen stays false until the next
    // Open.
    m.temp.clear();
    m.sharedIndex.clear();
    m.shared.clear();
}

// Drops the workbook and its temporary file without touching the target.
void CQoXlsxWriter::Abandon() { m_impl->Discard(); }
