/*
 * Exposes the mapping's outer columns as output columns, composing each value from the write
 * source's columns for that outer column's parts, in the order PartsOf returns them. Counts, names
 * and lengths are asked of the shared mapping on every call; only m_composed is kept between
 * calls, as a buffer.
 */
#include "CMultiColumnOutputSource.h"

#include "MultiColumnMapping.h"

CMultiColumnOutputSource::CMultiColumnOutputSource(std::shared_ptr<MultiColumnMapping> map) : m_map(std::move(map)) {}

CMultiColumnOutputSource::~CMultiColumnOutputSource() = default;

int CMultiColumnOutputSource::GetNumColumns() { return m_map->NumOuter(); }

long CMultiColumnOutputSource::GetNumRows() { return m_map->writeSource ? m_map->writeSource->GetNumRows() : 0; }

void CMultiColumnOutputSource::GetValue(long row, int col, CQoString &value)
{
    MultiColumnMapping const &map = *m_map;
    int const id = map.OuterId(col);
    CQoOutputSource *source = map.writeSource;
    // m_composed is cleared on each call, so an outer column without an id, or a missing write
    // source, yields an empty value.
    m_composed.clear();
    if (id >= 0 && source) {
        CQoString part;
        for (MultiColumnMapping::Assignment const *a : map.PartsOf(id)) {
            int const column = map.SourceColumnOf(map.FindInner(a->inner));
            // A part with no source column still goes to AppendPart, with empty text.
            part.Empty();
            if (column >= 0)
                source->GetValue(row, column, part);
            MultiColumnMapping::AppendPart(m_composed, *a, part.Str());
        }
    }
    value.Assign(m_composed.data(), m_composed.size());
}

void CMultiColumnOutputSource::GetColumnName(int col, CQoString &name)
{
    MultiColumnMapping const &map = *m_map;
    // The name stays as OuterName gave it when the column is unknown, already has a name, or outer
    // names are forced.
    if (!map.OuterName(col, name) || !name.IsEmpty() || map.alwaysUseOuterNames)
        return;
    // A column without a name of its own is named after its parts.
    for (MultiColumnMapping::Assignment const *a : map.PartsOf(map.OuterId(col))) {
        int const i = map.FindInner(a->inner);
        if (i >= 0)
            name += a->separator + map.inner[i].name;
    }
}

int CMultiColumnOutputSource::GetDataLength(int col)
{
    MultiColumnMapping const &map = *m_map;
    int const id = map.OuterId(col);
    if (id < 0 || !map.writeSource)
        return -1;
    long total = 0;
    for (MultiColumnMapping::Assignment const *a : map.PartsOf(id)) {
        int const column = map.SourceColumnOf(map.FindInner(a->inner));
        int const length = column >= 0 ? map.writeSource->GetDataLength(column) : -1;
        if (length < 0)
            return -1;
        // Each part adds its longest value plus its separator: lengths 10 and 5 with separators ""
        // and ", " give 10 + 0 + 5 + 2 = 17.
        total += length + a->separator.GetLength();
        // A sum past the int range gives -1 instead of wrapping around.
        if (total > 0x7FFFFFFF)
            return -1;
    }
    return static_cast<int>(total);
}
