// COutputCharSetChoice - the character-set combo box of the text output pages.
//
// The entries "Windows Ansi", "DOS Ascii", "UTF-8" and "UTF-16" stand, by their
// index, for the base library's CQoFile::ansi, ascii, utf8 and utf16. Both text
// output pages fill their drop-down list from here and convert the index here,
// so that they offer the same sets in the same order:
//
//     COutputCharSetChoice::Fill(combo);                           // OnInitDialog
//     m_nCharSet = COutputCharSetChoice::IndexOf(filter.FileCharSet()); // loading
//     filter.FileCharSet(COutputCharSetChoice::CharSetOf(m_nCharSet));  // saving
#pragma once

#include <afxwin.h>

class COutputCharSetChoice
{
public:
    // Empties the combo box, adds the entries and selects the first.
    static void Fill(CComboBox& combo);
    // The index of a set; a set the pages do not offer (ansimix) shows as 0.
    static int IndexOf(int charSet);
    // The set of an index; an index outside the list gives Windows Ansi.
    static int CharSetOf(int index);
};
