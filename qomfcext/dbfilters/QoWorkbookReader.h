// The library's workbook reader and writer for the file-database engine
// (internal): Excel workbooks (.xlsx) read by qotools' CQoXlsxReader and
// written by its CQoXlsxWriter, handed to the engine, which shows each sheet
// as a table ("Tabelle1$").
#pragma once

// Registers the reader and the writer with the engine; calling it again
// changes nothing.
void QoRegisterWorkbookReader();
