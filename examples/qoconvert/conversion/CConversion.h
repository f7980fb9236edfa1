// CConversion - one conversion job of the sample program: what it reads
// (CJobInput), what it writes (CJobOutput) and the output columns between
// them (CColumnMapping). The window edits the job, the project's
// configuration file keeps it, and Run converts it, so that a project
// converts the same way interactively and from the command line:
//
//     [Eingabe]                 [Ausgabe]
//     Datei=kunden.txt          ODBC=Driver=SQLite3;Database=kunden.db
//     Zeichensatz=0             Tabelle=Kunden
//
// (see CJobInput and CJobOutput for each side's keys and kinds, and
// CColumnMapping for the columns' sections). A project with neither filter
// section nor Format nor column sections copies the lines of the input from
// one character set into the other.
#pragma once

#include <CQoConfigFile.h>
#include <CQoFile.h>
#include <CQoString.h>

#include <string>

#include "../columns/CColumnMapping.h"
#include "CJobInput.h"
#include "CJobOutput.h"

class CQoInputFilter;

// Told after every record a conversion has written, with the byte offset of
// the input's current record (-1 for inputs that are no file). Answering
// false stops the run: Run then raises CConversionCancelled and the previous
// output stays as it was.
class CConversionProgress
{
public:
    virtual ~CConversionProgress() = default;
    virtual bool Advance(long records, long long position) = 0;
};

// Raised by CConversion::Run when its progress listener stopped the run.
struct CConversionCancelled {
};

class CConversion
{
public:
    CConversion();

    // Raises CQoException for a character set or format the program does
    // not know, or a database side without its table. Settings the project
    // does not name are the defaults.
    void ReadConfig(CQoConfigFile& config);
    void WriteConfig(CQoConfigFile& config) const;

    CJobInput& Input() { return m_input; }
    CJobOutput& Output() { return m_output; }
    // The output columns; the window builds them over its preview's records,
    // a run over the records it converts.
    CColumnMapping& Columns() { return m_columns; }
    // Makes every file named by the project (files, database files, the
    // database file of a connect string) absolute against its folder.
    void PlaceInFolder(const CQoString& folder);

    // Converts every record; returns the number of records written. Raises
    // CQoException when a file cannot be opened, read or written, or when
    // the output is the input. The target (a file, or a table) is replaced
    // only by a complete output: a cancelled or failed run leaves it as it
    // was.
    //
    // Defective records of a delimited input go to the record-repair hook
    // (CQoInterActive) and each leaves a line in the log with the answer.
    // Without a hook a defective record stops the run, unless
    // SkipDefective is set: then it is skipped (and logged) as the hook's
    // "skip" would. SkippedRecords() counts the records left out.
    long Run();
    void SkipDefective(bool skip) { m_defects.skip = skip; }
    long SkippedRecords() const { return m_defects.skipped; }
    // Listener between records (not owned; may be null).
    void SetProgress(CConversionProgress* progress) { m_pProgress = progress; }

private:
    long RunLines();
    long RunRecords();
    // Opens a new file beside the output (refusing an output that is the
    // input) and answers its name; PutOutputInPlace makes it the output.
    std::string OpenOutputBeside(CQoFile& file, int mode);
    void PutOutputInPlace(const std::string& temp);
    // Input and output in one database: refused, or arranged so that the
    // input's reading does not keep the output from storing (true: the
    // input is read whole first).
    bool CheckSameDatabase() const;
    static int MarkedMode(const char* path, int mode);
    // Raises the reason an input without columns cannot be converted.
    [[noreturn]] void RefuseEmpty(CQoInputFilter& input) const;
    static void LogUnmapped(const CQoInputFilter& input);

    CJobInput m_input;
    CJobOutput m_output;
    CColumnMapping m_columns;
    CConversionDefects m_defects;
    CConversionProgress* m_pProgress;
};
