// QoNumberFormat: whether a cell's number format shows a date (internal).
//
// Workbooks do not type dates: a date is a number whose cell format shows it
// as one. Both readers decide it the same way, from the built-in format
// number or from the text of a custom format.
#pragma once

#include <string_view>

namespace qonumberformat {

// Whether a number format shows a date or a time: it has a date or time
// letter outside quoted text, escapes and bracketed parts (colours,
// conditions, locales); an elapsed-time bracket such as [h] counts.
inline bool IsDateFormat(std::string_view code)
{
    for (std::size_t i = 0; i < code.size(); ++i) {
        char c = code[i];
        switch (c) {
        case '"': {
            std::size_t close = code.find('"', i + 1);
            if (close == std::string_view::npos)
                return false;
            i = close;
            break;
        }
        case '\\':
        case '_':
        case '*':
            ++i;
            break;
        case '[': {
            std::size_t close = code.find(']', i + 1);
            if (close == std::string_view::npos)
                return false;
            std::string_view inside = code.substr(i + 1, close - i - 1);
            if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos)
                return true;
            i = close;
            break;
        }
        case 'd':
        case 'D':
        case 'm':
        case 'M':
        case 'y':
        case 'Y':
        case 'h':
        case 'H':
        case 's':
        case 'S':
            return true;
        default:
            break;
        }
    }
    return false;
}

inline bool IsBuiltinDateFormat(long id) { return (id >= 14 && id <= 22) || (id >= 45 && id <= 47); }

} // namespace qonumberformat
