// CJobInput - what a conversion reads, and the one factory of its filters:
// delimited or fixed-length text, fixed-column lines, a dBase file, a table
// or query of a file database (an Access-type database, an .mdb file, an
// .xlsx or .xls workbook whose sheets are tables named "Tabelle1$") or of an
// ODBC source. A database input names its table ("Tabelle") or gives a
// statement instead ("SQL").
//
// The window shows it and its filter's page; a run reads through the same
// factory:
//
//     std::unique_ptr<CQoInputFilter> filter = input.NewFilter();
//     input.Open(*filter, projectFolder);          // raises CQoException
//     ... the page edits the filter ...
//     input.TakeSettings(*filter);                  // what the project keeps
#pragma once

#include <CQoInputFilter.h>

#include <memory>

#include "CJobSide.h"

// What a run makes of a delimited input's defective records: each goes to
// the record-repair hook, and without one `skip` skips it as the hook's
// "skip" would. `skipped` counts the records left out.
struct CConversionDefects {
    bool skip = false;
    long skipped = 0;
};

class CJobInput : public CJobSide
{
public:
    // The window's list of kinds; the file kinds' numbers are their Format.
    enum { kindDelimited = 0, kindFixed = 1, kindColumns = 2, kindDbase = 3, kindDatabase = 4, kindOdbc = 5 };

    CJobInput();

    const Kind* Kinds(int& count) const override;
    void SetKind(int kind) override;
    // Another database file has other tables: its table is forgotten.
    void SetLocation(const CQoString& location) override;

    // The project's [Eingabe] and [Eingabefilter]; Read raises CQoException
    // for a setting the program does not know, Check for a database input
    // without its table or statement.
    void Read(const CQoConfigFile& config);
    void Check() const;
    void Write(CQoConfigFile& config, bool filters) const { CJobSide::Write(config, filters, &sql); }
    using CJobSide::WriteSettings;

    // A new filter of the side's kind with its settings (defaults for a
    // project without them: ';' and names in the first line, the character
    // set of "Zeichensatz"). With `defects` (a run's) a delimited input
    // logs each defective record and counts the ones skipped.
    std::unique_ptr<CQoInputFilter> NewFilter(CConversionDefects* defects = nullptr) const;
    // Logs the last defective record of a run's delimited input (its line
    // waits for the filter's verdict); any other filter has none.
    static void FlushDefects(CQoInputFilter& filter);
    // Opens it on the side's file, database or source; relative names are
    // taken from `folder` (none: as they stand). `whole`: an SQLite source
    // answers from memory, so that its file is not locked while a run
    // writes into it. Raises CQoException with what cannot be opened.
    void Open(CQoInputFilter& filter, const CQoString& folder = CQoString(), bool whole = false) const;
    // Presets what a user would otherwise set by hand for a delimited text
    // file just picked, from its first lines (CQoTextGuess): delimiter,
    // encloser, whether the first line holds names, the lines of comments
    // before the data and the character set. A delimiter it cannot tell (one
    // column) leaves the one set. False, and nothing changed, for another
    // kind or a file that cannot be read.
    bool GuessSettings(const CQoString& folder);
    // Keeps what the filter's page set: a database input's table or
    // statement, any other filter's own settings.
    void TakeSettings(CQoInputFilter& filter);

    // The table's name without Access's brackets.
    static CQoString AccessName(const CQoString& name);

    CQoString sql; // a database input's statement instead of its table
};
