// CJobSide - what one side of a conversion job is: its kind (as the window
// lists the kinds), where it is (a file, a database file or an ODBC connect
// string), the table of a database, a file database's password, a text
// file's character set and the filter's own settings as its page left them.
// CJobInput and CJobOutput are the two sides; each adds what only it has and
// the factory of its filters.
//
// The project keeps a side in two sections, e.g. for the input:
//
//     [Eingabe]                 Datei=, Datenbank= or ODBC= (where it is:
//     Datei=kunden.txt            the kind is a database file or an ODBC
//     Zeichensatz=0               source when its key is there), Tabelle=,
//     Format=0                    Passwort=; the kind of a file by Format
//     [Eingabefilter]           the filter's own settings
//     [Eingabefilter dBase]     those of another kind the user set up before
//                               switching to this one (see Kind::store)
//
// Older projects have the first filter section alone; it still belongs to
// the kind the side names, and readers that know only it find it as before.
//
// A side's kinds are a table (its Kinds()): adding a kind is one row there.
#pragma once

#include <afx.h>

#include <CQoConfigFile.h>
#include <CQoString.h>

#include <map>

class CJobSide
{
public:
    // The character sets as the pages offer them: Windows Ansi, DOS Ascii,
    // Ansi/Ascii, UTF-8, UTF-16 ("Zeichensatz"). A UTF-8 or UTF-16 input
    // file with a byte-order mark is read in its encoding whatever is set.
    enum { charsetAnsi = 0, charsetAscii = 1, charsetMixed = 2, charsetUtf8 = 3, charsetUtf16 = 4 };
    // Where the records of a kind are.
    enum Place { inFile, inDatabaseFile, inOdbcSource };

    // One kind of a side, in the window's order.
    struct Kind {
        const char* name; // as the window lists it
        Place place;
        int format;        // a file's "Format" in the project (-1: not a file)
        const char* brief; // a file's format in an error message ("dBase")
        const char* files; // the file dialog's filter (none for an ODBC source)
        const char* store; // names the section of its settings while another kind is chosen
    };

    virtual ~CJobSide() = default;

    // The kinds of this side, in the window's order.
    virtual const Kind* Kinds(int& count) const = 0;
    int KindIndex() const { return m_nKind; }
    const Kind& GetKind() const;
    Place Where() const { return GetKind().place; }
    bool IsDatabase() const { return Where() != inFile; }
    // Another kind brings back the settings its filter had when the user
    // last left it (none: the filter's defaults); the previous kind's are
    // kept for the way back. Either way the side's filter counts as
    // configured.
    virtual void SetKind(int kind);

    // A file, a database file or a connect string.
    const CQoString& Location() const { return m_location; }
    virtual void SetLocation(const CQoString& location) { m_location = location; }

    // Whether the project (or the window) configures this side's filter:
    // else a project of two text files copies lines.
    bool IsConfigured() const { return m_bConfigured; }
    // The filter's own settings, as read or as its page left them.
    const CQoConfigFile& Settings() const { return m_settings; }
    const char* SettingsSection() const { return m_filterSection; }

    // A file name of a project, relative to its folder unless absolute (or
    // no folder is given).
    static CQoString InFolder(const CQoString& folder, const CQoString& file);
    // Makes the file it names (a file, a database file, the database file
    // of a connect string) absolute against the project's folder.
    void PlaceInFolder(const CQoString& folder);
    // The SQLite file that the side reads or writes (a file database is
    // one; an ODBC source when its driver is SQLite's), else empty.
    CQoString SqliteFile() const;
    // The CQoFile mode of a character set.
    static int FileMode(int charset);

    CQoString table;    // of a database; brackets of Access quote it
    CQoString password; // of a file database, kept as the user wrote it
    int charset;

protected:
    CJobSide(const char* section, const char* filterSection);
    // Raises CQoException for a character set or format the program does
    // not know. Settings the project does not name are the defaults.
    void Read(const CQoConfigFile& config);
    // The side's keys (an input's statement `sql` after its table); with
    // `filters` also its Format.
    void Write(CQoConfigFile& config, bool filters, const CQoString* sql = nullptr) const;
    // The chosen kind's settings in the filter section, the other kinds'
    // (set up before a switch) each in its own.
    void WriteSettings(CQoConfigFile& config) const;
    // The section that keeps the settings of `kind` while another is chosen.
    CQoString KeptSection(int kind) const;
    // The settings the filter's page left, replacing the previous ones.
    CQoConfigFile& NewSettings();
    // A table or column name as the connected driver takes it (`quote`: its
    // identifier quote): one clean name, never a second statement. Raises
    // CQoException naming `what`.
    static CQoString SqlName(const CQoString& name, const CString& quote, const char* what);
    // A file database the filter could not open, with the reason it gave.
    [[noreturn]] static void RefuseClosedDatabase(const CQoString& file, const CQoString& why);
    // A database file that is an Excel workbook, by its name (.xls, .xlsx).
    static bool IsWorkbook(const CQoString& path);

    const char* m_section;
    const char* m_filterSection;

private:
    int m_nKind;
    // A file's format, kept in the project while the side is a database.
    int m_nFormat;
    CQoString m_location;
    CQoConfigFile m_settings;
    // By kind: the settings of kinds the user left, in m_filterSection.
    std::map<int, CQoConfigFile> m_kept;
    bool m_bConfigured;
};
