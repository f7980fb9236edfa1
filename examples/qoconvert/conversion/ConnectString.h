// What the program reads from and changes in an ODBC connect string, parsed
// as the ODBC layer parses it (AfxParseConnect), so that the program and the
// driver read the same keys.
#pragma once

#include <CQoString.h>

// The value of `key` (without braces), empty when the string has none.
CQoString ConnectValue(const CQoString& connect, const char* key);
// The connect string with `key` set to `value` (replaced when present).
CQoString ConnectWithKey(const CQoString& connect, const char* key, const char* value);
// The SQLite file a connect string names, empty for any other source.
CQoString ConnectSqliteFile(const CQoString& connect);
// A file database's file named in DBQ= (always a file) or, for drivers of
// files, in Database=, made absolute against the project folder like the
// file names; a server's database name stays as it is.
CQoString ConnectInFolder(const CQoString& folder, const CQoString& connect);
