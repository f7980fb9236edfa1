// Fields of the engine: DAO's types as SQLite declares them, the catalogue of
// attributes SQLite cannot declare, and the conversions of values between
// their stored form, text and variants.
#include "dao_private.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <charconv>

namespace qodao {

namespace {

CString UpperTrim(const CString& str) {
  CString strUpper = str;
  strUpper.Trim();
  strUpper.MakeUpper();
  return strUpper;
}

// The n of "NAME(n)" (0 when there is none or it is out of bounds).
long SizeIn(const CString& strType, long lMax) {
  // Returns only a positive n that is at most lMax, so a caller can treat 0 as "no usable size".
  // For example, "VARCHAR(80)" gives 80, "VARCHAR" gives 0, and "DECIMAL(19,4)" gives 19 because
  // atol stops at the comma.
  int nOpen = strType.Find('(');
  if (nOpen < 0) return 0;
  long lSize = atol((LPCSTR)strType + nOpen + 1);
  return lSize > 0 && lSize <= lMax ? lSize : 0;
}

// Case-sensitive, so callers pass text that UpperTrim has already upper-cased.
bool StartsWith(const CString& str, LPCSTR lpszPrefix) { return str.Left(lstrlenA(lpszPrefix)) == lpszPrefix; }

// Marked noreturn so that callers such as FormatDate can use it where a value would otherwise have
// to be returned.
[[noreturn]] void ThrowConversion() { Throw(3421, "Data type conversion error."); }

// A decimal number as C reads it: "-12.5", "3e4"; a lone ',' is taken as the
// decimal separator, as German users write it.
bool NormalizeNumber(CString& str) {
  // A comma becomes the decimal point only when there is no '.' and exactly one ','. So "12,5"
  // becomes "12.5", but "1.234,5" keeps its comma and fails the character check below.
  if (str.Find('.') < 0 && str.Find(',') >= 0 && str.Find(',') == str.ReverseFind(',')) str.Replace(',', '.');
  if (str.IsEmpty()) return false;
  // Only digits, signs, '.' and exponent letters pass. Whether the result is a well-formed number
  // is left to the parser the caller runs next.
  for (int i = 0; i < str.GetLength(); ++i)
    if (strchr("0123456789+-.eE", str[i]) == NULL) return false;
  return true;
}

// This is the one text form that dates are stored in, "YYYY-MM-DD hh:mm:ss". ParseDate's first
// pattern reads it back.
CString FormatDate(DATE dt) {
  SYSTEMTIME st;
  if (!VariantTimeToSystemTime(dt, &st)) ThrowConversion();
  CString str;
  str.Format("%04u-%02u-%02u %02u:%02u:%02u", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
  return str;
}

// Accepts the ISO form (date alone, or with a ' ' or 'T' separator and at least hours and minutes)
// and the dotted dd.mm.yyyy form (date alone, or with at least hours and minutes). Returns false
// for anything else, or for a date COleDateTime rejects, such as month 13.
bool ParseDate(const CString& str, DATE& dt) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char chSep = 0;
  int nRead = sscanf(str, "%4d-%2d-%2d%c%2d:%2d:%2d", &y, &mo, &d, &chSep, &h, &mi, &s);
  if (nRead == 3 || (nRead >= 6 && (chSep == ' ' || chSep == 'T'))) {
    COleDateTime date(y, mo, d, h, mi, s);
    if (date.GetStatus() != COleDateTime::valid) return false;
    dt = date.m_dt;
    return true;
  }
  // The fields are reset so that values half-read by the first pattern cannot leak into the
  // second.
  y = mo = d = h = mi = s = 0;
  nRead = sscanf(str, "%2d.%2d.%4d %2d:%2d:%2d", &d, &mo, &y, &h, &mi, &s);
  if (nRead == 3 || nRead >= 5) {
    COleDateTime date(y, mo, d, h, mi, s);
    if (date.GetStatus() != COleDateTime::valid) return false;
    dt = date.m_dt;
    return true;
  }
  return false;
}

// Prints the 64-bit value scaled by 10000 with four decimals. For example, int64 -12345 gives
// "-1.2345". The magnitude is computed as -(v+1)+1 in unsigned arithmetic, so the most negative
// value does not overflow on negation.
CString FormatCurrency(const CY& cy) {
  LONGLONG v = cy.int64;
  bool bNegative = v < 0;
  unsigned long long u = bNegative ? (unsigned long long)(-(v + 1)) + 1 : (unsigned long long)v;
  CString str;
  str.Format("%s%llu.%04llu", bNegative ? "-" : "", u / 10000, u % 10000);
  return str;
}

CString TextOfBstr(BSTR bstr) {
  // A text variant of this subset holds single-byte text; a wide BSTR (made
  // with VT_BSTR from text) is told apart by its zero bytes, which
  // Windows-1252 text never contains.
  UINT nBytes = SysStringByteLen(bstr);
  const char* p = (const char*)bstr;
  // An odd byte count, or one with no zero byte, is taken as single-byte text and copied as it is.
  // Otherwise the string is narrowed from UTF-16.
  bool bWide = (nBytes % 2) == 0 && memchr(p, 0, nBytes) != NULL;
  if (!bWide) return CString(p, (int)nBytes);
  return qodb::Narrow(bstr, (int)SysStringLen(bstr));
}

} // namespace

// For an Access file the name is put in brackets, and a name containing ']' is rejected. For other
// engines it is put in double quotes, with inner quotes doubled: a"b becomes "a""b".
CString Quote(const Engine& engine, const CString& strName) {
  if (engine.kind == kindMdb) {
    // The driver knows no escape for ']' inside a bracketed name.
    if (strName.Find(']') >= 0) Throw(3125, "'" + strName + "' ist kein g\xFCltiger Name f\xFCr diese Access-Datei.");
    return "[" + strName + "]";
  }
  CString str = strName;
  str.Replace("\"", "\"\"");
  return "\"" + str + "\"";
}

// Builds an SQL string literal by doubling single quotes: O'Neil becomes 'O''Neil'.
CString QuoteLiteral(const CString& strText) {
  CString str = strText;
  str.Replace("'", "''");
  return "'" + str + "'";
}

// Memo, long binary and unknown types have no fixed size and report 0.
long DefaultSize(short nType) {
  switch (nType) {
    case dbBoolean:
    case dbByte:
      return 1;
    case dbInteger:
      return 2;
    case dbLong:
    case dbSingle:
      return 4;
    case dbCurrency:
    case dbDouble:
    case dbDate:
      return 8;
    case dbText:
      return 50;
    case dbBinary:
      return kMaxBinarySize;
    case dbGUID:
      return 16;
    default:
      return 0;
  }
}

// The inverse of FromDeclaredType: each type declared here is read back as the same DAO type. For
// example, DECIMAL(19,4) maps back to currency and VARCHAR(n) maps back to text of size n.
CString DeclaredType(short nType, long lSize) {
  CString str;
  switch (nType) {
    case dbBoolean:
      return "BIT";
    case dbByte:
      return "TINYINT";
    case dbInteger:
      return "SMALLINT";
    case dbLong:
      return "INTEGER";
    case dbCurrency:
      return "DECIMAL(19,4)";
    case dbSingle:
      return "REAL";
    case dbDouble:
      return "DOUBLE";
    case dbDate:
      return "DATETIME";
    case dbMemo:
      return "TEXT";
    case dbLongBinary:
      return "BLOB";
    case dbText:
      // A text or binary field created without a size gets the default from DefaultSize.
      if (lSize <= 0) lSize = DefaultSize(dbText);
      if (lSize > kMaxTextSize)
        Throw(3047,
              "Die Gr\xF6\xDF"
              "e eines Textfelds muss zwischen 1 und 255 liegen.");
      str.Format("VARCHAR(%ld)", lSize);
      return str;
    case dbBinary:
      if (lSize <= 0) lSize = DefaultSize(dbBinary);
      if (lSize > kMaxBinarySize)
        Throw(3047,
              "Die Gr\xF6\xDF"
              "e eines Bin\xE4rfelds muss zwischen 1 und 510 liegen.");
      str.Format("VARBINARY(%ld)", lSize);
      return str;
    default:
      // Any type not listed, such as dbGUID, cannot be created and raises an error.
      str.Format("Invalid field data type (%d).", (int)nType);
      Throw(3259, str);
  }
}

void FromDeclaredType(const CString& strDeclared, FieldDef& field) {
  // The order of the tests matters. The sized-text and binary prefixes come before the "INT"
  // substring test, TINYINT and SMALLINT are matched exactly before it, and the exact
  // "DECIMAL(19,4)" is matched before the general DECIMAL prefix. BIGINT and MEDIUMINT therefore
  // become long, and DATETIME becomes date.
  CString str = UpperTrim(strDeclared);
  field.lSize = 0;
  if (StartsWith(str, "VARCHAR") || StartsWith(str, "CHAR") || StartsWith(str, "NVARCHAR") ||
      StartsWith(str, "NCHAR")) {
    long lSize = SizeIn(str, kMaxTextSize);
    // A CHAR column without a usable size (none given, or above the limit) is read as memo rather
    // than as text.
    field.nType = lSize > 0 ? dbText : dbMemo;
    field.lSize = lSize;
  } else if (StartsWith(str, "VARBINARY") || StartsWith(str, "BINARY")) {
    long lSize = SizeIn(str, kMaxBinarySize);
    field.nType = lSize > 0 ? dbBinary : dbLongBinary;
    field.lSize = lSize;
  } else if (str == "BIT" || StartsWith(str, "BOOL")) {
    field.nType = dbBoolean;
  } else if (str == "TINYINT") {
    field.nType = dbByte;
  } else if (str == "SMALLINT") {
    field.nType = dbInteger;
  } else if (str.Find("INT") >= 0) {
    field.nType = dbLong;
  } else if (str == "DECIMAL(19,4)" || str == "CURRENCY" || str == "MONEY") {
    field.nType = dbCurrency;
  } else if (str == "REAL" || str == "SINGLE" || str == "FLOAT4") {
    field.nType = dbSingle;
  } else if (StartsWith(str, "DOUB") || StartsWith(str, "FLOA") || StartsWith(str, "NUMERIC") ||
             StartsWith(str, "DECIMAL")) {
    field.nType = dbDouble;
  } else if (StartsWith(str, "DATE") || StartsWith(str, "TIME")) {
    field.nType = dbDate;
  } else if (str == "BLOB") {
    field.nType = dbLongBinary;
  } else {
    // TEXT, CLOB, or no declared type at all: a column that holds anything
    // is read as text.
    field.nType = dbMemo;
  }
  // Only text and binary fields got a size above. All other types take their default.
  if (field.lSize == 0) field.lSize = DefaultSize(field.nType);
  // Fields read from a declared type start out updatable. FieldOf removes that flag for result
  // columns.
  field.lAttributes =
      (field.nType == dbText || field.nType == dbMemo || field.nType == dbBinary || field.nType == dbLongBinary
           ? dbVariableField
           : dbFixedField) |
      dbUpdatableField;
}

// The same mapping for columns described through ODBC. A DECIMAL or NUMERIC with scale 4 is taken
// as currency, and every other scale as double. No updatable flag is set here.
void FromSqlType(SWORD nSqlType, SQLULEN nPrecision, SWORD nScale, FieldDef& field) {
  switch (nSqlType) {
    case SQL_BIT:
      field.nType = dbBoolean;
      break;
    case SQL_TINYINT:
      field.nType = dbByte;
      break;
    case SQL_SMALLINT:
      field.nType = dbInteger;
      break;
    case SQL_INTEGER:
    case SQL_BIGINT:
      field.nType = dbLong;
      break;
    case SQL_REAL:
      field.nType = dbSingle;
      break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
      field.nType = dbDouble;
      break;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
      field.nType = nScale == 4 ? dbCurrency : dbDouble;
      break;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP:
      field.nType = dbDate;
      break;
    case SQL_BINARY:
    case SQL_VARBINARY:
      field.nType = nPrecision > 0 && nPrecision <= (SQLULEN)kMaxBinarySize ? dbBinary : dbLongBinary;
      break;
    case SQL_LONGVARBINARY:
      field.nType = dbLongBinary;
      break;
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
      // Text wider than kMaxTextSize, or with an unknown width of 0, becomes memo.
      field.nType = nPrecision > 0 && nPrecision <= (SQLULEN)kMaxTextSize ? dbText : dbMemo;
      break;
    default:
      field.nType = dbMemo;
      break;
  }
  // Text and binary keep the width the driver reported; every other type gets its default size.
  field.lSize = (field.nType == dbText || field.nType == dbBinary) ? (long)nPrecision : DefaultSize(field.nType);
  field.lAttributes =
      (field.nType == dbText || field.nType == dbMemo || field.nType == dbBinary || field.nType == dbLongBinary
           ? dbVariableField
           : dbFixedField);
}

// Describes one column of a query result. Non-SQLite engines use the ODBC type. SQLite uses the
// declared type, or, when the column has none (an expression, for example), the storage class
// recorded in the column's nFirstType. Result columns are never marked updatable.
FieldDef FieldOf(const Engine& engine, const Column& column) {
  FieldDef field;
  field.strName = column.strName;
  if (engine.kind != kindSqlite) {
    FromSqlType(column.nSqlType, column.nPrecision, column.nScale, field);
    return field;
  }
  if (!column.strDeclared.IsEmpty()) {
    FromDeclaredType(column.strDeclared, field);
  } else {
    switch (column.nFirstType) {
      case typeInteger:
        FromDeclaredType("INTEGER", field);
        break;
      case typeReal:
        FromDeclaredType("DOUBLE", field);
        break;
      case typeBlob:
        FromDeclaredType("BLOB", field);
        break;
      default:
        FromDeclaredType("TEXT", field);
        break;
    }
  }
  field.lAttributes &= ~dbUpdatableField;
  return field;
}

// Secondary data is filled only when the AFX_DAO_SECONDARY_INFO bit is set. Validation and default
// data are filled only when every AFX_DAO_ALL_INFO bit is set. Members not covered by the
// requested options are left as the caller passed them.
void FillFieldInfo(const FieldDef& field, int nOrdinal, CDaoFieldInfo& info, DWORD dwInfoOptions) {
  info.m_strName = field.strName;
  info.m_nType = field.nType;
  info.m_lSize = field.lSize;
  info.m_lAttributes = field.lAttributes;
  if (dwInfoOptions & AFX_DAO_SECONDARY_INFO) {
    info.m_nOrdinalPosition = (short)nOrdinal;
    info.m_bRequired = field.bRequired;
    info.m_bAllowZeroLength = field.bAllowZeroLength;
    info.m_lCollatingOrder = 0;
    info.m_strForeignName.Empty();
    info.m_strSourceField = field.strName;
    info.m_strSourceTable.Empty();
  }
  if ((dwInfoOptions & AFX_DAO_ALL_INFO) == AFX_DAO_ALL_INFO) {
    info.m_strValidationRule.Empty();
    info.m_strValidationText.Empty();
    info.m_strDefaultValue = field.strDefault;
  }
}

// Strips any qualification with BareName, then compares names case-insensitively. The first match
// wins, and -1 means not found.
int FindField(const std::vector<FieldDef>& fields, LPCTSTR lpszName) {
  CString strName = qodb::BareName(lpszName);
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].strName.CompareNoCase(strName) == 0) return (int)i;
  return -1;
}

