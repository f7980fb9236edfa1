// CQoXlsWriter: writes an Excel 97-2003 workbook (.xls, BIFF8 in a compound
// file), sheet by sheet, row by row, as CQoWorkbookWriter describes.
//
// Text goes into the workbook's shared strings (one byte a character where
// every character is Latin-1, else UTF-16); numbers are IEEE doubles, dates a
// number shown with a date format, booleans and #NUM! (for a number that is
// not finite) Excel's own cells. The sheets' records wait in a temporary file
// beside the target until Commit, which writes the workbook stream (the
// workbook's globals with the shared strings first, then the sheets) into a
// compound file and puts it in the target's place. Limits: 65,536 rows and
// 256 columns per sheet, as in Excel 97-2003.
#pragma once

#include "CQoWorkbookWriter.h"
#include "QoToolsApi.h"

#include <memory>

class QOTOOLS_API CQoXlsWriter : public CQoWorkbookWriter
{
public:
    static constexpr long maxRows = 65536;
    static constexpr int maxColumns = 256;

    CQoXlsWriter();
    ~CQoXlsWriter() override;
    CQoXlsWriter(CQoXlsWriter const &) = delete;
    CQoXlsWriter &operator=(CQoXlsWriter const &) = delete;

    long MaxRows() const override { return maxRows; }
    int MaxColumns() const override { return maxColumns; }
    void Open(char const *path) override;
    void BeginSheet(char const *name) override;
    void AddNumber(double value) override;
    void AddText(std::string_view text) override;
    void AddBoolean(bool value) override;
    void AddDate(double serial) override;
    void AddEmpty() override;
    void EndRow() override;
    void EndSheet() override;
    void Commit() override;
    void Abandon() override;
    bool IsOpen() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
