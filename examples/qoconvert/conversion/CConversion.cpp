#include "CConversion.h"

#include <CQoException.h>
#include <CQoFile.h>
#include <CQoInputFilterDB.h>
#include <CQoInputFilterText.h>
#include <CQoLog.h>
#include <CQoOutputFilterDao.h>
#include <CQoOutputFilterDbase.h>
#include <CQoOutputFilterODBC.h>
#include <CQoOutputFilterTextFix.h>

#include "../columns/CInputRecords.h"

#include <memory>

CConversion::CConversion() : m_pProgress(nullptr) {}

void CConversion::ReadConfig(CQoConfigFile& config)
{
    // A project that cannot be used leaves nothing of the previous one.
    m_input = CJobInput();
    m_output = CJobOutput();
    m_input.Read(config);
    m_output.Read(config);
    m_input.Check();
    m_output.Check();
    m_columns.ReadConfig(config);
}

void CConversion::WriteConfig(CQoConfigFile& config) const
{
    const bool filters = m_input.IsConfigured() || m_output.IsConfigured();
    m_input.Write(config, filters);
    m_output.Write(config, filters);
    if (filters) {
        // The sections are replaced whole: keys of another kind of filter
        // do not stay behind.
        m_input.WriteSettings(config);
        m_output.WriteSettings(config);
    }
    m_columns.WriteConfig(config);
}

void CConversion::PlaceInFolder(const CQoString& folder)
{
    m_input.PlaceInFolder(folder);
    m_output.PlaceInFolder(folder);
}

void CConversion::LogUnmapped(const CQoInputFilter& input)
{
    // One line per run, however many characters: the count and where the first was.
    const CQoString warning = input.UnmappedWarning();
    if (!warning.IsEmpty())
        _theLog << "W: " << warning.GetString() << CQoLog::endl;
}

int CConversion::MarkedMode(const char* path, int mode)
{
    // A byte-order mark names the encoding better than the project does.
    unsigned char head[4] = {0, 0, 0, 0};
    CQoFile file(1);
    if (!file.Open(path, CQoFile::read | CQoFile::binary))
        return mode;
    const size_t got = file.Read(head, sizeof(head), false);
    if (got >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF)
        return CQoFile::utf8;
    if (got >= 2 && head[0] == 0xFF && head[1] == 0xFE && !(got == 4 && head[2] == 0 && head[3] == 0))
        return CQoFile::utf16;
    return mode;
}

long CConversion::Run()
{
    const bool filters = m_input.IsConfigured() || m_output.IsConfigured();
    return m_input.IsDatabase() || m_output.IsDatabase() || filters || m_columns.IsDefined() ? RunRecords()
                                                                                             : RunLines();
}

