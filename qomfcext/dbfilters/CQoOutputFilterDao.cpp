/*
 * Writes rows into a table of a file database (an Access-type database or an Excel workbook)
 * through DAO, without touching the old table until the run is complete. UseDB and UseFile check
 * the path, then open the database (asking for a password if needed) or make a new one in an empty
 * file. Init defines a new table under a run name derived from the target, and InitRow, Value and
 * WriteRow add rows to it. Finish, reached through ReleaseDB or ReleaseFile, drops the target,
 * renames the run table to the target's name and builds its indexes, all in one transaction. A
 * failed row or step drops the run table instead and leaves the target as it was. m_strNewTable
 * names the run table for as long as a run is open.
 */
#include "CQoOutputFilterDao.h"

#include <CQoConfigFile.h>
#include <CQoException.h>
#include <CQoLog.h>

#include "CQoPasswortDlg.h"
#include "QoDbError.h"
#include "QoErrorRoute.h"
#include "QoSqlName.h"
#include "QoWorkbookReader.h"
#include "resource.h"

#include <climits>
#include <cstring>
#include <exception>
#include <string>

namespace {

// DefineTable refuses index names longer than this.
const int kMaxNameLength = 64; // the engine's longest name

// The run's table: the same name for every run on one table, whatever the
// letter case (the engine's names ignore it), so that the next run finds
// and drops what a killed one left.
CString NewTableName(const CString& table)
{
    // A lowercased copy goes to QoRunTableName, so "Kunden" and "KUNDEN" get the same run table.
    std::string folded((const char*)table, (size_t)table.GetLength());
    if (!folded.empty())
        CharLowerBuffA(&folded[0], (DWORD)folded.size());
    return CString(QoRunTableName(CQoString(folded.c_str(), (int)folded.size())).GetString());
}

// "CON", "nul.mdb", "C:\\daten\\COM1.db": names Windows gives to devices in every folder.
bool IsDeviceName(const char* path)
{
    // The leaf is what follows the last '\\', '/' or ':', so "C:\\daten\\COM1.db" gives "COM1.db".
    const char* leaf = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':')
            leaf = p + 1;
    // Only the part before the first dot counts, with trailing blanks trimmed: "nul.mdb" gives
    // "NUL", and "CON " gives "CON".
    CString stem(leaf);
    int dot = stem.Find('.');
    if (dot >= 0)
        stem = stem.Left(dot);
    stem.TrimRight(' ');
    stem.MakeUpper();
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL")
        return true;
    // Exactly four characters, COM or LPT followed by a digit from 1 to 9: "COM1" matches, while
    // "COM0" and "COM10" do not.
    return stem.GetLength() == 4 && (stem.Left(3) == "COM" || stem.Left(3) == "LPT") && stem[3] >= '1' &&
           stem[3] <= '9';
}

[[noreturn]] void RaiseInRun(long lCode, const CString& text)
{
    // The error is raised as a CDaoException, so it takes the same catch blocks as the engine's
    // own errors, with the code and text given here.
    AfxThrowDaoError(lCode, text);
    __builtin_unreachable();
}

} // namespace

CQoOutputFilterDao::CQoOutputFilterDao(CQoFile::fileType type)
    : m_database(&m_workspace), m_bRowFailed(false), m_lRecord(0)
{
    // A workbook is opened with the Excel connect prefix, after the workbook reader has been
    // registered.
    if (type == CQoFile::typeExcel) {
        m_strConnectPrefix = "Excel 8.0;";
        QoRegisterWorkbookReader();
    }
}

CQoOutputFilterDao::~CQoOutputFilterDao()
{
    try {
        // A run that an exception leaves behind is not completed: its rows
        // may be what the exception is about.
        if (!m_strNewTable.IsEmpty() && std::uncaught_exceptions() > 0)
            Discard();
        // Without an exception in flight, ReleaseDB still completes the run through Finish; after
        // Discard, m_strNewTable is empty and Finish does nothing.
        ReleaseDB();
        ReleaseFile();
    } catch (const CQoException& e) {
        // A destructor cannot raise; the loss is recorded at least.
        QoHandleError(e, QoOnError::log);
    }
}

