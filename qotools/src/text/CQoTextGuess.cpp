#include "CQoTextGuess.h"

#include "CQoFile.h"

#include "../core/QoUnicode.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

char const kDelimiters[] = {';', ',', '\t', '|', ':'};

// Whether `data` is UTF-8 holding at least one character beyond ASCII; a
// sequence cut by the end of an incomplete sample does not count against it.
bool IsUtf8BeyondAscii(unsigned char const *data, std::size_t length, bool complete)
{
    bool beyond = false;
    for (std::size_t i = 0; i < length;) {
        unsigned char c = data[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        if (n == 0)
            return false;
        for (std::size_t k = 1; k < n; ++k) {
            if (i + k >= length)
                return !complete && beyond;
            if ((data[i + k] & 0xC0) != 0x80)
                return false;
        }
        beyond = true;
        i += n;
    }
    return beyond;
}

// The fields of a line split at `delimiter`, a field that starts with
// `quote` taken whole up to its closing quote (a doubled one stays inside).
std::vector<std::string_view> Split(std::string_view line, char delimiter, char quote)
{
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (true) {
        std::size_t start = i;
        if (quote && i < line.size() && line[i] == quote) {
            for (++i; i < line.size(); ++i) {
                if (line[i] != quote)
                    continue;
                if (i + 1 < line.size() && line[i + 1] == quote) {
                    ++i;
                    continue;
                }
                ++i;
                break;
            }
        }
        std::size_t end = line.find(delimiter, i);
        if (end == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, end - start));
        i = end + 1;
    }
}

enum Kind { kindEmpty, kindNumber, kindDate, kindText };

std::string_view Unquoted(std::string_view field, char quote)
{
    if (quote && field.size() >= 2 && field.front() == quote && field.back() == quote)
        field = field.substr(1, field.size() - 2);
    while (!field.empty() && field.front() == ' ')
        field.remove_prefix(1);
    while (!field.empty() && field.back() == ' ')
        field.remove_suffix(1);
    return field;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number: an optional sign, digits, at most one decimal point or comma
// with digits after it. A date or time: digits in two or three groups
// joined by '-', '.', '/' or ':' (1993-08-16, 16.08.1993, 12:30).
Kind KindOf(std::string_view v)
{
    if (v.empty())
        return kindEmpty;
    std::size_t i = v[0] == '+' || v[0] == '-' ? 1 : 0;
    std::size_t digits = 0, separators = 0, groups = 0;
    bool inGroup = false, number = i < v.size();
    char separator = 0;
    for (std::size_t k = i; k < v.size(); ++k) {
        char c = v[k];
        if (IsDigit(c)) {
            ++digits;
            if (!inGroup)
                ++groups;
            inGroup = true;
            continue;
        }
        bool joins = c == '-' || c == '.' || c == '/' || c == ':' || c == ',';
        if (!joins || !inGroup)
            return kindText;
        if (separator && c != separator && !(separator == '.' && c == ':'))
            return kindText;
        separator = separator ? separator : c;
        ++separators;
        inGroup = false;
    }
    if (!inGroup || digits == 0)
        return kindText;
    if (number && separators <= 1 && (separators == 0 || separator == '.' || separator == ','))
        return kindNumber;
    return i == 0 && groups >= 2 && groups <= 3 && separator != ',' ? kindDate : kindText;
}

bool HasDigit(std::string_view line) { return std::any_of(line.begin(), line.end(), IsDigit); }

} // namespace

bool CQoTextGuess::Look(char const *path)
{
    *this = CQoTextGuess();
    std::FILE *file = path ? std::fopen(path, "rb") : nullptr;
    if (!file)
        return false;
    std::unique_ptr<unsigned char[]> data(new unsigned char[maxSample + 1]);
    std::size_t length = std::fread(data.get(), 1, maxSample + 1, file);
    std::fclose(file);
    bool complete = length <= maxSample;
    return LookAt(data.get(), std::min(length, maxSample), complete);
}

