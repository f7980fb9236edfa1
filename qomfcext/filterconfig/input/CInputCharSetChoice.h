// CInputCharSetChoice - the character-set combo box of the text input pages.
//
// The entries "Windows Ansi", "DOS Ascii", "Ansi/Ascii", "UTF-8" and "UTF-16"
// stand, by their index, for the base library's CQoFile::ansi, ascii, ansimix,
// utf8 and utf16. A page fills its
// drop-down list once, exchanges the index with DDX_CBIndex and converts here:
//
//     CInputCharSetChoice::Fill(m_comboCharSet);           // OnInitDialog, entry 0 selected
//     CInputCharSetChoice::Load(filter.CharSet(), m_nCharSet); // loading the filter
//     CInputCharSetChoice::Save(m_nCharSet, filter);           // applying
#pragma once

#include <afxwin.h>

class CQoInputFilter;

class CInputCharSetChoice
{
public:
    // Empties the combo box, adds the three entries and selects the first.
    static void Fill(CComboBox& combo);
    // The index of the filter's character set; an unknown set leaves `index` as it is.
    static void Load(int charSet, int& index);
    // Gives the filter the set of the index; an index outside the list changes nothing.
    static void Save(int index, CQoInputFilter& filter);
    // The set of an index; -1 for an index outside the list.
    static int CharSetOf(int index);
    // The set the file is read in: that of its UTF-8 or UTF-16 byte-order
    // mark, else `chosen` (also when the file cannot be read).
    static int CharSetOfFile(const char* path, int chosen);
};