// The throwing form of FindField, for callers that need the field to exist.
int FieldIndex(const std::vector<FieldDef>& fields, LPCTSTR lpszName) {
  int n = FindField(fields, lpszName);
  if (n < 0) {
    CString strError;
    strError.Format("Item not found in this collection ('%s').", lpszName);
    Throw(3265, strError);
  }
  return n;
}

void FieldInfoAt(const std::vector<FieldDef>& fields, int nIndex, CDaoFieldInfo& info, DWORD dwInfoOptions) {
  if (nIndex < 0 || (size_t)nIndex >= fields.size()) Throw(3265, "Item not found in this collection.");
  FillFieldInfo(fields[(size_t)nIndex], nIndex, info, dwInfoOptions);
}

// Both branches stop after kMaxObjects names.
std::vector<CString> ObjectNames(Engine& engine, BOOL bViews) {
  std::vector<CString> names;
  if (engine.kind == kindMdb) {
    // Access's own catalogue tells tables (type 1) from queries (type 5);
    // the driver lists both as tables. System objects are flagged or named
    // MSys..., hidden queries (record sources of forms) start with '~'.
    Cursor cursor(engine, "select Name, Type, Flags from MSysObjects");
    while (cursor.Next() && names.size() < (size_t)kMaxObjects) {
      CString strName(cursor.Get(0).bytes.c_str());
      long lType = atol(cursor.Get(1).bytes.c_str());
      long lFlags = atol(cursor.Get(2).bytes.c_str());
      if (strName.IsEmpty() || strName.Left(4).CompareNoCase("MSys") == 0 || strName[0] == '~') continue;
      // For views only type 5 is kept. For tables only type 1 is kept, and only with neither bit
      // of the mask set in Flags.
      if (bViews ? lType != 5 : (lType != 1 || (lFlags & 0x80000002L) != 0)) continue;
      names.push_back(strName);
    }
    return names;
  }
  // SQLite's own sqlite_ tables and this engine's qo_dao_ catalogue tables are left out. The
  // backslash escape makes '_' literal, since it is a LIKE wildcard. Names come in sqlite_master's
  // rowid order.
  Cursor cursor(engine, bViews ? "select name from sqlite_master where type = 'view' order by rowid"
                               : "select name from sqlite_master where type = 'table' and name not like 'sqlite\\_%' "
                                 "escape '\\' and name not like 'qo\\_dao\\_%' escape '\\' order by rowid");
  while (cursor.Next() && names.size() < (size_t)kMaxObjects)
    names.push_back(CString(cursor.Get(0).bytes.data(), (int)cursor.Get(0).bytes.size()));
  return names;
}

