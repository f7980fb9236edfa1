/*
 * Checks sheet names against Excel's rules and picks the workbook writer for a path. A bad name
 * raises CQoException quoting the name, with the path. Only a path ending in ".xls", in any case,
 * gets the .xls writer; any other path, a null one included, gets the .xlsx writer.
 */
#include "CQoWorkbookWriter.h"

#include "CQoException.h"
#include "CQoXlsWriter.h"
#include "CQoXlsxWriter.h"

#include <cctype>
#include <cstring>
#include <string>

CQoWorkbookWriter::~CQoWorkbookWriter() = default;

void CQoWorkbookWriter::CheckSheetName(char const *path, std::string_view name)
{
    bool valid = !name.empty() && name.size() <= 31 && name.front() != '\'' && name.back() != '\'' &&
                 name.find_first_of(":\\/?*[]") == std::string_view::npos;
    // Characters below 0x20 also make a name invalid; bytes from 0x80 up pass.
    for (char c : name)
        valid = valid && static_cast<unsigned char>(c) >= 0x20;
    if (!valid)
        CQoException::Throw(
            ("'" + std::string(name) +
             "' ist kein g\xFCltiger Name f\xFCr eine Excel-Tabelle: 1 bis 31 Zeichen, ohne : \\ / ? * [ ].")
                .c_str(),
            path);
}

std::unique_ptr<CQoWorkbookWriter> CQoWorkbookWriter::ForFile(char const *path)
{
    std::size_t length = path ? std::strlen(path) : 0;
    bool xls = length >= 4 && path[length - 4] == '.' &&
               std::tolower(static_cast<unsigned char>(path[length - 3])) == 'x' &&
               std::tolower(static_cast<unsigned char>(path[length - 2])) == 'l' &&
               std::tolower(static_cast<unsigned char>(path[length - 1])) == 's';
    if (xls)
        return std::unique_ptr<CQoWorkbookWriter>(new CQoXlsWriter);
    return std::unique_ptr<CQoWorkbookWriter>(new CQoXlsxWriter);
}
