/*
 * Keeps a width for each column. m_offsets holds each column's start plus a last entry with the
 * total, and Recount rebuilds it after every change. SetCount, Set and ReadConfig check a copy
 * with CheckTotal, which throws CQoException when the widths sum past qolimits::maxRecordLength,
 * before any stored width changes. Each returns true only when something changed. The layout is
 * stored as a "columns" count and one width key per column.
 */
#include "CQoColumnWidths.h"

#include "CQoConfigFile.h"
#include "CQoException.h"
#include "QoLimits.h"

#include <climits>
#include <cstdio>

namespace {
// Key of a column's width, counted from 0, so column 2 is "collen2"; it also names the column in
// errors.
CQoString WidthKey(int col)
{
    CQoString key;
    key.Format("collen%d", col);
    return key;
}
} // namespace

// A single offset of 0 exists even with no columns, so Total's back() always has an entry.
CQoColumnWidths::CQoColumnWidths() : m_offsets(1, 0) {}

void CQoColumnWidths::Recount()
{
    // Widths 3, 5, 2 give offsets 0, 3, 8 and a last entry of 10.
    m_offsets.resize(m_widths.size() + 1);
    long long offset = 0;
    for (std::size_t i = 0; i < m_widths.size(); ++i) {
        m_offsets[i] = static_cast<int>(offset);
        offset += m_widths[i];
    }
    m_offsets[m_widths.size()] = static_cast<int>(offset);
}

void CQoColumnWidths::CheckTotal(std::vector<int> const &widths, int col)
{
    long long total = 0;
    for (int width : widths)
        total += width;
    // The sum is taken in long long so that many large widths cannot wrap before the comparison.
    if (total > qolimits::maxRecordLength) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "Die Spalten sind zusammen %lld Zeichen breit; h\xF6"
                      "chstens %d sind m\xF6glich",
                      total, qolimits::maxRecordLength);
        // The error names the changed column's key, or "columns" when the whole layout is checked.
        throw CQoException(CQoException::invalidArgument, text, col >= 0 ? WidthKey(col).GetString() : "columns");
    }
}

bool CQoColumnWidths::SetCount(int count)
{
    if (count < 0)
        count = 0;
    qolimits::Checked("columns", count, 0, qolimits::maxColumns);
    if (count == Count())
        return false;
    std::vector<int> widths = m_widths;
    // New columns get width 1; shrinking drops the last widths.
    widths.resize(static_cast<std::size_t>(count), 1);
    CheckTotal(widths, -1);
    m_widths.swap(widths);
    Recount();
    return true;
}

int CQoColumnWidths::Get(int col) const
{
    return col >= 0 && col < Count() ? m_widths[static_cast<std::size_t>(col)] : 0;
}

bool CQoColumnWidths::Set(int col, int width)
{
    if (col < 0 || col >= Count())
        return false;
    // Widths below 1 become 1, and only widths above the limit are passed to Checked.
    if (width < 1)
        width = 1;
    if (width > qolimits::maxRecordLength)
        qolimits::Checked(WidthKey(col), width, 1, qolimits::maxRecordLength);
    int &current = m_widths[static_cast<std::size_t>(col)];
    if (current == width)
        return false;
    // For example, a total of 100 with current 10 and new 30 gives 120; only a total over the
    // limit builds the copy that CheckTotal rejects.
    long long total = static_cast<long long>(Total()) - current + width;
    if (total > qolimits::maxRecordLength) {
        std::vector<int> widths = m_widths;
        widths[static_cast<std::size_t>(col)] = width;
        CheckTotal(widths, col); // raises
    }
    current = width;
    Recount();
    return true;
}

int CQoColumnWidths::Offset(int col) const
{
    if (col <= 0)
        return 0;
    // Columns at or past Count get the total, the offset just after the last column.
    return m_offsets[static_cast<std::size_t>(col < Count() ? col : Count())];
}

int CQoColumnWidths::Total() const { return m_offsets.back(); }

CQoString CQoColumnWidths::Description(int col) const
{
    CQoString text;
    // Column numbers are shown counting from 1.
    text.Format("Spalte %d: %d Zeichen", col + 1, Get(col));
    return text;
}

void CQoColumnWidths::WriteConfig(CQoConfigFile &cfg, char const *section) const
{
    cfg.SetValue(section, "columns", Count());
    for (int i = 0; i < Count(); ++i)
        cfg.SetValue(section, WidthKey(i), m_widths[static_cast<std::size_t>(i)]);
}

bool CQoColumnWidths::ReadConfig(CQoConfigFile const &cfg, char const *section)
{
    // Everything is checked before anything changes: a bad project leaves
    // the layout as it was.
    std::vector<int> widths = m_widths;
    int count = Count();
    // Without a "columns" key the current count stays; added columns start at width 1.
    if (cfg.GetValue(section, "columns", count, 0, qolimits::maxColumns))
        widths.resize(static_cast<std::size_t>(count), 1);
    for (std::size_t i = 0; i < widths.size(); ++i) {
        CQoString key = WidthKey(static_cast<int>(i));
        int width = 0;
        if (!cfg.GetValue(section, key, width, INT_MIN, INT_MAX))
            continue;
        // A missing key keeps the old width, and widths below 1 become 1.
        widths[i] = width < 1 ? 1 : qolimits::Checked(key, width, 1, qolimits::maxRecordLength);
    }
    CheckTotal(widths, -1);
    // Same widths as before: nothing changed, so there is no Recount.
    if (widths == m_widths)
        return false;
    m_widths.swap(widths);
    Recount();
    return true;
}
