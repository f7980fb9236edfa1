/*
 * Keeps what input and output sides share. Read turns the side's project section into kind,
 * location, character set, table and password, and copies the filter section and any sections kept
 * for other kinds. SetKind moves the current filter settings into m_kept and brings back those of
 * the kind chosen. Write and WriteSettings store all of it again, with the chosen kind's settings
 * only under the plain filter section. Helpers resolve relative names, map character sets to
 * CQoFile modes, check SQL names and raise errors for a database that did not open.
 */
#include "CJobSide.h"

#include <QoCharSetChoices.h>

#include <CQoException.h>
#include <CQoFile.h>
#include <QoSqlName.h>

#include <cstring>

#include "ConnectString.h"

CJobSide::CJobSide(const char* section, const char* filterSection)
    : charset(charsetAnsi), m_section(section), m_filterSection(filterSection), m_nKind(0), m_nFormat(0),
      m_bConfigured(false)
{}

const CJobSide::Kind& CJobSide::GetKind() const
{
    int count = 0;
    const Kind* kinds = Kinds(count);
    // An index out of range falls back to the first kind, so a bad m_nKind never reads past the
    // table.
    return kinds[m_nKind >= 0 && m_nKind < count ? m_nKind : 0];
}

void CJobSide::SetKind(int kind)
{
    int count = 0;
    const Kind* kinds = Kinds(count);
    // A kind outside the table becomes the first one, as in GetKind.
    if (kind < 0 || kind >= count)
        kind = 0;
    if (kind != m_nKind) {
        // What the user set up for the kind left is not thrown away: a
        // switch and back must find it as it was.
        if (m_settings.HasSection(m_filterSection))
            m_kept[m_nKind] = m_settings;
        m_settings.Clear();
        auto kept = m_kept.find(kind);
        if (kept != m_kept.end()) {
            m_settings = kept->second;
            // The restored settings now live in m_settings, so m_kept holds only kinds other than
            // the chosen one.
            m_kept.erase(kept);
        }
    }
    m_nKind = kind;
    // Database kinds have format -1 and leave m_nFormat alone, so a file's format survives a
    // switch to a database and back and is still written as Format.
    if (kinds[kind].format >= 0)
        m_nFormat = kinds[kind].format;
    // Even choosing the kind already set marks the filter as configured.
    m_bConfigured = true;
}

CQoConfigFile& CJobSide::NewSettings()
{
    m_settings.Clear();
    m_bConfigured = true;
    return m_settings;
}

namespace {
// Copies the keys of one section into another of a different name,
// replacing what that one held.
void CopyRenamed(const CQoConfigFile& from, const char* fromSection, CQoConfigFile& to, const char* toSection)
{
    to.DeleteSection(toSection);
    CQoString value;
    for (const CQoString& key : from.GetKeys(fromSection))
        if (from.GetValue(fromSection, key, value))
            to.SetValue(toSection, key, value);
}

// A setting the project does not use leaves no empty key behind.
void Store(CQoConfigFile& config, const char* section, const char* key, const CQoString& value)
{
    if (value.IsEmpty())
        config.DeleteKey(section, key);
    else
        config.SetValue(section, key, value);
}
} // namespace