void CQoOutputFilterDao::Password(const CQoString& password)
{
    // The password is kept with its ";PWD=" prefix, so UseFile can append it to the connect
    // prefix.
    if (password.IsEmpty())
        m_strPassword.Empty();
    else
        m_strPassword = CString(";PWD=") + password.GetString();
}

bool CQoOutputFilterDao::HasOpenRecordset() const { return m_pRecordset && m_pRecordset->IsOpen(); }

void CQoOutputFilterDao::DiscardRecordset()
{
    // Moving the recordset out first leaves m_pRecordset null even when Close throws.
    std::unique_ptr<CDaoRecordset> recordset = std::move(m_pRecordset);
    if (!recordset)
        return;
    try {
        if (recordset->IsOpen())
            recordset->Close(); // stores what is still queued
    } catch (CDaoException* e) {
        // A failed Close is shown, or raised, depending on GetShowError.
        QoHandleError(QoDbError(e), QoOnError::showOrRaise, GetShowError());
    }
}

void CQoOutputFilterDao::CheckPath(const char* path)
{
    const char* why = nullptr;
    CString folder;
    if (!path || !*path) {
        why = "es ist kein Dateiname angegeben.";
    } else if (std::strlen(path) >= MAX_PATH) {
        why = "der Pfad ist l\xE4nger als 259 Zeichen.";
    } else if ((path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/')) {
        why = "Netzwerkpfade werden nicht unterst\xFCtzt; verbinden Sie die Freigabe mit einem Laufwerksbuchstaben.";
    } else if (IsDeviceName(path)) {
        why = "der Name bezeichnet ein Ger\xE4t, keine Datei.";
    } else {
        DWORD attributes = GetFileAttributesA(path);
        char full[MAX_PATH * 2] = "";
        char* leaf = nullptr;
        // The folder is the full path up to the leaf: "C:\\daten\\kunden.mdb" gives "C:\\daten\\".
        DWORD length = GetFullPathNameA(path, sizeof full, full, &leaf);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            why = "das ist ein Ordner, keine Datei.";
        } else if (length == 0 || length >= sizeof full || !leaf || leaf == full) {
            why = "der Pfad ist ung\xFCltig.";
        } else {
            folder = CString(full, (int)(leaf - full));
            DWORD folderAttributes = GetFileAttributesA(folder);
            if (folderAttributes == INVALID_FILE_ATTRIBUTES || !(folderAttributes & FILE_ATTRIBUTE_DIRECTORY))
                why = "den Ordner gibt es nicht.";
        }
    }
    if (!why)
        return;
    // The message is kept for LastError before it is raised.
    m_strLastError.Format("Die Datenbank '%s' kann weder ge\xF6"
                          "ffnet noch angelegt werden: %s",
                          path ? path : "", why);
    CQoException::Throw(m_strLastError, nullptr);
}

void CQoOutputFilterDao::UseDB(const char* path)
{
    // Before anything is made: a refused path must not leave an empty file.
    CheckPath(path);
    CQoOutputFilterDB::UseDB(path);
    // The old file is released before the same path is opened again.
    m_pOwnFile.reset();
    // Opening for reading first keeps an existing file as it is; only a path that cannot be opened
    // is created, as an empty file.
    m_pOwnFile = std::make_unique<CQoFile>(path, CQoFile::read | CQoFile::binary, 8);
    if (!m_pOwnFile->IsOpen())
        m_pOwnFile->Open(path, CQoFile::write | CQoFile::create | CQoFile::binary);
    UseFile(m_pOwnFile.get(), false);
}

