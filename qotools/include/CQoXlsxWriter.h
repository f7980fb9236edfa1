// CQoXlsxWriter: writes an Excel workbook (.xlsx), sheet by sheet, row by row.
//
//     CQoXlsxWriter book;
//     book.Open("out.xlsx");            // a temporary file beside it
//     book.BeginSheet("Kunden");
//     book.AddText("Name"); book.AddText("Umsatz"); book.EndRow();
//     book.AddText("M\374ller"); book.AddNumber(1234.5); book.EndRow();
//     book.EndSheet();
//     book.Commit();                    // replaces out.xlsx in one step
//
// Text is Windows-1252 (written as UTF-8) and goes into the workbook's shared
// strings, as Excel writes it; numbers are written exactly (the shortest text
// that reads back as the same double); dates are Excel serial numbers shown
// as a date, or as date and time when they carry one. A sheet is streamed
// through deflate into the file: memory holds the shared strings, not rows.
//
// The target is replaced only by Commit, when the workbook is complete; a
// writer destroyed or Abandoned before leaves the target as it was and
// removes its temporary file. Excel's limits are refused with CQoException
// naming the file, before anything is written beyond them: 1,048,576 rows
// and 16,384 columns per sheet, 32,767 characters per cell, sheet names of 1
// to 31 characters without : \ / ? * [ ] and not twice in a workbook, at most
// 16,777,216 different texts.
#pragma once

#include "CQoWorkbookWriter.h"
#include "QoToolsApi.h"

#include <memory>
#include <string_view>

class QOTOOLS_API CQoXlsxWriter : public CQoWorkbookWriter
{
public:
    static constexpr long maxRows = 1048576;
    static constexpr int maxColumns = 16384;

    CQoXlsxWriter();
    ~CQoXlsxWriter() override; // abandons an uncommitted workbook
    CQoXlsxWriter(CQoXlsxWriter const &) = delete;
    CQoXlsxWriter &operator=(CQoXlsxWriter const &) = delete;

    long MaxRows() const override { return maxRows; }
    int MaxColumns() const override { return maxColumns; }

    // Starts a workbook that will replace `path`. Raises CQoException.
    void Open(char const *path) override;
    void BeginSheet(char const *name) override;
    // The cells of the current row, left to right.
    void AddNumber(double value) override;
    void AddText(std::string_view text) override;
    void AddBoolean(bool value) override;
    void AddDate(double serial) override;
    void AddEmpty() override;
    void EndRow() override;
    void EndSheet() override;
    // Finishes the workbook and puts it in the place of the target.
    void Commit() override;
    // Gives the workbook up; the target stays as it was.
    void Abandon() override;
    bool IsOpen() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
