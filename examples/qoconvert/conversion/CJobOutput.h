// CJobOutput - what a conversion writes, and the one factory of its
// filters: delimited or fixed-length text, a dBase file, or a table of a file
// database (an Access-type database, an .xlsx or .xls workbook) or of an ODBC
// source, named by "Tabelle".
//
// The window shows it and the filter's page; a run writes through the same
// factory:
//
//     std::unique_ptr<CQoOutputFilter> filter = output.NewFilter();
//     output.FitColumns(*filter, source);      // the columns written
//     output.Open(*filter, &file);             // a table, or the file given
//     ... the page edits the filter ...
//     output.TakeSettings(*filter);            // what the project keeps
//
// A table keeps its columns' types, lengths and indexes in the project in
// the file-database output's keys, whichever database it goes to.
#pragma once

#include <CQoOutputFilter.h>

#include <memory>

#include "CJobSide.h"

class CQoFile;
class CQoOutputSource;

class CJobOutput : public CJobSide
{
public:
    // The window's list of kinds; the file kinds' numbers are their Format.
    enum { kindDelimited = 0, kindFixed = 1, kindDbase = 2, kindDatabase = 3, kindOdbc = 4 };

    CJobOutput();

    const Kind* Kinds(int& count) const override;

    // The project's [Ausgabe] and [Ausgabefilter]; Read raises CQoException
    // for a setting the program does not know, Check for a table without
    // its name.
    using CJobSide::Read;
    void Check() const;
    void Write(CQoConfigFile& config, bool filters) const { CJobSide::Write(config, filters); }
    using CJobSide::WriteSettings;

    // A new filter of the side's kind with its settings, not bound to its
    // file or database.
    std::unique_ptr<CQoOutputFilter> NewFilter() const;
    // Gives the filter the source's columns: the settings of the columns it
    // knows stay, a new column of a table is text wide enough for any value
    // read. With `sample` (the window's preview rows) a new field of a dBase
    // file is text as long as the longest value of the first sampleRows
    // records, a preset the user sees and may change; without (a run, which
    // must not cut what it has not looked at) it holds 255 characters.
    static void FitColumns(CQoOutputFilter& filter, CQoOutputSource& source, bool sample = false);
    // A numeric dBase field whose page left it without the decimals that
    // the source's values have gets them (and the length they need), so
    // that "1.1" is not written as 1. A value past the sample that has
    // still more decimals than its field is refused by the run, naming the
    // field, instead of being rounded.
    static void SizeNumbers(CQoOutputFilter& filter, CQoOutputSource& source);
    enum { sampleRows = 1000 };
    // Binds the filter to its table (every name quoted for the connected
    // driver), or to `file` for a file kind. Raises CQoException with what
    // cannot be opened.
    void Open(CQoOutputFilter& filter, CQoFile* file) const;
    // Keeps what the filter's page set, with the table it names.
    void TakeSettings(CQoOutputFilter& filter);
};
