// The library's workbook reader and writer for the file-database engine
// (internal): Excel workbooks (.xlsx, .xls) read and written by qotools'
// readers and writers (the format by the file's first bytes, or by the name
// of a file to write), handed to the engine,
// which shows each sheet as a table ("Tabelle1$").
#pragma once

// Registers the reader and the writer with the engine; calling it again
// changes nothing.
void QoRegisterWorkbookReader();