namespace {
// A table's rows go into a new table that takes the old one's place only at
// the end (ReleaseDB, ReleaseFile); Discard leaves the old table as it was.
void FinishOutput(CQoOutputFilter& output)
{
    if (CQoOutputFilterODBC* odbc = dynamic_cast<CQoOutputFilterODBC*>(&output))
        odbc->ReleaseDB();
    else
        output.ReleaseFile(); // a table of a file database, or a file: closing stores what is queued
}

// Values cut to their field's length, so that a run says what it did not
// keep: the file outputs count their own; the file-database output cuts
// without counting, so its text fields are checked as the values pass. The
// first one is named by its record's place in the input (records skipped
// before it count), as the user finds it there.
class CCutValues
{
public:
    explicit CCutValues(CQoOutputFilter& output)
        : m_pTable(dynamic_cast<CQoOutputFilterDao*>(&output)), m_pDbase(dynamic_cast<CQoOutputFilterDbase*>(&output)),
          m_pFixed(dynamic_cast<CQoOutputFilterTextFix*>(&output))
    {}
    void Value(long record, long long position, int column, const CQoString& value)
    {
        if (m_pTable != nullptr && m_pTable->GetType(column) == CQoOutputFilterDB::dbtypeText &&
            value.GetLength() > m_pTable->GetLength(column))
            Count(1, record, position, column);
    }
    void RowWritten(long record, long long position)
    {
        const long long counted = Counted();
        if (counted > m_llCounted)
            Count(counted - m_llCounted, record, position, -1);
        m_llCounted = counted;
    }
    // `lines`: the input text file whose line the first record starts on is
    // named too (empty: no line).
    void Log(CQoOutputFilter& output, const CQoString& lines) const
    {
        if (m_llCut == 0)
            return;
        _theLog << "W: " << static_cast<long>(m_llCut) << (m_llCut == 1 ? " Wert" : " Werte")
                << " auf die L\xE4nge des Ausgabefeldes gek\xFCrzt, der erste in Satz " << m_lFirstRecord;
        const long long line = lines.IsEmpty() ? -1 : LineAt(lines, m_llFirstPosition);
        if (line > 0)
            _theLog << " (Zeile " << static_cast<long>(line) << ")";
        if (m_nFirstColumn >= 0) {
            CQoString name;
            output.GetColumnName(m_nFirstColumn, name);
            _theLog << ", Spalte '" << name.GetString() << "'";
        }
        _theLog << CQoLog::endl;
    }

private:
    long long Counted() const
    {
        return m_pDbase != nullptr   ? m_pDbase->TruncatedValues()
               : m_pFixed != nullptr ? m_pFixed->TruncatedValues()
                                     : 0;
    }
    void Count(long long values, long record, long long position, int column)
    {
        if (m_llCut == 0) {
            m_lFirstRecord = record;
            m_llFirstPosition = position;
            m_nFirstColumn = column;
        }
        m_llCut += values;
    }
    // The line (from 1) of a byte offset of a single-byte or UTF-8 text file:
    // CR LF, LF and a lone CR each end one line, as the text filters count.
    // -1 when the file cannot be read that far.
    static long long LineAt(const CQoString& path, long long offset)
    {
        if (offset < 0)
            return -1;
        CQoFile file(1);
        if (!file.Open(path, CQoFile::read | CQoFile::binary))
            return -1;
        long long ends = 0, done = 0;
        bool cr = false;
        char buffer[65536];
        while (done < offset) {
            const long long want =
                offset - done < (long long)sizeof(buffer) ? offset - done : (long long)sizeof(buffer);
            const size_t got = file.Read(buffer, static_cast<size_t>(want), false);
            if (got == 0)
                return -1;
            for (size_t i = 0; i < got; ++i) {
                // The LF of a CR LF ends no second line.
                if (buffer[i] == '\r' || (buffer[i] == '\n' && !cr))
                    ++ends;
                cr = buffer[i] == '\r';
            }
            done += static_cast<long long>(got);
        }
        return ends + 1;
    }

    CQoOutputFilterDao* m_pTable;
    CQoOutputFilterDbase* m_pDbase;
    CQoOutputFilterTextFix* m_pFixed;
    long long m_llCounted = 0;
    long long m_llCut = 0;
    long m_lFirstRecord = 0;
    long long m_llFirstPosition = -1;
    int m_nFirstColumn = -1;
};

void DiscardOutput(CQoOutputFilter& output)
{
    if (CQoOutputFilterODBC* odbc = dynamic_cast<CQoOutputFilterODBC*>(&output))
        odbc->Discard();
    else if (CQoOutputFilterDao* dao = dynamic_cast<CQoOutputFilterDao*>(&output))
        dao->Discard();
}
} // namespace

bool CConversion::CheckSameDatabase() const
{
    // The output fills a new table while the input reads; the old table is
    // replaced only after the input has let go of it, so one table can be
    // read and replaced in one run. SQLite locks the whole file, though: a
    // reader that steps through its rows keeps a writer from committing.
    const CQoString in = m_input.SqliteFile();
    const CQoString out = m_output.SqliteFile();
    if (in.IsEmpty() || out.IsEmpty() || !CQoFile::SameFile(in, out))
        return false;
    if (m_input.Where() == CJobSide::inOdbcSource) {
        _theLog << "Eingabe und Ausgabe liegen in derselben Datenbankdatei; die Eingabe wird vorab ganz gelesen"
                << CQoLog::endl;
        return true; // the driver reads the whole result at once
    }
    CQoString text;
    text.Format("Eingabe und Ausgabe liegen in derselben Datenbankdatei '%s'. Als Datei-Datenbank kann sie nicht "
                "zugleich gelesen und geschrieben werden; lesen Sie die Eingabe \xFC"
                "ber ODBC "
                "(ODBC=Driver=SQLite3;Database=...).",
                out.GetString());
    CQoException::Throw(text, nullptr);
}