void CQoOutputFilterDao::Refuse(CDaoException* e)
{
    CQoDbException error = QoDbError(e);
    m_strLastError = error.Text();
    QoHandleError(error, QoOnError::showOrRaise, GetShowError());
}

void CQoOutputFilterDao::UseFile(CQoFile* file, bool)
{
    if (!file)
        return;
    m_strLastError.Empty();
    CString path = file->FileName();
    CheckPath(path);
    // The open is repeated with each password the user types, until it succeeds, the user cancels
    // or another error occurs.
    for (;;) {
        try {
            m_database.Open(path, FALSE, FALSE, m_strConnectPrefix + m_strPassword);
            // A workbook is written anew and put in the file's place: no
            // handle of ours may keep the file open.
            if (!m_strConnectPrefix.IsEmpty() && file == m_pOwnFile.get())
                file->Close();
            return;
        } catch (CDaoException* e) {
            long code = QoDaoCode(e);
            // After these two codes the user is asked for a password; it is stored, and the open
            // is tried again.
            if (code == 3029 || code == 3031) {
                e->Delete();
                CString password;
                if (!CQoPasswortDlg::Ask(path, password)) {
                    // Cancelled (or batch mode): the database stays closed.
                    m_strLastError = (const char*)CQoPasswortDlg::RefusedText(path);
                    return;
                }
                Password((const char*)password);
                continue;
            }
            // Only a file with nothing in it (new, or just made by UseDB)
            // becomes a new database. Anything else may be a user's file that
            // is no database: it is refused, not deleted.
            bool empty = file->IsOpen() && file->Length() == 0;
            // An existing file that is not empty and that the engine rejects is refused. A missing
            // file, or an empty one, goes on to be created as a new database.
            if (!empty && CQoFile::Exists(path)) {
                Refuse(e);
                return;
            }
            e->Delete();
            break;
        }
    }
    // The handle is closed and the file removed before Create makes the database file at that
    // path.
    if (file->IsOpen())
        file->Close();
    if (file == m_pOwnFile.get())
        m_pOwnFile.reset();
    CFile::Remove(path);
    try {
        // The new database uses the general collation and no options.
        m_database.Create(path, dbLangGeneral, 0);
    } catch (CDaoException* e) {
        Refuse(e);
    }
}

void CQoOutputFilterDao::DropTable(const CString& name)
{
    if (!m_database.IsOpen())
        return;
    try {
        m_database.DeleteTableDef(name);
    } catch (CDaoException* e) {
        // Other failures are only logged, and the table stays.
        if (QoDaoCode(e) == 3265) {
            e->Delete(); // not there: nothing to drop
            return;
        }
        // Left for the next run on this table, which drops it first.
        CString where;
        where.Format("Die Tabelle '%s' konnte nicht entfernt werden: ", name.GetString());
        QoHandleError(QoDbError(e).Prefixed(where), QoOnError::log);
    }
}

void CQoOutputFilterDao::AbandonRun()
{
    // Moving the recordset out leaves m_pRecordset null; close errors are dropped, because its
    // rows go with the table.
    if (std::unique_ptr<CDaoRecordset> recordset = std::move(m_pRecordset)) {
        try {
            if (recordset->IsOpen())
                recordset->Close();
        } catch (CDaoException* e) {
            e->Delete(); // its rows are given up with the table
        }
    }
    // Emptying the name tells Finish and the destructor that no run is open.
    if (!m_strNewTable.IsEmpty()) {
        DropTable(m_strNewTable);
        m_strNewTable.Empty();
    }
}

void CQoOutputFilterDao::Discard()
{
    // Every kind of exception is caught and logged, so Discard never raises, which the destructor
    // relies on during unwinding.
    try {
        AbandonRun();
        if (m_database.IsOpen())
            m_database.Close();
    } catch (CDaoException* e) {
        QoHandleError(QoDbError(e), QoOnError::log);
    } catch (CException* e) {
        char text[512] = "";
        e->GetErrorMessage(text, sizeof text);
        e->Delete();
        QoHandleError(CQoException(CQoException::textError, text, nullptr), QoOnError::log);
    } catch (const CQoException& e) {
        QoHandleError(e, QoOnError::log);
    }
}