void CJobSide::Read(const CQoConfigFile& config)
{
    int count = 0;
    const Kind* kinds = Kinds(count);
    // Every setting is reset first, so a key the project lacks does not keep the value of a
    // project read before.
    charset = charsetAnsi;
    table.Empty();
    password.Empty();
    m_nFormat = 0;

    CQoString text;
    if (config.GetValue(m_section, "Zeichensatz", text)) {
        // A value the program does not know must not turn into Windows Ansi
        // silently: the converted file would be wrong without a word.
        int value = -1;
        // The text exists but is no integer, or is outside 0..4: the error lists the choices, e.g.
        // "0 name, 1 name, ..." from QoCharSetChoices.
        if (!config.GetValue(m_section, "Zeichensatz", value) || value < charsetAnsi || value > charsetUtf16) {
            CQoString message, allowed;
            int count = 0;
            const QoCharSetChoice* choices = QoCharSetChoices(count);
            for (int i = 0; i < count; ++i) {
                CQoString one;
                one.Format("%s%d %s", i ? ", " : "", i, choices[i].name);
                allowed += one;
            }
            message.Format("Unbekannter Zeichensatz '%s' in [%s] (erlaubt: %s).", (const char*)text, m_section,
                           (const char*)allowed);
            CQoException::Throw(message, "Zeichensatz");
        }
        charset = value;
    }

    // The kind: where the side is, and for a file its format.
    CQoString file, database, connect;
    config.GetValue(m_section, "Datei", file);
    config.GetValue(m_section, "Datenbank", database);
    config.GetValue(m_section, "ODBC", connect);
    // An ODBC key wins over a database key, which wins over a file; a project with both Datei= and
    // ODBC= is an ODBC source.
    const Place place = !connect.IsEmpty() ? inOdbcSource : !database.IsEmpty() ? inDatabaseFile : inFile;
    m_location = place == inOdbcSource ? connect : place == inDatabaseFile ? database : file;
    if (config.GetValue(m_section, "Format", text)) {
        int value = -1;
        int kind = -1;
        if (config.GetValue(m_section, "Format", value))
            for (int k = 0; k < count; ++k)
                if (kinds[k].format >= 0 && kinds[k].format == value)
                    kind = k;
        if (kind < 0) {
            CQoString allowed;
            for (int k = 0; k < count; ++k) {
                if (kinds[k].format < 0)
                    continue;
                CQoString one;
                one.Format("%s%d %s", allowed.IsEmpty() ? "" : ", ", kinds[k].format, kinds[k].brief);
                allowed += one;
            }
            CQoString message;
            message.Format("Unbekanntes %sformat '%s' in [%s] (erlaubt: %s).", m_section, (const char*)text, m_section,
                           (const char*)allowed);
            CQoException::Throw(message, "Format");
        }
        m_nFormat = value;
    }
    m_nKind = 0;
    // The last row that fits is chosen: same place and, for a file, the same format; a database
    // place ignores the format. No match leaves the first kind.
    for (int k = 0; k < count; ++k)
        if (kinds[k].place == place && (place != inFile || kinds[k].format == m_nFormat))
            m_nKind = k;

    config.GetValue(m_section, "Tabelle", table);
    config.GetValue(m_section, "Passwort", password);
    m_settings.Clear();
    m_settings.CopySection(config, m_filterSection);
    // The other kinds' settings, kept from before a switch.
    m_kept.clear();
    for (int k = 0; k < count; ++k) {
        const CQoString section = KeptSection(k);
        // The chosen kind's settings come from the plain filter section, so a kept copy of it is
        // skipped.
        if (k == m_nKind || !config.HasSection(section))
            continue;
        CopyRenamed(config, section, m_kept[k], m_filterSection);
    }
    // Without a filter section or an explicit Format the side counts as unconfigured.
    m_bConfigured = config.HasSection(m_filterSection) || config.HasKey(m_section, "Format");
}

void CJobSide::Write(CQoConfigFile& config, bool filters, const CQoString* sql) const
{
    const Place place = Where();
    // Only the current place's key gets a value and the others are deleted; a stale ODBC= left
    // after a switch to a file would make Read choose the ODBC source again.
    Store(config, m_section, "Datei", place == inFile ? m_location : CQoString());
    // The character set is written even when it is the default 0.
    config.SetValue(m_section, "Zeichensatz", charset);
    Store(config, m_section, "Datenbank", place == inDatabaseFile ? m_location : CQoString());
    Store(config, m_section, "ODBC", place == inOdbcSource ? m_location : CQoString());
    Store(config, m_section, "Tabelle", table);
    if (sql != nullptr)
        Store(config, m_section, "SQL", *sql);
    Store(config, m_section, "Passwort", password);
    if (filters)
        config.SetValue(m_section, "Format", m_nFormat);
}

CQoString CJobSide::KeptSection(int kind) const
{
    int count = 0;
    const Kind* kinds = Kinds(count);
    CQoString section = m_filterSection;
    if (kind >= 0 && kind < count)
        section += CQoString(" ") + kinds[kind].store;
    return section;
}

