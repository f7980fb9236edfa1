/*
 * Holds one dBase field description (name, one-letter type, byte length and decimals) and checks
 * that these fit together. Problem returns a fixed message for the first rule the description
 * breaks, or nullptr when it fits. The output filter refuses to write a file or a preview while
 * any field reports a problem.
 */
#include "CDbaseField.h"

CDbaseField::CDbaseField(char const *name, char type, int length, int decimals)
    : m_name(name), m_type(type), m_length(length), m_decimals(decimals)
{}

char const *CDbaseField::Problem() const
{
    switch (m_type) {
    case 'C':
        if (m_length < 1 || m_length > maxTextLength)
            return "Die L\xE4nge eines Textfeldes muss zwischen 1 und 255 liegen";
        return nullptr;
    case 'N':
    case 'F':
        if (m_length < 1 || m_length > maxNumberLength)
            return "Die L\xE4nge eines numerischen Feldes muss zwischen 1 und 20 liegen";
        // One byte is kept for the point and one for a whole digit. A length of 5 allows at most 3
        // decimals, and zero decimals pass at any length.
        if (m_decimals < 0 || (m_decimals > 0 && m_decimals > m_length - 2))
            return "Die Anzahl der Nachkommastellen passt nicht zur Feldl\xE4nge";
        return nullptr;
    case 'D':
        if (m_length != 8)
            return "Ein Datumsfeld hat die L\xE4nge 8";
        return nullptr;
    case 'L':
        if (m_length != 1)
            return "Ein logisches Feld hat die L\xE4nge 1";
        return nullptr;
    default:
        return "Unbekannter Feldtyp";
    }
}