void CQoOutputFilterDao::Finish()
{
    // With no run open (never started, given up, or already finished) there is nothing to do.
    if (m_strNewTable.IsEmpty())
        return;
    CString unchanged;
    unchanged.Format("Die Tabelle '%s' bleibt unver\xE4ndert: ", m_strTarget.GetString());
    // A single failed row gives up the whole run: the run table is dropped, and the target stays
    // as it was.
    if (m_bRowFailed) {
        AbandonRun();
        CQoDbException error(CQoDbException::sourceDao, 3000, nullptr,
                             unchanged +
                                 "nicht jeder Satz konnte geschrieben werden; die neuen S\xE4tze sind verworfen.");
        QoHandleError(error, QoOnError::showOrRaise, GetShowError());
        return;
    }
    try {
        // The last queued rows first: a failure here still finds the old table.
        if (std::unique_ptr<CDaoRecordset> recordset = std::move(m_pRecordset))
            if (recordset->IsOpen())
                recordset->Close();
        // The transaction covers the drop, the rename and the indexes, so a failure brings back
        // the old target.
        m_workspace.BeginTrans();
        try {
            try {
                // The target is dropped first, so that the rename to its name can succeed.
                m_database.DeleteTableDef(m_strTarget);
            } catch (CDaoException* e) {
                if (QoDaoCode(e) != 3265)
                    throw;
                e->Delete(); // a first run: there is no old table
            }
            CDaoTableDef table(&m_database);
            table.Open(m_strNewTable);
            table.SetName(m_strTarget);
            // Each indexed column gets an index named after the target plus the column number:
            // target "Kunden", column 2 gives "Kunden2".
            for (int i = 0; i < NumCols(); ++i) {
                if (!GetIndexed(i))
                    continue;
                CQoString name;
                GetColumnName(i, name);
                CDaoIndexFieldInfo indexField;
                indexField.m_strName = name.GetString();
                indexField.m_bDescending = FALSE;
                CDaoIndexInfo index;
                index.m_strName.Format("%s%i", m_strTarget.GetString(), i);
                index.m_pFieldInfos = &indexField;
                index.m_nFields = 1;
                index.m_bPrimary = FALSE;
                index.m_bUnique = FALSE;
                index.m_bIgnoreNulls = TRUE;
                index.m_bRequired = FALSE;
                try {
                    table.CreateIndex(index);
                } catch (CDaoException*) {
                    // On both paths the pointer is set back to NULL, so that the index info's
                    // destructor does not free the local field info.
                    index.m_pFieldInfos = NULL;
                    throw;
                }
                index.m_pFieldInfos = NULL;
            }
            m_workspace.CommitTrans();
        } catch (CDaoException*) {
            try {
                // A failed rollback is ignored, and the original error is raised again.
                m_workspace.Rollback();
            } catch (CDaoException* e) {
                e->Delete(); // a failed commit has already rolled back
            }
            throw;
        }
        m_strNewTable.Empty();
    } catch (CDaoException* e) {
        // The rolled-back target is left as it was, and the run table is dropped.
        AbandonRun();
        QoHandleError(QoDbError(e).Prefixed(unchanged), QoOnError::showOrRaise, GetShowError());
    }
}

void CQoOutputFilterDao::ReleaseFile()
{
    // Finish's error is held until the database is closed, and is then raised again.
    CQoString failure;
    bool failed = false;
    try {
        Finish();
        DiscardRecordset();
    } catch (const CQoException& e) {
        failure = e.Message();
        failed = true;
    }
    if (m_database.IsOpen())
        m_database.Close();
    if (failed)
        CQoException::Throw(failure, nullptr);
}

