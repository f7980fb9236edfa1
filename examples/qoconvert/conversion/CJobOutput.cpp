#include "CJobOutput.h"

#include <CQoException.h>
#include <CQoFile.h>
#include <CQoOutputFilterDao.h>
#include <CQoOutputFilterDbase.h>
#include <CQoOutputFilterODBC.h>
#include <CQoOutputFilterTextFix.h>
#include <CQoOutputFilterTextVar.h>
#include <CQoOutputSource.h>

#include <algorithm>
#include <vector>

#include "CJobInput.h"

namespace {
const char kTextFiles[] = "Textdateien (*.txt;*.csv)|*.txt;*.csv|Alle Dateien (*.*)|*.*||";

// The kinds, in the window's order (CJobOutput's kind numbers).
const CJobSide::Kind kKinds[] = {
    {"Text mit Trennzeichen", CJobSide::inFile, 0, "Trennzeichen", kTextFiles, "Text"},
    {"Text mit fester L\xE4nge", CJobSide::inFile, 1, "feste L\xE4nge", kTextFiles, "Fest"},
    {"dBase-Datei", CJobSide::inFile, 2, "dBase", "dBase-Dateien (*.dbf)|*.dbf|Alle Dateien (*.*)|*.*||", "dBase"},
    {"Datenbankdatei (Access)", CJobSide::inDatabaseFile, -1, "",
     "Datenbanken (*.mdb;*.accdb)|*.mdb;*.accdb|Alle Dateien (*.*)|*.*||", "Datenbank"},
    {"ODBC-Datenquelle", CJobSide::inOdbcSource, -1, "", nullptr, "ODBC"},
};

// How a number is written: digits before and after its decimal point (a
// point or a comma); false for a value that is no number (the dBase filter
// names that one itself).
bool NumberShape(const CQoString& value, int& whole, int& decimals)
{
    const char* p = value.GetString();
    while (*p == ' ')
        ++p;
    if (*p == '+' || *p == '-')
        ++p;
    whole = decimals = 0;
    while (*p >= '0' && *p <= '9')
        ++p, ++whole;
    if (*p == '.' || *p == ',') {
        ++p;
        const char* start = p;
        while (*p >= '0' && *p <= '9')
            ++p;
        // Trailing zeros lose nothing when they are cut.
        const char* end = p;
        while (end > start && end[-1] == '0')
            --end;
        decimals = static_cast<int>(end - start);
    }
    while (*p == ' ')
        ++p;
    return *p == '\0' && (whole > 0 || decimals > 0);
}

// The dBase output of the program: a value with more decimals than its
// numeric field holds is refused with the field named, where the filter
// would round it.
class CCheckedDbase : public CQoOutputFilterDbase
{
public:
    void Value(int col, CQoString const& value) override
    {
        CDbaseField field;
        int whole = 0, decimals = 0;
        if (GetFieldDesc(col, field) && field.IsNumeric() && NumberShape(value, whole, decimals) &&
            decimals > field.Decimals()) {
            CQoString text;
            text.Format("Der Wert '%s' hat mehr Nachkommastellen, als das numerische Feld '%s' aufnimmt (%d); "
                        "er w\xFCrde gerundet. Bitte das Feld als Text ausgeben.",
                        value.GetString(), field.Name().GetString(), field.Decimals());
            CQoException::Throw(text, field.Name());
        }
        CQoOutputFilterDbase::Value(col, value);
    }
};
} // namespace

