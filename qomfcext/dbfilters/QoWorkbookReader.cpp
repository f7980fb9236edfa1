/*
 * Adapts the qotools workbook reader and writer to the file-database engine's workbook interfaces.
 * QoRegisterWorkbookReader hands the engine the MakeReader and MakeWriter factories. Each adapter
 * picks its qotools class by the file in Open and then forwards the engine's calls. Every
 * forwarded call that can throw runs in Guard, which re-raises a CQoException as the engine's
 * error with the message kept.
 */
#include "QoWorkbookReader.h"

#include <afxdao.h>

#include <CQoException.h>
#include <CQoWorkbookReader.h>
#include <CQoWorkbookWriter.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

class CBookReader : public CDaoWorkbookReader
{
public:
    void Open(LPCTSTR path) override
    {
        Guard([&] {
            m_reader = CQoWorkbookReader::ForFile(path);
            m_reader->Open(path);
        });
    }
    // These unguarded calls dereference m_reader, so they need a successful Open first.
    int GetSheetCount() override { return m_reader->SheetCount(); }
    CString GetSheetName(int index) override { return CString(m_reader->SheetName(index).GetString()); }
    void OpenSheet(int index) override
    {
        Guard([&] { m_reader->OpenSheet(index); });
    }
    void RewindSheet() override
    {
        Guard([&] { m_reader->RewindSheet(); });
    }
    int GetColumnCount() override { return m_reader->ColumnCount(); }
    BOOL NextRow() override
    {
        bool row = false;
        // NextRow refills m_row with the next row, and GetCell reads from it until the next call.
        Guard([&] { row = m_reader->NextRow(m_row); });
        return row ? TRUE : FALSE;
    }
    void GetCell(int column, int& type, double& value, CString& text) override
    {
        // A negative column, or one past the end of the current row, reads as an empty cell, so
        // short rows need no padding.
        if (column < 0 || column >= (int)m_row.size()) {
            type = cellEmpty;
            value = 0;
            text.Empty();
            return;
        }
        const CQoWorkbookReader::Cell& cell = m_row[(size_t)column];
        type = cell.type;
        value = cell.number;
        text = cell.text.GetString();
    }

private:
    // The reader's failures as the engine's: a workbook protected by a
    // password is DAO's 3161 (the filters then tell the user how to lift
    // the protection); every other one is a file the engine cannot read,
    // with the reader's own words.
    template <typename F> static void Guard(F&& f)
    {
        try {
            f();
        } catch (const CQoException& e) {
            // The choice rests only on the word "Kennwort" appearing in the reader's message.
            long code = std::strstr(e.Message(), "Kennwort") ? 3161 : 3343;
            AfxThrowDaoError(code, e.Message());
        }
    }

    std::unique_ptr<CQoWorkbookReader> m_reader;
    std::vector<CQoWorkbookReader::Cell> m_row;
};

class CBookWriter : public CDaoWorkbookWriter
{
public:
    void Open(LPCTSTR path) override
    {
        Guard([&] {
            m_writer = CQoWorkbookWriter::ForFile(path);
            m_writer->Open(path);
        });
    }
    void BeginSheet(LPCTSTR name) override
    {
        Guard([&] { m_writer->BeginSheet(name); });
    }
    // A boolean is true for any nonzero value. Text and error cells both go out as exactly
    // `length` bytes of text, or none when `length` is not positive. An unknown type writes an
    // empty cell.
    void AddCell(int type, double value, LPCTSTR text, int length) override
    {
        Guard([&] {
            switch (type) {
            case CDaoWorkbookReader::cellNumber:
                m_writer->AddNumber(value);
                break;
            case CDaoWorkbookReader::cellBoolean:
                m_writer->AddBoolean(value != 0);
                break;
            case CDaoWorkbookReader::cellDate:
                m_writer->AddDate(value);
                break;
            case CDaoWorkbookReader::cellText:
            case CDaoWorkbookReader::cellError:
                m_writer->AddText(std::string_view(text, length > 0 ? (size_t)length : 0));
                break;
            default:
                m_writer->AddEmpty();
                break;
            }
        });
    }
    void EndRow() override
    {
        Guard([&] { m_writer->EndRow(); });
    }
    void Commit() override
    {
        Guard([&] { m_writer->Commit(); });
    }

private:
    template <typename F> static void Guard(F&& f)
    {
        try {
            f();
        } catch (const CQoException& e) {
            // Every writer failure is raised with the same code 3000 and the writer's message.
            AfxThrowDaoError(3000, e.Message());
        }
    }

    std::unique_ptr<CQoWorkbookWriter> m_writer;
};

CDaoWorkbookReader* AFXAPI MakeReader() { return new CBookReader; }

CDaoWorkbookWriter* AFXAPI MakeWriter() { return new CBookWriter; }

} // namespace

void QoRegisterWorkbookReader()
{
    // The flag makes every later call return without registering again.
    static bool registered = false;
    if (!registered) {
        AfxDaoRegisterWorkbookReader(&MakeReader);
        AfxDaoRegisterWorkbookWriter(&MakeWriter);
        registered = true;
    }
}
