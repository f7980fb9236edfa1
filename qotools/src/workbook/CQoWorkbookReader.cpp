#include "CQoWorkbookReader.h"

#include "CQoXlsReader.h"
#include "CQoXlsxReader.h"

#include <cstdio>
#include <cstring>

CQoWorkbookReader::~CQoWorkbookReader() = default;

std::unique_ptr<CQoWorkbookReader> CQoWorkbookReader::ForFile(char const *path)
{
    unsigned char head[8] = {};
    std::size_t got = 0;
    if (std::FILE *fp = path ? std::fopen(path, "rb") : nullptr) {
        got = std::fread(head, 1, sizeof head, fp);
        std::fclose(fp);
    }
    static unsigned char const ole[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    bool compound = got == 8 && std::memcmp(head, ole, 8) == 0;
    // Excel 2.x to 4.0 wrote the record stream bare, starting with its BOF
    // record (0x0009, 0x0209, 0x0409); the .xls reader names that format.
    bool bareBiff = got >= 4 && (head[0] == 0x09 && (head[1] == 0x00 || head[1] == 0x02 || head[1] == 0x04)) &&
                    head[3] == 0x00 && head[2] >= 4 && head[2] <= 16;
    if (compound || bareBiff)
        return std::unique_ptr<CQoWorkbookReader>(new CQoXlsReader);
    return std::unique_ptr<CQoWorkbookReader>(new CQoXlsxReader);
}

int CQoWorkbookReader::FindSheet(char const *name) const
{
    CQoString wanted(name ? name : "");
    // A sheet may itself end in '$': the name as given wins over the one without it.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            if (wanted.IsEmpty() || wanted.GetAt(wanted.GetLength() - 1) != '$')
                break;
            wanted = wanted.Left(wanted.GetLength() - 1);
        }
        for (int i = 0; i < SheetCount(); ++i)
            if (SheetName(i).CompareNoCase(wanted) == 0)
                return i;
    }
    return -1;
}
