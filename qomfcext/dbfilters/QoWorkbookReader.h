// The library's workbook reader and writer for the file-database engine
// (internal): Excel workbooks read by qotools' CQoXlsxReader and written by
// its writers (.xlsx, or .xls for a file of that name), handed to the engine,
// which shows each sheet as a table ("Tabelle1$").
#pragma once

// Registers the reader and the writer with the engine; calling it again
// changes nothing.
void QoRegisterWorkbookReader();