// Matches the name case-insensitively and hands back the spelling as stored, so later SQL uses the
// exact name.
BOOL FindTable(Engine& engine, const CString& strName, BOOL bView, CString* pstrStored) {
  CString strBare = qodb::BareName(strName);
  ThrowIfFailedSheet(engine, strBare);
  for (const CString& strStored : ObjectNames(engine, bView)) {
    if (strStored.CompareNoCase(strBare) == 0) {
      if (pstrStored != NULL) *pstrStored = strStored;
      return TRUE;
    }
  }
  return FALSE;
}

std::vector<FieldDef> TableFields(Engine& engine, const CString& strTable) {
  CString strStored;
  // Tables are searched first, then views, so a table wins over a view of the same name.
  if (!FindTable(engine, strTable, FALSE, &strStored) && !FindTable(engine, strTable, TRUE, &strStored)) {
    CString strError;
    strError.Format(
        "The Microsoft Jet database engine cannot find the input table or query '%s'. Make sure it "
        "exists and that its name is spelled correctly.",
        (LPCSTR)qodb::BareName(strTable));
    Throw(3011, strError);
  }
  std::vector<FieldDef> fields;
  if (engine.kind == kindMdb) {
    // The driver's catalogue leaves sizes out: the result's description has them.
    Cursor cursor(engine, "select * from " + Quote(engine, strStored));
    for (const Cursor::Column& column : cursor.Columns()) {
      if (fields.size() >= (size_t)kMaxFields) break;
      FieldDef field;
      field.strName = column.strName;
      SQLULEN nPrecision = column.nPrecision;
      // Jet 4 keeps text as UTF-16 and the driver counts its bytes.
      if ((column.nSqlType == SQL_VARCHAR || column.nSqlType == SQL_CHAR) && engine.nJetVersion >= 1) nPrecision /= 2;
      FromSqlType(column.nSqlType, nPrecision, column.nScale, field);
      field.lAttributes &= ~dbUpdatableField;
      fields.push_back(field);
    }
    return fields;
  }
  Cursor info(engine, "PRAGMA table_info(" + Quote(engine, strStored) + ")");
  while (info.Next() && fields.size() < (size_t)kMaxFields) {
    FieldDef field;
    field.strName = CString(info.Get(1).bytes.data(), (int)info.Get(1).bytes.size());
    FromDeclaredType(CString(info.Get(2).bytes.data(), (int)info.Get(2).bytes.size()), field);
    field.bRequired = !info.Get(3).bNull && info.Get(3).bytes == "1";
    if (!info.Get(4).bNull) field.strDefault = CString(info.Get(4).bytes.data(), (int)info.Get(4).bytes.size());
    fields.push_back(field);
  }
  // Rows of qo_dao_fields override the attributes, the required flag and the zero-length flag that
  // SQLite cannot declare. Rows naming a field that no longer exists are skipped.
  Cursor catalogue(
      engine, "select fld, attributes, required, allowzero from qo_dao_fields where tbl = " + QuoteLiteral(strStored));
  while (catalogue.Next()) {
    int n = FindField(fields, CString(catalogue.Get(0).bytes.data(), (int)catalogue.Get(0).bytes.size()));
    if (n < 0) continue;
    fields[(size_t)n].lAttributes = atol(catalogue.Get(1).bytes.c_str());
    fields[(size_t)n].bRequired = atol(catalogue.Get(2).bytes.c_str()) != 0;
    fields[(size_t)n].bAllowZeroLength = atol(catalogue.Get(3).bytes.c_str()) != 0;
  }
  return fields;
}

