// QoCharSetChoices: the character sets the text pages offer, in one table.
//
// Their order is that of a stored choice (0 Windows Ansi, 1 DOS Ascii,
// 2 Ansi/Ascii, 3 UTF-8, 4 UTF-16; a project's "Zeichensatz" counts the same
// way); Ansi/Ascii, the mix of both, is only read, never written. The input
// and output pages' choices (CInputCharSetChoice, COutputCharSetChoice) and
// every text that names a set take their entries from here.
#pragma once

#include "QoMfcExtApi.h"

struct QoCharSetChoice {
    const char* name; // as the pages show it
    int charSet;      // CQoFile::ansi, ascii, ansimix, utf8, utf16
    bool inputOnly;
};

// The table and its length.
QOMFCEXT_API const QoCharSetChoice* QoCharSetChoices(int& count);
// The name of a set; "" for one the pages do not offer.
QOMFCEXT_API const char* QoCharSetName(int charSet);
