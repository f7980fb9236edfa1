#include "CJobOutput.h"

#include <CQoException.h>
#include <CQoFile.h>
#include <CQoOutputFilterDao.h>
#include <CQoOutputFilterDbase.h>
#include <CQoOutputFilterODBC.h>
#include <CQoOutputFilterTextFix.h>
#include <CQoOutputFilterTextVar.h>
#include <CQoOutputSource.h>

#include "CJobInput.h"

namespace {
const char kTextFiles[] = "Textdateien (*.txt;*.csv)|*.txt;*.csv|Alle Dateien (*.*)|*.*||";

// The kinds, in the window's order (CJobOutput's kind numbers).
const CJobSide::Kind kKinds[] = {
    {"Text mit Trennzeichen", CJobSide::inFile, 0, "Trennzeichen", kTextFiles},
    {"Text mit fester L\xE4nge", CJobSide::inFile, 1, "feste L\xE4nge", kTextFiles},
    {"dBase-Datei", CJobSide::inFile, 2, "dBase", "dBase-Dateien (*.dbf)|*.dbf|Alle Dateien (*.*)|*.*||"},
    {"Datenbankdatei (Access)", CJobSide::inDatabaseFile, -1, "",
     "Datenbanken (*.mdb;*.accdb)|*.mdb;*.accdb|Alle Dateien (*.*)|*.*||"},
    {"ODBC-Datenquelle", CJobSide::inOdbcSource, -1, "", nullptr},
};

// The ODBC output keeps only its column names in a project; a table's
// columns are kept in the keys of the file-database output, so that types,
// lengths and indexes set on its page are not lost.
void TransferColumns(CQoOutputFilterDB& from, CQoOutputFilterDB& to)
{
    to.SetTableName(from.GetTableName());
    to.NumCols(from.NumCols());
    CQoString name;
    for (int c = 0; c < from.NumCols(); ++c) {
        from.GetColumnName(c, name);
        to.ColumnName(c, name);
        to.SetType(c, from.GetType(c));
        to.SetLength(c, from.GetLength(c));
        to.SetIndexed(c, from.GetIndexed(c));
    }
}
}

CJobOutput::CJobOutput() : CJobSide("Ausgabe", "Ausgabefilter")
{
}

const CJobSide::Kind* CJobOutput::Kinds(int& count) const
{
    count = static_cast<int>(sizeof(kKinds) / sizeof(kKinds[0]));
    return kKinds;
}

void CJobOutput::Check() const
{
    if (IsDatabase() && table.IsEmpty())
        CQoException::Throw("Zur Datenbank-Ausgabe fehlt die Tabelle (Tabelle=).", "Ausgabe");
}

std::unique_ptr<CQoOutputFilter> CJobOutput::NewFilter() const
{
    CQoConfigFile settings(Settings());   // the filters read from a file they may change
    const bool stored = settings.HasSection(m_filterSection);
    std::unique_ptr<CQoOutputFilter> filter;
    switch (KindIndex()) {
    case kindOdbc: {
        std::unique_ptr<CQoOutputFilterODBC> odbc(new CQoOutputFilterODBC);
        if (stored) {
            CQoOutputFilterDao columns;
            columns.ReadConfig(settings, m_filterSection);
            TransferColumns(columns, *odbc);
        }
        odbc->SetTableName(table);
        return std::move(odbc);
    }
    case kindDatabase: {
        std::unique_ptr<CQoOutputFilterDao> dao(
            new CQoOutputFilterDao(IsWorkbook(Location()) ? CQoFile::typeExcel : CQoFile::typeAccess));
        dao->Password(password);
        if (stored)
            dao->ReadConfig(settings, m_filterSection);
        dao->SetTableName(CJobInput::AccessName(table));
        return std::move(dao);
    }
    case kindDbase:
        filter.reset(new CQoOutputFilterDbase);
        break;
    case kindFixed:
        filter.reset(new CQoOutputFilterTextFix);
        filter->FileCharSet(FileMode(charset));
        break;
    default: {
        CQoOutputFilterTextVar* delimited = new CQoOutputFilterTextVar;
        filter.reset(delimited);
        delimited->WriteHeaderFlag(true);
        filter->FileCharSet(FileMode(charset));
        break;
    }
    }
    if (stored)
        filter->ReadConfig(settings, m_filterSection);
    return filter;
}

void CJobOutput::FitColumns(CQoOutputFilter& filter, CQoOutputSource& source)
{
    const int known = filter.NumCols();
    const int columns = source.GetNumColumns();
    filter.NumCols(columns);
    CQoString name;
    for (int c = 0; c < columns; ++c) {
        source.GetColumnName(c, name);
        filter.ColumnName(c, name);
    }
    // A table's new column takes any value read (the filter's default would cut it).
    if (CQoOutputFilterDB* table = dynamic_cast<CQoOutputFilterDB*>(&filter)) {
        for (int c = known; c < columns; ++c) {
            table->SetType(c, CQoOutputFilterDB::dbtypeText);
            table->SetLength(c, 255);
        }
    }
}

void CJobOutput::Open(CQoOutputFilter& filter, CQoFile* file) const
{
    switch (Where()) {
    case inOdbcSource: {
        CQoOutputFilterODBC& odbc = static_cast<CQoOutputFilterODBC&>(filter);
        odbc.UseDB(Location());
        // Every name in the connected driver's quote: a column name read
        // from a file's first line, or a table name of a project, is a name
        // and nothing else.
        const CString quote = odbc.GetDatabase().GetIdentifierQuote();
        odbc.SetTableName(SqlName(table, quote, "Die Ausgabetabelle"));
        CQoString name;
        for (int c = 0; c < odbc.NumCols(); ++c) {
            odbc.GetColumnName(c, name);
            odbc.ColumnName(c, SqlName(name, quote, "Die Ausgabespalte"));
        }
        break;
    }
    case inDatabaseFile: {
        CQoOutputFilterDao& dao = static_cast<CQoOutputFilterDao&>(filter);
        dao.UseDB(Location());
        // An open refused (a password missing or wrong, the prompt cancelled)
        // leaves the database closed with the reason.
        if (!dao.LastError().IsEmpty())
            RefuseClosedDatabase(Location(), dao.LastError());
        break;
    }
    default:
        filter.UseFile(file, true);
        break;
    }
}

void CJobOutput::TakeSettings(CQoOutputFilter& filter)
{
    CQoConfigFile& settings = NewSettings();
    if (CQoOutputFilterODBC* odbc = dynamic_cast<CQoOutputFilterODBC*>(&filter)) {
        CQoOutputFilterDao columns;
        TransferColumns(*odbc, columns);
        columns.WriteConfig(settings, m_filterSection);
    } else {
        filter.WriteConfig(settings, m_filterSection);
    }
    if (CQoOutputFilterDB* database = dynamic_cast<CQoOutputFilterDB*>(&filter))
        table = database->GetTableName();
}
