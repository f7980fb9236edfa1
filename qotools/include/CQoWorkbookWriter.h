// CQoWorkbookWriter: what the workbook writers (.xlsx, .xls) have in common,
// so that a program writes a workbook without caring for its format.
//
//     std::unique_ptr<CQoWorkbookWriter> book = CQoWorkbookWriter::ForFile("out.xls");
//     book->Open("out.xls");
//     book->BeginSheet("Kunden");
//     book->AddText("Name"); book->EndRow(); ...
//     book->Commit();
//
// Text is Windows-1252. The target is replaced only by Commit, when the
// workbook is complete; a writer destroyed or Abandoned before leaves it as
// it was. The format's limits are refused with CQoException naming the file
// (MaxRows, MaxColumns, 32,767 characters per cell, sheet names of 1 to 31
// characters without : \ / ? * [ ] and not twice in a workbook).
#pragma once

#include "QoToolsApi.h"

#include <memory>
#include <string_view>

class QOTOOLS_API CQoWorkbookWriter
{
public:
    static constexpr int maxCellText = 32767;

    virtual ~CQoWorkbookWriter();

    // The writer for a file's name: .xls gives the Excel 97-2003 format,
    // anything else .xlsx.
    static std::unique_ptr<CQoWorkbookWriter> ForFile(char const *path);

    virtual long MaxRows() const = 0;
    virtual int MaxColumns() const = 0;

    virtual void Open(char const *path) = 0;
    virtual void BeginSheet(char const *name) = 0;
    virtual void AddNumber(double value) = 0;
    virtual void AddText(std::string_view text) = 0;
    virtual void AddBoolean(bool value) = 0;
    // An Excel serial number (1900 system), shown as a date, or as date and
    // time when it carries one.
    virtual void AddDate(double serial) = 0;
    virtual void AddEmpty() = 0;
    virtual void EndRow() = 0;
    virtual void EndSheet() = 0;
    virtual void Commit() = 0;
    virtual void Abandon() = 0;
    virtual bool IsOpen() const = 0;

protected:
    // The checks both formats make, raising CQoException naming `path`.
    static void CheckSheetName(char const *path, std::string_view name);
};
