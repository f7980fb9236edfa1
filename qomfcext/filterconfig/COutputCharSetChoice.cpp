/*
 * Maps the entries of the output pages' character-set combo box, by index, to CQoFile sets and
 * back. Fill lists them in table order and selects the first.
 */
#include "COutputCharSetChoice.h"

#include "CQoFile.h"

namespace {
struct Choice {
    const char* name;
    int charSet;
};
const Choice kChoices[] = {
    {"Windows Ansi", CQoFile::ansi},
    {"DOS Ascii", CQoFile::ascii},
    {"UTF-8", CQoFile::utf8},
    {"UTF-16", CQoFile::utf16},
};
const int kCount = sizeof(kChoices) / sizeof(kChoices[0]);
}

void COutputCharSetChoice::Fill(CComboBox& combo)
{
    combo.ResetContent();
    for (int i = 0; i < kCount; ++i) combo.AddString(kChoices[i].name);
    combo.SetCurSel(0);
}

// An unknown set gives index 0, and an index outside the list gives ansi, so both fall back to the
// first entry.
int COutputCharSetChoice::IndexOf(int charSet)
{
    for (int i = 0; i < kCount; ++i)
        if (kChoices[i].charSet == charSet) return i;
    return 0;
}

int COutputCharSetChoice::CharSetOf(int index)
{
    return index >= 0 && index < kCount ? kChoices[index].charSet : CQoFile::ansi;
}