void CQoOutputFilterDao::ReleaseDB()
{
    // Without a file of its own, the database belongs to the caller and stays open.
    if (!m_pOwnFile) {
        // The database stays open, but the run is complete.
        Finish();
        return;
    }
    ReleaseFile();
    m_pOwnFile.reset();
}

void CQoOutputFilterDao::DefineTable(CDaoTableDef& table)
{
    // Under the target's name first: the engine checks it, and every field,
    // without making anything.
    table.Create(m_strTableName, 0, NULL, NULL);
    for (int i = 0; i < NumCols(); ++i) {
        CQoString name;
        GetColumnName(i, name);
        CDaoFieldInfo field;
        field.m_strName = name.GetString();
        field.m_nOrdinalPosition = 0;
        field.m_bRequired = FALSE;
        field.m_lCollatingOrder = 0;
        // Only two kinds of field are made: an integer column becomes a 4-byte fixed long, and
        // every other column becomes text of the column's length, allowing empty values.
        if (GetType(i) == dbtypeInteger) {
            field.m_nType = dbLong;
            field.m_lSize = 4;
            field.m_lAttributes = dbFixedField;
            field.m_bAllowZeroLength = FALSE;
        } else {
            field.m_nType = dbText;
            field.m_lSize = GetLength(i);
            field.m_lAttributes = dbVariableField;
            field.m_bAllowZeroLength = TRUE;
        }
        table.CreateField(field);
        // The index name is checked here, before anything is made, although the index itself is
        // built in Finish: a 63-character table name with column 12 gives 65 characters and is
        // refused.
        if (GetIndexed(i)) {
            CString index;
            index.Format("%s%i", m_strTableName.GetString(), i);
            if (index.GetLength() > kMaxNameLength)
                RaiseInRun(3125, "'" + index +
                                     "' is not a valid name. Make sure that it does not include invalid "
                                     "characters or punctuation and that it is not too long.");
        }
    }
    CDaoQueryDefInfo query;
    bool isQuery = true;
    try {
        // If a stored query already has the target's name, GetQueryDefInfo succeeds and the table
        // is refused, since the rename in Finish would clash with it.
        m_database.GetQueryDefInfo(m_strTableName, query);
    } catch (CDaoException* e) {
        e->Delete();
        isQuery = false;
    }
    if (isQuery)
        RaiseInRun(3010, "Table '" + CString(m_strTableName.GetString()) +
                             "' already exists: eine gespeicherte Abfrage tr\xE4gt diesen Namen.");
}

bool CQoOutputFilterDao::Init()
{
    // Without a table name or an open database, Init answers false and makes nothing.
    if (m_strTableName.IsEmpty() || !m_database.IsOpen())
        return false;
    // Every column must fit before anything is made.
    for (int i = 0; i < NumCols(); ++i) {
        int type = GetType(i);
        // Any type other than integer or text is refused before a table is made.
        if (type != dbtypeInteger && type != dbtypeText) {
            CString text;
            text.LoadString(IDS_UNKNOWN_COLUMN_TYPE);
            CQoString message = (const char*)text;
            CQoException::Throw(message, nullptr);
        }
    }
    // Init again gives up the run begun before, as a new table replaces it.
    AbandonRun();
    DiscardRecordset();
    CString newTable = NewTableName(m_strTableName.GetString());
    bool appended = false;
    CDaoTableDef table(&m_database);
    try {
        DefineTable(table);
        // The run name is the same for every run on this target, so a table left by a killed run
        // is dropped before Append.
        DropTable(newTable); // what a killed run left
        table.SetName(newTable);
        table.Append();
        appended = true;
        auto recordset = std::make_unique<CDaoRecordset>(&m_database);
        recordset->Open(&table, dbOpenTable, 0);
        m_pRecordset = std::move(recordset);
        m_strNewTable = newTable;
        m_strTarget = m_strTableName.GetString();
        m_bRowFailed = false;
        m_lRecord = 0;
    } catch (CDaoException* e) {
        // When the recordset fails after Append, the run table is dropped. If the error is only
        // shown, Init still answers true, but with no recordset InitRow, Value and WriteRow do
        // nothing.
        if (appended) {
            table.Close();
            DropTable(newTable);
        }
        QoHandleError(QoDbError(e), QoOnError::showOrRaise, GetShowError());
    }
    return true;
}