void CConversion::RefuseEmpty(CQoInputFilter& input) const
{
    // A text file without columns has no records to read (none at all, or
    // none after the lines the project skips); its columns in the preview
    // may come from the lines that are skipped.
    CQoInputFilterText* text = dynamic_cast<CQoInputFilterText*>(&input);
    if (text == nullptr)
        CQoException::Throw("Die Eingabe hat keine Spalten.", m_input.Location());
    CQoString message;
    if (text->Skip() > 0)
        message.Format("Die Eingabedatei '%s' hat keine S\xE4tze: nach den %d Zeilen, die \xFC"
                       "bersprungen werden, "
                       "folgt keine mehr.",
                       (const char*)m_input.Location(), text->Skip());
    else
        message.Format("Die Eingabedatei '%s' hat keine S\xE4tze.", (const char*)m_input.Location());
    CQoException::Throw(message, nullptr);
}

long CConversion::RunRecords()
{
    // Refused or arranged before anything is read or written.
    const bool whole = CheckSameDatabase();

    m_defects.skipped = 0;
    std::unique_ptr<CQoInputFilter> input = m_input.NewFilter(&m_defects);
    m_input.Open(*input, CQoString(), whole);
    if (input->NumCols() == 0)
        RefuseEmpty(*input);
    // One pass from the first record to the last: no row index is needed,
    // so memory stays flat whatever the input's size.
    input->NoCache(true);
    CInputRecords records(input.get());
    records.FreezeView();
    // The output columns: composed of the input's, chosen and ordered.
    m_columns.Build(records);
    for (const CQoString& missing : m_columns.MissingSources())
        _theLog << "W: " << missing.GetString() << CQoLog::endl;
    CColumnView& view = m_columns.View();
    int const columns = view.GetNumColumns();
    if (columns == 0)
        CQoException::Throw("Im Projekt ist keine Ausgabespalte ausgew\xE4hlt.", "Spaltenauswahl");
    view.FreezeView();

    CQoFile file;
    std::string temp;
    // The output: a table, or a file written beside its target and put in
    // place at the end.
    std::unique_ptr<CQoOutputFilter> output = m_output.NewFilter();
    CJobOutput::FitColumns(*output, view);
    if (!m_output.IsDatabase())
        temp = OpenOutputBeside(file, CQoFile::binary);
    m_output.Open(*output, &file);
    long written = 0;
    try {
        if (!output->Init())
            CQoException::Throw("Die Ausgabe kann nicht geschrieben werden.", m_output.Location());
        output->WriteHeader();
        CCutValues cut(*output);
        CQoString value;
        long row = 0;
        for (bool ok = input->FirstRow(); ok; ok = input->NextRow(), ++row) {
            records.StandsOn(row);
            // Its place among the input's records, the skipped ones counted.
            const long place = row + 1 + m_defects.skipped;
            const long long position = input->getActPosInFile();
            output->InitRow();
            for (int c = 0; c < columns; ++c) {
                view.GetValue(row, c, value);
                cut.Value(place, position, c, value);
                output->Value(c, value);
            }
            if (!output->WriteRow())
                CQoException::Throw("Ein Satz wurde nicht gespeichert.", m_output.Location());
            cut.RowWritten(place, position);
            ++written;
            if (m_pProgress != nullptr && !m_pProgress->Advance(written, input->getActPosInFile()))
                throw CConversionCancelled();
        }
        CJobInput::FlushDefects(*input);
        LogUnmapped(*input);
        const bool text = dynamic_cast<CQoInputFilterText*>(input.get()) != nullptr;
        cut.Log(*output, text && input->CharSet() != CQoFile::utf16 ? m_input.Location() : CQoString());
        // The input lets go of its table before the output's new table
        // takes the old one's place (it may be the same table).
        if (CQoInputFilterDB* table = dynamic_cast<CQoInputFilterDB*>(input.get()))
            table->CloseResources();
        FinishOutput(*output);
    } catch (...) {
        CJobInput::FlushDefects(*input);
        LogUnmapped(*input);
        DiscardOutput(*output);
        if (!temp.empty()) {
            try {
                output->ReleaseFile();
            } catch (const CQoException&) {
            }
            CQoFile::Remove(temp.c_str());
        }
        throw;
    }
    if (!temp.empty())
        PutOutputInPlace(temp);
    return written;
}

