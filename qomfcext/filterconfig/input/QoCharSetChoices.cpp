/*
 * Holds the single table of character sets that the text pages offer, and answers the table with
 * its length or a set's name, found by a linear search.
 */
#include "QoCharSetChoices.h"

#include "CQoFile.h"

namespace {
const QoCharSetChoice kChoices[] = {
    {"Windows Ansi", CQoFile::ansi, false}, {"DOS Ascii", CQoFile::ascii, false},
    {"Ansi/Ascii", CQoFile::ansimix, true}, {"UTF-8", CQoFile::utf8, false},
    {"UTF-16", CQoFile::utf16, false},
};
}

const QoCharSetChoice* QoCharSetChoices(int& count)
{
    // The count comes from the array's size, so adding a row needs no other change.
    count = static_cast<int>(sizeof(kChoices) / sizeof(kChoices[0]));
    return kChoices;
}

const char* QoCharSetName(int charSet)
{
    for (const QoCharSetChoice& choice : kChoices)
        if (choice.charSet == charSet)
            return choice.name;
    return "";
}