bool CQoOutputFilterDao::Fail(CDaoException* e, int col)
{
    // The mark makes Finish drop the run. The message names the row and, when known, the column,
    // e.g. "Satz 17, Spalte Name: ".
    m_bRowFailed = true;
    CQoString prefix;
    if (col >= 0 && col < NumCols()) {
        CQoString name;
        GetColumnName(col, name);
        prefix.Format("Satz %ld, Spalte %s: ", m_lRecord, name.GetString());
    } else {
        prefix.Format("Satz %ld: ", m_lRecord);
    }
    QoHandleError(QoDbError(e).Prefixed(prefix), QoOnError::showOrRaise, GetShowError());
    return false;
}

void CQoOutputFilterDao::InitRow()
{
    CQoOutputFilter::InitRow();
    // The row number counts rows begun, starting at 1, even while the database is closed; it is
    // used only in messages.
    ++m_lRecord;
    if (!m_database.IsOpen() || !HasOpenRecordset())
        return;
    try {
        m_pRecordset->AddNew();
    } catch (CDaoException* e) {
        Fail(e, -1);
    }
}

void CQoOutputFilterDao::Value(int col, const CQoString& value)
{
    if (!m_database.IsOpen() || !HasOpenRecordset())
        return;
    CQoString text = value;
    // Text is cut to the column's length: a value of 60 characters in a column of length 50 keeps
    // the first 50.
    if (GetType(col) == dbtypeText && text.GetLength() > GetLength(col))
        text = text.Left(GetLength(col));
    try {
        // The engine takes text up to its first NUL: the rest would be lost unseen.
        if (std::memchr(text.GetString(), 0, (size_t)text.GetLength()))
            RaiseInRun(3000, "Der Wert enth\xE4lt ein NUL-Zeichen und kann nicht vollst\xE4ndig gespeichert werden.");
        m_pRecordset->SetFieldValue(col, text.GetString());
    } catch (CDaoException* e) {
        Fail(e, col);
    }
}

bool CQoOutputFilterDao::WriteRow(CQoString*)
{
    if (!m_database.IsOpen() || !HasOpenRecordset())
        return false;
    try {
        // Update stores the row begun by AddNew in InitRow.
        m_pRecordset->Update();
    } catch (CDaoException* e) {
        return Fail(e, -1);
    }
    return true;
}

void CQoOutputFilterDao::WriteConfig(CQoConfigFile& cfg, const CQoString& section)
{
    // No character set: the engine keeps its text itself.
    cfg.SetValue(section, "columns", NumCols());
    CQoString key, name;
    for (int i = 0; i < NumCols(); ++i) {
        GetColumnName(i, name);
        key.Format("column%d_name", i);
        cfg.SetValue(section, key, name);
    }
    WriteTableSettings(cfg, section);
}

void CQoOutputFilterDao::ReadConfig(CQoConfigFile& cfg, const CQoString& section)
{
    SetTableName(CQoString());
    int columns = 0;
    cfg.GetValue(section, "columns", columns, 0, 255); // an Access table has at most 255 fields
    NumCols(0);                                        // columns not in the project start as new ones
    NumCols(columns);
    CQoString key;
    for (int i = 0; i < columns; ++i) {
        CQoString name;
        key.Format("column%d_name", i);
        cfg.GetValue(section, key, name);
        ColumnName(i, name);
    }
    ReadTableSettings(cfg, section, MaxStoredLength());
}

int CQoOutputFilterDao::MaxStoredLength() const
{
    return 255; // a text field holds at most 255 characters
}