// ---------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------

void ToVariant(const FieldDef& field, const Value& value, COleVariant& var) {
  // Clearing first releases whatever the variant held before, so every return below leaves one
  // fresh value.
  var.Clear();
  if (value.bNull) {
    var.vt = VT_NULL;
    return;
  }
  // A number as SQLite stored it, without its text parsed again.
  if (value.nNumber != Value::numNone) {
    const bool bInteger = value.nNumber == Value::numInteger;
    const long long ll = value.llNumber;
    switch (field.nType) {
      case dbBoolean:
        if (!bInteger) break;
        var.vt = VT_BOOL;
        var.boolVal = ll != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        return;
      case dbByte:
      case dbInteger:
      case dbLong:
        if (!bInteger) break;
        // The smallest variant type that holds the value is chosen. For example, 300 in a byte
        // field comes back as VT_I4 300, not truncated.
        if (field.nType == dbByte && ll >= 0 && ll <= 255) {
          var.vt = VT_UI1;
          var.bVal = (BYTE)ll;
        } else if (field.nType == dbInteger && ll >= SHRT_MIN && ll <= SHRT_MAX) {
          var.vt = VT_I2;
          var.iVal = (SHORT)ll;
        } else if (ll >= LONG_MIN && ll <= LONG_MAX) {
          var.vt = VT_I4;
          var.lVal = (LONG)ll;
        } else {
          var.vt = VT_R8; // a 64-bit value another program stored
          var.dblVal = (double)ll;
        }
        return;
      case dbSingle:
      case dbDouble: {
        double d = bInteger ? (double)ll : value.dNumber;
        if (field.nType == dbSingle) {
          var.vt = VT_R4;
          var.fltVal = (float)d;
        } else {
          var.vt = VT_R8;
          var.dblVal = d;
        }
        return;
      }
      default:
        break;
    }
  }
  const char* p = value.bytes.c_str();
  char* pEnd = NULL;
  // errno is reset so that strtoll's overflow report below comes from this call alone.
  errno = 0;
  switch (field.nType) {
    case dbBoolean: {
      long l = strtol(p, &pEnd, 10);
      // The whole text must be consumed. A partial number such as "1x" leaves the switch and is
      // handed out as text.
      if (*p == '\0' || *pEnd != '\0') break;
      var.vt = VT_BOOL;
      var.boolVal = l != 0 ? VARIANT_TRUE : VARIANT_FALSE;
      return;
    }
    case dbByte:
    case dbInteger:
    case dbLong: {
      long long ll = strtoll(p, &pEnd, 10);
      if (*p == '\0' || *pEnd != '\0' || errno != 0) break;
      if (field.nType == dbByte && ll >= 0 && ll <= 255) {
        var.vt = VT_UI1;
        var.bVal = (BYTE)ll;
        return;
      }
      if (field.nType == dbInteger && ll >= SHRT_MIN && ll <= SHRT_MAX) {
        var.vt = VT_I2;
        var.iVal = (SHORT)ll;
        return;
      }
      if (ll >= LONG_MIN && ll <= LONG_MAX) {
        var.vt = VT_I4;
        var.lVal = (LONG)ll;
        return;
      }
      var.vt = VT_R8; // a 64-bit value another program stored
      var.dblVal = (double)ll;
      return;
    }
    case dbSingle:
    case dbDouble: {
      double d = strtod(p, &pEnd);
      if (*p == '\0' || *pEnd != '\0') break;
      if (field.nType == dbSingle) {
        var.vt = VT_R4;
        var.fltVal = (float)d;
      } else {
        var.vt = VT_R8;
        var.dblVal = d;
      }
      return;
    }
    case dbCurrency: {
      std::wstring wide = qodb::Widen(p, (int)value.bytes.size());
      CY cy;
      // VarCyFromStr parses in the invariant locale, so '.' is the decimal point.
      if (FAILED(VarCyFromStr(const_cast<OLECHAR*>(wide.c_str()), LOCALE_INVARIANT, 0, &cy))) break;
      var.vt = VT_CY;
      var.cyVal = cy;
      return;
    }
    case dbDate: {
      DATE dt = 0;
      if (!ParseDate(p, dt)) break;
      var.vt = VT_DATE;
      var.date = dt;
      return;
    }
    case dbBinary:
    case dbLongBinary:
      if (value.bytes.size() > (size_t)UINT_MAX) break;
      var.SetBytes(value.bytes.data(), (UINT)value.bytes.size());
      return;
    default:
      break;
  }
  // Text, or a value another program stored that does not fit the declared
  // type: handed out as the text it is rather than lost.
  var.vt = VT_BSTR;
  // The bytes go into the BSTR unwidened. TextOfBstr recognises this single-byte form when the
  // variant comes back in.
  var.bstrVal = SysAllocStringByteLen(value.bytes.data(), (UINT)value.bytes.size());
  if (var.bstrVal == NULL) AfxThrowMemoryException();
}

