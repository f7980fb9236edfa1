// Workbooks: each worksheet of an .xlsx file, read through the registered
// reader, is copied into a temporary Access-type database that the rest of
// the engine then serves. A first pass over a sheet decides each field's type
// from its cells, a second one stores the rows. A workbook open for writing
// is written anew from that database through the registered writer.
#include "dao_private.h"

#include <limits.h>
#include <algorithm>
#include <cmath>
#include <stdio.h>
#include <stdlib.h>

namespace {

AFX_DAO_WORKBOOK_FACTORY g_pfnWorkbookFactory = NULL;
AFX_DAO_WORKBOOK_WRITER_FACTORY g_pfnWorkbookWriterFactory = NULL;

struct ColumnKind {
  bool bNumber = false, bText = false, bBoolean = false, bDate = false;
  size_t nLongestText = 0;
};

// The shortest text that reads back as the same double (Excel keeps the
// full value; 15 digits would change one in ten thousand of them).
CString NumberText(double d) { return qodao::RoundTripText(d); }

// Excel counts 29 February 1900, a day that never was (serial 60): serials
// 1 to 59 are one day later on the calendar than an OLE date of the same
// number. Serial 60 is read as 28 February 1900 (the last real day before
// it, time of day kept); below 1 a value is a time without a date, which
// OLE dates hold the same way.
double OleDateOfSerial(double dSerial) { return dSerial >= 1 && dSerial < 60 ? dSerial + 1 : dSerial; }

// A cell as the field stores it (NULL for an empty cell or an error value in
// a field that is not text).
qodao::Value CellValue(short nFieldType, int nType, double dValue, const CString& strText) {
  qodao::Value value;
  CString str;
  switch (nType) {
    case CDaoWorkbookReader::cellEmpty:
      return value;
    case CDaoWorkbookReader::cellText:
    case CDaoWorkbookReader::cellError:
      if (nFieldType != dbText && nFieldType != dbMemo) return value;
      str = strText;
      break;
    case CDaoWorkbookReader::cellBoolean:
      str = nFieldType == dbBoolean ? (dValue != 0 ? "1" : "0") : (dValue != 0 ? "WAHR" : "FALSCH");
      break;
    case CDaoWorkbookReader::cellDate:
      if (nFieldType == dbDate || nFieldType == dbText || nFieldType == dbMemo) {
        COleDateTime date(OleDateOfSerial(dValue));
        str = date.Format(nFieldType == dbDate ? "%Y-%m-%d %H:%M:%S" : "%d.%m.%Y");
        if (nFieldType == dbDate && date.GetYear() < 0) return value;
      } else {
        str = NumberText(dValue);
      }
      break;
    default:
      str = NumberText(dValue);
      break;
  }
  value.bNull = false;
  value.bytes.assign((LPCSTR)str, (size_t)str.GetLength());
  return value;
}

// The longest text a cell may hold: what the engine's cursor reads back as
// one value (UTF-16, one unit for each Windows-1252 character). A longer one
// would be stored but arrive as no value at all, so its sheet is refused
// with the cell named instead.
const size_t kMaxCellText = (size_t)(qodb::kMaxValueBytes / (SQLLEN)sizeof(WCHAR));

[[noreturn]] void RefuseLongCell(const CString& strTable, long lRow, const CString& strField, const CString& strText) {
  CString strError;
  strError.Format(
      "Das Blatt '%s' hat in Zeile %ld, Spalte '%s' einen Text von %d Zeichen; gelesen werden h\xF6"
      "chstens "
      "%lu Zeichen in einer Zelle.",
      (LPCSTR)strTable, lRow, (LPCSTR)strField, strText.GetLength(), (unsigned long)kMaxCellText);
  qodao::Throw(3163, strError);
}

void ImportSheet(qodao::Engine& engine, CDaoWorkbookReader& reader, int nSheet) {
  using namespace qodao;
  CString strTable = reader.GetSheetName(nSheet) + "$";
  reader.OpenSheet(nSheet);
  int nColumns = reader.GetColumnCount();
  if (nColumns < 0 || nColumns > kMaxFields) {
    CString strError;
    strError.Format(
        "Too many fields defined: das Blatt '%s' hat %d Spalten, gelesen werden h\xF6"
        "chstens %d.",
        (LPCSTR)strTable, nColumns, kMaxFields);
    Throw(3190, strError);
  }
  std::vector<CString> names;
  std::vector<ColumnKind> kinds((size_t)nColumns);
  int nType = 0;
  double dValue = 0;
  CString strText;
  if (reader.NextRow()) {
    for (int c = 0; c < nColumns; ++c) {
      reader.GetCell(c, nType, dValue, strText);
      CString strName = nType == CDaoWorkbookReader::cellText    ? strText
                        : nType == CDaoWorkbookReader::cellEmpty ? CString()
                                                                 : NumberText(dValue);
      strName.Trim();
      if (strName.GetLength() > 64) strName = strName.Left(64);
      if (strName.IsEmpty()) strName.Format("F%d", c + 1);
      // Field names are unique, whatever the header holds.
      auto taken = [&](const CString& strCandidate) {
        return std::find_if(names.begin(), names.end(), [&](const CString& strOther) {
                 return strOther.CompareNoCase(strCandidate) == 0;
               }) != names.end();
      };
      for (int n = 2; taken(strName); ++n) strName.Format("F%d_%d", c + 1, n);
      names.push_back(strName);
    }
    for (long lRow = 2; reader.NextRow(); ++lRow) {
      for (int c = 0; c < nColumns; ++c) {
        reader.GetCell(c, nType, dValue, strText);
        ColumnKind& kind = kinds[(size_t)c];
        switch (nType) {
          case CDaoWorkbookReader::cellNumber:
            kind.bNumber = true;
            break;
          case CDaoWorkbookReader::cellBoolean:
            kind.bBoolean = true;
            break;
          case CDaoWorkbookReader::cellDate:
            kind.bDate = true;
            break;
          case CDaoWorkbookReader::cellText:
            kind.bText = true;
            if ((size_t)strText.GetLength() > kind.nLongestText) kind.nLongestText = (size_t)strText.GetLength();
            if ((size_t)strText.GetLength() > kMaxCellText) RefuseLongCell(strTable, lRow, names[(size_t)c], strText);
            break;
          default:
            break;
        }
      }
    }
  }
  std::vector<short> types;
  CString strCreate = "create table " + Quote(engine, strTable) + " (";
  for (size_t c = 0; c < names.size(); ++c) {
    const ColumnKind& kind = kinds[c];
    int nKinds = (int)kind.bNumber + (int)kind.bText + (int)kind.bBoolean + (int)kind.bDate;
    short nFieldType = dbText;
    if (nKinds == 1 && kind.bNumber)
      nFieldType = dbDouble;
    else if (nKinds == 1 && kind.bDate)
      nFieldType = dbDate;
    else if (nKinds == 1 && kind.bBoolean)
      nFieldType = dbBoolean;
    else if (kind.nLongestText > (size_t)kMaxTextSize)
      nFieldType = dbMemo;
    types.push_back(nFieldType);
    strCreate += (c > 0 ? ", " : "") + Quote(engine, names[c]) + " " + DeclaredType(nFieldType, kMaxTextSize);
  }
  if (names.empty()) strCreate += "F1 VARCHAR(255)";
  strCreate += ")";
  Guard([&] { Exec(engine, strCreate); });
  if (names.empty()) return;

  CString strInsert = "insert into " + Quote(engine, strTable) + " values (";
  for (size_t c = 0; c < names.size(); ++c) strInsert += c > 0 ? ", ?" : "?";
  strInsert += ")";
  Statement insert(engine, strInsert);
  std::vector<Value> values(names.size());
  reader.RewindSheet();
  reader.NextRow(); // the names
  Transaction transaction(engine);
  while (reader.NextRow()) {
    for (size_t c = 0; c < names.size(); ++c) {
      reader.GetCell((int)c, nType, dValue, strText);
      if (types[c] == dbDouble && nType == CDaoWorkbookReader::cellNumber && std::isfinite(dValue)) {
        insert.BindDouble((int)(c + 1), dValue); // the double itself, exactly
        continue;
      }
      values[c] = CellValue(types[c], nType, dValue, strText);
      insert.Bind((int)(c + 1), values[c], false);
    }
    insert.Step();
    insert.Reset();
  }
  transaction.Commit();
}

// The copies are named qox<process id>-<n>.tmp, so that an open can tell the
// copies of a process that has ended (killed, crashed) and remove them: a
// workbook's copy is as large as the workbook's data.
CString NewCopyName(const char* pszFolder) {
  static LONG nCounter = 0;
  for (int nAttempt = 0; nAttempt < 100; ++nAttempt) {
    CString strName;
    strName.Format("%sqox%08lx-%lx.tmp", pszFolder, (unsigned long)GetCurrentProcessId(),
                   (unsigned long)InterlockedIncrement(&nCounter));
    HANDLE hFile = CreateFileA(strName, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile != INVALID_HANDLE_VALUE) {
      CloseHandle(hFile);
      return strName;
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  return CString();
}

void RemoveStaleCopies(const char* pszFolder) {
  CString strPattern = CString(pszFolder) + "qox*-*.tmp";
  WIN32_FIND_DATAA found;
  HANDLE hFind = FindFirstFileA(strPattern, &found);
  if (hFind == INVALID_HANDLE_VALUE) return;
  do {
    char* pszEnd = NULL;
    const char* pszId = found.cFileName + 3;
    unsigned long nProcess = strtoul(pszId, &pszEnd, 16);
    if (pszEnd != pszId + 8 || *pszEnd != '-' || nProcess == GetCurrentProcessId()) continue;
    // A process that still runs may still use its copy; so may one whose
    // state cannot be asked (then OpenProcess fails with access denied).
    HANDLE hProcess = OpenProcess(SYNCHRONIZE, FALSE, nProcess);
    if (hProcess != NULL) {
      BOOL bEnded = WaitForSingleObject(hProcess, 0) == WAIT_OBJECT_0;
      CloseHandle(hProcess);
      if (!bEnded) continue;
    } else if (GetLastError() != ERROR_INVALID_PARAMETER) {
      continue;
    }
    DeleteFileA(CString(pszFolder) + found.cFileName); // fails harmlessly while in use
  } while (FindNextFileA(hFind, &found));
  FindClose(hFind);
}

} // namespace

void AFXAPI AfxDaoRegisterWorkbookReader(AFX_DAO_WORKBOOK_FACTORY pfnFactory) { g_pfnWorkbookFactory = pfnFactory; }

void AFXAPI AfxDaoRegisterWorkbookWriter(AFX_DAO_WORKBOOK_WRITER_FACTORY pfnFactory) {
  g_pfnWorkbookWriterFactory = pfnFactory;
}

namespace qodao {

void OpenWorkbook(Engine& engine, LPCTSTR lpszName, BOOL bWrite, BOOL bNew) {
  if (g_pfnWorkbookFactory == NULL && !bNew) {
    CString strError;
    strError.Format(
        "Unrecognized database format '%s': Excel-Arbeitsmappen liest diese Datenbank-Engine nur, wenn "
        "ein Leser f\xFCr Arbeitsmappen angemeldet ist.",
        lpszName);
    Throw(3343, strError);
  }
  std::unique_ptr<CDaoWorkbookReader> reader(bNew ? NULL : g_pfnWorkbookFactory());
  if (!reader && !bNew) Throw(3343, "Der Leser f\xFCr Arbeitsmappen konnte nicht angelegt werden.");
  if (reader) reader->Open(lpszName);

  char szFolder[MAX_PATH] = {0};
  DWORD nFolder = GetTempPathA(MAX_PATH, szFolder);
  if (nFolder == 0 || nFolder >= MAX_PATH - 32)
    Throw(3000, "F\xFCr die Arbeitsmappe konnte keine tempor\xE4re Datei angelegt werden.");
  RemoveStaleCopies(szFolder);
  engine.strTempFile = NewCopyName(szFolder);
  if (engine.strTempFile.IsEmpty())
    Throw(3000, "F\xFCr die Arbeitsmappe konnte keine tempor\xE4re Datei angelegt werden.");
  OpenSqliteFile(engine, engine.strTempFile, openScratch);
  MakeEngineTables(engine);
  int nSheets = reader ? reader->GetSheetCount() : 0;
  if (nSheets < 0 || nSheets > kMaxObjects)
    Throw(3161, "Die Arbeitsmappe meldet eine ung\xFCltige Zahl von Bl\xE4ttern.");
  // A sheet the engine cannot take costs only itself: the others are read,
  // and naming it later raises what went wrong with it.
  for (int i = 0; i < nSheets; ++i) {
    CString strTable = reader->GetSheetName(i) + "$";
    engine.workbookSheets.push_back(strTable);
    try {
      ImportSheet(engine, *reader, i);
    } catch (CDaoException* e) {
      SheetFailure failure;
      failure.strTable = strTable;
      failure.lCode = e->m_pErrorInfo != NULL ? e->m_pErrorInfo->m_lErrorCode : 3343;
      CString strWhy = e->m_pErrorInfo != NULL ? e->m_pErrorInfo->m_strDescription : CString();
      e->Delete();
      if (strWhy.Find(strTable) < 0)
        strWhy = "Das Blatt '" + strTable + "' der Arbeitsmappe kann nicht gelesen werden: " + strWhy;
      failure.strDescription = strWhy;
      engine.sheetFailures.push_back(failure);
      // What the failed import left behind goes.
      try {
        Exec(engine, "drop table if exists " + Quote(engine, strTable));
      } catch (CException* e2) {
        e2->Delete();
      }
    }
  }
  if (bWrite) {
    engine.bWorkbookWrite = true;
    engine.strWorkbook = lpszName;
    WatchChanges(engine);
    return;
  }
  Guard([&] { Exec(engine, "PRAGMA query_only = 1"); });
  engine.bReadOnly = TRUE;
}

void TouchTable(Engine& engine, const CString& strTable) {
  if (!engine.bWorkbookWrite) return;
  for (const CString& strTouched : engine.touched)
    if (strTouched.CompareNoCase(strTable) == 0) return;
  engine.touched.push_back(strTable);
}

namespace {

// A sheet's name for a table: "Kunden$" and "Kunden" are the sheet Kunden.
CString SheetOf(const CString& strTable) {
  return strTable.Right(1) == "$" && strTable.GetLength() > 1 ? strTable.Left(strTable.GetLength() - 1) : strTable;
}

bool Contains(const std::vector<CString>& names, const CString& strName) {
  for (const CString& str : names)
    if (str.CompareNoCase(strName) == 0) return true;
  return false;
}

// Excel's serial number of an OLE date (the inverse of OleDateOfSerial).
double SerialOfOleDate(double dDate) { return dDate >= 1 && dDate < 61 ? dDate - 1 : dDate; }

void WriteTable(Engine& engine, CDaoWorkbookWriter& writer, const CString& strTable) {
  std::vector<FieldDef> fields = TableFields(engine, strTable);
  for (const FieldDef& field : fields)
    writer.AddCell(CDaoWorkbookReader::cellText, 0, field.strName, field.strName.GetLength());
  writer.EndRow();
  Cursor rows(engine, "select * from " + Quote(engine, strTable));
  if (rows.Columns().size() != fields.size())
    Throw(3000, "Die Tabelle '" + strTable + "' hat andere Spalten als beschrieben.");
  COleVariant var;
  while (rows.Next()) {
    for (size_t i = 0; i < fields.size(); ++i) {
      ToVariant(fields[i], rows.Get(i), var);
      switch (var.vt) {
        case VT_NULL:
        case VT_EMPTY:
          writer.AddCell(CDaoWorkbookReader::cellEmpty, 0, "", 0);
          break;
        case VT_BOOL:
          writer.AddCell(CDaoWorkbookReader::cellBoolean, var.boolVal ? 1 : 0, "", 0);
          break;
        case VT_DATE:
          writer.AddCell(CDaoWorkbookReader::cellDate, SerialOfOleDate(var.date), "", 0);
          break;
        case VT_BSTR: {
          // An empty text is a blank cell, as Excel keeps an empty field of an
          // imported file; a cell holding "" would count as filled there.
          const Value& value = rows.Get(i);
          if (value.bytes.empty())
            writer.AddCell(CDaoWorkbookReader::cellEmpty, 0, "", 0);
          else
            writer.AddCell(CDaoWorkbookReader::cellText, 0, value.bytes.c_str(), (int)value.bytes.size());
          break;
        }
        case VT_ARRAY | VT_UI1: {
          // Binary values as their bytes in hex: a cell holds no bytes.
          const Value& value = rows.Get(i);
          CString strHex;
          for (unsigned char c : value.bytes) {
            char sz[3];
            wsprintfA(sz, "%02X", c);
            strHex += sz;
          }
          writer.AddCell(CDaoWorkbookReader::cellText, 0, strHex, strHex.GetLength());
          break;
        }
        default: {
          COleVariant number;
          if (FAILED(VariantChangeTypeEx(&number, &var, LOCALE_INVARIANT, 0, VT_R8)))
            Throw(3000, "Ein Wert der Tabelle '" + strTable + "' ist keine Zahl.");
          writer.AddCell(CDaoWorkbookReader::cellNumber, number.dblVal, "", 0);
          break;
        }
      }
    }
    writer.EndRow();
  }
}

void CopySheet(CDaoWorkbookReader& reader, CDaoWorkbookWriter& writer, int nSheet) {
  reader.OpenSheet(nSheet);
  int nColumns = reader.GetColumnCount();
  int nType = 0;
  double dValue = 0;
  CString strText;
  while (reader.NextRow()) {
    for (int c = 0; c < nColumns; ++c) {
      reader.GetCell(c, nType, dValue, strText);
      writer.AddCell(nType, dValue, strText, strText.GetLength());
    }
    writer.EndRow();
  }
}

} // namespace

void WriteWorkbook(Engine& engine) {
  if (!engine.bWorkbookWrite || engine.touched.empty()) return;
  if (g_pfnWorkbookWriterFactory == NULL)
    Throw(3000, "Die Arbeitsmappe '" + engine.strWorkbook +
                    "' kann nicht geschrieben werden: kein Schreiber f\xFCr Arbeitsmappen ist angemeldet.");
  // Which sheet comes from where: a table changed since the last write (or
  // new) from the database, an unchanged one, and a sheet that could not be
  // read as a table, as the workbook has it.
  std::vector<CString> tables = ObjectNames(engine, FALSE);
  struct Sheet {
    CString strName;
    CString strTable; // from the database; "" copies it from the workbook
  };
  std::vector<Sheet> sheets;
  auto claimed = [&](const CString& strSheet) {
    for (const Sheet& sheet : sheets)
      if (sheet.strName.CompareNoCase(strSheet) == 0) return true;
    return false;
  };
  // A changed or new table whose sheet the workbook has takes its place there.
  auto changedTableOf = [&](const CString& strSheet) -> CString {
    for (const CString& strTable : tables)
      if (SheetOf(strTable).CompareNoCase(strSheet) == 0 &&
          (Contains(engine.touched, strTable) || !Contains(engine.workbookSheets, strTable)))
        return strTable;
    return CString();
  };
  for (const CString& strOld : engine.workbookSheets) {
    CString strSheet = SheetOf(strOld);
    if (claimed(strSheet)) continue;
    CString strChanged = changedTableOf(strSheet);
    bool bFailed = false;
    for (const SheetFailure& failure : engine.sheetFailures)
      bFailed = bFailed || failure.strTable.CompareNoCase(strOld) == 0;
    if (!strChanged.IsEmpty())
      sheets.push_back({strSheet, strChanged});
    else if (Contains(tables, strOld) || (bFailed && !Contains(engine.touched, strOld)))
      sheets.push_back({strSheet, CString()});
    // else: its table was dropped; so is the sheet.
  }
  for (const CString& strTable : tables)
    if (!claimed(SheetOf(strTable))) sheets.push_back({SheetOf(strTable), strTable});
  if (sheets.empty())
    Throw(3000,
          "Die Arbeitsmappe '" + engine.strWorkbook + "' h\xE4tte keine Tabelle mehr; Excel braucht mindestens eine.");

  std::unique_ptr<CDaoWorkbookWriter> writer(g_pfnWorkbookWriterFactory());
  if (!writer) Throw(3000, "Der Schreiber f\xFCr Arbeitsmappen konnte nicht angelegt werden.");
  writer->Open(engine.strWorkbook);
  {
    std::unique_ptr<CDaoWorkbookReader> reader;
    for (const Sheet& sheet : sheets) {
      writer->BeginSheet(sheet.strName);
      if (!sheet.strTable.IsEmpty()) {
        WriteTable(engine, *writer, sheet.strTable);
        continue;
      }
      if (!reader) {
        if (g_pfnWorkbookFactory == NULL) Throw(3000, "Kein Leser f\xFCr Arbeitsmappen ist angemeldet.");
        reader.reset(g_pfnWorkbookFactory());
        reader->Open(engine.strWorkbook);
      }
      int nSheet = -1;
      for (int i = 0; i < reader->GetSheetCount() && nSheet < 0; ++i)
        if (reader->GetSheetName(i).CompareNoCase(sheet.strName) == 0) nSheet = i;
      if (nSheet < 0) Throw(3000, "Das Blatt '" + sheet.strName + "' fehlt in der Arbeitsmappe.");
      CopySheet(*reader, *writer, nSheet);
    }
  } // the workbook is read no more: it can be replaced
  writer->Commit();
  engine.workbookSheets.clear();
  for (const Sheet& sheet : sheets)
    engine.workbookSheets.push_back(sheet.strTable.IsEmpty() ? sheet.strName + "$" : sheet.strTable);
  engine.touched.clear();
}

void ThrowIfFailedSheet(Engine& engine, const CString& strName) {
  for (const SheetFailure& failure : engine.sheetFailures)
    if (failure.strTable.CompareNoCase(strName) == 0) Throw(failure.lCode, failure.strDescription);
}

Engine::~Engine() {
  CloseSqlite(*this);
  db.Close();
  if (!strTempFile.IsEmpty()) DeleteFileA(strTempFile);
}

} // namespace qodao
