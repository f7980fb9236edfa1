/*
 * Builds one list of the sets that are written by skipping the shared table's input-only entries,
 * then maps between combo index and set through that list. Fill, IndexOf and CharSetOf all read
 * this same list, so an index a page stores matches the combo's order.
 */
#include "COutputCharSetChoice.h"

#include "QoCharSetChoices.h"

#include "CQoFile.h"

namespace {
// The sets that are written: all but those only read.
struct Written {
    const QoCharSetChoice* choices[8];
    int count = 0;
    Written()
    {
        int all = 0;
        const QoCharSetChoice* table = QoCharSetChoices(all);
        // Only eight entries fit, so a ninth written set would not be kept.
        for (int i = 0; i < all && count < 8; ++i)
            if (!table[i].inputOnly)
                choices[count++] = &table[i];
    }
};
const Written kWritten;
} // namespace

void COutputCharSetChoice::Fill(CComboBox& combo)
{
    combo.ResetContent();
    for (int i = 0; i < kWritten.count; ++i)
        combo.AddString(kWritten.choices[i]->name);
    combo.SetCurSel(0);
}

int COutputCharSetChoice::IndexOf(int charSet)
{
    for (int i = 0; i < kWritten.count; ++i)
        if (kWritten.choices[i]->charSet == charSet)
            return i;
    return 0;
}

int COutputCharSetChoice::CharSetOf(int index)
{
    return index >= 0 && index < kWritten.count ? kWritten.choices[index]->charSet : CQoFile::ansi;
}
