#include "CJobInput.h"

#include <CQoException.h>
#include <CQoFile.h>
#include <CQoInputFilterDao.h>
#include <CQoInputFilterDbase34.h>
#include <CQoInputFilterODBC.h>
#include <CQoInputFilterTextFix.h>
#include <CQoInputFilterTextVF.h>
#include <CQoInputFilterTextVar.h>
#include <CQoInterActive.h>
#include <CQoLog.h>
#include <CQoTextGuess.h>

#include "ConnectString.h"

namespace {
const char kTextFiles[] = "Textdateien (*.txt;*.csv)|*.txt;*.csv|Alle Dateien (*.*)|*.*||";

// The kinds, in the window's order (CJobInput's kind numbers).
const CJobSide::Kind kKinds[] = {
    {"Text mit Trennzeichen", CJobSide::inFile, 0, "Trennzeichen", kTextFiles, "Text"},
    {"Text mit fester Satzl\xE4nge", CJobSide::inFile, 1, "feste Satzl\xE4nge", kTextFiles, "Fest"},
    {"Text mit festen Spalten", CJobSide::inFile, 2, "feste Spalten", kTextFiles, "Spalten"},
    {"dBase-Datei", CJobSide::inFile, 3, "dBase", "dBase-Dateien (*.dbf)|*.dbf|Alle Dateien (*.*)|*.*||", "dBase"},
    {"Datenbankdatei (Access, Excel)", CJobSide::inDatabaseFile, -1, "",
     "Datenbanken (*.mdb;*.accdb;*.xlsx;*.xls)|*.mdb;*.accdb;*.xlsx;*.xls|Alle Dateien (*.*)|*.*||", "Datenbank"},
    {"ODBC-Datenquelle", CJobSide::inOdbcSource, -1, "", nullptr, "ODBC"},
};

// The delimited input of a run. Every record that does not fit leaves one
// line in the log: where it is and what is wrong (the filter's own message,
// complete only once the filter has acted on the answer), how it begins, and
// what became of it.
class CLoggedInput : public CQoInputFilterTextVar
{
public:
    explicit CLoggedInput(CConversionDefects& defects) : m_defects(defects), m_answer(0), m_bPending(false) {}
    ~CLoggedInput() override { Flush(); }

    int ReportWrongInput(CQoString& data, int& nextPos) override
    {
        Flush();
        // The record as it stood in the file, up to the presumed next one.
        m_excerpt = data.Left(nextPos > 0 && nextPos < kExcerpt ? nextPos : kExcerpt);
        m_excerpt.TrimNewline();
        int answer = CQoInputFilterTextVar::ReportWrongInput(data, nextPos);
        if (answer == CQoInterActive::repairNoHandler && m_defects.skip)
            answer = CQoInterActive::repairSkip; // the presumed next record follows
        if (answer == CQoInterActive::repairSkip)
            ++m_defects.skipped;
        m_answer = answer;
        m_bPending = true;
        return answer;
    }

    // The last record's line, once the filter has acted on the answer.
    void Flush()
    {
        if (!m_bPending)
            return;
        m_bPending = false;
        const char* what;
        switch (m_answer) {
        case CQoInterActive::repairSkip:
            what = "\xFC"
                   "bersprungen";
            break;
        case CQoInterActive::repairTakeOver:
            what = "korrigiert \xFC"
                   "bernommen";
            break;
        case CQoInterActive::repairStop:
            what = "Einlesen abgebrochen";
            break;
        default:
            what = "nicht lesbar, Konvertierung beendet";
            break;
        }
        _theLog << "Fehlerhafter Satz " << what << ": " << LastWrongInput().GetString()
                << ", Anfang: " << m_excerpt.GetString() << CQoLog::endl;
    }

private:
    enum { kExcerpt = 100 };
    CConversionDefects& m_defects;
    CQoString m_excerpt;
    int m_answer;
    bool m_bPending;
};
} // namespace

CJobInput::CJobInput() : CJobSide("Eingabe", "Eingabefilter") {}

const CJobSide::Kind* CJobInput::Kinds(int& count) const
{
    count = static_cast<int>(sizeof(kKinds) / sizeof(kKinds[0]));
    return kKinds;
}

void CJobInput::SetKind(int kind)
{
    // Another kind of input has other tables.
    if (kind != KindIndex()) {
        table.Empty();
        sql.Empty();
    }
    CJobSide::SetKind(kind);
}

void CJobInput::SetLocation(const CQoString& location)
{
    if (Where() == inDatabaseFile && location != Location()) {
        table.Empty();
        sql.Empty();
    }
    CJobSide::SetLocation(location);
}

void CJobInput::Read(const CQoConfigFile& config)
{
    CJobSide::Read(config);
    sql.Empty();
    config.GetValue(m_section, "SQL", sql);
    // A statement of blanks only is no statement.
    sql.Trim();
}

void CJobInput::Check() const
{
    if (IsDatabase() && table.IsEmpty() && sql.IsEmpty())
        CQoException::Throw("Zur Datenbank-Eingabe fehlt die Tabelle (Tabelle=) oder die Abfrage (SQL=).", "Eingabe");
}

CQoString CJobInput::AccessName(const CQoString& name)
{
    // Brackets are Access's way of quoting a name in SQL, not part of it.
    CQoString text = name;
    text.Trim();
    if (text.GetLength() >= 2 && text.GetAt(0) == '[' && text.GetAt(text.GetLength() - 1) == ']') {
        text = text.Mid(1, text.GetLength() - 2);
        text.Replace("]]", "]");
    }
    return text;
}