// Convenience form that returns a fresh Value.
Value FromText(const FieldDef& field, LPCTSTR lpszText) {
  Value value;
  FromText(field, lpszText, value);
  return value;
}

// Called for every field of every appended row: the common cases (text, a
// whole number) fill the value's buffer without building strings on the way.
void FromText(const FieldDef& field, LPCTSTR lpszText, Value& value) {
  LPCSTR p = lpszText != NULL ? lpszText : "";
  value.nNumber = Value::numNone;
  if (field.nType == dbText || field.nType == dbMemo || field.nType == dbBinary || field.nType == dbLongBinary) {
    size_t nLength = strlen(p);
    // Only text and fixed binary fields have a length limit. For example, 51 characters into a
    // text field of size 50 raise the overflow error. Memo and long binary take any length.
    long lMax = field.nType == dbText || field.nType == dbBinary ? field.lSize : 0;
    if (lMax > 0 && nLength > (size_t)lMax)
      Throw(3163,
            "The field is too small to accept the amount of data you attempted to add. Try inserting or "
            "pasting less data.");
    value.bNull = false;
    value.bytes.assign(p, nLength);
    return;
  }
  while (*p == ' ' || *p == '\t') ++p;
  size_t nLength = strlen(p);
  while (nLength > 0 && (p[nLength - 1] == ' ' || p[nLength - 1] == '\t')) --nLength;
  // An empty entry in a number or date field means no value.
  if (nLength == 0) {
    value.bNull = true;
    value.bytes.clear();
    return;
  }
  if (field.nType == dbByte || field.nType == dbInteger || field.nType == dbLong) {
    // Sign and digits, at most ten of them without leading zeros: then the
    // value is checked against the field's range in 64 bits.
    size_t i = 0;
    bool bNegative = p[0] == '-';
    if (p[0] == '+' || p[0] == '-') ++i;
    if (i == nLength) ThrowConversion();
    for (size_t k = i; k < nLength; ++k)
      if (p[k] < '0' || p[k] > '9') ThrowConversion();
    while (i + 1 < nLength && p[i] == '0') ++i;
    // Ten significant digits always fit in 64 bits, so the loop below cannot overflow before the
    // range check.
    if (nLength - i > 10) Throw(3349, "Numeric field overflow.");
    long long ll = 0;
    for (size_t k = i; k < nLength; ++k) ll = ll * 10 + (p[k] - '0');
    if (bNegative) ll = -ll;
    long long llMin = field.nType == dbByte ? 0 : field.nType == dbInteger ? SHRT_MIN : LONG_MIN;
    long long llMax = field.nType == dbByte ? 255 : field.nType == dbInteger ? SHRT_MAX : LONG_MAX;
    if (ll < llMin || ll > llMax) Throw(3349, "Numeric field overflow.");
    value.bNull = false;
    value.bytes.clear();
    if (ll < 0) value.bytes += '-';
    value.bytes.append(p + i, nLength - i);
    // Covers "-0", which would otherwise be stored as "-0".
    if (ll == 0) value.bytes = "0";
    return;
  }
  CString str(p, (int)nLength);
  CString strValue;
  switch (field.nType) {
    case dbBoolean: {
      CString strUpper = str;
      strUpper.MakeLower();
      // Matched case-insensitively. "-1" counts as true, and any other word raises a conversion
      // error.
      if (strUpper == "1" || strUpper == "-1" || strUpper == "true" || strUpper == "wahr" || strUpper == "ja" ||
          strUpper == "yes")
        strValue = "1";
      else if (strUpper == "0" || strUpper == "false" || strUpper == "falsch" || strUpper == "nein" || strUpper == "no")
        strValue = "0";
      else
        ThrowConversion();
      break;
    }
    case dbSingle:
    case dbDouble: {
      if (!NormalizeNumber(str)) ThrowConversion();
      // The runtime's strtod costs more than the rest of an append under Wine.
      LPCSTR pNumber = str;
      LPCSTR pNumberEnd = pNumber + str.GetLength();
      // std::from_chars accepts no leading '+', so a single '+' is skipped. "+-5" is left as it is
      // and then fails.
      if (*pNumber == '+' && pNumber[1] != '-') ++pNumber;
      double d = 0;
      std::from_chars_result parsed = std::from_chars(pNumber, pNumberEnd, d);
      // Out of range is taken as strtod takes it: SQLite keeps it as infinity.
      if (parsed.ec == std::errc::invalid_argument || parsed.ptr != pNumberEnd) ThrowConversion();
      // The checked text as it is: SQLite reads it into the field's REAL.
      strValue = str;
      break;
    }
    case dbCurrency: {
      if (!NormalizeNumber(str)) ThrowConversion();
      std::wstring wide = qodb::Widen(str, str.GetLength());
      CY cy;
      if (FAILED(VarCyFromStr(const_cast<OLECHAR*>(wide.c_str()), LOCALE_INVARIANT, 0, &cy))) ThrowConversion();
      // The value is stored in the canonical four-decimal form. For example, "12,5" becomes
      // "12.5", which becomes cy 125000, which becomes "12.5000".
      strValue = FormatCurrency(cy);
      break;
    }
    case dbDate: {
      DATE dt = 0;
      // The fixed ISO and dotted forms are tried first. COleDateTime's own parser is the fallback,
      // and either way the date is stored in FormatDate's form.
      if (!ParseDate(str, dt)) {
        COleDateTime date;
        if (!date.ParseDateTime(str)) ThrowConversion();
        dt = date.m_dt;
      }
      strValue = FormatDate(dt);
      break;
    }
    default:
      // Reached by types without a text form here, such as dbGUID.
      ThrowConversion();
  }
  value.bNull = false;
  value.bytes.assign((LPCSTR)strValue, (size_t)strValue.GetLength());
}