void CJobSide::WriteSettings(CQoConfigFile& config) const
{
    config.CopySection(m_settings, m_filterSection);
    int count = 0;
    // Called only for the number of kinds.
    Kinds(count);
    for (int k = 0; k < count; ++k) {
        const CQoString section = KeptSection(k);
        auto kept = m_kept.find(k);
        // The chosen kind's settings are in the filter section alone: an
        // older copy under its own name would come back on the next switch.
        if (k == m_nKind || kept == m_kept.end())
            config.DeleteSection(section);
        else
            CopyRenamed(kept->second, m_filterSection, config, section);
    }
}

CQoString CJobSide::InFolder(const CQoString& folder, const CQoString& file)
{
    // A drive letter ("C:...") or a leading slash or backslash counts as absolute. With folder
    // "D:\proj" the file "kunden.txt" becomes "D:\proj\kunden.txt"; an empty folder or file leaves
    // the name as it is.
    bool absolute = (file.GetLength() >= 2 && file.GetAt(1) == ':') ||
                    (!file.IsEmpty() && (file.GetAt(0) == '\\' || file.GetAt(0) == '/'));
    return absolute || file.IsEmpty() || folder.IsEmpty() ? file : folder + "\\" + file;
}

void CJobSide::PlaceInFolder(const CQoString& folder)
{
    // A connect string is not a path: ConnectInFolder handles the file inside it.
    m_location = Where() == inOdbcSource ? ConnectInFolder(folder, m_location) : InFolder(folder, m_location);
}

CQoString CJobSide::SqliteFile() const
{
    switch (Where()) {
    case inOdbcSource:
        return ConnectSqliteFile(m_location);
    case inDatabaseFile:
        return m_location; // a file database is written as an SQLite file
    default:
        return CQoString();
    }
}

int CJobSide::FileMode(int charset)
{
    switch (charset) {
    case charsetAscii:
        return CQoFile::ascii;
    case charsetMixed:
        return CQoFile::ansimix;
    case charsetUtf8:
        return CQoFile::utf8;
    case charsetUtf16:
        return CQoFile::utf16;
    // Windows Ansi and any unknown value both map to the Ansi mode.
    default:
        return CQoFile::ansi;
    }
}

namespace {
[[noreturn]] void RefuseName(const char* what, const CQoString& name, const CQoString& problem)
{
    CQoString text;
    text.Format("%s '%s' kann nicht in SQL stehen: %s", what, name.GetString(), problem.GetString());
    CQoException::Throw(text, what);
}
} // namespace

CQoString CJobSide::SqlName(const CQoString& name, const CString& quote, const char* what)
{
    // A name the user quoted already (", [ or `) must be one clean name as
    // it stands; any other is put in the driver's identifier quote whole,
    // so that no name can end a statement or start another.
    CQoString problem;
    if (name.IsEmpty()) {
        problem = "der Name ist leer";
        RefuseName(what, name, problem);
    }
    // Any byte below 0x20 (tab, line feed) is refused, whether or not the name is quoted.
    for (int i = 0; i < name.GetLength(); ++i)
        if (static_cast<unsigned char>(name.GetAt(i)) < 0x20) {
            problem = "er enth\xE4lt ein Steuerzeichen";
            RefuseName(what, name, problem);
        }
    // Here the name is non-empty and free of control characters, so its first character is never
    // the '\0' that strchr would also find.
    const bool quoted = strchr("\"[`", name.GetAt(0)) != nullptr;
    // Without a driver quote, a name is only taken when it passes the check as it stands.
    if (quoted || quote.IsEmpty()) {
        if (!QoCheckSqlName(name, problem))
            RefuseName(what, name, problem);
        return name;
    }
    return QoQuoteSqlName(name, quote);
}

void CJobSide::RefuseClosedDatabase(const CQoString& file, const CQoString& why)
{
    CQoString text;
    text.Format("Die Datenbank '%s' ist nicht ge\xF6"
                "ffnet: %s",
                file.GetString(), why.IsEmpty() ? "die Passworteingabe wurde abgebrochen" : why.GetString());
    CQoException::Throw(text, file);
}

bool CJobSide::IsWorkbook(const CQoString& path)
{
    const char* text = path.GetString();
    // The suffix is compared without case, so "Daten.XLSX" counts and "Daten.xlsm" does not.
    const size_t length = std::strlen(text);
    return (length >= 4 && _stricmp(text + length - 4, ".xls") == 0) ||
           (length >= 5 && _stricmp(text + length - 5, ".xlsx") == 0);
}