CJobOutput::CJobOutput() : CJobSide("Ausgabe", "Ausgabefilter") {}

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
    CQoConfigFile settings(Settings()); // the filters read from a file they may change
    const bool stored = settings.HasSection(m_filterSection);
    std::unique_ptr<CQoOutputFilter> filter;
    switch (KindIndex()) {
    case kindOdbc: {
        std::unique_ptr<CQoOutputFilterODBC> odbc(new CQoOutputFilterODBC);
        if (stored)
            odbc->ReadConfig(settings, m_filterSection);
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
        filter.reset(new CCheckedDbase);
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

void CJobOutput::FitColumns(CQoOutputFilter& filter, CQoOutputSource& source, bool sample)
{
    // A dBase field keeps its description while a column of its name is
    // there; 255 bytes for every new text field would make a file of short
    // values hundreds of times larger than its data.
    CQoOutputFilterDbase* dbase = sample ? dynamic_cast<CQoOutputFilterDbase*>(&filter) : nullptr;
    std::vector<CDbaseField> before;
    CDbaseField field;
    for (int c = 0; dbase != nullptr && dbase->GetFieldDesc(c, field); ++c)
        before.push_back(field);
    const int known = filter.NumCols();
    const int columns = source.GetNumColumns();
    filter.NumCols(columns);
    CQoString name;
    for (int c = 0; c < columns; ++c) {
        source.GetColumnName(c, name);
        filter.ColumnName(c, name);
    }
    if (dbase != nullptr) {
        const long rows = std::min<long>(source.GetNumRows(), sampleRows);
        CQoArray<CDbaseField> fields;
        CQoString value;
        for (int c = 0; c < columns; ++c) {
            source.GetColumnName(c, name);
            auto same =
                std::find_if(before.begin(), before.end(), [&](const CDbaseField& f) { return f.Name() == name; });
            if (same != before.end()) {
                fields.Add(*same);
                continue;
            }
            int longest = 1;
            for (long r = 0; r < rows; ++r) {
                source.GetValue(r, c, value);
                longest = std::max(longest, value.GetLength());
            }
            fields.Add(CDbaseField(name, 'C', std::min<int>(longest, CDbaseField::maxTextLength)));
        }
        dbase->SetFieldDescs(&fields);
        return;
    }
    // A table's new column takes any value read (the filter's default would cut it).
    if (CQoOutputFilterDB* table = dynamic_cast<CQoOutputFilterDB*>(&filter)) {
        for (int c = known; c < columns; ++c) {
            table->SetType(c, CQoOutputFilterDB::dbtypeText);
            table->SetLength(c, 255);
        }
    }
}

void CJobOutput::SizeNumbers(CQoOutputFilter& filter, CQoOutputSource& source)
{
    CQoOutputFilterDbase* dbase = dynamic_cast<CQoOutputFilterDbase*>(&filter);
    if (dbase == nullptr)
        return;
    const long rows = std::min<long>(source.GetNumRows(), sampleRows);
    const int columns = std::min(dbase->NumCols(), source.GetNumColumns());
    CQoArray<CDbaseField> fields;
    CDbaseField field;
    CQoString value;
    bool changed = false;
    for (int c = 0; dbase->GetFieldDesc(c, field); ++c) {
        if (field.IsNumeric() && c < columns) {
            int wholeMost = 0, decimalsMost = 0, whole = 0, decimals = 0;
            for (long r = 0; r < rows; ++r) {
                source.GetValue(r, c, value);
                if (NumberShape(value, whole, decimals)) {
                    wholeMost = std::max(wholeMost, whole);
                    decimalsMost = std::max(decimalsMost, decimals);
                }
            }
            if (decimalsMost > field.Decimals()) {
                // Sign, whole digits, point and decimals, within what a
                // numeric field can hold.
                const int length = std::max(field.Length() - field.Decimals() + decimalsMost,
                                            1 + std::max(wholeMost, 1) + 1 + decimalsMost);
                if (length <= CDbaseField::maxNumberLength && decimalsMost < length - 1) {
                    field.Decimals(decimalsMost);
                    field.Length(length);
                    changed = true;
                }
            }
        }
        fields.Add(field);
    }
    if (changed)
        dbase->SetFieldDescs(&fields);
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
    filter.WriteConfig(settings, m_filterSection);
    if (CQoOutputFilterDB* database = dynamic_cast<CQoOutputFilterDB*>(&filter))
        table = database->GetTableName();
}