Value FromVariant(const FieldDef& field, const VARIANT& var) {
  VARTYPE vt = V_VT(&var);
  // VT_NULL and VT_EMPTY both become a null value.
  if (vt == VT_NULL || vt == VT_EMPTY) return Value();
  // Text goes through FromText, so it gets the same trimming, parsing and length checks as typed
  // entries.
  if (vt == VT_BSTR) return FromText(field, TextOfBstr(V_BSTR(&var)));
  if (vt == (VT_ARRAY | VT_UI1)) {
    if (field.nType != dbBinary && field.nType != dbLongBinary && field.nType != dbText && field.nType != dbMemo)
      ThrowConversion();
    SAFEARRAY* psa = V_ARRAY(&var);
    LONG lLower = 0, lUpper = -1;
    SafeArrayGetLBound(psa, 1, &lLower);
    SafeArrayGetUBound(psa, 1, &lUpper);
    // Computed in 64 bits so that extreme bounds cannot wrap. With unread bounds the initial
    // values give a count of 0.
    long long llCount = (long long)lUpper - lLower + 1;
    if (llCount < 0 || llCount > qodb::kMaxValueBytes) ThrowConversion();
    if ((field.nType == dbBinary || field.nType == dbText) && llCount > field.lSize)
      Throw(3163,
            "The field is too small to accept the amount of data you attempted to add. Try inserting or "
            "pasting less data.");
    Value value;
    value.bNull = false;
    void* pData = NULL;
    if (SUCCEEDED(SafeArrayAccessData(psa, &pData))) {
      value.bytes.assign((const char*)pData, (size_t)llCount);
      SafeArrayUnaccessData(psa);
    }
    // Text holds no NUL: bytes with one are no text and would be cut there.
    if ((field.nType == dbText || field.nType == dbMemo) && value.bytes.find('\0') != std::string::npos)
      ThrowConversion();
    return value;
  }
  // Every other variant type is first converted, in the invariant locale, to the one variant type
  // the field accepts. The result is then written as text in the stored form.
  COleVariant converted;
  VARTYPE vtTarget;
  switch (field.nType) {
    case dbBoolean:
      vtTarget = VT_BOOL;
      break;
    case dbByte:
    case dbInteger:
    case dbLong:
      vtTarget = VT_I4;
      break;
    case dbSingle:
    case dbDouble:
      vtTarget = VT_R8;
      break;
    case dbCurrency:
      vtTarget = VT_CY;
      break;
    case dbDate:
      vtTarget = VT_DATE;
      break;
    case dbText:
    case dbMemo:
      vtTarget = VT_BSTR;
      break;
    default:
      ThrowConversion();
  }
  HRESULT hr = VariantChangeTypeEx(&converted, const_cast<VARIANT*>(&var), LOCALE_INVARIANT, 0, vtTarget);
  if (FAILED(hr)) {
    // An overflow during conversion raises the same error as an out-of-range typed entry.
    if (hr == DISP_E_OVERFLOW) Throw(3349, "Numeric field overflow.");
    ThrowConversion();
  }
  CString str;
  switch (vtTarget) {
    case VT_BOOL:
      str = converted.boolVal ? "1" : "0";
      break;
    case VT_I4:
      str.Format("%ld", (long)converted.lVal);
      // Whole numbers are passed back through FromText so the field's own range is checked. For
      // example, 300 for a byte field raises the overflow error.
      return FromText(field, str);
    case VT_R8:
      // Nine and seventeen significant digits are enough for a float and a double to read back to
      // the same value.
      str.Format(field.nType == dbSingle ? "%.9g" : "%.17g", converted.dblVal);
      break;
    case VT_CY:
      str = FormatCurrency(converted.cyVal);
      break;
    case VT_DATE:
      str = FormatDate(converted.date);
      break;
    case VT_BSTR:
      // Narrowed and then passed through FromText, so text fields still get their length check.
      return FromText(field, qodb::Narrow(converted.bstrVal, (int)SysStringLen(converted.bstrVal)));
  }
  Value value;
  value.bNull = false;
  value.bytes.assign((LPCSTR)str, (size_t)str.GetLength());
  return value;
}

} // namespace qodao