bool CQoTextGuess::LookAt(unsigned char const *data, std::size_t length, bool complete)
{
    *this = CQoTextGuess();
    if (length > maxSample) {
        length = maxSample;
        complete = false;
    }
    if (!data || length == 0)
        return false;

    // The character set, and the text in Windows-1252 for the rest.
    std::size_t markLength = 0;
    int encoding = qounicode::EncodingOfMark(data, length, markLength);
    m_mark = encoding != 0;
    if (!encoding && IsUtf8BeyondAscii(data, length, complete))
        encoding = qounicode::utf8;
    m_charSet = encoding == qounicode::utf8      ? CQoFile::utf8
                : encoding == qounicode::utf16le ? CQoFile::utf16
                                                 : CQoFile::ansi;
    std::string text;
    if (encoding) {
        text.resize(length - markLength);
        std::size_t used = 0;
        qounicode::Unmapped unmapped;
        text.resize(
            qounicode::Decode(encoding, data + markLength, length - markLength, &text[0], used, complete, 0, unmapped));
    } else {
        text.assign(reinterpret_cast<char const *>(data), length);
    }

    // Whole lines only: the last one counts when the sample is the file.
    std::vector<std::string_view> lines;
    std::string_view rest(text);
    while (!rest.empty() && int(lines.size()) < maxLines) {
        std::size_t end = rest.find_first_of("\r\n");
        if (end == std::string_view::npos) {
            if (complete)
                lines.push_back(rest);
            break;
        }
        lines.push_back(rest.substr(0, end));
        std::size_t next = end + 1;
        if (rest[end] == '\r' && next < rest.size() && rest[next] == '\n')
            ++next;
        rest.remove_prefix(next);
    }
    while (m_skip < int(lines.size()) &&
           (lines[std::size_t(m_skip)].empty() || lines[std::size_t(m_skip)].front() == '#'))
        ++m_skip;
    std::vector<std::string_view> records(lines.begin() + m_skip, lines.end());
    records.erase(std::remove_if(records.begin(), records.end(), [](std::string_view l) { return l.empty(); }),
                  records.end());
    if (records.empty())
        return m_skip > 0;

    // The delimiter that gives the most lines the same number of fields.
    int bestLines = 0, bestFields = 1;
    for (char delimiter : kDelimiters) {
        std::map<int, int> counts;
        for (std::string_view line : records)
            ++counts[int(Split(line, delimiter, '"').size())];
        for (auto const &[fields, count] : counts)
            if (fields > 1 && (count > bestLines || (count == bestLines && fields > bestFields))) {
                bestLines = count;
                bestFields = fields;
                m_delimiter = delimiter;
            }
    }
    // One line in three must agree, so that a stray comma in prose does not count.
    if (m_delimiter && bestLines * 3 < int(records.size()))
        m_delimiter = 0;

    std::vector<std::vector<std::string_view>> rows;
    for (char quote : {'"', '\''}) {
        rows.clear();
        bool enclosed = false;
        for (std::string_view line : records) {
            rows.push_back(m_delimiter ? Split(line, m_delimiter, quote) : std::vector<std::string_view>{line});
            for (std::string_view f : rows.back())
                enclosed = enclosed || (f.size() >= 2 && f.front() == quote && f.back() == quote);
        }
        if (enclosed) {
            m_encloser = quote;
            break;
        }
    }
    if (!m_encloser) {
        rows.clear();
        for (std::string_view line : records)
            rows.push_back(m_delimiter ? Split(line, m_delimiter, 0) : std::vector<std::string_view>{line});
    }
    for (auto const &row : rows)
        m_columns = std::max(m_columns, int(row.size()));

    // Names in the first line: distinct text over a column of numbers or
    // dates (a name without digits of its own), or the only line without a
    // digit.
    if (rows.size() >= 2) {
        std::set<std::string_view> seen;
        bool allText = true;
        for (std::string_view f : rows[0]) {
            std::string_view v = Unquoted(f, m_encloser);
            allText = allText && KindOf(v) == kindText && seen.insert(v).second;
        }
        bool typedBelow = false;
        for (std::size_t c = 0; allText && c < rows[0].size() && !typedBelow; ++c) {
            if (HasDigit(rows[0][c]))
                continue; // a name over numbers has none of its own
            int values = 0, typed = 0;
            for (std::size_t r = 1; r < rows.size(); ++r) {
                if (c >= rows[r].size())
                    continue;
                Kind kind = KindOf(Unquoted(rows[r][c], m_encloser));
                values += kind != kindEmpty;
                typed += kind == kindNumber || kind == kindDate;
            }
            typedBelow = values > 0 && typed * 2 >= values;
        }
        bool onlyFirstWithoutDigits =
            !HasDigit(records[0]) && std::all_of(records.begin() + 1, records.end(), HasDigit);
        m_names = allText && (typedBelow || onlyFirstWithoutDigits);
    }
    return true;
}