std::string CConversion::OpenOutputBeside(CQoFile& file, int mode)
{
    // Writing over the input would destroy it before it is read: the same
    // file under another spelling (case, "..", "./") counts as the same.
    const CQoString& target = m_output.Location();
    if (m_input.Where() == CJobSide::inFile && CQoFile::SameFile(m_input.Location(), target)) {
        CQoString text;
        text.Format("Die Ausgabedatei '%s' ist die Eingabedatei '%s'; sie w\xFCrde \xFC"
                    "berschrieben.",
                    (const char*)target, (const char*)m_input.Location());
        CQoException::Throw(text, nullptr);
    }
    // The output is written beside the target and takes its place only when
    // complete: a stopped run or a full disk leaves the previous output.
    std::string temp = CQoFile::NewTempFileBeside(target);
    if (temp.empty() || !file.Open(temp.c_str(), CQoFile::write | CQoFile::create | mode)) {
        if (!temp.empty())
            CQoFile::Remove(temp.c_str());
        CQoString text;
        text.Format("Die Ausgabedatei '%s' kann nicht angelegt werden.", (const char*)target);
        CQoException::Throw(text, nullptr);
    }
    return temp;
}

void CConversion::PutOutputInPlace(const std::string& temp)
{
    const CQoString& target = m_output.Location();
    if (!CQoFile::MoveOver(temp.c_str(), target)) {
        CQoFile::Remove(temp.c_str());
        CQoString text;
        text.Format("Die Ausgabedatei '%s' kann nicht ersetzt werden.", (const char*)target);
        CQoException::Throw(text, nullptr);
    }
}

long CConversion::RunLines()
{
    CQoFile output;
    std::string temp = OpenOutputBeside(output, CJobSide::FileMode(m_output.charset));
    const CQoString& source = m_input.Location();
    CQoFile input;
    if (!input.Open(source, CQoFile::read | MarkedMode(source, CJobSide::FileMode(m_input.charset)))) {
        output.Close();
        CQoFile::Remove(temp.c_str());
        CQoString text;
        text.Format("Die Eingabedatei '%s' kann nicht ge\xF6"
                    "ffnet werden.",
                    (const char*)source);
        CQoException::Throw(text, nullptr);
    }

    long records = 0;
    try {
        CQoString line;
        long firstUnmapped = 0; // the line with the first character read as '?'
        while (input.ReadString(line)) {
            if (firstUnmapped == 0 && input.FirstUnmapped() >= 0 && input.FirstUnmapped() < input.Tell())
                firstUnmapped = records + 1;
            line += "\r\n";
            output.Write(line);
            ++records;
            if (m_pProgress != nullptr && !m_pProgress->Advance(records, input.Tell()))
                throw CConversionCancelled();
        }
        if (input.UnmappedCount() > 0)
            _theLog << "W: " << static_cast<long>(input.UnmappedCount())
                    << " Zeichen ohne Entsprechung im Windows-Zeichensatz als '?' gelesen, das erste in Zeile "
                    << firstUnmapped << " (" << (const char*)source << ")" << CQoLog::endl;
        output.Flush(true);
        output.Close();
    } catch (...) {
        try {
            output.Close();
        } catch (const CQoException&) {
            // the write already failed; that error is the one to report
        }
        CQoFile::Remove(temp.c_str());
        throw;
    }
    input.Close();
    PutOutputInPlace(temp);
    return records;
}
