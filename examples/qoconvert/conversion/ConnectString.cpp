/*
 * Reads and rewrites keys of an ODBC connect string through AfxParseConnect and AfxJoinConnect, so
 * values are read as that parser splits them. ConnectWithKey and ConnectInFolder parse, change the
 * parts, and join them again; ConnectValue and ConnectSqliteFile only read. ConnectInFolder
 * returns its input unchanged when no part changed.
 */
#include "ConnectString.h"

#include <afxdb.h>

#include "CJobSide.h"

namespace {
// Drivers whose Database= names a file (the others name a database of a server).
bool IsFileDriver(const CQoString& connect)
{
    // Matched by substring of the lowercased Driver value, so "Microsoft Access Driver (*.mdb)"
    // matches both "mdb" and "access".
    CQoString driver = ConnectValue(connect, "Driver");
    driver.MakeLower();
    static const char* const kFileDrivers[] = {"sqlite", "mdb", "access", "excel", "dbase", "text", "paradox"};
    for (const char* kind : kFileDrivers)
        if (driver.Find(kind) >= 0)
            return true;
    return false;
}
} // namespace

CQoString ConnectValue(const CQoString& connect, const char* key)
{
    const std::vector<CDBConnectPart> parts = AfxParseConnect(CString((const char*)connect));
    const CDBConnectPart* part = AfxFindConnectKey(parts, key);
    if (part == NULL)
        return CQoString();
    CQoString value((const char*)part->strValue);
    value.Trim();
    return value;
}

CQoString ConnectWithKey(const CQoString& connect, const char* key, const char* value)
{
    std::vector<CDBConnectPart> parts = AfxParseConnect(CString((const char*)connect));
    bool found = false;
    for (CDBConnectPart& part : parts)
        if (part.strKey.CompareNoCase(key) == 0) {
            part.strValue = value;
            found = true;
        }
    if (!found)
        parts.push_back({key, value, false});
    return CQoString((const char*)AfxJoinConnect(parts));
}

CQoString ConnectSqliteFile(const CQoString& connect)
{
    CQoString driver = ConnectValue(connect, "Driver");
    driver.MakeLower();
    // "SQLite3 ODBC Driver" lowercases to contain "sqlite", so its Database= value is returned.
    return driver.Find("sqlite") >= 0 ? ConnectValue(connect, "Database") : CQoString();
}

CQoString ConnectInFolder(const CQoString& folder, const CQoString& connect)
{
    if (folder.IsEmpty())
        return connect;
    std::vector<CDBConnectPart> parts = AfxParseConnect(CString((const char*)connect));
    const bool fileDriver = IsFileDriver(connect);
    bool changed = false;
    for (CDBConnectPart& part : parts) {
        if (part.strKey.CompareNoCase("DBQ") != 0 && !(fileDriver && part.strKey.CompareNoCase("Database") == 0))
            continue;
        CQoString value((const char*)part.strValue);
        value.Trim();
        const CQoString placed = CJobSide::InFolder(folder, value);
        // An empty value, or one InFolder leaves as it is, does not count as a change.
        if (!value.IsEmpty() && placed != value) {
            part.strValue = (const char*)placed;
            changed = true;
        }
    }
    // A string that names no file of the folder stays as the user wrote it.
    return changed ? CQoString((const char*)AfxJoinConnect(parts)) : connect;
}