std::unique_ptr<CQoInputFilter> CJobInput::NewFilter(CConversionDefects* defects) const
{
    const CQoInputFilterDB::tabletype type = sql.IsEmpty() ? CQoInputFilterDB::tableTable : CQoInputFilterDB::tableSql;
    switch (KindIndex()) {
    case kindOdbc: {
        std::unique_ptr<CQoInputFilterODBC> odbc(new CQoInputFilterODBC(Location()));
        odbc->SetTableName(sql.IsEmpty() ? table : sql);
        odbc->SetTableType(type);
        return std::move(odbc);
    }
    case kindDatabase: {
        std::unique_ptr<CQoInputFilterDao> dao(
            new CQoInputFilterDao(IsWorkbook(Location()) ? CQoFile::typeExcel : CQoFile::typeAccess));
        dao->Password(password);
        // The page's pick comes back through TakeSettings.
        if (!sql.IsEmpty() || !table.IsEmpty()) {
            dao->SetTableName(sql.IsEmpty() ? AccessName(table) : sql);
            dao->SetTableType(type);
        }
        return std::move(dao);
    }
    default:
        break;
    }
    std::unique_ptr<CQoInputFilter> filter;
    switch (KindIndex()) {
    case kindFixed:
        filter.reset(new CQoInputFilterTextFix);
        break;
    case kindColumns:
        filter.reset(new CQoInputFilterTextVF);
        break;
    case kindDbase:
        filter.reset(new CQoInputFilterDbase34);
        break;
    default: {
        CQoInputFilterTextVar* text = defects != nullptr ? new CLoggedInput(*defects) : new CQoInputFilterTextVar;
        filter.reset(text);
        text->Delimiter(';');
        text->SetFirstRowHasNames(true);
        break;
    }
    }
    filter->CharSet(FileMode(charset));
    if (Settings().HasSection(m_filterSection)) {
        CQoConfigFile settings(Settings()); // the filters read from a file they may change
        filter->ReadConfig(settings, m_filterSection);
    }
    return filter;
}

void CJobInput::FlushDefects(CQoInputFilter& filter)
{
    if (CLoggedInput* logged = dynamic_cast<CLoggedInput*>(&filter))
        logged->Flush();
}

void CJobInput::Open(CQoInputFilter& filter, const CQoString& folder, bool whole) const
{
    switch (Where()) {
    case inOdbcSource: {
        CQoInputFilterODBC& odbc = static_cast<CQoInputFilterODBC&>(filter);
        const CQoString name = odbc.GetTableName();
        const CQoInputFilterDB::tabletype type = odbc.GetTableType();
        odbc.SetTableName(CQoString());
        CQoString connect = ConnectInFolder(folder, Location());
        // The SQLite driver answers from memory when it does not step: the
        // file is then not locked while the output writes into it.
        if (whole)
            connect = ConnectWithKey(connect, "StepAPI", "0");
        odbc.Init(connect);
        if (!odbc.GetDatabase().IsOpen()) {
            CQoString text;
            text.Format("Die ODBC-Eingabe kann nicht verbunden werden: %s", odbc.LastError().GetString());
            CQoException::Throw(text, "ODBC");
        }
        odbc.SetTableName(name);
        if (name.IsEmpty())
            break;
        if (type == CQoInputFilterDB::tableTable) {
            odbc.InitTable(SqlName(name, odbc.GetDatabase().GetIdentifierQuote(), "Die Eingabetabelle"), type, false);
            odbc.SetTableName(name); // the project keeps the name as the user wrote it
        } else {
            odbc.InitTable(name, type, false);
        }
        break;
    }
    case inDatabaseFile: {
        CQoInputFilterDao& dao = static_cast<CQoInputFilterDao&>(filter);
        const CQoString name = InFolder(folder, Location());
        dao.Init(name);
        if (!dao.GetDatabase().IsOpen())
            RefuseClosedDatabase(name, dao.LastError());
        break;
    }
    default:
        filter.Init(InFolder(folder, Location()));
        break;
    }
}

bool CJobInput::GuessSettings(const CQoString& folder)
{
    if (KindIndex() != kindDelimited || Location().IsEmpty())
        return false;
    CQoTextGuess guess;
    if (!guess.Look(InFolder(folder, Location())))
        return false;
    std::unique_ptr<CQoInputFilter> filter = NewFilter();
    CQoInputFilterTextVar& text = static_cast<CQoInputFilterTextVar&>(*filter);
    if (guess.Delimiter() != 0)
        text.Delimiter(guess.Delimiter());
    text.Encloser(guess.Encloser());
    text.SetFirstRowHasNames(guess.FirstRowHasNames());
    text.Skip(guess.SkipLines());
    switch (guess.CharSet()) {
    case CQoFile::utf8:
        charset = charsetUtf8;
        break;
    case CQoFile::utf16:
        charset = charsetUtf16;
        break;
    default:
        charset = charsetAnsi;
        break;
    }
    text.CharSet(FileMode(charset));
    TakeSettings(text);
    return true;
}

void CJobInput::TakeSettings(CQoInputFilter& filter)
{
    CQoConfigFile& settings = NewSettings();
    if (CQoInputFilterDB* database = dynamic_cast<CQoInputFilterDB*>(&filter)) {
        // A database input is named by the project's keys alone.
        const bool statement = database->GetTableType() == CQoInputFilterDB::tableSql;
        (statement ? sql : table) = database->GetTableName();
        (statement ? table : sql).Empty();
    } else {
        filter.WriteConfig(settings, m_filterSection);
    }
}
