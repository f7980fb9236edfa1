/*
 * Links the input pages' character-set combo box to the list that QoCharSetChoices returns,
 * fetched once into kTable. Each index of the box is an index into that list. CharSetOfFile lets a
 * byte-order mark at the start of a file win over the chosen set.
 */
#include "CInputCharSetChoice.h"

#include "QoCharSetChoices.h"

#include "CQoFile.h"
#include "CQoInputFilter.h"

namespace {
// Every set the pages offer is read.
struct Table {
    int count = 0; // before `choices`, which sets it
    const QoCharSetChoice* choices = QoCharSetChoices(count);
};
const Table kTable;
} // namespace

void CInputCharSetChoice::Fill(CComboBox& combo)
{
    combo.ResetContent();
    for (int i = 0; i < kTable.count; ++i)
        combo.AddString(kTable.choices[i].name);
    combo.SetCurSel(0);
}

void CInputCharSetChoice::Load(int charSet, int& index)
{
    for (int i = 0; i < kTable.count; ++i) {
        if (kTable.choices[i].charSet == charSet) {
            index = i;
            return;
        }
    }
}

int CInputCharSetChoice::CharSetOf(int index)
{
    return index >= 0 && index < kTable.count ? kTable.choices[index].charSet : -1;
}

int CInputCharSetChoice::CharSetOfFile(const char* path, int chosen)
{
    // The byte-order mark as the text filters see it: it overrides the choice.
    unsigned char head[4] = {0, 0, 0, 0};
    CQoFile file(1);
    if (path == NULL || !file.Open(path, CQoFile::read | CQoFile::binary))
        return chosen;
    // At most four bytes are read, and a shorter file is judged only on the bytes it gave.
    const size_t got = file.Read(head, sizeof(head), false);
    if (got >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF)
        return CQoFile::utf8;
    // FF FE is the UTF-16 little-endian mark, but FF FE 00 00 is the UTF-32 little-endian mark, so
    // that case keeps the chosen set. A two-byte file holding FF FE gives utf16.
    if (got >= 2 && head[0] == 0xFF && head[1] == 0xFE && !(got == 4 && head[2] == 0 && head[3] == 0))
        return CQoFile::utf16;
    return chosen;
}

void CInputCharSetChoice::Save(int index, CQoInputFilter& filter)
{
    if (index >= 0 && index < kTable.count)
        filter.CharSet(kTable.choices[index].charSet);
}
